#pragma once

#include "GateMembers.h"
#include "UiContext.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The password gate (Mmdl, Mmdl2): one window in two instances that differ only in their
// members. It offers three attempts per opening; the count lives and dies with the window,
// which the opener deletes after exec() returns, so every opening starts again at 0.
//
// On the right password the gate closes first and then opens its target from within the
// confirm step, so its own exec() (and with it the opener) waits until the target has closed.
class PasswordGate : public QDialog {
    Q_OBJECT

public:
    PasswordGate(const UiContext &context, const GateMembers &members, QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void activate();
    void confirm();
    void openTarget();
    void refuseWrongPassword();
    void tell(const QString &text);
    void askAgain();

    UiContext context_;
    GateMembers members_;
    qint16 GateAttempts = 0;

    QLabel *Label1;
    QLabel *Label2;
    QLineEdit *Text2;
    QPushButton *Command1;
};
