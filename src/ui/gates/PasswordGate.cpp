#include "PasswordGate.h"

#include "FadeWindow.h"
#include "Fonts.h"
#include "ProcessEnd.h"
#include "Prompts.h"
#include "Twips.h"

#include <QDir>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr qint16 attemptsPerOpening = 3;

void paintRed(QLabel *label) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(255, 0, 0));
    label->setPalette(palette);
}

} // namespace

PasswordGate::PasswordGate(const UiContext &context, const GateMembers &members, QWidget *parent)
    : QDialog(parent), context_(context), members_(members) {
    setObjectName(members_.windowName);
    setWindowTitle(QStringLiteral("密码登陆"));
    setFixedSize(twipsSize(4830, 3105));

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twipsRect(360, 480, 4215, 1095));
    Label1->setFont(SongFont(12, true));
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setWordWrap(true);
    paintRed(Label1);

    Label2 = new QLabel(QStringLiteral("密码："), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(twipsRect(1200, 1800, 975, 495));
    Label2->setFont(SongFont(14.25, true));
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    paintRed(Label2);

    Text2 = new QLineEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setGeometry(twipsRect(2040, 1800, 1455, 375));
    Text2->setFont(SongFont(9));
    Text2->setEchoMode(QLineEdit::Password);
    // The platform's own mask is a bullet; the gate shows "*" for every character.
    Text2->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    Text2->installEventFilter(this);

    Command1 = new QPushButton(QStringLiteral("确定"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twipsRect(3360, 2280, 975, 495));
    Command1->setFont(SongFont(9));
    connect(Command1, &QPushButton::clicked, this, &PasswordGate::confirm);

    setTabOrder(Text2, Command1);
    Text2->setFocus();
}

bool PasswordGate::event(QEvent *event) {
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::WindowActivate)
        activate();
    return handled;
}

// Runs every time the gate becomes the active window; Label1 is replaced before it is
// appended to, so repeated activation never repeats its lines.
void PasswordGate::activate() {
    Text2->setFocus();
    FadeWindow(this, members_.opacityPercent);
    Label1->setText(members_.prompt + QStringLiteral("\n\n"));
    Label1->setText(Label1->text() + QStringLiteral("请联系程序员--") +
                    context_.settings.makerSignature());
}

bool PasswordGate::eventFilter(QObject *watched, QEvent *event) {
    if (watched == Text2 && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Taken here so the dialog's default-button handling cannot run a second confirm.
            confirm();
            return true;
        case Qt::Key_Escape:
            // Ends the whole program, whatever is open above or below the gate. Taken before
            // QDialog sees the key, which would otherwise only reject the gate.
            context_.processEnd.endProcess(0);
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PasswordGate::keyPressEvent(QKeyEvent *event) {
    // Escape outside the password field does nothing: the gate closes only on the right
    // password, the third wrong one, or its close box.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void PasswordGate::confirm() {
    switch (context_.settings.checkPassword(members_.gate, Text2->text())) {
    case PasswordVerdict::Right:
        openTarget();
        return;
    case PasswordVerdict::Wrong:
        refuseWrongPassword();
        return;
    case PasswordVerdict::Unavailable:
        // Without a usable hash nothing can be right: the gate stays locked and counts nothing.
        tell(QStringLiteral("密码设置不可用，请检查设置文件 %1。")
                 .arg(QDir::toNativeSeparators(context_.settings.filePath())));
        askAgain();
        return;
    }
}

void PasswordGate::openTarget() {
    QWidget *opener = parentWidget();
    done(QDialog::Accepted);
    context_.opener.openModal(members_.target, opener);
}

void PasswordGate::refuseWrongPassword() {
    ++GateAttempts;
    if (GateAttempts >= attemptsPerOpening) {
        tell(QStringLiteral("密码已经错误三次，不能使用！"));
        done(QDialog::Rejected);
        return;
    }
    tell(QStringLiteral("密码不正确，请重新输入！"));
    askAgain();
}

void PasswordGate::tell(const QString &text) {
    context_.prompts.show(this, Prompt{context_.settings.messageTitle(), text, Prompt::Buttons::Ok,
                                       Prompt::Icon::None});
}

void PasswordGate::askAgain() {
    Text2->clear();
    Text2->setFocus();
}
