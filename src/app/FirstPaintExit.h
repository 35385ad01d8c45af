#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

// With LEDESTIMATE_EXIT_AFTER_FIRST_PAINT set, the program ends as soon as its window has
// painted once: the start benchmark measures a whole process from main() to the first picture
// with callgrind or /usr/bin/time, and the install check starts the installed program headless
// and needs it to end by itself (a message box on the way keeps it waiting, which the check
// reports). Without the variable nothing is installed.
inline void ExitAfterFirstPaintWhenAsked(QWidget &window) {
    if (qEnvironmentVariableIsEmpty("LEDESTIMATE_EXIT_AFTER_FIRST_PAINT"))
        return;
    struct FirstPaint : QObject {
        using QObject::QObject;
        bool eventFilter(QObject *watched, QEvent *event) override {
            // The children paint in the same pass; the quit runs once that pass is done.
            if (event->type() == QEvent::Paint) {
                watched->removeEventFilter(this);
                QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            }
            return false;
        }
    };
    window.installEventFilter(new FirstPaint(&window));
}
