#pragma once

#include "AppSettings.h"
#include "ProcessEnd.h"
#include "Prompts.h"
#include "UiContext.h"
#include "WindowOpener.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QList>
#include <QTemporaryDir>
#include <QWidget>

#include <functional>

// Answers every message box with OK at once and keeps what was shown.
class RecordingPrompts final : public Prompts {
public:
    PromptAnswer show(QWidget *, const Prompt &prompt) override {
        shown.append(prompt);
        return PromptAnswer::Ok;
    }
    QStringList texts() const {
        QStringList result;
        for (const Prompt &prompt : shown)
            result.append(prompt.text);
        return result;
    }
    QList<Prompt> shown;
};

// Records the end instead of ending the test run.
class RecordingProcessEnd final : public ProcessEnd {
public:
    void endProcess(int exitCode) override { exitCodes.append(exitCode); }
    QList<int> exitCodes;
};

// Records what was opened, and by whom; onOpen lets a test look around at that moment or play
// the opened window.
class RecordingOpener final : public WindowOpener {
public:
    void openModal(WindowId window, QWidget *opener) override {
        opened.append(window);
        openers.append(opener);
        if (onOpen)
            onOpen(window, opener);
    }
    QList<WindowId> opened;
    QList<QWidget *> openers;
    std::function<void(WindowId, QWidget *)> onOpen;
};

// Everything a gate or the notes window needs, over a private copy of the shipped settings file.
class GateTestHarness {
public:
    explicit GateTestHarness(const QByteArray &settingsText = shippedSettings())
        : settingsPath_(writeSettings(settingsText)),
          settings(settingsPath_), context{prompts, processEnd, opener, settings, QString()} {}

    static QByteArray shippedSettings() {
        QFile file(QStringLiteral(SHIPPED_SETTINGS));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read the shipped settings file %s", SHIPPED_SETTINGS);
        return file.readAll();
    }

    RecordingPrompts prompts;
    RecordingProcessEnd processEnd;
    RecordingOpener opener;

private:
    QString writeSettings(const QByteArray &text) {
        if (!dir_.isValid())
            qFatal("no temporary folder");
        const QString path = dir_.filePath(QStringLiteral("ledestimate.ini"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    QTemporaryDir dir_;
    QString settingsPath_;

public:
    AppSettings settings;
    UiContext context;
};

// Keeps a picture of a window for a person to look at, when the run asks for pictures.
inline void saveShot(QWidget *window, const QString &name) {
    const QString folder = qEnvironmentVariable("LEDESTIMATE_TEST_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// The headless platform keeps the opacity on the widget but cannot show it and says so on
// every fade; that says nothing about the windows under test.
inline void silenceOpacityWarnings() {
    static const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext &context, const QString &message) {
            if (message.contains(QLatin1String("does not support setting window opacity")))
                return;
            previous(type, context, message);
        });
}
