#include "PasswordGate.h"

#include "ControlTable.h"
#include "FadeWindow.h"
#include "Fonts.h"
#include "ProcessEnd.h"
#include "Prompts.h"

#include <QDir>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr qint16 attemptsPerOpening = 3;
constexpr QSize clientTwips(4830, 3105);
const QColor promptRed(255, 0, 0);

QList<ControlDescription> gateControls() {
    using K = ControlKind;
    const auto topLeft = Qt::AlignLeft | Qt::AlignTop;
    return {
        {K::Label,
         QStringLiteral("Label1"),
         {},
         {},
         {360, 480, 4215, 1095},
         Song(12, true),
         WordWrap,
         topLeft,
         promptRed},
        {K::Label,
         QStringLiteral("Label2"),
         {},
         QStringLiteral("密码："),
         {1200, 1800, 975, 495},
         Song(14.25, true),
         NoTrait,
         topLeft,
         promptRed},
        {K::Field, QStringLiteral("Text2"), {}, {}, {2040, 1800, 1455, 375}, Song(9), Password},
        {K::Button,
         QStringLiteral("Command1"),
         {},
         QStringLiteral("确定"),
         {3360, 2280, 975, 495},
         Song(9)},
    };
}

} // namespace

PasswordGate::PasswordGate(const UiContext &context, const GateMembers &members, QWidget *parent)
    : QDialog(parent), context_(context), members_(members) {
    setObjectName(members_.windowName);
    setWindowTitle(QStringLiteral("密码登陆"));
    setFixedSize(ClientSizeForOuter(clientTwips, {}));

    const WindowControls controls = CreateControls(this, gateControls());
    Label1 = controls.get<QLabel>(QStringLiteral("Label1"));
    Label2 = controls.get<QLabel>(QStringLiteral("Label2"));
    Text2 = controls.get<QLineEdit>(QStringLiteral("Text2"));
    Command1 = controls.get<QPushButton>(QStringLiteral("Command1"));
    Text2->installEventFilter(this);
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
