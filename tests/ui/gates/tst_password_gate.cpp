/*
 * Exercises PasswordGate for both gate configurations, Mmdl and Mmdl2, through simulated typing,
 * key presses and clicks. Each test gets a fresh GateTestHarness, whose recording prompts, opener
 * and process-end stand in for message boxes, window opening and program exit, so outcomes are
 * read from those recordings. The open helper shows a gate non-modally and waits for it to become
 * active. One test instead runs the gate's real exec() to check that the gate only returns once
 * the opened window has closed. cleanup destroys the gate before the harness it was built from.
 */
#include "Fonts.h"
#include "GateTestHarness.h"
#include "PasswordGate.h"
#include "WindowDriver.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// These are the two prompt texts the recording prompts are compared against: the first for a wrong
// attempt, the second for the third wrong attempt in a row.
const QString wrongOnce = QStringLiteral("密码不正确，请重新输入！");
const QString wrongThrice = QStringLiteral("密码已经错误三次，不能使用！");

enum class ConfirmBy { EnterKey, Button };

// Any name other than "Mmdl" selects the Mmdl2 members; the same rule applies in passwordOf, so
// the data rows only use these two names.
GateMembers membersOf(const QString &windowName) {
    return windowName == QLatin1String("Mmdl") ? MmdlMembers() : Mmdl2Members();
}

// Each gate's accepted password is listed here so tests can type it; the other gate's password is
// reused as a wrong input in the data tables.
QString passwordOf(const QString &windowName) {
    return windowName == QLatin1String("Mmdl") ? QStringLiteral("470285") : QStringLiteral("60817");
}

QLineEdit *passwordField(QWidget *gate) {
    return gate->findChild<QLineEdit *>("Text2");
}

// Types into the password field and confirms, as a user would.
void enter(QWidget *gate, const QString &typed, ConfirmBy by = ConfirmBy::EnterKey) {
    QLineEdit *field = passwordField(gate);
    // The field is cleared first so text left by an earlier attempt never becomes a prefix of the
    // new one.
    field->clear();
    QTest::keyClicks(field, typed);
    // Return goes through the line edit's own key handling, while the other path clicks Command1;
    // each data table rows both so the two confirm routes are proved equal.
    if (by == ConfirmBy::EnterKey)
        QTest::keyClick(field, Qt::Key_Return);
    else
        QTest::mouseClick(gate->findChild<QPushButton *>("Command1"), Qt::LeftButton);
}

} // namespace

class PasswordGateTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void looksLikeAGate_data();
    void looksLikeAGate();

    void rightPasswordClosesGateThenOpensTarget_data();
    void rightPasswordClosesGateThenOpensTarget();
    void rightPasswordWorksAfterTwoWrongOnes();
    void threeWrongPasswordsCloseTheGate_data();
    void threeWrongPasswordsCloseTheGate();
    void reopeningGivesThreeNewAttempts();
    void unusableSettingsKeepGateLocked();

    void escapeInPasswordFieldEndsProgram_data();
    void escapeInPasswordFieldEndsProgram();

    void activationRebuildsPromptAndFades_data();
    void activationRebuildsPromptAndFades();

    void openerWaitsUntilTargetCloses();

private:
    // Shows a gate the way the opener does, minus the modal loop, and waits until it is active.
    PasswordGate *open(const GateMembers &members, QWidget *parent = nullptr);

    // Recreated in each init so recordings, settings and attempt state never leak from one test
    // into the next.
    std::unique_ptr<GateTestHarness> harness_;
    std::unique_ptr<QWidget> openerWindow_; // stands for the estimate or editor window
    // Owning the gate here lets open() replace an earlier gate; assigning a new one destroys the
    // previous gate along with its attempt count.
    std::unique_ptr<PasswordGate> gate_;
};

void PasswordGateTest::initTestCase() {
    InstallSongSubstitution();
    silenceOpacityWarnings();
}

void PasswordGateTest::init() {
    FailOnWindowWarnings();
    harness_ = std::make_unique<GateTestHarness>();
}

void PasswordGateTest::cleanup() {
    // The gate goes first so it never outlives the harness context it was built with.
    gate_.reset();
    harness_.reset();
}

PasswordGate *PasswordGateTest::open(const GateMembers &members, QWidget *parent) {
    gate_ = std::make_unique<PasswordGate>(harness_->context, members, parent);
    gate_->show();
    gate_->activateWindow();
    // A warning rather than QVERIFY, because QVERIFY returns void and cannot be used inside a
    // function that returns a pointer.
    if (!QTest::qWaitForWindowActive(gate_.get()))
        qWarning("the gate did not become active");
    return gate_.get();
}

void PasswordGateTest::looksLikeAGate_data() {
    QTest::addColumn<QString>("windowName");
    QTest::newRow("Mmdl") << "Mmdl";
    QTest::newRow("Mmdl2") << "Mmdl2";
}

void PasswordGateTest::looksLikeAGate() {
    QFETCH(QString, windowName);
    PasswordGate *gate = open(membersOf(windowName));
    QCOMPARE(gate->objectName(), windowName);
    QCOMPARE(gate->windowTitle(), QStringLiteral("密码登陆"));
    QCOMPARE(gate->findChild<QLabel *>("Label2")->text(), QStringLiteral("密码："));
    QCOMPARE(gate->findChild<QPushButton *>("Command1")->text(), QStringLiteral("确定"));

    QLineEdit *field = passwordField(gate);
    QVERIFY(field->text().isEmpty());
    QCOMPARE(field->echoMode(), QLineEdit::Password);
    // The mask character comes from the style hint for this very field, so the check holds
    // whatever style the platform uses.
    QCOMPARE(
        QChar(field->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, field)),
        QLatin1Char('*'));
    // Focus must start in the password field and Tab must lead next to Command1, so a user can
    // type and then tab to confirm.
    QCOMPARE(QApplication::focusWidget(), field);
    QCOMPARE(field->nextInFocusChain(), gate->findChild<QPushButton *>("Command1"));

    QTest::keyClicks(field, QStringLiteral("12ab"));
    // A password is compared as typed, full-width digits included, and never shown on hovering.
    QApplication::clipboard()->setText(QStringLiteral("４"));
    QTest::keySequence(field, QKeySequence::Paste);
    QCOMPARE(field->text(), QStringLiteral("12ab４"));
    QVERIFY(field->toolTip().isEmpty());
    SaveShot(gate, QStringLiteral("gate-") + windowName);
}

void PasswordGateTest::rightPasswordClosesGateThenOpensTarget_data() {
    QTest::addColumn<QString>("windowName");
    QTest::addColumn<ConfirmBy>("confirmBy");
    QTest::addColumn<WindowId>("target");
    QTest::newRow("Mmdl by Enter") << "Mmdl" << ConfirmBy::EnterKey << WindowId::Editor;
    QTest::newRow("Mmdl by button") << "Mmdl" << ConfirmBy::Button << WindowId::Editor;
    QTest::newRow("Mmdl2 by Enter") << "Mmdl2" << ConfirmBy::EnterKey << WindowId::Auxiliary;
    QTest::newRow("Mmdl2 by button") << "Mmdl2" << ConfirmBy::Button << WindowId::Auxiliary;
}

void PasswordGateTest::rightPasswordClosesGateThenOpensTarget() {
    QFETCH(QString, windowName);
    QFETCH(ConfirmBy, confirmBy);
    QFETCH(WindowId, target);
    PasswordGate *gate = open(membersOf(windowName), openerWindow_.get());
    // Starts true, so the check below fails if onOpen never ran or ran while the gate was still
    // showing.
    bool gateVisibleWhenTargetOpened = true;
    // Runs inside the opener's call, so it sees the gate's visibility at the moment the target
    // opens, not afterwards.
    harness_->opener.onOpen = [&](WindowId, QWidget *) {
        gateVisibleWhenTargetOpened = gate->isVisible();
    };

    enter(gate, passwordOf(windowName), confirmBy);

    QCOMPARE(harness_->opener.opened, QList<WindowId>{target});
    QCOMPARE(harness_->opener.openers, QList<QWidget *>{openerWindow_.get()});
    QVERIFY(!gateVisibleWhenTargetOpened);
    // Accepted alongside the recorded open shows the gate both closes itself and asks the opener
    // for the target.
    QCOMPARE(gate->result(), int(QDialog::Accepted));
    QVERIFY(harness_->prompts.shown.isEmpty());
}

void PasswordGateTest::rightPasswordWorksAfterTwoWrongOnes() {
    PasswordGate *gate = open(MmdlMembers());
    enter(gate, QStringLiteral("123456"));
    // A wrong attempt empties the field and returns focus to it, ready for the next try without a
    // click.
    QVERIFY(passwordField(gate)->text().isEmpty());
    QCOMPARE(QApplication::focusWidget(), passwordField(gate));
    enter(gate, QStringLiteral("470286"), ConfirmBy::Button);
    QVERIFY(passwordField(gate)->text().isEmpty());
    QCOMPARE(QApplication::focusWidget(), passwordField(gate));
    QVERIFY(gate->isVisible());
    QVERIFY(harness_->opener.opened.isEmpty());

    enter(gate, QStringLiteral("470285"));
    // Only two prompts are recorded, both for a wrong attempt; the right password on the third try
    // clears the way without a third-attempt prompt.
    QCOMPARE(harness_->prompts.texts(), QStringList({wrongOnce, wrongOnce}));
    QCOMPARE(harness_->opener.opened, QList<WindowId>{WindowId::Editor});
    QVERIFY(!gate->isVisible());
}

void PasswordGateTest::threeWrongPasswordsCloseTheGate_data() {
    QTest::addColumn<QString>("windowName");
    QTest::addColumn<QString>("typed");
    QTest::newRow("Mmdl empty") << "Mmdl"
                                << "";
    QTest::newRow("Mmdl trailing blank") << "Mmdl"
                                         << "470285 ";
    QTest::newRow("Mmdl leading blank") << "Mmdl"
                                        << " 470285";
    QTest::newRow("Mmdl given the other gate's") << "Mmdl"
                                                 << "60817";
    QTest::newRow("Mmdl2 empty") << "Mmdl2"
                                 << "";
    QTest::newRow("Mmdl2 trailing blank") << "Mmdl2"
                                          << "60817 ";
    QTest::newRow("Mmdl2 given the other gate's") << "Mmdl2"
                                                  << "470285";
}

void PasswordGateTest::threeWrongPasswordsCloseTheGate() {
    QFETCH(QString, windowName);
    QFETCH(QString, typed);
    PasswordGate *gate = open(membersOf(windowName));
    // Each iteration first checks that the gate is still showing; the row number appears in a
    // failure message to show which attempt closed it too early.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        QVERIFY2(gate->isVisible(), qPrintable(QString::number(attempt)));
        enter(gate, typed);
    }

    // The count reaches three on the third prompt: two wrong-attempt prompts come first, then the
    // final refusal.
    QCOMPARE(harness_->prompts.texts(), QStringList({wrongOnce, wrongOnce, wrongThrice}));
    for (const Prompt &prompt : harness_->prompts.shown) {
        QCOMPARE(prompt.title, harness_->settings.messageTitle());
        QCOMPARE(prompt.buttons, Prompt::Buttons::Ok);
        QCOMPARE(prompt.icon, Prompt::Icon::None);
    }
    QVERIFY(!gate->isVisible());
    // Rejected with no recorded exit code: three failures close only this gate, not the program.
    QCOMPARE(gate->result(), int(QDialog::Rejected));
    QVERIFY(harness_->opener.opened.isEmpty());
    QVERIFY(harness_->processEnd.exitCodes.isEmpty());
}

void PasswordGateTest::reopeningGivesThreeNewAttempts() {
    PasswordGate *gate = open(Mmdl2Members());
    for (int attempt = 1; attempt <= 3; ++attempt)
        enter(gate, QStringLiteral("wrong"));
    QVERIFY(!gate->isVisible());

    // A new gate is a new object, so its count starts from zero; the old gate was destroyed when
    // gate_ was replaced.
    gate = open(Mmdl2Members());
    enter(gate, QStringLiteral("wrong"));
    enter(gate, QStringLiteral("wrong"));
    QVERIFY(gate->isVisible());
    enter(gate, QStringLiteral("wrong"));
    QVERIFY(!gate->isVisible());
    // Six prompts in two identical runs of three show that nothing carried over between the gates.
    QCOMPARE(harness_->prompts.texts(),
             QStringList({wrongOnce, wrongOnce, wrongThrice, wrongOnce, wrongOnce, wrongThrice}));
    QVERIFY(harness_->opener.opened.isEmpty());
}

// Without a usable hash nothing may open the gate, not even the shipped password, and the
// refusals are not counted as wrong attempts.
void PasswordGateTest::unusableSettingsKeepGateLocked() {
    QString text = QString::fromUtf8(GateTestHarness::shippedSettings());
    // Only the Mmdl hash value is emptied; the key stays, so the settings file still parses and
    // Mmdl2's hash is untouched.
    text.replace(QRegularExpression(QStringLiteral("EditorHash=[0-9a-f]+")),
                 QStringLiteral("EditorHash="));
    // The replacement harness drops the one made in init; no gate exists yet, so nothing still
    // refers to the old context.
    harness_ = std::make_unique<GateTestHarness>(text.toUtf8());
    PasswordGate *gate = open(MmdlMembers());
    // Four attempts, one more than the wrong-attempt limit, so a refusal counted as wrong would
    // already have closed the gate.
    for (int attempt = 1; attempt <= 4; ++attempt)
        enter(gate, QStringLiteral("470285"));

    QVERIFY(gate->isVisible());
    QVERIFY(harness_->opener.opened.isEmpty());
    // One prompt per attempt, each naming the settings file, and no third-attempt prompt among
    // them.
    QCOMPARE(harness_->prompts.shown.size(), 4);
    for (const Prompt &prompt : harness_->prompts.shown)
        QVERIFY2(prompt.text.contains(QStringLiteral("ledestimate.ini")), qPrintable(prompt.text));
    QVERIFY(passwordField(gate)->text().isEmpty());

    // The other gate has its own hash and still opens.
    gate = open(Mmdl2Members());
    // open() has replaced and destroyed the Mmdl gate; this Mmdl2 gate must open normally over the
    // same harness.
    enter(gate, QStringLiteral("60817"));
    QCOMPARE(harness_->opener.opened, QList<WindowId>{WindowId::Auxiliary});
}

void PasswordGateTest::escapeInPasswordFieldEndsProgram_data() {
    QTest::addColumn<QString>("windowName");
    QTest::newRow("Mmdl") << "Mmdl";
    QTest::newRow("Mmdl2") << "Mmdl2";
}

void PasswordGateTest::escapeInPasswordFieldEndsProgram() {
    QFETCH(QString, windowName);
    PasswordGate *gate = open(membersOf(windowName), openerWindow_.get());
    QTest::keyClicks(passwordField(gate), passwordOf(windowName));
    QTest::keyClick(passwordField(gate), Qt::Key_Escape);

    // Escape inside the field ends the program with exit code 0, even with a correct password
    // already typed and before any confirmation.
    QCOMPARE(harness_->processEnd.exitCodes, QList<int>{0});
    QVERIFY(harness_->prompts.shown.isEmpty());
    QVERIFY(harness_->opener.opened.isEmpty());
    // The dialog's own Escape handling (reject) must not have run in its place.
    QVERIFY(gate->isVisible());

    // Outside the password field Escape neither ends the program nor closes the gate.
    auto *button = gate->findChild<QPushButton *>("Command1");
    // Focus is moved to the button so that Escape is delivered outside the password field.
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Escape);
    // Still exactly one exit code, the one recorded earlier; this Escape added none.
    QCOMPARE(harness_->processEnd.exitCodes, QList<int>{0});
    QVERIFY(gate->isVisible());
}

void PasswordGateTest::activationRebuildsPromptAndFades_data() {
    QTest::addColumn<QString>("windowName");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<int>("opacityByte");
    QTest::newRow("Mmdl") << "Mmdl"
                          << "参数设置影响计算结果，需要密码" << 229;
    QTest::newRow("Mmdl2") << "Mmdl2"
                           << "受限内容，需要密码" << 216;
}

void PasswordGateTest::activationRebuildsPromptAndFades() {
    QFETCH(QString, windowName);
    QFETCH(QString, prompt);
    QFETCH(int, opacityByte);
    // The prompt text is the window's own wording, two line feeds, then the contact line ending in
    // the maker signature from the settings.
    const QString expected =
        prompt + QStringLiteral("\n\n请联系程序员--") + harness_->settings.makerSignature();
    PasswordGate *gate = open(membersOf(windowName));
    auto *label = gate->findChild<QLabel *>("Label1");
    QCOMPARE(label->text(), expected);
    // 229 and 216 are the fade bytes for 10 and 15 percent, as listed in the fade table.
    QCOMPARE(qRound(gate->windowOpacity() * 255), opacityByte);
    const QRect textRect = label->fontMetrics().boundingRect(
        label->contentsRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, label->text());
    QVERIFY(label->contentsRect().contains(textRect)); // nothing cut off

    // Away and back: the text is built again from scratch, and the focus returns to the field.
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
    // The label and opacity are spoiled on purpose, so the checks below can only pass if
    // activation rebuilt them.
    label->setText(QStringLiteral("stale"));
    gate->setWindowOpacity(1.0);
    gate->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(gate));
    QCOMPARE(label->text(), expected);
    QCOMPARE(qRound(gate->windowOpacity() * 255), opacityByte);
    // Activation also hands focus back to the password field, so the user can type at once.
    QCOMPARE(QApplication::focusWidget(), passwordField(gate));
}

// The real modal chain: the gate runs its own exec(), the right password opens the target
// from inside it, and the gate's exec() (the opener's wait) ends only after the target closed.
void PasswordGateTest::openerWaitsUntilTargetCloses() {
    QStringList steps;
    // Runs inside the gate's right-password handling, while the gate's exec() is still on the
    // stack.
    harness_->opener.onOpen = [&](WindowId window, QWidget *) {
        if (window != WindowId::Editor)
            return;
        // If the gate were still the visible active modal window here, the step would read "editor
        // over gate", and the expected list would not match.
        auto *gate = qobject_cast<PasswordGate *>(QApplication::activeModalWidget());
        steps.append(gate != nullptr && gate->isVisible() ? QStringLiteral("editor over gate")
                                                          : QStringLiteral("editor opened"));
        QDialog editor;
        // The zero-time timer fires only once editor.exec() is spinning its loop, so this exec
        // returns straight away, much like a user closing the editor.
        QTimer::singleShot(0, &editor, &QDialog::accept);
        editor.exec();
        steps.append(QStringLiteral("editor closed"));
    };

    PasswordGate gate(harness_->context, MmdlMembers(), openerWindow_.get());
    // The typing is queued so it runs inside gate.exec()'s loop, after the dialog is shown.
    QTimer::singleShot(0, &gate, [&] {
        QTest::keyClicks(passwordField(&gate), QStringLiteral("470285"));
        // Key_Enter, the keypad key, is used here, where other tests press Return, so both confirm
        // keys are covered.
        QTest::keyClick(passwordField(&gate), Qt::Key_Enter);
    });
    // This call does not return until the whole chain has finished, including the nested editor
    // loop opened from onOpen.
    gate.exec();
    steps.append(QStringLiteral("gate returned"));

    // "gate returned" comes last, so the gate's exec(), and with it the opener's wait, outlasts
    // the editor.
    QCOMPARE(steps, QStringList({QStringLiteral("editor opened"), QStringLiteral("editor closed"),
                                 QStringLiteral("gate returned")}));
}

QTEST_MAIN(PasswordGateTest)
#include "tst_password_gate.moc"
