#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

// Drives a window's controls by their names, as an estimator would with keyboard and mouse.
// What a user could not do fails the test: a name no control has, a hidden control, a
// disabled one. A failed step does nothing and returns false, so the test stops checking
// results the step never produced.
class WindowDriver {
public:
    explicit WindowDriver(QWidget *window = nullptr) : window_(window) {}
    void setWindow(QWidget *window) { window_ = window; }

    // The control itself, for what the driver does not cover; a missing one ends the run, as
    // the test has nothing left to look at.
    template <typename T> T *find(const QString &name) const {
        T *found = window_ ? window_->findChild<T *>(name) : nullptr;
        if (!found)
            qFatal("no control named %s", qPrintable(name));
        return found;
    }

    // What a field or a picker shows.
    QString text(const QString &name) const {
        if (auto *picker = window_->findChild<QComboBox *>(name))
            return picker->currentText();
        return find<QLineEdit>(name)->text();
    }

    // Replaces the text of a field or a picker as the user does: select all, delete, then keys
    // for Latin text and the input method's committed text for Chinese.
    bool type(const QString &name, const QString &typed) {
        QLineEdit *edit = lineEditOf(name);
        if (!usable(edit, name))
            return false;
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        for (const QChar c : typed) {
            if (c.unicode() < 128) {
                QTest::keyClick(edit, char(c.unicode()));
            } else {
                QInputMethodEvent committed;
                committed.setCommitString(QString(c));
                QApplication::sendEvent(edit, &committed);
            }
        }
        return check(edit->text() == typed, name + QStringLiteral(" shows ") + edit->text() +
                                                QStringLiteral(" after typing ") + typed);
    }

    // Replaces the text of a field or a picker with what the clipboard holds, as a user pastes
    // a name copied from elsewhere: control characters, a NUL and over-long text arrive that
    // no keyboard types. The field keeps what it accepts; the caller reads that back.
    bool paste(const QString &name, const QString &copied) {
        QLineEdit *edit = lineEditOf(name);
        if (!usable(edit, name))
            return false;
        QGuiApplication::clipboard()->setText(copied);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        return true;
    }

    // A button, option or check box pressed with the mouse.
    bool click(const QString &name) {
        auto *button = window_->findChild<QAbstractButton *>(name);
        if (!usable(button, name))
            return false;
        QTest::mouseClick(button, Qt::LeftButton);
        return true;
    }

    // An item chosen from a picker's drop-down list with the mouse.
    bool pick(const QString &name, const QString &item) {
        auto *picker = window_->findChild<QComboBox *>(name);
        if (!usable(picker, name))
            return false;
        const int index = picker->findText(item);
        if (!check(index >= 0, name + QStringLiteral(" lists no ") + item))
            return false;
        picker->showPopup();
        QAbstractItemView *view = picker->view();
        if (!check(QTest::qWaitForWindowExposed(view->window()), name + QStringLiteral(" list")))
            return false;
        const QRect itemRect = view->visualRect(view->model()->index(index, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, itemRect.center());
        return check(QTest::qWaitFor([view] { return !view->isVisible(); }),
                     name + QStringLiteral(" list stays open"));
    }

private:
    QLineEdit *lineEditOf(const QString &name) const {
        if (auto *picker = window_->findChild<QComboBox *>(name))
            return picker->lineEdit();
        return window_->findChild<QLineEdit *>(name);
    }
    bool usable(const QWidget *control, const QString &name) {
        return check(control != nullptr, QStringLiteral("no control named ") + name) &&
               check(control->isVisible(), name + QStringLiteral(" is hidden")) &&
               check(control->isEnabled(), name + QStringLiteral(" is disabled"));
    }
    static bool check(bool condition, const QString &what) {
        if (!condition)
            QTest::qFail(qPrintable(what), __FILE__, __LINE__);
        return condition;
    }

    QWidget *window_;
};

// Every warning our own code prints fails the test: a result for a field that does not exist,
// a misspelt name. The offscreen platform's notes on what it cannot do are not ours.
inline void FailOnWindowWarnings() {
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^(?!This plugin does not support )")));
}
