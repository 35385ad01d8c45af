// The parameter editor window on temporary module tables: browsing, picking, the add, change
// and delete paths with their messages and the process end, the refused non-number, and the
// older estimate beyond the right edge. The table is always read back through a store of its
// own, as the next start of the program would read it.

#include "FixtureTable.h"
#include "RecordingSeams.h"
#include "WindowDriver.h"
#include "frm_Varnob.h"

#include "AppSettings.h"
#include "Fonts.h"
#include "ModuleStore.h"
#include "Twips.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Browse order: pitch decides between rows of one type and colour, numerically (10 after 4).
const QStringList browseNames{QStringLiteral("室内全彩P2.5"), QStringLiteral("室内全彩P4"),
                              QStringLiteral("室内全彩P10")};

// Rows go in as P4, P10, P2.5, which is neither the browse order nor the text order (P10, P2.5,
// P4). A window that showed rows as inserted, or sorted the names as text, fails every check
// against browseNames.
QList<ModuleRecord> threeModules() {
    return {
        FixtureModule(QStringLiteral("室内"), QStringLiteral("全彩"), QStringLiteral("P4"), 4),
        FixtureModule(QStringLiteral("室内"), QStringLiteral("全彩"), QStringLiteral("P10"), 10),
        FixtureModule(QStringLiteral("室内"), QStringLiteral("全彩"), QStringLiteral("P2.5"), 2.5)};
}

// Reads a table back through a ModuleStore of its own, in RowOrder::EditorOrder, the order the
// window browses. Any failure is logged as a warning and ends the read early, returning the rows
// gathered so far. If listing fails, that is an empty list. A broken read therefore shows up as a
// size or content mismatch in the caller's checks, not as a crash.
QList<ModuleRecord> readTable(const QString &path) {
    ModuleStore store(path);
    QList<ModuleRecord> rows;
    // Both branches give a Result<RowCursor>, so a store that will not open is reported through
    // the same notice path as a failed listing.
    const auto listed = store.openStore() ? store.listRows(RowOrder::EditorOrder)
                                          : Result<RowCursor>(NoticeText(QStringLiteral("未打开")));
    if (!listed) {
        qWarning() << listed.notice().text;
        return rows;
    }
    // The cursor is copied out of the result and stepped until atEnd; each step yields one row or
    // a notice.
    for (RowCursor cursor = *listed; !cursor.atEnd(); cursor.moveNext()) {
        const auto row = cursor.current();
        // A row that cannot be read stops the walk; the rows before it are still returned.
        if (!row) {
            qWarning() << row.notice().text;
            return rows;
        }
        rows.append(*row);
    }
    return rows;
}

// Rereads the whole table on each call, so it sees exactly what was stored at that moment. It
// returns the first row whose 显示屏名称 matches, or nullopt when none does.
std::optional<ModuleRecord> rowNamed(const QString &path, const QString &name) {
    for (const auto &row : readTable(path))
        if (row.显示屏名称 == name)
            return row;
    return std::nullopt;
}

} // namespace

// The test object and the driver helpers (find, text, type, click, pick) share one instance. open
// hands every new window to setWindow, and the checks are written against that window.
class EditorWindowTest : public QObject, public WindowDriver {
    Q_OBJECT

    QTemporaryDir dir;
    // Set by openOn and reused when a test reopens the same table or reads it back.
    QString tablePath;
    // Prompts, process end and opener are the window's seams; init resets all three before each
    // test.
    RecordingPrompts prompts;
    RecordingProcessEnd processEnd;
    RecordingOpener opener;
    // Built once in initTestCase and dereferenced in open, so no window can be opened before
    // initTestCase has run.
    std::unique_ptr<AppSettings> settings;
    // One per test, as one process has one: "添加" sets it for every later opening.
    AddingFlag adding;

    // The UiContext holds the test's own seams and settings, and `adding` is passed by reference.
    // A second window opened in the same test therefore sees the flag the first one left. The
    // returned pointer is the only owner of the window.
    std::unique_ptr<frm_Varnob> open(const QString &path) {
        const UiContext context{prompts, processEnd, opener, *settings,
                                CatalogueLocation::file(path)};
        // When a caller assigns this result to an existing pointer, the new window is built before
        // the old one is destroyed.
        auto window = std::make_unique<frm_Varnob>(context, adding);
        setWindow(window.get());
        window->show();
        return window;
    }
    // Creates a fresh fixture table in the temporary directory for every call. An empty path
    // aborts the whole run, since every later check would otherwise read a missing table.
    std::unique_ptr<frm_Varnob> openOn(const QList<ModuleRecord> &rows) {
        tablePath = CreateFixtureTable(dir.path(), rows);
        if (tablePath.isEmpty())
            qFatal("no fixture table");
        return open(tablePath);
    }

    // Texts of all entries of the named combo box, in list order, for comparing pick lists.
    QStringList items(const QString &name) {
        auto *box = find<QComboBox>(name);
        QStringList list;
        for (int i = 0; i < box->count(); ++i)
            list.append(box->itemText(i));
        return list;
    }
    bool enabled(const QString &name) { return find<QWidget>(name)->isEnabled(); }

private slots:
    // The settings file lives inside the temporary directory, so the run never touches settings
    // outside it.
    void initTestCase() {
        QVERIFY(dir.isValid());
        InstallSongSubstitution();
        settings = std::make_unique<AppSettings>(dir.filePath(QStringLiteral("ledestimate.ini")));
    }
    // Runs before each test. The adding flag is reset so a "添加" in one test cannot send the next
    // test down the insert path. Scripted answers, shown prompts, recorded exit codes, opened
    // windows and the open callback are all cleared for the same reason.
    void init() {
        FailOnWindowWarnings();
        adding = AddingFlag{};
        prompts = RecordingPrompts{};
        processEnd.exitCodes.clear();
        opener.opened.clear();
        opener.onOpen = nullptr;
    }

    // Loads the three fixture rows and checks the browsing state: the shown row, read-only fields,
    // pick lists, layout in twips, unit label colours, hidden parts and the response to Escape.
    void loadShowsTheFirstRowForBrowsing() {
        auto window = openOn(threeModules());
        // The title is a fixed prefix followed by the signature from the settings, so a changed
        // signature changes the title.
        QCOMPARE(window->windowTitle(),
                 QStringLiteral("显示屏参数表-") + settings->makerSignature());
        // The size is given in twips and converted by twips(), as every geometry below is.
        QCOMPARE(window->size(), QSize(twips(6750), twips(7170)));

        // The smallest pitch comes first, so P2.5 is shown in the name box and in the estimate
        // picker alike.
        QCOMPARE(text(QStringLiteral("Combo3(5)")), QStringLiteral("室内全彩P2.5"));
        QCOMPARE(text(QStringLiteral("Combo1")), QStringLiteral("室内全彩P2.5"));
        // Combo3(1) holds only the designation, which is the shown name without its four-character
        // type and colour prefix.
        QCOMPARE(text(QStringLiteral("Combo3(1)")), QStringLiteral("P2.5"));
        QCOMPARE(text(QStringLiteral("Combo3(2)")), QStringLiteral("室内"));
        // These values are not set by threeModules, so they come from FixtureModule; Text4(5)
        // shows the row's 代码.
        QCOMPARE(text(QStringLiteral("Combo3(4)")), QStringLiteral("5V40A"));
        QCOMPARE(text(QStringLiteral("Text3(0)")), QStringLiteral("2.5"));
        QCOMPARE(text(QStringLiteral("Text3(3)")), QStringLiteral("HUB75"));
        QCOMPARE(text(QStringLiteral("Text4(4)")), QStringLiteral("30"));
        QCOMPARE(text(QStringLiteral("Text4(5)")), QStringLiteral("0"));

        // Browsing: the parameter fields are read-only until "添加" or "修改".
        for (const QString &name :
             {QStringLiteral("Text3(0)"), QStringLiteral("Text3(10)"), QStringLiteral("Text4(5)"),
              QStringLiteral("Combo3(1)"), QStringLiteral("Combo3(4)"), QStringLiteral("cmdSave"),
              QStringLiteral("Combo2"), QStringLiteral("Text2(13)")})
            QVERIFY2(!enabled(name), qPrintable(name));
        // While browsing, only the name box, the edit buttons and the listed estimate fields take
        // input.
        for (const QString &name :
             {QStringLiteral("Combo3(5)"), QStringLiteral("cmdAdd"), QStringLiteral("cmdModify"),
              QStringLiteral("cmdDel"), QStringLiteral("Text2(0)"), QStringLiteral("Text2(14)")})
            QVERIFY2(enabled(name), qPrintable(name));

        // The name box and the estimate picker are filled from the same rows and list them in the
        // same order.
        QCOMPARE(items(QStringLiteral("Combo3(5)")), browseNames);
        QCOMPARE(items(QStringLiteral("Combo1")), browseNames);
        QCOMPARE(items(QStringLiteral("Combo3(2)")),
                 (QStringList{QStringLiteral("室内"), QStringLiteral("室外"),
                              QStringLiteral("半室外")}));
        QCOMPARE(items(QStringLiteral("Combo3(3)")),
                 (QStringList{QStringLiteral("全彩"), QStringLiteral("双基色"),
                              QStringLiteral("单色")}));
        QCOMPARE(items(QStringLiteral("Combo3(4)")),
                 (QStringList{QStringLiteral("5V60A"), QStringLiteral("5V40A"),
                              QStringLiteral("5V30A"), QStringLiteral("5V20A")}));
        // The designation list has a fixed length of 21 entries, with separators at positions 5
        // and 17. The checks pin the list's shape without comparing each entry.
        const QStringList designations = items(QStringLiteral("Combo3(1)"));
        QCOMPARE(designations.size(), 21);
        QCOMPARE(designations.at(5), QStringLiteral("------"));
        QCOMPARE(designations.at(17), QStringLiteral("------"));
        QCOMPARE(designations.last(), QStringLiteral("Φ5"));

        // Each twipsRect takes four twip values and is compared with the widget's geometry.
        QCOMPARE(find<QGroupBox>(QStringLiteral("Frame2"))->geometry(),
                 twipsRect(120, 240, 6495, 5535));
        QCOMPARE(find<QWidget>(QStringLiteral("Combo3(5)"))->geometry(),
                 twipsRect(1320, 4680, 2895, 360));
        QCOMPARE(find<QWidget>(QStringLiteral("Text4(1)"))->geometry(),
                 twipsRect(4680, 360, 735, 360));
        QCOMPARE(find<QWidget>(QStringLiteral("cmdDel"))->geometry(),
                 twipsRect(4005, 6705, 960, 360));
        // Every unit label inside Frame2 is counted and must carry the colour (128, 64, 64).
        // Exactly nine labels must match, so a lost or added unit label fails the count.
        int unitLabels = 0;
        for (const auto *label :
             find<QGroupBox>(QStringLiteral("Frame2"))->findChildren<QLabel *>()) {
            if (QStringList{QStringLiteral("mm"), QStringLiteral("千瓦"), QStringLiteral("米"),
                            QStringLiteral("分之一")}
                    .contains(label->text())) {
                QCOMPARE(label->palette().color(QPalette::WindowText), QColor(128, 64, 64));
                ++unitLabels;
            }
        }
        QCOMPARE(unitLabels, 9);
        // The older estimate lies beyond the right edge.
        QVERIFY(find<QGroupBox>(QStringLiteral("Frame4"))->x() >= window->width());
        // These buttons stay hidden. Later tests reach them only through QPushButton::click.
        QVERIFY(find<QPushButton>(QStringLiteral("Command2"))->isHidden());
        QVERIFY(find<QPushButton>(QStringLiteral("Command4"))->isHidden());
        // Option1 is the starting choice; hiddenEstimate switches to Option2 to get the second
        // result.
        QVERIFY(find<QRadioButton>(QStringLiteral("Option1"))->isChecked());
        SaveShot(window.get(), QStringLiteral("frm_Varnob-browsing"));

        // Escape is no way out of the window: it neither unloads it nor ends anything.
        QTest::keyClick(find<QComboBox>(QStringLiteral("Combo3(5)"))->lineEdit(), Qt::Key_Escape);
        // The window is still shown and no process end was recorded after Escape.
        QVERIFY(window->isVisible());
        QVERIFY(!processEnd.ended());
    }

    // Opens on a path inside a directory that does not exist, so the table cannot load. The window
    // must then show exactly one message, titled with the settings' message title, and request
    // process end with code 1. Because the recorded end only appends the code, the window keeps
    // running after it.
    void loadFailureEndsTheProcess() {
        auto window = open(dir.filePath(QStringLiteral("missing/Varno.dat")));
        QCOMPARE(prompts.shown.size(), 1);
        QCOMPARE(prompts.shown.first().title, settings->messageTitle());
        QVERIFY(!prompts.shown.first().text.isEmpty());
        QCOMPARE(processEnd.exitCodes, QList<int>{1});
        // Should the end not come at once, the window without a table stays harmless.
        for (const QString &button :
             {QStringLiteral("CmdNext"), QStringLiteral("CmdLast"), QStringLiteral("cmdDel"),
              QStringLiteral("cmdAdd"), QStringLiteral("cmdSave")})
            click(button);
        // Still only the load message: five clicks on a window without a table produce no further
        // prompt.
        QCOMPARE(prompts.shown.size(), 1);
    }

    // Each row lists the buttons clicked in order and the name expected afterwards. For example,
    // "back from past the end" clicks Next three times from P2.5: P4, P10, then P10 again. One
    // Previous then lands on P4, so the extra Next did not move the cursor past the last row.
    // "Forward from before the start" shows the same at the first row.
    void navigation_data() {
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("shown");
        QTest::newRow("next") << QStringList{QStringLiteral("CmdNext")} << browseNames[1];
        QTest::newRow("next up to the end")
            << QStringList{QStringLiteral("CmdNext"), QStringLiteral("CmdNext")} << browseNames[2];
        QTest::newRow("next past the end keeps the last")
            << QStringList{QStringLiteral("CmdNext"), QStringLiteral("CmdNext"),
                           QStringLiteral("CmdNext"), QStringLiteral("CmdNext")}
            << browseNames[2];
        QTest::newRow("back from past the end")
            << QStringList{QStringLiteral("CmdNext"), QStringLiteral("CmdNext"),
                           QStringLiteral("CmdNext"), QStringLiteral("CmdPrevious")}
            << browseNames[1];
        QTest::newRow("previous on the first keeps the first")
            << QStringList{QStringLiteral("CmdPrevious"), QStringLiteral("CmdPrevious")}
            << browseNames[0];
        QTest::newRow("forward from before the start")
            << QStringList{QStringLiteral("CmdPrevious"), QStringLiteral("CmdNext")}
            << browseNames[1];
        QTest::newRow("last") << QStringList{QStringLiteral("CmdLast")} << browseNames[2];
        QTest::newRow("last then next")
            << QStringList{QStringLiteral("CmdLast"), QStringLiteral("CmdNext")} << browseNames[2];
        QTest::newRow("last then first")
            << QStringList{QStringLiteral("CmdLast"), QStringLiteral("CmdFirst")} << browseNames[0];
        QTest::newRow("last then previous")
            << QStringList{QStringLiteral("CmdLast"), QStringLiteral("CmdPrevious")}
            << browseNames[1];
    }
    // Each data row starts from a freshly loaded window, so no cursor position carries over
    // between rows.
    void navigation() {
        QFETCH(QStringList, buttons);
        QFETCH(QString, shown);
        auto window = openOn(threeModules());
        for (const auto &button : buttons)
            click(button);
        QCOMPARE(text(QStringLiteral("Combo3(5)")), shown);
        QCOMPARE(text(QStringLiteral("Combo1")), shown);
        // mid(4) drops the four-character prefix; for example, "室内全彩P10" becomes "P10".
        QCOMPARE(text(QStringLiteral("Combo3(1)")), shown.mid(4));
        // Navigation never leaves browsing; the fields stay read-only.
        QVERIFY(!enabled(QStringLiteral("Text3(0)"))); // browsing stays browsing
        // No prompt, even when a click runs past either end.
        QVERIFY(prompts.shown.isEmpty());
    }

    // Picking a name shows that row but moves neither the browse cursor nor the estimate picker.
    // Typed text is not treated as a pick.
    void pickByNameLeavesTheBrowseCursor() {
        auto window = openOn(threeModules());
        pick(QStringLiteral("Combo3(5)"), QStringLiteral("室内全彩P10"));
        QCOMPARE(text(QStringLiteral("Combo3(5)")), QStringLiteral("室内全彩P10"));
        QCOMPARE(text(QStringLiteral("Text3(0)")), QStringLiteral("10"));
        QCOMPARE(text(QStringLiteral("Combo3(1)")), QStringLiteral("P10"));
        QCOMPARE(text(QStringLiteral("Combo1")), QStringLiteral("室内全彩P2.5")); // not touched
        // The cursor still stands on the first row.
        click(QStringLiteral("CmdNext"));
        QCOMPARE(text(QStringLiteral("Combo3(5)")), browseNames[1]);

        // Typing a name is no pick; the fields keep the shown row.
        type(QStringLiteral("Combo3(5)"), QStringLiteral("室内全彩P2.5"));
        QTest::keyClick(find<QComboBox>(QStringLiteral("Combo3(5)"))->lineEdit(), Qt::Key_Return);
        QCOMPARE(text(QStringLiteral("Combo3(5)")), QStringLiteral("室内全彩P2.5"));
        QCOMPARE(text(QStringLiteral("Text3(0)")), QStringLiteral("4"));

        // A pick in the estimate picker shows the module and names it in Combo3(5) too.
        pick(QStringLiteral("Combo1"), QStringLiteral("室内全彩P2.5"));
        QCOMPARE(text(QStringLiteral("Combo3(5)")), QStringLiteral("室内全彩P2.5"));
        QCOMPARE(text(QStringLiteral("Text3(0)")), QStringLiteral("2.5"));
        // Next goes from P4 to P10. Had the Combo1 pick moved the cursor to P2.5, Next would show
        // P4 instead.
        click(QStringLiteral("CmdNext"));
        QCOMPARE(text(QStringLiteral("Combo3(5)")), browseNames[2]);
    }

    // With no rows, the fields start blank and editable while Save stays off. The move buttons
    // change nothing, and a change with nothing to change is refused with a message and an end
    // with code 0. A second start on the same empty table then stores an added row.
    void emptyTableStart() {
        auto window = openOn({});
        QVERIFY(text(QStringLiteral("Combo3(5)")).isEmpty());
        QVERIFY(text(QStringLiteral("Combo3(1)")).isEmpty()); // pick lists change no text
        QVERIFY(text(QStringLiteral("Text3(0)")).isEmpty());
        QVERIFY(enabled(QStringLiteral("Text3(0)")));
        QVERIFY(enabled(QStringLiteral("Combo3(1)")));
        QVERIFY(!enabled(QStringLiteral("cmdSave")));
        QVERIFY(items(QStringLiteral("Combo3(5)")).isEmpty());
        for (const QString &button : {QStringLiteral("CmdFirst"), QStringLiteral("CmdPrevious"),
                                      QStringLiteral("CmdNext"), QStringLiteral("CmdLast")})
            click(button);
        QVERIFY(text(QStringLiteral("Text3(0)")).isEmpty());

        click(QStringLiteral("cmdModify"));
        click(QStringLiteral("cmdSave"));
        // One message for the refused change, and the process end is still requested with code 0.
        QCOMPARE(prompts.shown.size(), 1);
        QCOMPARE(prompts.shown.first().title, QStringLiteral("我的软件"));
        QCOMPARE(prompts.shown.first().text, QStringLiteral("没有要修改的数据！"));
        QCOMPARE(processEnd.exitCodes, QList<int>{0});
        QVERIFY(readTable(tablePath).isEmpty());

        // The next start: adding stores the first row.
        processEnd.exitCodes.clear();
        window = open(tablePath);
        // Type, colour and designation entered here are joined into the stored name, giving
        // "室外单色P16".
        click(QStringLiteral("cmdAdd"));
        type(QStringLiteral("Combo3(2)"), QStringLiteral("室外"));
        type(QStringLiteral("Combo3(3)"), QStringLiteral("单色"));
        type(QStringLiteral("Combo3(1)"), QStringLiteral("P16"));
        type(QStringLiteral("Text3(0)"), QStringLiteral("16"));
        click(QStringLiteral("cmdSave"));
        QCOMPARE(processEnd.exitCodes, QList<int>{0});
        const auto rows = readTable(tablePath);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().显示屏名称, QStringLiteral("室外单色P16"));
        QCOMPARE(rows.first().点间距, 16.0);
    }

    // Adds with every field left blank. The save asks nothing, ends with code 0 and stores a
    // fourth row. In that row the name is "111", 代码 is 0 and every other column reads 1, so
    // defaults are applied when storing.
    void addWithEveryFieldEmpty() {
        auto window = openOn(threeModules());
        click(QStringLiteral("cmdAdd"));
        // Adding: everything cleared, the name box off, the edit buttons swapped.
        QVERIFY(text(QStringLiteral("Combo3(5)")).isEmpty());
        QVERIFY(!enabled(QStringLiteral("Combo3(5)")));
        QVERIFY(text(QStringLiteral("Combo3(1)")).isEmpty());
        QVERIFY(text(QStringLiteral("Text4(5)")).isEmpty());
        QVERIFY(text(QStringLiteral("Text3(8)")).isEmpty());
        QVERIFY(enabled(QStringLiteral("Text4(5)")));
        QVERIFY(enabled(QStringLiteral("cmdSave")));
        QVERIFY(!enabled(QStringLiteral("cmdAdd")));
        QVERIFY(!enabled(QStringLiteral("cmdModify")));
        // Adding puts the focus on the designation box first.
        QCOMPARE(window->focusWidget(), find<QComboBox>(QStringLiteral("Combo3(1)")));
        SaveShot(window.get(), QStringLiteral("frm_Varnob-adding"));
        // Enter in a field presses no button of the window.
        QTest::keyClick(find<QLineEdit>(QStringLiteral("Text3(0)")), Qt::Key_Return);
        QVERIFY(text(QStringLiteral("Combo3(1)")).isEmpty());

        click(QStringLiteral("cmdSave"));
        QVERIFY(prompts.shown.isEmpty());
        QCOMPARE(processEnd.exitCodes, QList<int>{0});
        QCOMPARE(readTable(tablePath).size(), 4);
        // The blank name of an added row is stored as "111"; the loop below checks the other
        // columns.
        const auto added = rowNamed(tablePath, QStringLiteral("111"));
        QVERIFY(added);
        // ColumnText compares every column by its text, so a column added to ModuleColumnNames is
        // checked here too.
        for (const QString &column : ModuleColumnNames()) {
            if (column == u"显示屏名称")
                continue;
            QCOMPARE(ColumnText(*added, column),
                     column == u"代码" ? QStringLiteral("0") : QStringLiteral("1"));
        }
    }

    // An add whose name already exists is refused with a 提示 message naming the module. The process
    // still ends with code 0, and the table stays exactly as before. After a restart, the same
    // module with 代码 2 is stored as a separate row.
    void addDuplicateThenWithCode() {
        auto window = openOn(threeModules());
        const auto before = readTable(tablePath);
        click(QStringLiteral("cmdAdd"));
        type(QStringLiteral("Combo3(1)"), QStringLiteral("P4"));
        type(QStringLiteral("Combo3(2)"), QStringLiteral("室内"));
        type(QStringLiteral("Combo3(3)"), QStringLiteral("全彩"));
        type(QStringLiteral("Text3(0)"), QStringLiteral("4"));
        click(QStringLiteral("cmdSave"));
        QCOMPARE(prompts.shown.size(), 1);
        QCOMPARE(prompts.shown.first().title, QStringLiteral("提示"));
        QCOMPARE(prompts.shown.first().text,
                 QStringLiteral("室内全彩P4 已经存在，请设置《代码》数值进行分类"));
        QCOMPARE(processEnd.exitCodes, QList<int>{0});
        QCOMPARE(readTable(tablePath), before);

        // After the restart, the same module with 代码 2 is a new row.
        processEnd.exitCodes.clear();
        prompts.shown.clear();
        window = open(tablePath);
        click(QStringLiteral("cmdAdd"));
        type(QStringLiteral("Combo3(1)"), QStringLiteral("P4"));
        type(QStringLiteral("Combo3(2)"), QStringLiteral("室内"));
        type(QStringLiteral("Combo3(3)"), QStringLiteral("全彩"));
        type(QStringLiteral("Text3(0)"), QStringLiteral("4"));
        // Text4(5) holds 代码. A value of 2 makes the stored name "室内全彩P4-2", which no longer
        // collides with the existing "室内全彩P4".
        type(QStringLiteral("Text4(5)"), QStringLiteral("2"));
        click(QStringLiteral("cmdSave"));
        QVERIFY(prompts.shown.isEmpty());
        QCOMPARE(processEnd.exitCodes, QList<int>{0});
        const auto added = rowNamed(tablePath, QStringLiteral("室内全彩P4-2"));
        QVERIFY(added);
        QCOMPARE(added->代码, 2.0);
        // 宽度 was left blank, so the stored row takes the default of 1, as in the add with every
        // field empty.
        QCOMPARE(added->宽度, 1.0);
        QCOMPARE(readTable(tablePath).size(), before.size() + 1);
    }

    // "Yes" stores the typed 400. "No" leaves the width FixtureModule gave the row, 320.
    void change_data() {
        QTest::addColumn<PromptAnswer>("answer");
        QTest::addColumn<double>("storedWidth");
        QTest::newRow("yes stores") << PromptAnswer::Yes << 400.0;
        QTest::newRow("no keeps the row") << PromptAnswer::No << 320.0;
    }
    // Changes the shown row's 宽度 and answers the confirmation from the data row.
    void change() {
        QFETCH(PromptAnswer, answer);
        QFETCH(double, storedWidth);
        auto window = openOn(threeModules());
        // In change mode, 代码 and the three name parts are locked, so the row's name cannot change
        // while it is being changed.
        click(QStringLiteral("cmdModify"));
        // Changing: the parts of the name are locked, the name box stays open.
        for (const QString &name :
             {QStringLiteral("Text4(5)"), QStringLiteral("Combo3(1)"), QStringLiteral("Combo3(2)"),
              QStringLiteral("Combo3(3)"), QStringLiteral("cmdAdd"), QStringLiteral("cmdModify")})
            QVERIFY2(!enabled(name), qPrintable(name));
        for (const QString &name :
             {QStringLiteral("Combo3(4)"), QStringLiteral("Combo3(5)"), QStringLiteral("Text3(1)"),
              QStringLiteral("Text4(1)"), QStringLiteral("cmdSave")})
            QVERIFY2(enabled(name), qPrintable(name));

        type(QStringLiteral("Text3(1)"), QStringLiteral("400"));
        // One scripted answer, used by the single confirmation question.
        prompts.answers = {answer};
        click(QStringLiteral("cmdSave"));
        QCOMPARE(prompts.shown.size(), 1);
        QCOMPARE(prompts.shown.first().title, QStringLiteral("我的软件"));
        QCOMPARE(prompts.shown.first().text, QStringLiteral("是否修改该数据？"));
        QCOMPARE(prompts.shown.first().buttons, Prompt::Buttons::YesNo);
        // Code 0 is requested whichever answer was given.
        QCOMPARE(processEnd.exitCodes, QList<int>{0});
        const auto rows = readTable(tablePath);
        QCOMPARE(rows.size(), 3);
        // The first row in browse order is still P2.5, the row that was shown when "修改" was
        // clicked.
        QCOMPARE(rows[0].显示屏名称, browseNames[0]);
        QCOMPARE(rows[0].宽度, storedWidth);
        // rows[1] is P4, which threeModules lists first; it must equal the fixture row exactly.
        QCOMPARE(rows[1], threeModules()[0]); // the others untouched
    }

    // While changing, a pick in the name box retargets the save. The typed height goes to P10, not
    // to the first row shown, and P10 keeps its pitch of 10. An emptied text field is stored as an
    // empty string.
    void changeAfterPickingAnotherName() {
        auto window = openOn(threeModules());
        click(QStringLiteral("cmdModify"));
        pick(QStringLiteral("Combo3(5)"), QStringLiteral("室内全彩P10"));
        type(QStringLiteral("Text3(2)"), QStringLiteral("333"));
        type(QStringLiteral("Text3(3)"),
             QStringLiteral("")); // empty texts are stored as they stand
        prompts.answers = {PromptAnswer::Yes};
        click(QStringLiteral("cmdSave"));
        QCOMPARE(processEnd.exitCodes, QList<int>{0});
        const auto changed = rowNamed(tablePath, QStringLiteral("室内全彩P10"));
        QVERIFY(changed);
        QCOMPARE(changed->高度, 333.0);
        QCOMPARE(changed->接口类型, QString());
        QCOMPARE(changed->点间距, 10.0);
        // The first row keeps FixtureModule's 高度 of 160.
        QCOMPARE(rowNamed(tablePath, browseNames[0])->高度, 160.0);
    }

    // Each row gives the mode, the scripted answer, the expected title and message, the rows left
    // and whether the process ends. While adding, delete is refused with a message, and the
    // scripted Yes changes nothing.
    void remove_data() {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<PromptAnswer>("answer");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("rowsLeft");
        QTest::addColumn<bool>("ends");
        QTest::newRow("yes deletes") << false << PromptAnswer::Yes << QStringLiteral("Led软件")
                                     << QStringLiteral("是否删除该数据？") << 2 << true;
        QTest::newRow("no keeps") << false << PromptAnswer::No << QStringLiteral("Led软件")
                                  << QStringLiteral("是否删除该数据？") << 3 << false;
        QTest::newRow("nothing to delete while adding")
            << true << PromptAnswer::Yes << QStringLiteral("Led软件")
            << QStringLiteral("没有要删除的数据！") << 3 << false;
    }
    // Deletes the second row in browse order, P4, optionally after entering adding mode.
    void remove() {
        QFETCH(bool, adding);
        QFETCH(PromptAnswer, answer);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(int, rowsLeft);
        QFETCH(bool, ends);
        auto window = openOn(threeModules());
        click(QStringLiteral("CmdNext"));
        if (adding)
            click(QStringLiteral("cmdAdd"));
        prompts.answers = {answer};
        click(QStringLiteral("cmdDel"));
        QCOMPARE(prompts.shown.size(), 1);
        QCOMPARE(prompts.shown.first().title, title);
        QCOMPARE(prompts.shown.first().text, message);
        QCOMPARE(processEnd.ended(), ends);
        const auto rows = readTable(tablePath);
        QCOMPARE(rows.size(), rowsLeft);
        // P4 is still present exactly when all three rows are left.
        QCOMPARE(bool(rowNamed(tablePath, browseNames[1])), rowsLeft == 3);
        // When the process is not ended, the window keeps its mode: Save is on only while adding.
        if (!ends) // the window stays as it was
            QCOMPARE(enabled(QStringLiteral("cmdSave")), adding);
    }

    // Cancel during an add ends the process with code 0 at once, asks nothing and stores nothing.
    void cancelEndsAtOnce() {
        auto window = openOn(threeModules());
        click(QStringLiteral("cmdAdd"));
        click(QStringLiteral("cmdCancel"));
        QCOMPARE(processEnd.exitCodes, QList<int>{0});
        QVERIFY(prompts.shown.isEmpty());
        QCOMPARE(readTable(tablePath).size(), 3);
    }

    // Counts the named SQL connections to show that each window holds exactly one and gives it up
    // on close. The adding flag set before the close still holds after reopening: "修改" then takes
    // the insert path.
    void addingSurvivesCloseAndReopen() {
        const auto connectionsBefore = QSqlDatabase::connectionNames().size();
        auto window = openOn(threeModules());
        QCOMPARE(QSqlDatabase::connectionNames().size(), connectionsBefore + 1);
        click(QStringLiteral("cmdAdd"));
        window->close(); // the close box: the window unloads with its connection
        // Closing by the close box returned the count to its starting value and recorded no
        // process end.
        QCOMPARE(QSqlDatabase::connectionNames().size(), connectionsBefore);
        QVERIFY(processEnd.exitCodes.isEmpty());

        window = open(tablePath);
        QVERIFY(!enabled(QStringLiteral("Text3(0)"))); // a fresh load: browsing
        click(QStringLiteral("cmdModify"));
        type(QStringLiteral("Text3(1)"), QStringLiteral("999"));
        click(QStringLiteral("cmdSave"));
        // The insert path: the shown row's name exists, so no question and no change.
        QCOMPARE(prompts.shown.size(), 1);
        QCOMPARE(prompts.shown.first().text,
                 browseNames[0] + QStringLiteral(" 已经存在，请设置《代码》数值进行分类"));
        QCOMPARE(processEnd.exitCodes, QList<int>{0});
        QCOMPARE(readTable(tablePath).size(), 3);
        // The row keeps the width of 320 it had before, so the typed 999 was not stored.
        QCOMPARE(rowNamed(tablePath, browseNames[0])->宽度, 320.0);
    }

    // Each row gives the mode, the field, the typed text and the refusal message. Texts with
    // trailing letters are refused whole. "1e309" lies beyond the double range and gets the
    // too-large message. Zero or negative values are refused for sizes, pitch and supply load.
    void refusedSaveKeepsTypedTexts_data() {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("insert, trailing letters")
            << true << QStringLiteral("Text3(1)") << QStringLiteral("12abc")
            << QStringLiteral("「宽度」的内容不是数字，请改正后再保存。");
        QTest::newRow("insert, width beyond any number")
            << true << QStringLiteral("Text3(1)") << QStringLiteral("1e309")
            << QStringLiteral("「宽度」的数字太大，请改正后再保存。");
        QTest::newRow("insert, 代码 text")
            << true << QStringLiteral("Text4(5)") << QStringLiteral("abc")
            << QStringLiteral("「代码」的内容不是数字，请改正后再保存。");
        QTest::newRow("update, letters")
            << false << QStringLiteral("Text4(2)") << QStringLiteral("八百")
            << QStringLiteral("「最大功率」的内容不是数字，请改正后再保存。");
        QTest::newRow("update, emptied")
            << false << QStringLiteral("Text3(0)") << QStringLiteral("")
            << QStringLiteral("「点间距」的内容不是数字，请改正后再保存。");
        // A row no estimate can use: its sizes, pitch and supply load divide every estimate.
        QTest::newRow("insert, width 0")
            << true << QStringLiteral("Text3(1)") << QStringLiteral("0")
            << QStringLiteral("「宽度」必须大于0，请改正后再保存。");
        QTest::newRow("insert, negative height")
            << true << QStringLiteral("Text3(2)") << QStringLiteral("-320")
            << QStringLiteral("「高度」必须大于0，请改正后再保存。");
        QTest::newRow("update, pitch 0")
            << false << QStringLiteral("Text3(0)") << QStringLiteral("0")
            << QStringLiteral("「点间距」必须大于0，请改正后再保存。");
        QTest::newRow("update, negative supply load")
            << false << QStringLiteral("Text3(4)") << QStringLiteral("-12")
            << QStringLiteral("「电源带载」必须大于0，请改正后再保存。");
    }
    // A refused save shows one message, stores nothing, ends nothing and keeps the typed texts.
    // Correcting the field to 5 then lets the same save go through.
    void refusedSaveKeepsTypedTexts() {
        QFETCH(bool, adding);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        auto window = openOn(threeModules());
        const auto before = readTable(tablePath);
        click(adding ? QStringLiteral("cmdAdd") : QStringLiteral("cmdModify"));
        if (adding)
            type(QStringLiteral("Combo3(1)"), QStringLiteral("P7"));
        type(field, typed);
        // If a question came before the refusal, it would take this Yes, and the count of one
        // prompt below would fail.
        prompts.answers = {PromptAnswer::Yes};
        click(QStringLiteral("cmdSave"));

        QCOMPARE(prompts.shown.size(), 1); // no question asked before the refusal
        QCOMPARE(prompts.shown.first().title, QStringLiteral("提示"));
        QCOMPARE(prompts.shown.first().text, message);
        QVERIFY(!processEnd.ended());
        QCOMPARE(readTable(tablePath), before);
        // Nothing typed is lost and the state holds, so the text can be corrected.
        QCOMPARE(text(field), typed);
        QVERIFY(enabled(QStringLiteral("cmdSave")));
        if (adding) {
            QCOMPARE(text(QStringLiteral("Combo3(1)")), QStringLiteral("P7"));
            // Blanks stay blank: their defaults belong to a stored row, never to the fields.
            for (const QString &blank : {QStringLiteral("Text3(5)"), QStringLiteral("Combo3(2)"),
                                         QStringLiteral("Text4(1)")})
                QVERIFY2(text(blank).isEmpty(), qPrintable(blank));
        }

        // After the fix, an add stores a fourth row and a change alters one of the three, so the
        // table differs from before either way.
        type(field, QStringLiteral("5"));
        click(QStringLiteral("cmdSave"));
        QCOMPARE(processEnd.exitCodes, QList<int>{0});
        QCOMPARE(readTable(tablePath).size(), adding ? 4 : 3);
        QVERIFY(readTable(tablePath) != before);
    }

    // Runs the older estimate on one 500 by 500 module with 最大功率 800 and pitch 10. The table is
    // never written. The hidden "参数编辑" button widens and narrows the window.
    void hiddenEstimate() {
        ModuleRecord module = FixtureModule(QStringLiteral("室外"), QStringLiteral("全彩"),
                                            QStringLiteral("P10"), 10);
        module.宽度 = 500;
        module.高度 = 500;
        module.最大功率 = 800;
        auto window = openOn({module});
        find<QComboBox>(QStringLiteral("Combo1"))->setEditText(module.显示屏名称);
        find<QLineEdit>(QStringLiteral("Text1(1)"))->setText(QStringLiteral("5"));
        find<QLineEdit>(QStringLiteral("Text1(2)"))->setText(QStringLiteral("2.5"));
        find<QLineEdit>(QStringLiteral("Text2(15)"))->setText(QStringLiteral("old"));
        find<QPushButton>(QStringLiteral("Command1"))->click();
        // 12.5 is the product of the two entered values, 5 and 2.5; Text2(14) shows the module's
        // pitch of 10.
        QCOMPARE(text(QStringLiteral("Text2(2)")), QStringLiteral("12.5"));
        QCOMPARE(text(QStringLiteral("Text2(14)")), QStringLiteral("10"));
        QCOMPARE(text(QStringLiteral("Combo2")), module.显示屏名称);
        QCOMPARE(text(QStringLiteral("Text2(15)")), QStringLiteral("old")); // until "功率计算"

        // Command3 writes Text2(15), which kept "old" until this click.
        find<QPushButton>(QStringLiteral("Command3"))->click();
        QCOMPARE(text(QStringLiteral("Text2(15)")), QStringLiteral("16.882082033413"));
        QCOMPARE(text(QStringLiteral("Text2(16)")), QStringLiteral("4"));
        // Option2 changes the result of the same calculation.
        find<QRadioButton>(QStringLiteral("Option2"))->click();
        find<QPushButton>(QStringLiteral("Command3"))->click();
        QCOMPARE(text(QStringLiteral("Text2(15)")), QStringLiteral("45.4545454545455"));
        QVERIFY(prompts.shown.isEmpty());
        QCOMPARE(readTable(tablePath), QList<ModuleRecord>{module}); // the table is not touched

        // The hidden "参数编辑" widens the window onto this part, and narrows it again without
        // the parameter frames.
        auto *widen = find<QPushButton>(QStringLiteral("Command2"));
        // Widening gives 13470 − 120 twips and narrowing gives 6825 − 120, and the button text
        // changes each time.
        widen->click();
        QCOMPARE(widen->text(), QStringLiteral("关闭编辑"));
        QCOMPARE(window->width(), twips(13470 - 120));
        SaveShot(window.get(), QStringLiteral("frm_Varnob-estimate-part"));
        widen->click();
        QCOMPARE(widen->text(), QStringLiteral("参数编辑"));
        QCOMPARE(window->width(), twips(6825 - 120));
        QVERIFY(find<QGroupBox>(QStringLiteral("Frame2"))->isHidden());
    }

    // A module with 宽度 0 makes Command1 refuse with one message. No result field is written, and
    // Text2(0) keeps its "old" text.
    void hiddenEstimateRefusedWritesNothing() {
        ModuleRecord module = FixtureModule(QStringLiteral("室外"), QStringLiteral("全彩"),
                                            QStringLiteral("P10"), 10);
        module.宽度 = 0; // a divisor of the grid
        auto window = openOn({module});
        find<QComboBox>(QStringLiteral("Combo1"))->setEditText(module.显示屏名称);
        find<QLineEdit>(QStringLiteral("Text1(1)"))->setText(QStringLiteral("5"));
        find<QLineEdit>(QStringLiteral("Text1(2)"))->setText(QStringLiteral("3"));
        find<QLineEdit>(QStringLiteral("Text2(0)"))->setText(QStringLiteral("old"));
        find<QPushButton>(QStringLiteral("Command1"))->click();
        QCOMPARE(prompts.shown.size(), 1);
        QVERIFY(!prompts.shown.first().text.isEmpty());
        QCOMPARE(text(QStringLiteral("Text2(0)")), QStringLiteral("old"));
        // The listed result fields must stay blank after the refusal.
        for (const int result : {1, 2, 9, 13, 14})
            QVERIFY(text(QStringLiteral("Text2(%1)").arg(result)).isEmpty());
    }

    // The window runs modally, as the gate opens it; stepping aside for the gate must not end
    // its modal run (which would unload it).
    void hiddenGateButtonStepsAside() {
        // The window is hidden first so that exec() shows it and runs it modally, as the gate
        // would.
        auto window = openOn(threeModules());
        window->hide();
        bool hiddenWhileGateOpen = false;
        // Records whether the window was hidden while the opener handled the gate.
        opener.onOpen = [&](WindowId, QWidget *) { hiddenWhileGateOpen = window->isHidden(); };
        bool visibleAfterGate = false;
        // The outer callback runs inside exec's event loop and clicks the hidden gate button. The
        // inner one runs on a later pass, records visibility and accepts. Nothing else in the test
        // accepts the window, so exec returning Accepted means the modal run reached the inner
        // callback.
        QTimer::singleShot(0, window.get(), [&] {
            find<QPushButton>(QStringLiteral("Command4"))->click();
            QTimer::singleShot(0, window.get(), [&] {
                visibleAfterGate = window->isVisible();
                window->accept();
            });
        });
        QCOMPARE(window->exec(), int(QDialog::Accepted));
        QCOMPARE(opener.opened, QList<WindowId>{WindowId::EditorGate});
        QVERIFY(hiddenWhileGateOpen);
        QVERIFY(visibleAfterGate);
    }

    // Timer1 ticks every 500 ms, switching between six stacked pictures. The timer is stopped and
    // its timeout signal emitted by hand, so each step is checked without waiting.
    void animationOrder() {
        auto window = openOn(threeModules());
        QTimer *timer = find<QTimer>(QStringLiteral("Timer1"));
        QCOMPARE(timer->interval(), 500);
        QVERIFY(timer->isActive());
        timer->stop(); // ticks are driven by hand below
        std::array<QLabel *, 6> pictures;
        for (int i = 0; i < 6; ++i) {
            pictures[i] = find<QLabel>(QStringLiteral("Image1(%1)").arg(i));
            QVERIFY(pictures[i]->isHidden());
            // All six pictures share one geometry, so showing one of them is the whole animation
            // step.
            QCOMPARE(pictures[i]->geometry(), twipsRect(248, 8, 2775, 2055));
            QVERIFY(!pictures[i]->pixmap().isNull());
        }
        // Each tick shows exactly one picture. The first tick after load shows picture 1, and the
        // cycle wraps from 5 back to 0.
        for (const int expected : {1, 2, 3, 4, 5, 0, 1}) {
            QMetaObject::invokeMethod(timer, "timeout");
            for (int i = 0; i < 6; ++i)
                QCOMPARE(pictures[i]->isVisible(), i == expected);
        }
        SaveShot(window.get(), QStringLiteral("frm_Varnob-animation"));
    }
};

// Creates the application and runs every private slot in declaration order; each _data slot
// supplies the rows for the test of the same name.
QTEST_MAIN(EditorWindowTest)
#include "tst_frm_Varnob.moc"
