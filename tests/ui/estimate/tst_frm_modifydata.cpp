// The estimate window driven as a user drives it: real clicks and typing on the real window,
// offscreen, over temporary module tables. Every test leaves a picture of the window under
// $LEDESTIMATE_TEST_SHOTS so each state can be looked at.

#include "AppSettings.h"
#include "EstimateControls.h"
#include "FixtureTable.h"
#include "Fonts.h"
#include "RecordingSeams.h"
#include "RememberedInputs.h"
#include "ScreenPlacement.h"
#include "Twips.h"
#include "UiContext.h"
#include "UserPlaces.h"
#include "WindowDriver.h"
#include "frm_modifydata.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

// This is the exact prompt text expected once the current passes 600 A.
// currentOver600KeepsCrossSection compares against it.
const QString overLimitCableText =
    QStringLiteral("电流大于600安；电缆的直径大于300平方了，请酌情选择吧");

// One window over one table, with the seams it was given.
struct Session : WindowDriver {
    QTemporaryDir dir;
    AppSettings settings{dir.filePath(QStringLiteral("ledestimate.ini"))};
    RecordingPrompts prompts;
    RecordingProcessEnd processEnd;
    RecordingOpener opener;
    // The window is created in start(), so a test can set stateFile first. It is declared after
    // the seams and the settings, so it is destroyed before them.
    std::unique_ptr<frm_modifydata> window;
    // Set from load(). When it is false the window was never shown, and only the recorded seams
    // say what happened.
    bool loaded = false;
    QString stateFile; // where the last inputs are kept; none keeps nothing

    // Loads the window over `tablePath` and shows it active, as the program starts it.
    void start(const QString &tablePath) {
        // Every start builds a new window over the Session's own seams and settings. Only the
        // table path changes from test to test.
        window = std::make_unique<frm_modifydata>(
            UiContext{prompts, processEnd, opener, settings, CatalogueLocation::file(tablePath)});
        // This is called before load(). The restart test shows that loading is when kept inputs
        // come back, so a later call would miss the start.
        window->rememberInputsIn(stateFile);
        // setWindow comes before load(), so a failed load still leaves the driver and saveShot a
        // window to work on.
        setWindow(window.get());
        loaded = window->load();
        // A failed load leaves the window hidden. failedOpenEndsTheProcess then reads only the
        // recorded prompt and exit code.
        if (!loaded)
            return;
        window->show();
        window->activateWindow();
        // QVERIFY inside this void helper returns from start() on failure. The failure is still
        // recorded against the running test.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    // The seed table is copied into the Session's own folder, so no test changes the copy another
    // test uses.
    void startWithSeedTable() {
        const QString path = CopySeedTable(dir.path());
        QVERIFY(!path.isEmpty());
        start(path);
    }
};

// Builds control names in the window's "Name(index)" form, both ends included. For example,
// ("Text2", 13, 16) gives Text2(13), Text2(14), Text2(15) and Text2(16).
QStringList textFieldNames(const char *array, int first, int last) {
    QStringList names;
    for (int i = first; i <= last; ++i)
        names.append(QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(i));
    return names;
}

// Each picture is named after the running test function, plus its data tag when there is one, so
// every row of a data-driven test leaves its own file.
void saveShot(QWidget *window) {
    QString name = QStringLiteral("frm_modifydata-%1").arg(QTest::currentTestFunction());
    // currentDataTag() is null for test functions that have no _data rows.
    if (QTest::currentDataTag())
        name += QStringLiteral("-") + QString::fromUtf8(QTest::currentDataTag());
    // Every character other than ASCII letters, digits, underscore and hyphen becomes an
    // underscore. For example, the tag "three-phase 10 kW" becomes "three-phase_10_kW", and each
    // Chinese character becomes one underscore.
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    SaveShot(window, name);
}

} // namespace

class EstimateWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before all the tests, so every window is built with the font substitution already
    // installed.
    void initTestCase() { InstallSongSubstitution(); }
    // Runs before each test function and each data row, so window warnings fail the test that
    // caused them.
    void init() { FailOnWindowWarnings(); }

    void startShowsFirstModuleOfShippedTable();
    void workedExampleInMetres();
    void eachModeCopiesIntoTheOtherModes_data();
    void eachModeCopiesIntoTheOtherModes();
    void powerCalcOnTypedPower_data();
    void powerCalcOnTypedPower();
    void currentOver600KeepsCrossSection();
    void cardPanelWidensAndNarrows();
    void cardCalculationModulePath();
    void cardCalculationCabinetPath();
    void edgingPanel_data();
    void edgingPanel();
    void doubleClickOnSurfaceRevealsSettingsButton();
    void activationAfterModalWindowCloses_data();
    void activationAfterModalWindowCloses();
    void refusedStepKeepsEarlierSteps_data();
    void refusedStepKeepsEarlierSteps();
    void unknownModuleNameWritesNoLayout();
    void emptyTableLeavesResultFieldsEditable();
    void failedOpenEndsTheProcess_data();
    void failedOpenEndsTheProcess();
    void typedPickerTextsStayAsTyped();
    void keyboardStaysInsideTheNarrowWindow();
    void enterPressesTheRowsButton_data();
    void enterPressesTheRowsButton();
    void everyFieldShowsItsWholeTextOnHovering();
    void copyAllFieldsForASpreadsheet_data();
    void copyAllFieldsForASpreadsheet();
    void refusalInHiddenEdgingPanelNamesThePanel_data();
    void refusalInHiddenEdgingPanelNamesThePanel();
    void staleResultsAreMarked_data();
    void staleResultsAreMarked();
    void statusKindsKeepTheirOwnTexts();
    void copyMarksAStaleCableAndCarriesTheChoices();
    void typedModuleNameAndTabDoesNotPick();
    void openEdgingPanelCoversTheQuoteButton();
    void focusStartsInTheLength();
    void lastInputsComeBackAfterARestart();
    void stateFileThatCannotBeUsed_data();
    void stateFileThatCannotBeUsed();
};

// A fresh start over the seed table, before any typing, checks what is listed, what is filled,
// what takes input, the fonts, the timer, the title and the geometry.
void EstimateWindowTest::startShowsFirstModuleOfShippedTable() {
    Session s;
    s.startWithSeedTable();
    QVERIFY(s.loaded);

    // The first module in type, colour, pitch, name order, and its data at once.
    QCOMPARE(s.text("Combo1"), QStringLiteral("半室外单色P10"));
    // All 31 modules of the seed table are in the picker, and the one shown is the first entry.
    QCOMPARE(s.find<QComboBox>("Combo1")->count(), 31);
    QCOMPARE(s.find<QComboBox>("Combo1")->itemText(0), QStringLiteral("半室外单色P10"));
    // The module's own values come from its table row as soon as it is picked at start, without
    // any button being pressed.
    QCOMPARE(s.text("Text5(0)"), QStringLiteral("320"));
    QCOMPARE(s.text("Text5(1)"), QStringLiteral("160"));
    QCOMPARE(s.text("Text5(2)"), QStringLiteral("4"));
    QCOMPARE(s.text("Text2(17)"), QStringLiteral("12"));
    QCOMPARE(s.text("Text2(12)"), QStringLiteral("5V40A"));
    QCOMPARE(s.text("Text3"), QStringLiteral("200"));
    // Text2(12) and Text2(17) are left out because they already hold the module's data. Every
    // other result field stays empty until "确定" is pressed.
    for (const QString &name : textFieldNames("Text2", 0, 11) + textFieldNames("Text2", 13, 16))
        QVERIFY2(s.text(name).isEmpty(), qPrintable(name));

    // Only the metres pair takes typing; the results are display only except 总功率.
    for (int i = 1; i <= 6; ++i)
        QCOMPARE(s.find<QLineEdit>(QStringLiteral("Text1(%1)").arg(i))->isEnabled(), i <= 2);
    for (const QString &name : textFieldNames("Text2", 0, 13) + textFieldNames("Text2", 15, 17) +
                                   textFieldNames("Text5", 0, 2) + QStringList{"Text3", "Text8(4)"})
        QVERIFY2(!s.find<QLineEdit>(name)->isEnabled(), qPrintable(name));
    // Combo2 is greyed once a table with modules has loaded. emptyTableLeavesResultFieldsEditable
    // shows it enabled over an empty table.
    QVERIFY(!s.find<QComboBox>("Combo2")->isEnabled());
    QVERIFY(s.find<QLineEdit>("Text2(14)")->isEnabled());

    QVERIFY(s.find<QRadioButton>("Option3")->isChecked());
    QVERIFY(s.find<QRadioButton>("Option5")->isChecked());
    QVERIFY(s.find<QRadioButton>("Option1")->isChecked());
    // The settings button, "其他参数" and the edging panel all start hidden.
    // doubleClickOnSurfaceRevealsSettingsButton and edgingPanel show how each one appears.
    QVERIFY(!s.find<QPushButton>("Command4")->isVisible());
    QVERIFY(!s.find<QPushButton>("Command7")->isVisible());
    QVERIFY(!s.find<QGroupBox>("Frame5")->isVisible());
    for (int i = 0; i < 5; ++i)
        QVERIFY(!s.find<QLabel>(QStringLiteral("Image1(%1)").arg(i))->isVisible());
    // The pictures come from the window's own resources; the hidden banners are decoded on the
    // timer's first tick, after the first paint.
    QVERIFY(!s.find<QLabel>("Image2")->pixmap().isNull());
    // QTRY_VERIFY waits while the event loop runs, because the banners are only decoded on
    // Timer1's first tick.
    QTRY_VERIFY(!s.find<QLabel>("Image1(0)")->pixmap().isNull());

    // "宋体" 12 pt for frames (bold), labels and fields; buttons and options inside a bold
    // frame keep the window's plain default font.
    const QFont frameFont = s.find<QGroupBox>("Frame3")->font();
    QCOMPARE(frameFont.family(), QStringLiteral("宋体"));
    QCOMPARE(frameFont.pointSizeF(), 12.0);
    QVERIFY(frameFont.bold());
    const QFont fieldFont = s.find<QLineEdit>("Text2(0)")->font();
    QCOMPARE(fieldFont.family(), QStringLiteral("宋体"));
    QCOMPARE(fieldFont.pointSizeF(), 12.0);
    QVERIFY(!fieldFont.bold());
    QVERIFY(!s.find<QLabel>("Label1(0)")->font().bold());
    QVERIFY(s.find<QPushButton>("Command1")->font().bold());
    QCOMPARE(s.find<QPushButton>("Command5")->font().pointSizeF(), 10.5);
    // These four controls sit inside bold frames but must not take the frame's bold font. Each one
    // is compared with the application default family.
    for (const char *plain : {"Command3", "Option1", "Option3", "Command6"}) {
        const QFont font = s.find<QWidget>(plain)->font();
        QVERIFY2(!font.bold() && font.family() == QApplication::font().family(), plain);
    }

    // The timer is found by its object name, so renaming it breaks this check.
    auto *timer = s.window->findChild<QTimer *>("Timer1");
    QVERIFY(timer && timer->isActive());
    QCOMPARE(timer->interval(), 500);

    QCOMPARE(s.window->windowTitle(), QStringLiteral("--显示屏参数表-") +
                                          s.settings.makerSignature() +
                                          QStringLiteral("--版本：6.6.24"));
    QCOMPARE(s.window->width(), twips(narrowWindowWidth - 90));
    // "更新内容" lies beyond the narrow window's right edge.
    QVERIFY(s.find<QPushButton>("Command2")->x() >= s.window->width());
    QVERIFY(s.prompts.shown.isEmpty());
    saveShot(s.window.get());
}

// The expected values chain together. With 320 × 160 mm modules, 5 × 3 m rounds up to 16 × 19
// modules (5000/320 = 15.625, 3000/160 = 18.75), which is 5.12 × 3.04 m and 512 × 304 pixels.
// There are 304 modules; at 12 per supply that is 26 supplies, and 26 × 200 W gives 5.2 kW.
void EstimateWindowTest::workedExampleInMetres() {
    Session s;
    s.startWithSeedTable();
    s.type("Text1(1)", "5");
    s.type("Text1(2)", "3");
    s.click("Command1");

    // Each pair is a control name and the text it must show after the press. The list runs through
    // the results, then the six size fields, then the card fields.
    const QList<std::pair<const char *, const char *>> expected = {
        {"Combo2", "半室外单色P10"},
        {"Text2(0)", "5.12"},
        {"Text2(1)", "3.04"},
        {"Text2(2)", "15.5648"},
        {"Text2(3)", "5.14"},
        {"Text2(4)", "3.06"},
        {"Text2(5)", "15.7284"},
        {"Text2(6)", "512"},
        {"Text2(7)", "304"},
        {"Text2(8)", "155648"},
        {"Text2(9)", "16"},
        {"Text2(10)", "19"},
        {"Text2(11)", "304"},
        {"Text2(12)", "5V40A"},
        {"Text2(13)", "26"},
        {"Text3", "200"},
        {"Text2(14)", "5.2"},
        {"Text2(15)", "8.77868265737477"},
        {"Text2(16)", "2.5"},
        {"Text8(4)", "0"},
        // The wanted size stays as typed; the other modes get the results.
        {"Text1(1)", "5"},
        {"Text1(2)", "3"},
        {"Text1(3)", "512"},
        {"Text1(4)", "304"},
        {"Text1(5)", "16"},
        {"Text1(6)", "19"},
        // The cards follow at once, panel shown or not.
        {"Text6(0)", "1"},
        {"Text6(1)", "4"},
        {"Text6(2)", "3"},
        {"Text6(3)", "12"},
    };
    // The failure message shows both the control name and what it actually holds, so a wrong
    // result can be read without the picture.
    for (const auto &[name, text] : expected)
        QVERIFY2(s.text(name) == QString::fromUtf8(text),
                 qPrintable(QStringLiteral("%1: %2").arg(name, s.text(name))));
    QVERIFY(s.prompts.shown.isEmpty());
    saveShot(s.window.get());
}

void EstimateWindowTest::eachModeCopiesIntoTheOtherModes_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<int>("firstInput");
    QTest::addColumn<QString>("across");
    QTest::addColumn<QString>("down");
    QTest::addColumn<QStringList>("afterPress"); // Text1(1) to Text1(6)

    // Metres mode takes 5 × 3 m. The pixel and module pairs receive 512 × 304 and 16 × 19 from the
    // results.
    QTest::newRow("metres") << "Option3" << 1 << "5"
                            << "3" << QStringList{"5", "3", "512", "304", "16", "19"};
    // 515 pixels is 16.09 modules: the grid rounds, the typed text stays.
    QTest::newRow("pixels") << "Option4" << 3 << "515"
                            << "304" << QStringList{"5.12", "3.04", "515", "304", "16", "19"};
    // Module mode keeps the typed 15.6, while the layout uses 16 modules. The metres and pixel
    // pairs get 5.12 × 3.04 and 512 × 304 from that.
    QTest::newRow("modules") << "Option7" << 5 << "15.6"
                             << "19" << QStringList{"5.12", "3.04", "512", "304", "15.6", "19"};
}

void EstimateWindowTest::eachModeCopiesIntoTheOtherModes() {
    QFETCH(QString, option);
    QFETCH(int, firstInput);
    QFETCH(QString, across);
    QFETCH(QString, down);
    QFETCH(QStringList, afterPress);

    Session s;
    s.startWithSeedTable();
    // Each option enables exactly the pair at firstInput and the field after it; the loop that
    // follows checks all six size fields.
    s.click(option);
    // The option only switches which pair takes typing and moves the focus there.
    for (int i = 1; i <= 6; ++i)
        QCOMPARE(s.find<QLineEdit>(QStringLiteral("Text1(%1)").arg(i))->isEnabled(),
                 i == firstInput || i == firstInput + 1);
    // The option also moves the keyboard focus to the first field of its pair, so typing can start
    // at once.
    QCOMPARE(QApplication::focusWidget(),
             s.find<QLineEdit>(QStringLiteral("Text1(%1)").arg(firstInput)));

    s.type(QStringLiteral("Text1(%1)").arg(firstInput), across);
    s.type(QStringLiteral("Text1(%1)").arg(firstInput + 1), down);
    s.click("Command1");
    for (int i = 1; i <= 6; ++i)
        QCOMPARE(s.text(QStringLiteral("Text1(%1)").arg(i)), afterPress[i - 1]);
    // Whatever mode is used, the same 16 × 19 grid results, so the display length and the supply
    // count match the metres example.
    QCOMPARE(s.text("Text2(0)"), QStringLiteral("5.12"));
    QCOMPARE(s.text("Text2(13)"), QStringLiteral("26"));
    saveShot(s.window.get());

    // Back to metres: only the metres pair takes typing again, and nothing is cleared.
    s.click("Option3");
    for (int i = 1; i <= 6; ++i)
        QCOMPARE(s.find<QLineEdit>(QStringLiteral("Text1(%1)").arg(i))->isEnabled(), i <= 2);
    QCOMPARE(QApplication::focusWidget(), s.find<QLineEdit>("Text1(1)"));
    QCOMPARE(s.text("Text1(6)"), afterPress[5]);
}

void EstimateWindowTest::powerCalcOnTypedPower_data() {
    QTest::addColumn<bool>("twoPhase");
    QTest::addColumn<QString>("power");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("section");

    // The power is typed in kW. In three-phase, 10 kW gives 16.882… A and a 4 mm² cable.
    QTest::newRow("three-phase 10 kW") << false << "10"
                                       << "16.882082033413"
                                       << "4";
    // The cable rule reads the shown 5, not 5.0000000000000009.
    QTest::newRow("three-phase shown current") << false << "2.96172"
                                               << "5"
                                               << "1";
    // In two-phase, 132 kW gives exactly 600 A. That still picks a cable, 300 mm², with no prompt.
    QTest::newRow("two-phase exactly 600 A") << true << "132"
                                             << "600"
                                             << "300";
    // 52.81 kW two-phase gives 240.045… A. 240 A would pick 120 mm², as the first step of
    // currentOver600KeepsCrossSection shows, so anything just above it takes 150.
    QTest::newRow("two-phase 52.81 kW") << true << "52.81"
                                        << "240.045454545455"
                                        << "150";
    // An empty power counts as 0, giving 0 A and the smallest section, 1 mm², with no prompt.
    QTest::newRow("two-phase empty power") << true << ""
                                           << "0"
                                           << "1";
}

void EstimateWindowTest::powerCalcOnTypedPower() {
    QFETCH(bool, twoPhase);
    QFETCH(QString, power);
    QFETCH(QString, current);
    QFETCH(QString, section);

    Session s;
    s.startWithSeedTable();
    if (twoPhase)
        s.click("Option2");
    s.type("Text2(14)", power);
    // Command3 runs only the current and cable step on the typed power. The layout fields are not
    // involved.
    s.click("Command3");
    QCOMPARE(s.text("Text2(15)"), current);
    QCOMPARE(s.text("Text2(16)"), section);
    QVERIFY(s.prompts.shown.isEmpty());
    saveShot(s.window.get());
}

// In two-phase, 52.8 kW gives 240 A and a 120 mm² cable. Then 150 kW gives 681.8… A, which is past
// 600 A: the current is still written, but the cable field keeps 120 from the earlier run, and one
// prompt is shown.
void EstimateWindowTest::currentOver600KeepsCrossSection() {
    Session s;
    s.startWithSeedTable();
    s.click("Option2");
    s.type("Text2(14)", "52.8");
    s.click("Command3");
    QCOMPARE(s.text("Text2(16)"), QStringLiteral("120"));

    s.type("Text2(14)", "150");
    s.click("Command3");
    QCOMPARE(s.text("Text2(15)"), QStringLiteral("681.818181818182"));
    QCOMPARE(s.text("Text2(16)"), QStringLiteral("120"));
    // Only the second press prompts. The first, below 600 A, shows nothing.
    QCOMPARE(s.prompts.shown.size(), 1);
    QCOMPARE(s.prompts.shown[0].title, QStringLiteral("提示"));
    QCOMPARE(s.prompts.shown[0].text, overLimitCableText);
    QCOMPARE(s.prompts.shown[0].icon, Prompt::Icon::None);
    saveShot(s.window.get());
}

// The card panel's pick lists and starting choices, then the window widening and narrowing around
// it, re-centred each time.
void EstimateWindowTest::cardPanelWidensAndNarrows() {
    Session s;
    s.startWithSeedTable();
    const QList<std::pair<const char *, QStringList>> pickLists = {
        {"Combo6(0)", {"LXY", "NOVA", "DPD", "KLT"}},
        {"Combo6(1)", {"1", "2", "3", "4"}},
        {"Combo6(2)", {"1", "2"}},
        {"Combo6(3)", {"128", "160", "192", "208", "256"}},
        {"Combo6(4)", {"6", "8", "10", "12", "16"}},
    };
    // The text each picker shows at start, in the same order as pickLists.
    const QStringList startTexts = {"LXY", "1", "1", "128", "8"};
    for (int i = 0; i < pickLists.size(); ++i) {
        QComboBox *picker = s.find<QComboBox>(QString::fromUtf8(pickLists[i].first));
        QStringList items;
        for (int row = 0; row < picker->count(); ++row)
            items.append(picker->itemText(row));
        QCOMPARE(items, pickLists[i].second);
        QCOMPARE(picker->currentText(), startTexts[i]);
    }
    // Combo6(1) is greyed. cardCalculationCabinetPath shows its text following Combo6(2).
    QVERIFY(!s.find<QComboBox>("Combo6(1)")->isEnabled());
    QCOMPARE(s.find<QLabel>("Label82")->text(),
             QStringLiteral("*箱体显示屏接收卡数量受箱体大小影响，需另计算*此计算方式为理论数值"));

    s.type("Text1(1)", "5");
    s.type("Text1(2)", "3");
    s.click("Command1");
    // The first press of Command5 widens the window and shows the panel. The second press narrows
    // it back.
    s.click("Command5");
    auto *toggle = s.find<QPushButton>("Command5");
    QCOMPARE(toggle->text(), QStringLiteral("关闭控卡"));
    // The widened size must match the same twips-based size the narrow window uses, with the wide
    // width in place of the narrow one.
    QCOMPARE(s.window->size(), twipsSize(wideWindowWidth - 90, windowHeight - 390));
    // Centred on the screen's free area, and the frame never leaves it where it fits.
    const QRect screen = s.window->screen()->availableGeometry();
    // The position is compared with CentredFrameOnScreen applied to the frame's size, so the
    // window decorations are part of the centring.
    QCOMPARE(s.window->pos(), CentredFrameOnScreen(s.window->frameGeometry().size(), screen));
    QVERIFY(screen.contains(s.window->frameGeometry().topLeft()));
    // The card results are display only, even with the panel open.
    for (int i = 0; i <= 3; ++i)
        QVERIFY(!s.find<QLineEdit>(QStringLiteral("Text6(%1)").arg(i))->isEnabled());
    QCOMPARE(
        s.find<QLabel>("Label82")->text(),
        QStringLiteral("*箱体显示屏接收卡数量受箱体大小影响，输入箱体尺寸及接收卡类型即可计算*"));
    // The whole panel and "更新内容" are inside the widened window.
    for (const char *name : {"Frame6", "Command2", "Image2"}) {
        const QRect r = s.find<QWidget>(name)->geometry();
        QVERIFY2(QRect(QPoint(0, 0), s.window->size()).contains(r), name);
    }
    saveShot(s.window.get());
    // "更新内容" is inside the wide window and asks the opener for the notes window.
    s.click("Command2");
    QCOMPARE(s.opener.opened, QList<WindowId>{WindowId::Notes});

    // Narrowing re-centres the window and puts "更新内容" back beyond its right edge.
    s.click("Command5");
    QCOMPARE(toggle->text(), QStringLiteral("控制卡"));
    QCOMPARE(s.window->size(), twipsSize(narrowWindowWidth - 90, windowHeight - 390));
    QCOMPARE(s.window->pos(), CentredFrameOnScreen(s.window->frameGeometry().size(), screen));
    QVERIFY(s.find<QPushButton>("Command2")->x() >= s.window->width());
}

// The module path counts receiving cards from the pixel size and the card width in Combo6(3),
// which starts at 128.
void EstimateWindowTest::cardCalculationModulePath() {
    Session s;
    s.startWithSeedTable();
    s.click("Command5");
    // 2560 x 1088 pixels is wider than one LXY card drives: one extra card and message 2.
    s.click("Option4");
    s.type("Text1(3)", "2560");
    // 1080 pixels is 67.5 rows of 16-pixel modules. The grid rounds up to 68 rows, 1088 pixels,
    // and the card counts use that value.
    s.type("Text1(4)", "1080");
    s.click("Command1");
    QCOMPARE(s.text("Text2(6)"), QStringLiteral("2560"));
    QCOMPARE(s.text("Text2(7)"), QStringLiteral("1088"));
    // 2560 / 128 = 20 cards across, and 1088 / 128 = 8.5 rounds up to 9 down, so 20 × 9 = 180
    // receiving cards.
    QCOMPARE(s.text("Text6(0)"), QStringLiteral("3"));
    QCOMPARE(s.text("Text6(1)"), QStringLiteral("20"));
    QCOMPARE(s.text("Text6(2)"), QStringLiteral("9"));
    QCOMPARE(s.text("Text6(3)"), QStringLiteral("180"));
    // The extra sending card causes exactly one prompt, with an information icon and the numbered
    // title.
    QCOMPARE(s.prompts.shown.size(), 1);
    QCOMPARE(s.prompts.shown[0].title, QStringLiteral("提示001"));
    QCOMPARE(s.prompts.shown[0].text, QStringLiteral("请酌情选择控制发送卡--001"));
    QCOMPARE(s.prompts.shown[0].icon, Prompt::Icon::Information);

    // A model the table does not know, typed in another case: a hint in place of the count.
    s.type("Combo6(0)", "nova");
    // Command6 runs only the card step, on the texts as they stand.
    s.click("Command6");
    QCOMPARE(s.text("Text6(0)"), QStringLiteral("请选卡型"));
    // The hint is written in a 10-point font in place of the count.
    QCOMPARE(s.find<QLineEdit>("Text6(0)")->font().pointSizeF(), 10.0);
    // An unknown card model replaces only the sending-card count. The receiving-card total from
    // the earlier press stays.
    QCOMPARE(s.text("Text6(3)"), QStringLiteral("180"));
    // The unknown model adds no prompt; the only prompt is still the one from the first press.
    QCOMPARE(s.prompts.shown.size(), 1);
    saveShot(s.window.get());
}

// 5 × 2.88 m gives a 5.12 × 2.88 m screen, 16 × 18 modules of 320 × 160 mm. The cabinet path
// divides these millimetres by the typed cabinet size.
void EstimateWindowTest::cardCalculationCabinetPath() {
    Session s;
    s.startWithSeedTable();
    s.click("Command5");
    s.type("Text1(1)", "5");
    s.type("Text1(2)", "2.88");
    s.click("Command1");
    QCOMPARE(s.text("Text6(0)"), QStringLiteral("1"));
    QVERIFY(!s.find<QLineEdit>("Text6(1)")->font().bold());

    // Cabinets of 640 × 480 mm: 5120 / 640 = 8 across, 2880 / 480 = 6 down, 8 × 6 = 48 cards at
    // one cabinet per card.
    s.type("Text6(4)", "640");
    s.type("Text6(5)", "480");
    s.click("Command6");
    QCOMPARE(s.text("Text6(0)"), QStringLiteral("1")); // the cabinet path leaves it alone
    QCOMPARE(s.text("Text6(1)"), QStringLiteral("8"));
    QCOMPARE(s.text("Text6(2)"), QStringLiteral("6"));
    QCOMPARE(s.text("Text6(3)"), QStringLiteral("48"));
    // Combo6(1) shows the cabinets per card from Combo6(2), which is still 1 here.
    QCOMPARE(s.text("Combo6(1)"), QStringLiteral("1"));
    // Bold marks the three cabinet-path results; the sending-card count in Text6(0) stays plain.
    for (int i = 1; i <= 3; ++i)
        QVERIFY(s.find<QLineEdit>(QStringLiteral("Text6(%1)").arg(i))->font().bold());
    QVERIFY(!s.find<QLineEdit>("Text6(0)")->font().bold());

    // Two cabinets per card and a height that is no whole number of cabinets.
    s.type("Combo6(2)", "2");
    // 3 m rounds up to 3.04 m: 3040 / 480 = 6.33 → 7 rows. With 8 columns at two cabinets per card
    // that is 4 across, and 4 × 7 = 28.
    s.type("Text1(2)", "3");
    s.click("Command1");
    QCOMPARE(s.text("Text6(1)"), QStringLiteral("4"));
    QCOMPARE(s.text("Text6(2)"), QStringLiteral("7"));
    QCOMPARE(s.text("Text6(3)"), QStringLiteral("28"));
    QCOMPARE(s.text("Combo6(1)"), QStringLiteral("2"));
    QVERIFY(s.prompts.shown.isEmpty());
    saveShot(s.window.get());
}

// The gap between the two areas is the face of the screen with its edging: 19.1136 − 2.6184 =
// 16.4952 = 5.22 × 3.16.
void EstimateWindowTest::edgingPanel_data() {
    QTest::addColumn<bool>("backCover");
    QTest::addColumn<QString>("area");
    QTest::newRow("without back cover") << false << "2.6184";
    QTest::newRow("with back cover") << true << "19.1136";
}

void EstimateWindowTest::edgingPanel() {
    QFETCH(bool, backCover);
    QFETCH(QString, area);

    Session s;
    s.startWithSeedTable();
    auto *panel = s.find<QGroupBox>("Frame5");
    auto *toggle = s.find<QPushButton>("Command8");
    // Command8 shows the edging panel and renames itself "关闭". A second press hides it and
    // restores "包边".
    s.click("Command8");
    QVERIFY(panel->isVisible());
    QCOMPARE(toggle->text(), QStringLiteral("关闭"));
    // The panel sits over the window's right half and never covers its own toggle.
    QVERIFY(!panel->geometry().intersects(toggle->geometry()));

    s.type("Text8(1)", "50");
    s.type("Text8(2)", "60");
    s.type("Text8(3)", "100");
    if (backCover)
        s.click("Option6");
    s.type("Text1(1)", "5");
    s.type("Text1(2)", "3");
    s.click("Command1");
    // The typed 50 and 60 fit an edging on each side: 5.12 + 2 × 0.05 = 5.22 and 3.04 + 2 × 0.06 =
    // 3.16.
    QCOMPARE(s.text("Text2(3)"), QStringLiteral("5.22"));
    QCOMPARE(s.text("Text2(4)"), QStringLiteral("3.16"));
    QCOMPARE(s.text("Text2(5)"), QStringLiteral("16.4952"));
    QCOMPARE(s.text("Text8(4)"), area);
    saveShot(s.window.get());

    s.click("Command8");
    QVERIFY(!panel->isVisible());
    QCOMPARE(toggle->text(), QStringLiteral("包边"));
    // Hiding the panel leaves its area field as it was.
    QCOMPARE(s.text("Text8(4)"), area);
    // Hidden inputs still count at the next press.
    s.click("Command1");
    QCOMPARE(s.text("Text2(3)"), QStringLiteral("5.22"));
}

void EstimateWindowTest::doubleClickOnSurfaceRevealsSettingsButton() {
    Session s;
    s.startWithSeedTable();
    auto *settingsButton = s.find<QPushButton>("Command4");

    // A double-click on a frame or a control is not one on the window's surface.
    QTest::mouseDClick(s.find<QGroupBox>("Frame3"), Qt::LeftButton, {}, QPoint(200, 5));
    QTest::mouseDClick(s.find<QLabel>("Label1(0)"), Qt::LeftButton);
    QVERIFY(!settingsButton->isVisible());

    // The point is first checked to have no child widget, so the double-click lands on the window
    // itself.
    const QPoint bareSurface(twips(4500), twips(240));
    QVERIFY(!s.window->childAt(bareSurface));
    QTest::mouseDClick(s.window.get(), Qt::LeftButton, {}, bareSurface);
    QVERIFY(settingsButton->isVisible());
    // The revealed button asks the opener for the editor gate. The recording opener notes the
    // request and opens nothing.
    s.click("Command4");
    QCOMPARE(s.opener.opened, QList<WindowId>{WindowId::EditorGate});

    // "其他参数" is never shown; its handler still leads to its own gate.
    QVERIFY(!s.find<QPushButton>("Command7")->isVisible());
    // click() on a hidden button still emits its signal, so the handler runs although no user
    // could press the button.
    s.find<QPushButton>("Command7")->click();
    QCOMPARE(s.opener.opened.last(), WindowId::AuxiliaryGate);
    saveShot(s.window.get());
}

void EstimateWindowTest::activationAfterModalWindowCloses_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QList<bool>>("enabledAfter"); // Text1(1) to Text1(6)
    // In metres mode, activation re-applies the mode's rule, so only Text1(1) and Text1(2) stay
    // enabled.
    QTest::newRow("metres mode") << "Option3"
                                 << QList<bool>{true, true, false, false, false, false};
    // Only metres mode is checked on activation; the others keep what they had.
    QTest::newRow("pixel mode") << "Option4" << QList<bool>{true, true, true, true, true, true};
}

void EstimateWindowTest::activationAfterModalWindowCloses() {
    QFETCH(QString, option);
    QFETCH(QList<bool>, enabledAfter);

    Session s;
    s.startWithSeedTable();
    // The double-click on the bare surface reveals Command4, which the test presses further down.
    QTest::mouseDClick(s.window.get(), Qt::LeftButton, {}, QPoint(twips(4500), twips(240)));
    s.click(option);
    // The gate takes the activation while it is open; something enables every size field
    // meanwhile, so the window's own rule is all that can disable them again.
    s.opener.onOpen = [&](WindowId, QWidget *owner) {
        QDialog gate(owner);
        gate.setWindowModality(Qt::ApplicationModal);
        gate.show();
        // What the desktop does for a modal window: it takes the activation, and gives it back
        // to the window below when it closes.
        QApplication::setActiveWindow(&gate);
        QVERIFY(!s.window->isActiveWindow());
        for (int i = 1; i <= 6; ++i)
            s.find<QLineEdit>(QStringLiteral("Text1(%1)").arg(i))->setEnabled(true);
        gate.close();
        // Returning the activation to the owner is what lets the window re-apply its rule to the
        // size fields.
        QApplication::setActiveWindow(owner);
    };
    s.click("Command4");
    QCOMPARE(s.opener.opened, QList<WindowId>{WindowId::EditorGate});
    // After the hook the estimate window must be active again, or the check on the fields would
    // not follow an activation.
    QVERIFY(s.window->isActiveWindow());
    for (int i = 1; i <= 6; ++i)
        QCOMPARE(s.find<QLineEdit>(QStringLiteral("Text1(%1)").arg(i))->isEnabled(),
                 enabledAfter[i - 1]);
    saveShot(s.window.get());
}

void EstimateWindowTest::refusedStepKeepsEarlierSteps_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("panelOpen");
    QTest::addColumn<bool>("layoutWritten"); // the 6 m typed before the press reaches 显示长度
    QTest::addColumn<QString>("messageStart");
    // 20000 m is too wide for the grid limit, so the first step refuses and no field changes at
    // all.
    QTest::newRow("grid beyond 16 bits") << "Text1(1)"
                                         << "20000"
                                         << "Command1" << true << false << "";
    // A card width of 0 lets the layout, current and cable steps write their results; only the
    // card step refuses.
    QTest::newRow("card width 0 at confirm") << "Combo6(3)"
                                             << "0"
                                             << "Command1" << true << true << "";
    // With the panel narrowed away, the refusal prefixes "控制卡：" so the message names the hidden
    // panel its field sits in.
    QTest::newRow("card width empty at confirm, panel narrowed away")
        << "Combo6(3)"
        << ""
        << "Command1" << false << true << "控制卡：";
    // Command6 runs only the card step, so a refused card step leaves every field as it was.
    QTest::newRow("card width 0 at card press") << "Combo6(3)"
                                                << "0"
                                                << "Command6" << true << false << "";
}

// A step that hits a limit of the calculations writes nothing of its own and stops the chain
// with one message; the steps before it keep what they wrote. No inf or nan anywhere.
void EstimateWindowTest::refusedStepKeepsEarlierSteps() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, button);
    QFETCH(bool, panelOpen);
    QFETCH(bool, layoutWritten);
    QFETCH(QString, messageStart);

    Session s;
    s.startWithSeedTable();
    // A full press of 5 × 3 m with the panel open fills every result first. The 6 m typed after it
    // is what a later layout step would write.
    s.type("Text1(1)", "5");
    s.type("Text1(2)", "3");
    s.click("Command5");
    s.click("Command1");
    s.type("Text1(1)", "6");
    s.type(field, text);
    // The panel is closed only after the card field is typed, because a hidden picker cannot be
    // typed into.
    if (!panelOpen)
        s.click("Command5");
    // Collects "name=text" for each line edit whose name starts with the prefix. An empty prefix
    // takes every one, including those inside pickers.
    auto texts = [&](const QString &prefix) {
        QStringList found;
        for (const QLineEdit *edit : s.window->findChildren<QLineEdit *>())
            if (edit->objectName().startsWith(prefix))
                found.append(edit->objectName() + QLatin1Char('=') + edit->text());
        return found;
    };
    const QStringList before = texts(QString());
    const QStringList cardsBefore = texts(QStringLiteral("Text6"));
    const QString lengthBefore = s.text("Text2(0)");
    s.click(button);

    // The card fields never change: in each row, the card step is the one that refuses or is never
    // reached.
    QCOMPARE(texts(QStringLiteral("Text6")), cardsBefore);
    if (layoutWritten) {
        // With the new 6 m the display length moves away from 5.12, so the layout step did write.
        QVERIFY(s.text("Text2(0)") != lengthBefore);
        QVERIFY(!s.text("Text2(15)").isEmpty()); // current and cable ran too
    } else {
        QCOMPARE(texts(QString()), before);
    }
    // Every field is searched for the texts "inf" and "nan", so a refused division or overflow
    // cannot leak into the display.
    for (const QString &shown : texts(QString()))
        QVERIFY2(!shown.contains("inf") && !shown.contains("nan"), qPrintable(shown));
    QCOMPARE(s.prompts.shown.size(), 1);
    QVERIFY(!s.prompts.shown[0].text.isEmpty());
    QVERIFY2(s.prompts.shown[0].text.startsWith(messageStart), qPrintable(s.prompts.shown[0].text));
    if (messageStart.isEmpty())
        QVERIFY(!s.prompts.shown[0].text.startsWith("控制卡"));
    saveShot(s.window.get());
}

void EstimateWindowTest::unknownModuleNameWritesNoLayout() {
    Session s;
    s.startWithSeedTable();
    s.type("Text1(1)", "5");
    s.type("Text1(2)", "3");
    s.click("Command1");

    // A name no module has: no layout result changes, but the current step and the cards
    // still run on the texts the window holds (here a typed total power).
    s.type("Combo1", "P10-none");
    // Typing 8 m under an unknown name must not move the layout. Display length, Combo2 and
    // Text1(3) keep the values from the 5 m press.
    s.type("Text1(1)", "8");
    s.type("Text2(14)", "10");
    s.click("Command1");
    QCOMPARE(s.text("Text2(0)"), QStringLiteral("5.12"));
    QCOMPARE(s.text("Combo2"), QStringLiteral("半室外单色P10"));
    QCOMPARE(s.text("Text1(3)"), QStringLiteral("512"));
    // 10 kW three-phase gives the same 16.882… A and 4 mm² as in powerCalcOnTypedPower, taken from
    // the typed field.
    QCOMPARE(s.text("Text2(15)"), QStringLiteral("16.882082033413"));
    QCOMPARE(s.text("Text2(16)"), QStringLiteral("4"));
    QCOMPARE(s.text("Text6(0)"), QStringLiteral("1"));
    QVERIFY(s.prompts.shown.isEmpty());

    // Picking from the list fills the module's data at once.
    QComboBox *picker = s.find<QComboBox>("Combo1");
    // The focus is set first so the key goes to the picker. Key_Down then moves from item 0 to
    // item 1, which picks it.
    picker->setFocus();
    picker->setCurrentIndex(0);
    QTest::keyClick(picker, Qt::Key_Down);
    QCOMPARE(s.text("Combo1"), picker->itemText(1));
    // Text2(17) shows 6 for the second module, where the first shows 12.
    QCOMPARE(s.text("Text2(17)"), QStringLiteral("6"));
    saveShot(s.window.get());
}

void EstimateWindowTest::emptyTableLeavesResultFieldsEditable() {
    Session s;
    // An empty module list gives a table with no rows. The window still loads it.
    const QString path = CreateFixtureTable(s.dir.path(), {});
    QVERIFY(!path.isEmpty());
    s.start(path);
    QVERIFY(s.loaded);
    QCOMPARE(s.find<QComboBox>("Combo1")->count(), 0);
    QVERIFY(s.text("Combo1").isEmpty());
    // With no modules, Combo2 and every result field take typing, which the other tests show
    // greyed.
    QVERIFY(s.find<QComboBox>("Combo2")->isEnabled());
    for (const QString &name : textFieldNames("Text2", 0, 16) + textFieldNames("Text5", 0, 2))
        QVERIFY2(s.find<QLineEdit>(name)->isEnabled(), qPrintable(name));
    QVERIFY(s.text("Text5(0)").isEmpty());

    s.type("Text1(1)", "5");
    s.type("Text1(2)", "3");
    s.click("Command1");
    // A press over an empty table writes no layout. The later steps run on empty texts: 0 A and a
    // 1 mm² cable, 0 pixels, 0 cards.
    QVERIFY(s.text("Text2(0)").isEmpty());
    QVERIFY(s.text("Text1(3)").isEmpty());
    QCOMPARE(s.text("Text2(15)"), QStringLiteral("0"));
    QCOMPARE(s.text("Text2(16)"), QStringLiteral("1"));
    QCOMPARE(s.text("Text2(8)"), QStringLiteral("0"));
    QCOMPARE(s.text("Text6(0)"), QStringLiteral("0"));
    QVERIFY(s.prompts.shown.isEmpty());
    // An empty table is not a failed open, so the process is not ended.
    QVERIFY(s.processEnd.exitCodes.isEmpty());
    saveShot(s.window.get());
}

void EstimateWindowTest::failedOpenEndsTheProcess_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing file") << "missing";
    QTest::newRow("not a database") << "garbage";
    QTest::newRow("no module table") << "no table";
}

void EstimateWindowTest::failedOpenEndsTheProcess() {
    QFETCH(QString, kind);
    Session s;
    // The name the window opens. For the "missing" row nothing is written there at all.
    const QString path = s.dir.filePath(QStringLiteral("Varno.dat"));
    if (kind == QLatin1String("garbage")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 4096 bytes of 'x' make a file that exists but is not a database.
        file.write(QByteArray(4096, 'x'));
    } else if (kind == QLatin1String("no table")) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "no-table");
            db.setDatabaseName(path);
            QVERIFY(db.open());
            // A real database holding only an unrelated table, so the open succeeds and the module
            // table is missing.
            QVERIFY(QSqlQuery(db).exec(QStringLiteral("CREATE TABLE other (x REAL)")));
        }
        QSqlDatabase::removeDatabase("no-table");
    }
    s.start(path);
    QVERIFY(!s.loaded);
    // Each failure ends through the seam with exit code 1, after exactly one prompt titled from
    // the settings.
    QCOMPARE(s.processEnd.exitCodes, QList<int>{1});
    QCOMPARE(s.prompts.shown.size(), 1);
    QCOMPARE(s.prompts.shown[0].title, s.settings.messageTitle());
    QVERIFY(!s.prompts.shown[0].text.isEmpty());
    // The table is never created by the program.
    QCOMPARE(QFile::exists(path), kind != QLatin1String("missing"));
    saveShot(s.window.get());
}

// No pick list completes what is typed: "确定" looks up the texts as they stand.
void EstimateWindowTest::typedPickerTextsStayAsTyped() {
    Session s;
    s.startWithSeedTable();
    s.type("Text1(1)", "5");
    s.type("Text1(2)", "3");
    s.click("Command5");
    // The full name is in the list, so the typed "室外全彩P1" is a prefix a completer could have
    // finished.
    QVERIFY(s.find<QComboBox>("Combo1")->findText("室外全彩P10") >= 0);
    // type() fails when the field shows anything but what was typed; a picker completes only
    // while it has the focus, as it has when the user types.
    s.find<QComboBox>("Combo1")->setFocus();
    s.type("Combo1", "室外全彩P1");
    s.find<QComboBox>("Combo6(0)")->setFocus();
    s.type("Combo6(0)", "nova");
    // Tab leaves the card picker. Both pickers must keep exactly what was typed.
    QTest::keyClick(s.find<QComboBox>("Combo6(0)"), Qt::Key_Tab);
    QCOMPARE(s.text("Combo1"), QStringLiteral("室外全彩P1"));
    QCOMPARE(s.text("Combo6(0)"), QStringLiteral("nova"));

    s.click("Command1");
    // The unknown "nova" in any case gives the hint, and the press writes no completed text back
    // into either picker.
    QCOMPARE(s.text("Text6(0)"), QStringLiteral("请选卡型"));
    QCOMPARE(s.text("Combo1"), QStringLiteral("室外全彩P1"));
    QCOMPARE(s.text("Combo6(0)"), QStringLiteral("nova"));
    saveShot(s.window.get());
}

// Tab goes round only what the window shows: the card panel and "更新内容" join the chain
// while the window is widened, and leave it when it narrows again.
void EstimateWindowTest::keyboardStaysInsideTheNarrowWindow() {
    Session s;
    s.startWithSeedTable();
    // Tabs from start until the focus comes back to start or repeats a stop. The limit of 200 ends
    // a cycle that never passes through start.
    auto tabStopsFrom = [&](QWidget *start) {
        start->setFocus();
        QList<QWidget *> stops;
        while (stops.size() < 200) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *stop = QApplication::focusWidget();
            if (stop == start || stops.contains(stop))
                break;
            stops.append(stop);
        }
        return stops;
    };
    auto *powerCalc = s.find<QPushButton>("Command3");
    auto *notes = s.find<QPushButton>("Command2");
    auto *cardModel = s.find<QComboBox>("Combo6(0)");

    const QRect client(QPoint(0, 0), s.window->size());
    const QList<QWidget *> narrowStops = tabStopsFrom(powerCalc);
    QVERIFY(!narrowStops.isEmpty());
    // Each stop's rectangle, mapped into the window, must lie inside the client area, so the
    // keyboard never reaches a control beyond the narrow edge.
    for (QWidget *stop : narrowStops)
        QVERIFY2(client.contains(QRect(stop->mapTo(s.window.get(), QPoint(0, 0)), stop->size())),
                 qPrintable(stop->objectName()));
    QVERIFY(!narrowStops.contains(notes));
    QVERIFY(!narrowStops.contains(cardModel));
    QVERIFY(!notes->isVisible());
    QVERIFY(!cardModel->isVisible());

    s.click("Command5");
    const QList<QWidget *> wideStops = tabStopsFrom(powerCalc);
    QVERIFY(wideStops.contains(notes));
    QVERIFY(wideStops.contains(cardModel));

    s.click("Command5");
    QVERIFY(!tabStopsFrom(powerCalc).contains(notes));
    QVERIFY(!notes->isVisible());
    // Tabbing past buttons never presses them, so no window was asked for.
    QVERIFY(s.opener.opened.isEmpty());
}

void EstimateWindowTest::enterPressesTheRowsButton_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("shows");
    QTest::newRow("屏长") << "Text1(1)"
                          << "5"
                          << "Text2(0)"
                          << "5.12";
    QTest::newRow("屏高") << "Text1(2)"
                          << "3"
                          << "Text2(0)"
                          << "5.12";
    QTest::newRow("总功率") << "Text2(14)"
                            << "10"
                            << "Text2(15)"
                            << "16.882082033413";
}

void EstimateWindowTest::enterPressesTheRowsButton() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, result);
    QFETCH(QString, shows);

    Session s;
    s.startWithSeedTable();
    // Whichever field the row types, both size fields hold a value, so the press has a size to
    // work on.
    if (field != QLatin1String("Text1(1)"))
        s.type("Text1(1)", "5");
    if (field != QLatin1String("Text1(2)"))
        s.type("Text1(2)", "3");
    s.type(field, typed);
    QVERIFY(s.text(result).isEmpty());
    // Return in a size field presses "确定", which writes Text2(0). In 总功率 it presses the power
    // button, which writes Text2(15).
    QTest::keyClick(s.find<QLineEdit>(field), Qt::Key_Return);
    QCOMPARE(s.text(result), shows);
    QVERIFY(s.prompts.shown.isEmpty());
}

// Results longer than their narrow fields can still be read in full, greyed ones included.
void EstimateWindowTest::everyFieldShowsItsWholeTextOnHovering() {
    Session s;
    s.startWithSeedTable();
    s.type("Text1(1)", "5");
    s.type("Text1(2)", "3");
    s.click("Command1");
    // The greyed current field still shows its whole text as a tooltip.
    QCOMPARE(s.find<QLineEdit>("Text2(15)")->toolTip(), QStringLiteral("8.77868265737477"));
    QVERIFY(!s.find<QLineEdit>("Text2(15)")->isEnabled());
    QCOMPARE(s.find<QComboBox>("Combo2")->toolTip(), QStringLiteral("半室外单色P10"));

    // The tips follow every later change, a typed one or a result.
    s.type("Text2(14)", "1234.56789");
    s.click("Command3");
    // Line edits inside a picker are skipped, because the picker's own tip is the one shown.
    for (const QLineEdit *field : s.window->findChildren<QLineEdit *>())
        if (!qobject_cast<const QComboBox *>(field->parentWidget())) // a picker's tip is its own
            QVERIFY2(field->toolTip() == field->text(), qPrintable(field->objectName()));
    QCOMPARE(s.find<QLineEdit>("Text2(14)")->toolTip(), QStringLiteral("1234.56789"));
}

void EstimateWindowTest::copyAllFieldsForASpreadsheet_data() {
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("Ctrl+C with nothing selected") << false;
    QTest::newRow("right-click on the window") << true;
}

// Every field as "label⇥text⇥unit", one line each, in the order they are read.
void EstimateWindowTest::copyAllFieldsForASpreadsheet() {
    QFETCH(bool, byMenu);

    Session s;
    s.startWithSeedTable();
    s.type("Text1(1)", "5");
    s.type("Text1(2)", "3");
    s.click("Command1");
    // The clipboard is cleared so text from an earlier copy cannot satisfy the checks.
    QApplication::clipboard()->clear();

    auto *typedLength = s.find<QLineEdit>("Text1(1)");
    if (byMenu) {
        const QPoint bareSurface(twips(4500), twips(240));
        QVERIFY(!s.window->childAt(bareSurface));
        // What the desktop sends for a right-click there.
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, bareSurface,
                                     s.window->mapToGlobal(bareSurface));
        QApplication::sendEvent(s.window.get(), &rightClick);
        QMenu *menu = nullptr;
        // QTRY_VERIFY polls until the menu is the active popup, and keeps it in menu.
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
        QCOMPARE(menu->actions()[0]->text(), QStringLiteral("复制全部结果"));
        QCOMPARE(menu->actions()[2]->text(), QStringLiteral("施工配置…"));
        QCOMPARE(menu->actions()[3]->text(), QStringLiteral("工程…"));
        // The project entry shows Ctrl+Shift+P as its shortcut in the menu.
        QCOMPARE(menu->actions()[3]->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
        saveShot(menu);
        // Triggering the first action copies, and closing the menu ends its popup before the
        // clipboard is read.
        menu->actions()[0]->trigger();
        menu->close();
    } else {
        // A selection is copied as the field copies it; without one, everything is.
        typedLength->setFocus();
        typedLength->selectAll();
        QTest::keySequence(typedLength, QKeySequence::Copy);
        // With a selection, Ctrl+C copies only the selected "5". After deselect, the same keys
        // copy every field.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("5"));
        typedLength->deselect();
        QTest::keySequence(typedLength, QKeySequence::Copy);
    }

    const QStringList lines = QApplication::clipboard()->text().split(u'\n', Qt::SkipEmptyParts);
    // The first line is the module type, with an empty unit after its second tab.
    QCOMPARE(lines.first(), QStringLiteral("类型\t半室外单色P10\t"));
    // Each line is label, text, unit. "屏高" shows the 304 of the pixel pair, "电源类型" appears for the
    // supply and for its 200 W, and an empty cabinet width still gets its line.
    for (const char *expected :
         {"屏长\t5\t米", "屏高\t304\t点", "显示长度\t5.12\t米", "总电流\t8.77868265737477\t安",
          "电源类型\t5V40A\t", "电源类型\t200\tW", "包边面积\t0\t平米", "控制卡型号\tLXY\t",
          "接收卡共计\t12\t块", "箱体宽度\t\tmm"})
        QVERIFY2(lines.contains(QString::fromUtf8(expected)), expected);
    // The fields, then four lines of the choices behind them.
    for (const QString &line : lines.first(lines.size() - 4))
        QVERIFY2(line.count(u'\t') == 2, qPrintable(line));
    // The last four lines are the choices, "name⇥value", one tab each.
    for (const QString &line : lines.last(4))
        QVERIFY2(line.count(u'\t') == 1, qPrintable(line));
    // Copying everything leaves the typed length as it was.
    QCOMPARE(typedLength->text(), QStringLiteral("5"));
}

void EstimateWindowTest::refusalInHiddenEdgingPanelNamesThePanel_data() {
    QTest::addColumn<bool>("panelOpen");
    QTest::addColumn<QString>("messageStart");
    QTest::newRow("panel open") << true << "「包边面积」";
    QTest::newRow("panel closed") << false << "包边：「包边面积」";
}

void EstimateWindowTest::refusalInHiddenEdgingPanelNamesThePanel() {
    QFETCH(bool, panelOpen);
    QFETCH(QString, messageStart);

    Session s;
    s.startWithSeedTable();
    s.click("Command8");
    // A frame depth this large makes the cladding area overflow.
    s.type("Text8(3)", "1.7e308");
    if (!panelOpen)
        s.click("Command8");
    s.type("Text1(1)", "5");
    s.type("Text1(2)", "3");
    s.click("Command1");
    QCOMPARE(s.prompts.shown.size(), 1);
    // With the panel open the message starts with the field's name. With it closed, "包边：" first
    // names the hidden panel.
    QVERIFY2(s.prompts.shown[0].text.startsWith(messageStart), qPrintable(s.prompts.shown[0].text));
    // The edging step comes before the layout is written, so the display length stays empty on a
    // first press.
    QVERIFY(s.text("Text2(0)").isEmpty());
}

namespace {

// The bar's text while any result is marked stale. statusKindsKeepTheirOwnTexts shows it next to
// other status kinds.
const QString staleStatus = QStringLiteral("结果对应上次「确定」时的输入，请重新按「确定」");

// Reads the "stale" dynamic property the window sets. A control that was never marked returns an
// invalid QVariant, which is false.
bool markedStale(const Session &s, const QString &name) {
    return s.find<QWidget>(name)->property("stale").toBool();
}

} // namespace

void EstimateWindowTest::staleResultsAreMarked_data() {
    // One user action after a "确定" of 5 m x 3 m, then optionally a press; which result fields
    // are amber afterwards.
    QTest::addColumn<QString>("action"); // "type:<control>=<text>", "click:<control>"
    QTest::addColumn<QString>("pressAfter");
    QTest::addColumn<bool>("layoutMarked");
    QTest::addColumn<bool>("currentMarked");
    QTest::addColumn<bool>("cardsMarked");

    // A size change marks all three groups, because the layout, the current and the cards all
    // depend on it.
    QTest::newRow("size typed") << "type:Text1(1)=6"
                                << "" << true << true << true;
    QTest::newRow("size typed, confirm") << "type:Text1(1)=6"
                                         << "Command1" << false << false << false;
    QTest::newRow("module text typed") << "type:Combo1=户内全彩P5"
                                       << "" << true << true << true;
    QTest::newRow("mode chosen") << "click:Option4"
                                 << "" << true << true << true;
    QTest::newRow("edging typed") << "type:Text8(1)=20"
                                  << "" << true << true << true;
    QTest::newRow("back cover chosen") << "click:Option6"
                                       << "" << true << true << true;
    // The supply choice marks only the current and cable group. The power button clears it, as the
    // next row checks.
    QTest::newRow("supply chosen") << "click:Option2"
                                   << "" << false << true << false;
    QTest::newRow("supply chosen, power calc") << "click:Option2"
                                               << "Command3" << false << false << false;
    QTest::newRow("total power typed") << "type:Text2(14)=9"
                                       << "" << false << true << false;
    QTest::newRow("total power typed, power calc") << "type:Text2(14)=9"
                                                   << "Command3" << false << false << false;
    // Card fields mark only the cards, and Command6 clears that mark.
    QTest::newRow("card field typed") << "type:Combo6(3)=256"
                                      << "" << false << false << true;
    QTest::newRow("card field typed, card calc") << "type:Combo6(3)=256"
                                                 << "Command6" << false << false << false;
    QTest::newRow("cabinet size typed") << "type:Text6(4)=640"
                                        << "" << false << false << true;
}

void EstimateWindowTest::staleResultsAreMarked() {
    QFETCH(QString, action);
    QFETCH(QString, pressAfter);
    QFETCH(bool, layoutMarked);
    QFETCH(bool, currentMarked);
    QFETCH(bool, cardsMarked);

    Session s;
    s.startWithSeedTable();
    // Before any "确定" nothing is marked, whatever is typed.
    s.type("Text1(1)", "5");
    s.type("Text1(2)", "3");
    QVERIFY(!markedStale(s, "Text2(0)"));
    QVERIFY(s.find<QLabel>("StatusBar1")->text().isEmpty());
    s.click("Command1");
    QVERIFY(!markedStale(s, "Text2(0)"));

    // The edging panel opens before its controls are used, and the card panel before its fields,
    // because hidden controls cannot be typed into or clicked.
    if (action.contains(QLatin1String("Option6")) || action.contains(QLatin1String("Text8")))
        s.click("Command8");
    if (action.contains(QLatin1String("Combo6")) || action.contains(QLatin1String("Text6")))
        s.click("Command5");
    // Splits the action at its first colon. "type:Text1(1)=6" gives how = "type" and what =
    // "Text1(1)=6", and what is then split at "=" into control "Text1(1)" and text "6".
    const QString how = action.section(u':', 0, 0);
    const QString what = action.section(u':', 1);
    if (how == QLatin1String("type"))
        QVERIFY(s.type(what.section(u'=', 0, 0), what.section(u'=', 1)));
    else
        QVERIFY(s.click(what));
    if (!pressAfter.isEmpty())
        QVERIFY(s.click(pressAfter));

    // The layout group includes the total power and edging area, since "确定" writes both.
    const QStringList layoutFields = {"Combo2",   "Text2(0)",  "Text2(8)", "Text2(13)",
                                      "Text5(0)", "Text2(14)", "Text8(4)"};
    for (const QString &name : layoutFields)
        QVERIFY2(markedStale(s, name) == layoutMarked, qPrintable(name));
    for (const QString &name : {QStringLiteral("Text2(15)"), QStringLiteral("Text2(16)")})
        QVERIFY2(markedStale(s, name) == currentMarked, qPrintable(name));
    for (const QString &name : {QStringLiteral("Text6(0)"), QStringLiteral("Text6(3)")})
        QVERIFY2(markedStale(s, name) == cardsMarked, qPrintable(name));
    // The mark is what the user sees: amber behind the greyed text, and the bar's words.
    const bool anyMarked = layoutMarked || currentMarked || cardsMarked;
    auto *displayLength = s.find<QLineEdit>("Text2(0)");
    // The amber is in the disabled Base colour because the display length is greyed, and Qt paints
    // a disabled field's background from that role.
    QCOMPARE(displayLength->palette().color(QPalette::Disabled, QPalette::Base) ==
                 QColor(255, 214, 122),
             layoutMarked);
    QVERIFY(!displayLength->isEnabled());
    // The bar shows the stale text exactly when at least one group is marked, and nothing
    // otherwise.
    QCOMPARE(s.find<QLabel>("StatusBar1")->text(), anyMarked ? staleStatus : QString());
    saveShot(s.window.get());
}

void EstimateWindowTest::statusKindsKeepTheirOwnTexts() {
    Session s;
    s.startWithSeedTable();
    auto *bar = s.find<QLabel>("StatusBar1");
    // Below 屏体参数表, across the window, 300 twips high; the window is taller by it.
    const QWidget *results = s.find<QGroupBox>("Frame3");
    // The bar starts below the results frame and runs the whole width of the narrow window.
    QVERIFY(bar->y() >= results->geometry().bottom());
    QCOMPARE(bar->height(), twips(300));
    QCOMPARE(bar->width(), s.window->width());
    QCOMPARE(s.window->height(), twips(8400 - 390));
    QVERIFY(bar->isVisible());

    // A second status kind is set directly, so the bar has to hold two texts at once.
    s.window->showStatus(EstimateStatus::ReadOnlyCopy, QStringLiteral("只读副本"));
    s.type("Text1(1)", "5");
    s.type("Text1(2)", "3");
    s.click("Command1");
    s.type("Text1(1)", "6");
    QVERIFY(bar->text().contains(staleStatus));
    QVERIFY(bar->text().contains(QStringLiteral("只读副本")));
    s.click("Command1");
    // The press clears only the stale text. The read-only text stays until its own kind is
    // cleared.
    QCOMPARE(bar->text(), QStringLiteral("只读副本"));
    s.window->clearStatus(EstimateStatus::ReadOnlyCopy);
    QVERIFY(bar->text().isEmpty());

    // With the card panel open the bar runs across the wide window.
    s.click("Command5");
    // Widening stretches the bar to the new width.
    QCOMPARE(bar->width(), s.window->width());
}

void EstimateWindowTest::copyMarksAStaleCableAndCarriesTheChoices() {
    Session s;
    s.startWithSeedTable();
    s.type("Text1(1)", "5");
    s.type("Text1(2)", "3");
    s.click("Command1");
    const QString cable = s.text("Text2(16)");
    // 500 kW two-phase is far above 600 A, so the cable field keeps the section from the 5 m
    // press.
    s.click("Option2");
    s.type("Text2(14)", "500");
    s.click("Command3");
    QCOMPARE(s.text("Text2(16)"), cable);

    s.window->setFocus();
    QTest::keySequence(s.window.get(), QKeySequence::Copy);
    QStringList lines = QApplication::clipboard()->text().split(u'\n', Qt::SkipEmptyParts);
    // The kept section is copied with a fourth column that marks it as out of date and gives the
    // reason.
    QVERIFY(lines.contains(QStringLiteral("线截面\t%1\t平方\t已失效：电流大于600安").arg(cable)));
    for (const char *context :
         {"供电\t两相制", "后盖\t无后盖", "尺寸方式\t按米", "接收卡算法\t按模组"})
        QVERIFY2(lines.contains(QString::fromUtf8(context)), context);

    // A current the table covers chooses a cable again, and the copy no longer flags it.
    s.type("Text2(14)", "5");
    s.click("Command3");
    s.click("Option4");
    s.click("Command8");
    s.click("Option6");
    s.click("Command5");
    s.type("Text6(4)", "640");
    s.type("Text6(5)", "480");
    QTest::keySequence(s.window.get(), QKeySequence::Copy);
    lines = QApplication::clipboard()->text().split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines)
        QVERIFY2(!line.contains(QStringLiteral("已失效")), qPrintable(line));
    for (const char *context : {"尺寸方式\t按像素点", "后盖\t有后盖", "接收卡算法\t按箱体"})
        QVERIFY2(lines.contains(QString::fromUtf8(context)), context);
}

void EstimateWindowTest::typedModuleNameAndTabDoesNotPick() {
    Session s;
    s.startWithSeedTable();
    auto *picker = s.find<QComboBox>("Combo1");
    const QString first = picker->itemText(0);
    const QString firstLoad = s.text("Text2(17)");
    // A module whose supply load differs, found by choosing from the list, which does pick.
    QString other;
    // Uses pick() to find the first module whose supply load differs from the first one's, so the
    // later check can tell a pick from typing.
    for (int i = 1; i < picker->count() && other.isEmpty(); ++i) {
        QVERIFY(s.pick("Combo1", picker->itemText(i)));
        if (s.text("Text2(17)") != firstLoad)
            other = picker->itemText(i);
    }
    QVERIFY(!other.isEmpty());
    // Picking the first module again brings its load back, which confirms that picking changes
    // Text2(17).
    QVERIFY(s.pick("Combo1", first));
    QCOMPARE(s.text("Text2(17)"), firstLoad);

    // The focus goes to the picker's line edit so that the typing and Tab arrive as a user's
    // would.
    picker->lineEdit()->setFocus();
    QVERIFY(s.type("Combo1", other));
    QTest::keyClick(picker->lineEdit(), Qt::Key_Tab);
    // Tab after typing a listed name keeps the text but does not pick: the load stays the first
    // module's.
    QCOMPARE(s.text("Text2(17)"), firstLoad);
    QCOMPARE(s.text("Combo1"), other);
}

void EstimateWindowTest::openEdgingPanelCoversTheQuoteButton() {
    Session s;
    s.startWithSeedTable();
    auto *quote = s.find<QPushButton>("Command9");
    // The quote button takes focus normally before and after the panel is shown. Only the panel
    // covering it keeps Tab away.
    QCOMPARE(quote->focusPolicy(), Qt::StrongFocus);
    s.click("Command8");
    auto *panel = s.find<QGroupBox>("Frame5");
    // The panel paints its own background, so it hides the button below it rather than letting it
    // show through.
    QVERIFY(panel->autoFillBackground());
    QVERIFY(s.window->childAt(quote->geometry().center()) != quote);
    // Tab from the panel's last control never lands on the covered button.
    s.find<QRadioButton>("Option6")->setFocus();
    // Forty presses go around the whole chain at least once. The covered button must never take
    // the focus.
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != quote);
    }
    saveShot(s.window.get());
    s.click("Command8");
    QCOMPARE(quote->focusPolicy(), Qt::StrongFocus);
}

void EstimateWindowTest::focusStartsInTheLength() {
    Session s;
    s.startWithSeedTable();
    // QTRY_COMPARE waits for the focus, which reaches the length field only once the shown window
    // has processed its events.
    QTRY_COMPARE(QApplication::focusWidget(), s.find<QLineEdit>("Text1(1)"));
    QTest::keyClicks(QApplication::focusWidget(), "7");
    QCOMPARE(s.text("Text1(1)"), QStringLiteral("7"));
}

void EstimateWindowTest::lastInputsComeBackAfterARestart() {
    QTemporaryDir home;
    const QString table = CopySeedTable(home.path());
    // The state file lies in the settings folders under the temporary home, so no real user's
    // folder is touched.
    const QString stateFile = UserPlacesUnder(home.path()).estimateWindowState();
    QString second;
    QString secondLoad;
    {
        // A fresh settings folder starts exactly as a program that keeps nothing.
        Session s;
        s.stateFile = stateFile;
        s.start(table);
        QCOMPARE(s.text("Combo1"), QStringLiteral("半室外单色P10"));
        QVERIFY(s.find<QRadioButton>("Option3")->isChecked());
        QTRY_COMPARE(QApplication::focusWidget(), s.find<QLineEdit>("Text1(1)"));
        QVERIFY(!QFile::exists(stateFile));

        second = s.find<QComboBox>("Combo1")->itemText(1);
        QVERIFY(s.pick("Combo1", second));
        secondLoad = s.text("Text2(17)");
        QVERIFY(s.click("Option4"));
        QVERIFY(s.type("Text1(3)", "320"));
        QVERIFY(s.type("Text1(4)", "160"));
        QVERIFY(s.click("Option2"));
        // The edging panel is opened to set the back cover and 50, then closed, so its inputs are
        // kept while it is hidden.
        QVERIFY(s.click("Command8"));
        QVERIFY(s.click("Option6"));
        QVERIFY(s.type("Text8(1)", "50"));
        QVERIFY(s.click("Command8"));
        QVERIFY(s.click("Command5"));
        QVERIFY(s.pick("Combo6(0)", QStringLiteral("NOVA")));
        QVERIFY(s.type("Text6(4)", "640"));
        QVERIFY(s.click("Command1"));
        // Kept at "确定" already, so a program that dies later still has them.
        QVERIFY(QFile::exists(stateFile));
        // A size changed after "确定" is kept too, when the window closes.
        QVERIFY(s.type("Text1(4)", "320"));
        // Closing saves again, so the 320 typed after the press is kept as well.
        s.window->close();
    }
    // A second Session in the same home starts over the same table and state file.
    Session s;
    s.stateFile = stateFile;
    s.start(table);
    QCOMPARE(s.text("Combo1"), second);
    // The module pick ran for the kept module; no button was pressed.
    QCOMPARE(s.text("Text2(17)"), secondLoad);
    // The restored inputs are not recalculated: no press runs, so the display length stays empty.
    QVERIFY(s.text("Text2(0)").isEmpty());
    QVERIFY(s.find<QRadioButton>("Option4")->isChecked());
    QCOMPARE(s.text("Text1(3)"), QStringLiteral("320"));
    QCOMPARE(s.text("Text1(4)"), QStringLiteral("320"));
    QVERIFY(s.find<QRadioButton>("Option2")->isChecked());
    QVERIFY(s.find<QRadioButton>("Option6")->isChecked());
    QCOMPARE(s.text("Text8(1)"), QStringLiteral("50"));
    QCOMPARE(s.text("Combo6(0)"), QStringLiteral("NOVA"));
    QCOMPARE(s.text("Text6(4)"), QStringLiteral("640"));
    // The kept mode's fields take typing, and a size typed at once lands in its 屏长.
    for (int i = 1; i <= 6; ++i)
        QCOMPARE(s.find<QLineEdit>(QStringLiteral("Text1(%1)").arg(i))->isEnabled(),
                 i == 3 || i == 4);
    // In the restored pixel mode the focus starts in Text1(3), not in the metres length.
    QTRY_COMPARE(QApplication::focusWidget(), s.find<QLineEdit>("Text1(3)"));
    QTest::keyClicks(QApplication::focusWidget(), "640");
    QCOMPARE(s.text("Text1(3)"), QStringLiteral("640"));
    QVERIFY(!s.find<QGroupBox>("Frame5")->isVisible());
    QVERIFY(s.prompts.shown.isEmpty());
    QVERIFY(s.find<QLabel>("StatusBar1")->text().isEmpty());
}

void EstimateWindowTest::stateFileThatCannotBeUsed_data() {
    QTest::addColumn<QByteArray>("fileText");
    QTest::addColumn<QString>("pickerText"); // empty: the start as new
    QTest::addColumn<QString>("length");

    // The base state file. "NAME" is replaced in each row, and the other rows change one part of
    // it.
    const QByteArray kept = R"x({"version":1,"texts":{"Combo1":"NAME","Text1(1)":"5"},)x"
                            R"x("sizeMode":"metres","supply":"threePhase","backCover":"without"})x";
    QByteArray gone = kept;
    // A name no module has is still restored into the picker, together with the kept length of 5.
    gone.replace("NAME", "早已删除的模组");
    QTest::newRow("module gone") << gone << QStringLiteral("早已删除的模组") << QStringLiteral("5");
    // The first 40 bytes cut the JSON short, so nothing of it is used.
    QTest::newRow("cut short") << kept.left(40) << QString() << QString();
    QTest::newRow("empty") << QByteArray() << QString() << QString();
    // Bytes that are not text give no state at all.
    QTest::newRow("not text") << QByteArray("\x00\xff\xfe\x01PK\x03\x04", 8) << QString()
                              << QString();
    QByteArray later = gone;
    later.replace(R"("version":1)", R"("version":2)");
    QTest::newRow("later version") << later << QString() << QString();
    QByteArray unknownMode = gone;
    unknownMode.replace("metres", "inches");
    QTest::newRow("unknown mode") << unknownMode << QString() << QString();
    QByteArray longText = gone;
    // One text of 5000 digits passes over the whole file, not just that field.
    longText.replace("\"5\"", '"' + QByteArray(5000, '9') + '"');
    QTest::newRow("overlong text") << longText << QString() << QString();
    // 200 KiB of trailing spaces makes the file oversized, so it is passed over.
    QTest::newRow("oversized") << gone + QByteArray(200 * 1024, ' ') << QString() << QString();
    QTest::newRow("a folder") << QByteArray() << QString() << QString();
}

// What the state file holds never stops the start or shows a message: whatever cannot be read
// whole is passed over, and the next save replaces it.
void EstimateWindowTest::stateFileThatCannotBeUsed() {
    QFETCH(QByteArray, fileText);
    QFETCH(QString, pickerText);
    QFETCH(QString, length);

    QTemporaryDir home;
    const QString stateFile = UserPlacesUnder(home.path()).estimateWindowState();
    // Creates the folder the state file goes into, so the write below can open it.
    QVERIFY(QDir().mkpath(QFileInfo(stateFile).absolutePath()));
    const bool folder = QByteArray(QTest::currentDataTag()) == "a folder";
    if (folder) {
        QVERIFY(QDir().mkpath(stateFile));
    } else {
        QFile file(stateFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The whole fileText must be written before the start, or the row would test a shorter
        // file than it names.
        QCOMPARE(file.write(fileText), fileText.size());
    }

    Session s;
    s.stateFile = stateFile;
    s.start(CopySeedTable(home.path()));
    QVERIFY(s.loaded);
    QVERIFY(s.prompts.shown.isEmpty());
    // Only "module gone" keeps its name. Every other row starts as new, with the first module.
    QCOMPARE(s.text("Combo1"), pickerText.isEmpty() ? QStringLiteral("半室外单色P10") : pickerText);
    QCOMPARE(s.text("Text1(1)"), length);
    // The data shown is the first module's, from the start's own pick.
    QCOMPARE(s.text("Text2(17)"), QStringLiteral("12"));
    QVERIFY(s.find<QRadioButton>("Option3")->isChecked());
    QTRY_COMPARE(QApplication::focusWidget(), s.find<QLineEdit>("Text1(1)"));
    // The folder row returns here: no file can be written over a folder, so there is nothing to
    // read back.
    if (folder)
        return;

    // Typing and closing saves. The replaced file must read back whole and hold the new Text1(2).
    // If it cannot be read, value_or gives empty inputs and the comparison fails.
    QVERIFY(s.type("Text1(2)", "3"));
    s.window->close();
    QFile file(stateFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(ReadRememberedInputs(file.readAll())
                 .value_or(RememberedInputs())
                 .texts.value(QStringLiteral("Text1(2)")),
             QStringLiteral("3"));
}

QTEST_MAIN(EstimateWindowTest)
#include "tst_frm_modifydata.moc"
