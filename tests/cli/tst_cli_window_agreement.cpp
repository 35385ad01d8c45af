// The command line and the estimate window must never disagree: each case is run once through
// ledestimate-cli (in-process) and once by typing the same inputs into the real window offscreen,
// and every field text and every message is compared.

#include "AppSettings.h"
#include "CliTestSupport.h"
#include "EstimateForm.h"
#include "FixtureTable.h"
#include "Fonts.h"
#include "RecordingSeams.h"
#include "UiContext.h"
#include "WindowDriver.h"
#include "frm_modifydata.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// The estimate window driven the way an estimator drives it.
class WindowSession : public WindowDriver {
public:
    // Members are built in declaration order, so prompts, processEnd, settings_ and opener_ all
    // exist before window_ is made from them. The settings path is the same ini file the command
    // line was given, so both sides start from one set of settings.
    WindowSession(const QString &tablePath, const QString &settingsPath)
        : settings_(settingsPath),
          window_(std::make_unique<frm_modifydata>(UiContext{
              prompts, processEnd, opener_, settings_, CatalogueLocation::file(tablePath)})) {
        // Registers the window with the inherited WindowDriver; the test's later click and type
        // calls go through it.
        setWindow(window_.get());
    }

    // Returns false without showing anything when load() fails. Otherwise it shows and activates
    // the window and reports whether it became active within QTest's default timeout.
    bool start() {
        if (!window_->load())
            return false;
        window_->show();
        window_->activateWindow();
        return QTest::qWaitForWindowActive(window_.get());
    }

    // A choice from the picker's list, made with the arrow keys as a user would.
    bool pick(const QString &name) {
        auto *picker = window_->findChild<QComboBox *>("Combo1");
        const int index = picker->findText(name);
        // A name that is not listed is refused. So is a list of one entry, because the choice is
        // made by stepping from a neighbouring entry.
        if (index < 0 || picker->count() < 2)
            return false;
        picker->setFocus();
        // With the name at index 3, the picker is first set to 2 and Down moves it to 3. With the
        // name at index 0, it is set to 1 and Up moves it back to 0. Either way the last change
        // arrives as a real key press.
        picker->setCurrentIndex(index == 0 ? 1 : index - 1);
        QTest::keyClick(picker, index == 0 ? Qt::Key_Up : Qt::Key_Down);
        // This is true only when the key press landed on the requested text; findText matches the
        // first entry with that text.
        return picker->currentText() == name;
    }

    // Presses the toggle only the first time a panel is needed. --edging and --back-cover share
    // one flag, and so do all card options, so each toggle is pressed at most once per case.
    void openPanelOnce(const QString &toggle, bool &open) {
        if (!open)
            click(toggle);
        open = true;
    }

    // Lenient where the driver is strict: a name the command line reports but the window lacks
    // shows up as a difference in the comparison instead of ending the run.
    QString text(const QString &name) const {
        // A combo box is tried before a line edit. The placeholder carries the name, so a failing
        // comparison shows which control was not found.
        if (auto *picker = window_->findChild<QComboBox *>(name))
            return picker->currentText();
        if (auto *field = window_->findChild<QLineEdit *>(name))
            return field->text();
        return QStringLiteral("<no control %1>").arg(name);
    }

    // These are public so the test can read the recorded message boxes and process-end requests
    // after driving the window.
    RecordingPrompts prompts;
    RecordingProcessEnd processEnd;

private:
    AppSettings settings_;
    RecordingOpener opener_;
    // As the last declared member, the window is destroyed first, before the objects it was built
    // from.
    std::unique_ptr<frm_modifydata> window_;
};

} // namespace

class CliWindowAgreementTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before every data row.
    void init() { FailOnWindowWarnings(); }
    void initTestCase();
    void sameTextsAsTheWindow_data();
    void sameTextsAsTheWindow();

private:
    // One directory serves the whole test case: it holds the copied table and the ledestimate.ini
    // that each row's command-line run and window both use. Anything written to that file stays
    // there for later rows.
    QTemporaryDir dir_;
    QString tablePath_;
};

// Runs once before all rows, and every row reads the same table copy. An empty path from
// CopySeedTable stops the whole test case here.
void CliWindowAgreementTest::initTestCase() {
    InstallSongSubstitution();
    QVERIFY(dir_.isValid());
    tablePath_ = CopySeedTable(dir_.path());
    QVERIFY(!tablePath_.isEmpty());
}

// The loop in sameTextsAsTheWindow consumes the options in order, each with a fixed count of
// values. --metres, --pixels, --modules and --cabinet take two, --edging takes three, --back-cover
// and --two-phase take none, and the rest take one.
void CliWindowAgreementTest::sameTextsAsTheWindow_data() {
    QTest::addColumn<QStringList>("options");
    QTest::newRow("metres") << QStringList{"--module", "室外全彩P10", "--metres", "5", "3"};
    QTest::newRow("fractional pixels")
        << QStringList{"--module", "室内全彩P1.5", "--metres", "3.5", "2"};
    QTest::newRow("pixels, edging, back cover")
        << QStringList{"--module", "室内全彩P2.5", "--pixels", "1920", "1080",
                       "--edging", "50",           "60",       "100",  "--back-cover"};
    // In the cable tests, 150 kW on two-phase is 681.818181818182 A, above 600 A, so both sides
    // should carry the over-limit message.
    QTest::newRow("modules, two-phase, typed power over 600 A") << QStringList{
        "--module", "室外全彩P16", "--modules", "40", "20", "--two-phase", "--total-power", "150"};
    QTest::newRow("NOVA beyond its limits")
        << QStringList{"--module", "室内全彩P4", "--pixels",      "2560", "1440",
                       "--card",   "NOVA",       "--card-height", "16"};
    QTest::newRow("LXY too wide, other card size")
        << QStringList{"--module",     "室内全彩P3-2", "--pixels",      "2600", "1000",
                       "--card-width", "256",          "--card-height", "12"};
    // The lower-case name is not the NOVA model; in the card tests such a name makes the press
    // write a request for a card model instead of counts.
    QTest::newRow("unknown card model")
        << QStringList{"--module", "室外单色P10", "--metres", "8", "2", "--card", "nova"};
    QTest::newRow("cabinets, two per card") << QStringList{
        "--module", "室外全彩P8",          "--metres", "6.4", "3.84", "--cabinet", "650",
        "480",      "--cabinets-per-card", "2"};
    QTest::newRow("only frame depth") << QStringList{
        "--module", "半室外双基色P10", "--metres", "4", "1", "--edging", "0", "0", "80"};
    // The two refused rows expect exit code 1 from the command line and exactly one message box
    // from the window, which the early branch of the test checks.
    QTest::newRow("refused: card width 0")
        << QStringList{"--module", "室内全彩P5", "--metres", "5", "3", "--card-width", "0"};
    QTest::newRow("refused: grid beyond 16 bits")
        << QStringList{"--module", "室外全彩P10", "--metres", "20000", "3"};
}

void CliWindowAgreementTest::sameTextsAsTheWindow() {
    QFETCH(QStringList, options);

    // The command line.
    ScriptedSecrets noSecrets;
    // The command line and the window are pointed at the same table copy and the same ini file.
    const CliEnvironment environment{tablePath_, dir_.filePath("ledestimate.ini"), &noSecrets};
    const CliRunResult cli =
        RunCliInProcess(QStringList{"estimate", "--format", "json"} + options, environment);
    // Exit code 1 is a refused press and is checked below; any other non-zero code fails here and
    // prints the command line's error text.
    QVERIFY2(cli.exitCode == 0 || cli.exitCode == 1, qPrintable(cli.err));

    // The window, with the same inputs typed in.
    WindowSession window(tablePath_, dir_.filePath("ledestimate.ini"));
    QVERIFY(window.start());
    // Clears the messages shown while starting, so only those caused by the typed inputs are
    // compared with the command line's.
    window.prompts.shown.clear();
    QString typedPower;
    bool edgingOpen = false;
    bool cardsOpen = false;
    // next advances the shared index, so an option consumes its values and the loop's own
    // increment then steps past them. For --metres 5 3 starting at index 2, next yields 5 and 3
    // and leaves i at 4, and the increment moves it to 5. Past the end, QList::value gives an
    // empty string.
    for (qsizetype i = 0; i < options.size(); ++i) {
        const QString &option = options[i];
        auto next = [&] { return options.value(++i); };
        if (option == "--module") {
            QVERIFY(window.pick(next()));
        } else if (option == "--metres" || option == "--pixels" || option == "--modules") {
            // The radio button is clicked before typing so the pair goes into that mode's fields:
            // metres use Text1(1) and (2), pixels Text1(3) and (4), modules Text1(5) and (6).
            const int first = option == "--metres" ? 1 : option == "--pixels" ? 3 : 5;
            window.click(option == "--metres"   ? "Option3"
                         : option == "--pixels" ? "Option4"
                                                : "Option7");
            window.type(QString("Text1(%1)").arg(first), next());
            window.type(QString("Text1(%1)").arg(first + 1), next());
        } else if (option == "--edging") {
            window.openPanelOnce("Command8", edgingOpen);
            for (const char *field : {"Text8(1)", "Text8(2)", "Text8(3)"})
                window.type(field, next());
        } else if (option == "--back-cover") {
            window.openPanelOnce("Command8", edgingOpen);
            window.click("Option6");
        } else if (option == "--two-phase") {
            window.click("Option2");
        } else if (option == "--total-power") {
            // The power is only remembered here. It is typed into Text2(14) after Command1 has
            // been pressed, and Command3 is pressed next, so Command3 works from the typed value.
            typedPower = next();
        } else {
            // Every option not handled above belongs to the card panel, so the panel is opened
            // before the option itself is checked.
            const QHash<QString, QString> cardControls{{"--card", "Combo6(0)"},
                                                       {"--card-width", "Combo6(3)"},
                                                       {"--card-height", "Combo6(4)"},
                                                       {"--cabinets-per-card", "Combo6(2)"}};
            window.openPanelOnce("Command5", cardsOpen);
            if (option == "--cabinet") {
                window.type("Text6(4)", next());
                window.type("Text6(5)", next());
            } else {
                // An option with no control mapped here fails the row with its name instead of
                // being skipped.
                QVERIFY2(cardControls.contains(option), qPrintable(option));
                window.type(cardControls.value(option), next());
            }
        }
    }
    // Pressed once, after every input is in place, to match one estimate run of the command line.
    window.click("Command1");
    if (!typedPower.isEmpty()) {
        window.type("Text2(14)", typedPower);
        window.click("Command3");
    }

    if (cli.exitCode == 1) {
        // A refused press: the window said why in a message box, the command line in its error.
        QCOMPARE(window.prompts.shown.size(), 1);
        // The check uses contains rather than equality, so the command line's error may hold more
        // words around the message text.
        QVERIFY2(cli.err.contains(window.prompts.shown.first().text), qPrintable(cli.err));
        // Returns early because only accepted runs produce fields and messages to compare.
        return;
    }
    // Output that is not a JSON object yields an empty object, and its missing fields array then
    // fails the count check below.
    const QJsonObject root = QJsonDocument::fromJson(cli.out.toUtf8()).object();
    const QJsonArray fields = root.value("fields").toArray();
    // Checking the count against EstimateWindowFields catches a field left out of the output, not
    // only a wrong text.
    QCOMPARE(fields.size(), EstimateWindowFields().size());
    for (const auto &entry : fields) {
        const QString control = entry.toObject().value("control").toString();
        // The control name is appended to both sides so a mismatch report names the control. A
        // control the window lacks shows up as the no-control placeholder.
        QCOMPARE(entry.toObject().value("text").toString() + "  <- " + control,
                 window.text(control) + "  <- " + control);
    }
    const QJsonArray messages = root.value("messages").toArray();
    // Messages are compared by position, so both sides must show them in the same order with equal
    // titles and texts.
    QCOMPARE(messages.size(), window.prompts.shown.size());
    for (qsizetype i = 0; i < messages.size(); ++i) {
        QCOMPARE(messages[i].toObject().value("title").toString(), window.prompts.shown[i].title);
        QCOMPARE(messages[i].toObject().value("text").toString(), window.prompts.shown[i].text);
    }
    // The window must not have asked the process to end during the case.
    QVERIFY(window.processEnd.exitCodes.isEmpty());
}

QTEST_MAIN(CliWindowAgreementTest)
#include "tst_cli_window_agreement.moc"
