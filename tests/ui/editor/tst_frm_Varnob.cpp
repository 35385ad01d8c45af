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

using namespace Qt::StringLiterals;

namespace {

// Browse order: pitch decides between rows of one type and colour, numerically (10 after 4).
const QStringList browseNames{u"室内全彩P2.5"_s, u"室内全彩P4"_s, u"室内全彩P10"_s};

QList<ModuleRecord> threeModules() {
    return {FixtureModule(u"室内"_s, u"全彩"_s, u"P4"_s, 4),
            FixtureModule(u"室内"_s, u"全彩"_s, u"P10"_s, 10),
            FixtureModule(u"室内"_s, u"全彩"_s, u"P2.5"_s, 2.5)};
}

QList<ModuleRecord> readTable(const QString &path) {
    ModuleStore store(path);
    QList<ModuleRecord> rows;
    const auto listed = store.openStore() ? store.listRows(RowOrder::EditorOrder)
                                          : Result<RowCursor>(NoticeText(u"未打开"_s));
    if (!listed) {
        qWarning() << listed.notice().text;
        return rows;
    }
    for (RowCursor cursor = *listed; !cursor.atEnd(); cursor.moveNext()) {
        const auto row = cursor.current();
        if (!row) {
            qWarning() << row.notice().text;
            return rows;
        }
        rows.append(*row);
    }
    return rows;
}

std::optional<ModuleRecord> rowNamed(const QString &path, const QString &name) {
    for (const auto &row : readTable(path))
        if (row.显示屏名称 == name)
            return row;
    return std::nullopt;
}

} // namespace

class TestEditorWindow : public QObject, public WindowDriver {
    Q_OBJECT

    QTemporaryDir dir;
    QString tablePath;
    RecordingPrompts prompts;
    RecordingProcessEnd processEnd;
    RecordingOpener opener;
    std::unique_ptr<AppSettings> settings;
    // One per test, as one process has one: "添加" sets it for every later opening.
    AddingFlag adding;

    std::unique_ptr<frm_Varnob> open(const QString &path) {
        const UiContext context{prompts, processEnd, opener, *settings, path};
        auto window = std::make_unique<frm_Varnob>(context, adding);
        setWindow(window.get());
        window->show();
        return window;
    }
    std::unique_ptr<frm_Varnob> openOn(const QList<ModuleRecord> &rows) {
        tablePath = CreateFixtureTable(dir.path(), rows);
        if (tablePath.isEmpty())
            qFatal("no fixture table");
        return open(tablePath);
    }

    QStringList items(const QString &name) {
        auto *box = find<QComboBox>(name);
        QStringList list;
        for (int i = 0; i < box->count(); ++i)
            list.append(box->itemText(i));
        return list;
    }
    bool enabled(const QString &name) { return find<QWidget>(name)->isEnabled(); }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        InstallSongSubstitution();
        settings = std::make_unique<AppSettings>(dir.filePath(u"ledestimate.ini"_s));
    }
    void init() {
        FailOnWindowWarnings();
        adding = AddingFlag{};
        prompts = RecordingPrompts{};
        processEnd.exitCodes.clear();
        opener.opened.clear();
        opener.onOpen = nullptr;
    }

    void loadShowsTheFirstRowForBrowsing() {
        auto window = openOn(threeModules());
        QCOMPARE(window->windowTitle(), u"显示屏参数表-"_s + settings->makerSignature());
        QCOMPARE(window->size(), QSize(twips(6750), twips(7170)));

        QCOMPARE(text(u"Combo3(5)"_s), u"室内全彩P2.5"_s);
        QCOMPARE(text(u"Combo1"_s), u"室内全彩P2.5"_s);
        QCOMPARE(text(u"Combo3(1)"_s), u"P2.5"_s);
        QCOMPARE(text(u"Combo3(2)"_s), u"室内"_s);
        QCOMPARE(text(u"Combo3(4)"_s), u"5V40A"_s);
        QCOMPARE(text(u"Text3(0)"_s), u"2.5"_s);
        QCOMPARE(text(u"Text3(3)"_s), u"HUB75"_s);
        QCOMPARE(text(u"Text4(4)"_s), u"30"_s);
        QCOMPARE(text(u"Text4(5)"_s), u"0"_s);

        // Browsing: the parameter fields are read-only until "添加" or "修改".
        for (const QString &name : {u"Text3(0)"_s, u"Text3(10)"_s, u"Text4(5)"_s, u"Combo3(1)"_s,
                                    u"Combo3(4)"_s, u"cmdSave"_s, u"Combo2"_s, u"Text2(13)"_s})
            QVERIFY2(!enabled(name), qPrintable(name));
        for (const QString &name : {u"Combo3(5)"_s, u"cmdAdd"_s, u"cmdModify"_s, u"cmdDel"_s,
                                    u"Text2(0)"_s, u"Text2(14)"_s})
            QVERIFY2(enabled(name), qPrintable(name));

        QCOMPARE(items(u"Combo3(5)"_s), browseNames);
        QCOMPARE(items(u"Combo1"_s), browseNames);
        QCOMPARE(items(u"Combo3(2)"_s), (QStringList{u"室内"_s, u"室外"_s, u"半室外"_s}));
        QCOMPARE(items(u"Combo3(3)"_s), (QStringList{u"全彩"_s, u"双基色"_s, u"单色"_s}));
        QCOMPARE(items(u"Combo3(4)"_s),
                 (QStringList{u"5V60A"_s, u"5V40A"_s, u"5V30A"_s, u"5V20A"_s}));
        const QStringList designations = items(u"Combo3(1)"_s);
        QCOMPARE(designations.size(), 21);
        QCOMPARE(designations.at(5), u"------"_s);
        QCOMPARE(designations.at(17), u"------"_s);
        QCOMPARE(designations.last(), u"Φ5"_s);

        QCOMPARE(find<QGroupBox>(u"Frame2"_s)->geometry(), twipsRect(120, 240, 6495, 5535));
        QCOMPARE(find<QWidget>(u"Combo3(5)"_s)->geometry(), twipsRect(1320, 4680, 2895, 360));
        QCOMPARE(find<QWidget>(u"Text4(1)"_s)->geometry(), twipsRect(4680, 360, 735, 360));
        QCOMPARE(find<QWidget>(u"cmdDel"_s)->geometry(), twipsRect(4005, 6705, 960, 360));
        int unitLabels = 0;
        for (const auto *label : find<QGroupBox>(u"Frame2"_s)->findChildren<QLabel *>()) {
            if (QStringList{u"mm"_s, u"千瓦"_s, u"米"_s, u"分之一"_s}.contains(label->text())) {
                QCOMPARE(label->palette().color(QPalette::WindowText), QColor(128, 64, 64));
                ++unitLabels;
            }
        }
        QCOMPARE(unitLabels, 9);
        // The older estimate lies beyond the right edge.
        QVERIFY(find<QGroupBox>(u"Frame4"_s)->x() >= window->width());
        QVERIFY(find<QPushButton>(u"Command2"_s)->isHidden());
        QVERIFY(find<QPushButton>(u"Command4"_s)->isHidden());
        QVERIFY(find<QRadioButton>(u"Option1"_s)->isChecked());
        SaveShot(window.get(), u"frm_Varnob-browsing"_s);

        // Escape is no way out of the window: it neither unloads it nor ends anything.
        QTest::keyClick(find<QComboBox>(u"Combo3(5)"_s)->lineEdit(), Qt::Key_Escape);
        QVERIFY(window->isVisible());
        QVERIFY(!processEnd.ended());
    }

    void loadFailureEndsTheProcess() {
        auto window = open(dir.filePath(u"missing/Varno.dat"_s));
        QCOMPARE(prompts.shown.size(), 1);
        QCOMPARE(prompts.shown.first().title, settings->messageTitle());
        QVERIFY(!prompts.shown.first().text.isEmpty());
        QCOMPARE(processEnd.exitCodes, QList<int>{1});
        // Should the end not come at once, the window without a table stays harmless.
        for (const QString &button :
             {u"CmdNext"_s, u"CmdLast"_s, u"cmdDel"_s, u"cmdAdd"_s, u"cmdSave"_s})
            click(button);
        QCOMPARE(prompts.shown.size(), 1);
    }

    void navigation_data() {
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("shown");
        QTest::newRow("next") << QStringList{u"CmdNext"_s} << browseNames[1];
        QTest::newRow("next up to the end")
            << QStringList{u"CmdNext"_s, u"CmdNext"_s} << browseNames[2];
        QTest::newRow("next past the end keeps the last")
            << QStringList{u"CmdNext"_s, u"CmdNext"_s, u"CmdNext"_s, u"CmdNext"_s}
            << browseNames[2];
        QTest::newRow("back from past the end")
            << QStringList{u"CmdNext"_s, u"CmdNext"_s, u"CmdNext"_s, u"CmdPrevious"_s}
            << browseNames[1];
        QTest::newRow("previous on the first keeps the first")
            << QStringList{u"CmdPrevious"_s, u"CmdPrevious"_s} << browseNames[0];
        QTest::newRow("forward from before the start")
            << QStringList{u"CmdPrevious"_s, u"CmdNext"_s} << browseNames[1];
        QTest::newRow("last") << QStringList{u"CmdLast"_s} << browseNames[2];
        QTest::newRow("last then next")
            << QStringList{u"CmdLast"_s, u"CmdNext"_s} << browseNames[2];
        QTest::newRow("last then first")
            << QStringList{u"CmdLast"_s, u"CmdFirst"_s} << browseNames[0];
        QTest::newRow("last then previous")
            << QStringList{u"CmdLast"_s, u"CmdPrevious"_s} << browseNames[1];
    }
    void navigation() {
        QFETCH(QStringList, buttons);
        QFETCH(QString, shown);
        auto window = openOn(threeModules());
        for (const auto &button : buttons)
            click(button);
        QCOMPARE(text(u"Combo3(5)"_s), shown);
        QCOMPARE(text(u"Combo1"_s), shown);
        QCOMPARE(text(u"Combo3(1)"_s), shown.mid(4));
        QVERIFY(!enabled(u"Text3(0)"_s)); // browsing stays browsing
        QVERIFY(prompts.shown.isEmpty());
    }

    void pickByNameLeavesTheBrowseCursor() {
        auto window = openOn(threeModules());
        pick(u"Combo3(5)"_s, u"室内全彩P10"_s);
        QCOMPARE(text(u"Combo3(5)"_s), u"室内全彩P10"_s);
        QCOMPARE(text(u"Text3(0)"_s), u"10"_s);
        QCOMPARE(text(u"Combo3(1)"_s), u"P10"_s);
        QCOMPARE(text(u"Combo1"_s), u"室内全彩P2.5"_s); // not touched
        // The cursor still stands on the first row.
        click(u"CmdNext"_s);
        QCOMPARE(text(u"Combo3(5)"_s), browseNames[1]);

        // Typing a name is no pick; the fields keep the shown row.
        type(u"Combo3(5)"_s, u"室内全彩P2.5"_s);
        QTest::keyClick(find<QComboBox>(u"Combo3(5)"_s)->lineEdit(), Qt::Key_Return);
        QCOMPARE(text(u"Combo3(5)"_s), u"室内全彩P2.5"_s);
        QCOMPARE(text(u"Text3(0)"_s), u"4"_s);

        // A pick in the estimate picker shows the module and names it in Combo3(5) too.
        pick(u"Combo1"_s, u"室内全彩P2.5"_s);
        QCOMPARE(text(u"Combo3(5)"_s), u"室内全彩P2.5"_s);
        QCOMPARE(text(u"Text3(0)"_s), u"2.5"_s);
        click(u"CmdNext"_s);
        QCOMPARE(text(u"Combo3(5)"_s), browseNames[2]);
    }

    void emptyTableStart() {
        auto window = openOn({});
        QVERIFY(text(u"Combo3(5)"_s).isEmpty());
        QVERIFY(text(u"Combo3(1)"_s).isEmpty()); // pick lists change no text
        QVERIFY(text(u"Text3(0)"_s).isEmpty());
        QVERIFY(enabled(u"Text3(0)"_s));
        QVERIFY(enabled(u"Combo3(1)"_s));
        QVERIFY(!enabled(u"cmdSave"_s));
        QVERIFY(items(u"Combo3(5)"_s).isEmpty());
        for (const QString &button : {u"CmdFirst"_s, u"CmdPrevious"_s, u"CmdNext"_s, u"CmdLast"_s})
            click(button);
        QVERIFY(text(u"Text3(0)"_s).isEmpty());

        click(u"cmdModify"_s);
        click(u"cmdSave"_s);
        QCOMPARE(prompts.shown.size(), 1);
        QCOMPARE(prompts.shown.first().title, u"我的软件"_s);
        QCOMPARE(prompts.shown.first().text, u"没有要修改的数据！"_s);
        QCOMPARE(processEnd.exitCodes, QList<int>{0});
        QVERIFY(readTable(tablePath).isEmpty());

        // The next start: adding stores the first row.
        processEnd.exitCodes.clear();
        window = open(tablePath);
        click(u"cmdAdd"_s);
        type(u"Combo3(2)"_s, u"室外"_s);
        type(u"Combo3(3)"_s, u"单色"_s);
        type(u"Combo3(1)"_s, u"P16"_s);
        type(u"Text3(0)"_s, u"16"_s);
        click(u"cmdSave"_s);
        QCOMPARE(processEnd.exitCodes, QList<int>{0});
        const auto rows = readTable(tablePath);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().显示屏名称, u"室外单色P16"_s);
        QCOMPARE(rows.first().点间距, 16.0);
    }

    void addWithEveryFieldEmpty() {
        auto window = openOn(threeModules());
        click(u"cmdAdd"_s);
        // Adding: everything cleared, the name box off, the edit buttons swapped.
        QVERIFY(text(u"Combo3(5)"_s).isEmpty());
        QVERIFY(!enabled(u"Combo3(5)"_s));
        QVERIFY(text(u"Combo3(1)"_s).isEmpty());
        QVERIFY(text(u"Text4(5)"_s).isEmpty());
        QVERIFY(text(u"Text3(8)"_s).isEmpty());
        QVERIFY(enabled(u"Text4(5)"_s));
        QVERIFY(enabled(u"cmdSave"_s));
        QVERIFY(!enabled(u"cmdAdd"_s));
        QVERIFY(!enabled(u"cmdModify"_s));
        QCOMPARE(window->focusWidget(), find<QComboBox>(u"Combo3(1)"_s));
        SaveShot(window.get(), u"frm_Varnob-adding"_s);
        // Enter in a field presses no button of the window.
        QTest::keyClick(find<QLineEdit>(u"Text3(0)"_s), Qt::Key_Return);
        QVERIFY(text(u"Combo3(1)"_s).isEmpty());

        click(u"cmdSave"_s);
        QVERIFY(prompts.shown.isEmpty());
        QCOMPARE(processEnd.exitCodes, QList<int>{0});
        QCOMPARE(readTable(tablePath).size(), 4);
        const auto added = rowNamed(tablePath, u"111"_s);
        QVERIFY(added);
        for (const QString &column : ModuleColumnNames()) {
            if (column == u"显示屏名称")
                continue;
            QCOMPARE(ColumnText(*added, column), column == u"代码" ? u"0"_s : u"1"_s);
        }
    }

    void addDuplicateThenWithCode() {
        auto window = openOn(threeModules());
        const auto before = readTable(tablePath);
        click(u"cmdAdd"_s);
        type(u"Combo3(1)"_s, u"P4"_s);
        type(u"Combo3(2)"_s, u"室内"_s);
        type(u"Combo3(3)"_s, u"全彩"_s);
        type(u"Text3(0)"_s, u"4"_s);
        click(u"cmdSave"_s);
        QCOMPARE(prompts.shown.size(), 1);
        QCOMPARE(prompts.shown.first().title, u"提示"_s);
        QCOMPARE(prompts.shown.first().text, u"室内全彩P4 已经存在，请设置《代码》数值进行分类"_s);
        QCOMPARE(processEnd.exitCodes, QList<int>{0});
        QCOMPARE(readTable(tablePath), before);

        // After the restart, the same module with 代码 2 is a new row.
        processEnd.exitCodes.clear();
        prompts.shown.clear();
        window = open(tablePath);
        click(u"cmdAdd"_s);
        type(u"Combo3(1)"_s, u"P4"_s);
        type(u"Combo3(2)"_s, u"室内"_s);
        type(u"Combo3(3)"_s, u"全彩"_s);
        type(u"Text3(0)"_s, u"4"_s);
        type(u"Text4(5)"_s, u"2"_s);
        click(u"cmdSave"_s);
        QVERIFY(prompts.shown.isEmpty());
        QCOMPARE(processEnd.exitCodes, QList<int>{0});
        const auto added = rowNamed(tablePath, u"室内全彩P4-2"_s);
        QVERIFY(added);
        QCOMPARE(added->代码, 2.0);
        QCOMPARE(added->宽度, 1.0);
        QCOMPARE(readTable(tablePath).size(), before.size() + 1);
    }

    void change_data() {
        QTest::addColumn<PromptAnswer>("answer");
        QTest::addColumn<double>("storedWidth");
        QTest::newRow("yes stores") << PromptAnswer::Yes << 400.0;
        QTest::newRow("no keeps the row") << PromptAnswer::No << 320.0;
    }
    void change() {
        QFETCH(PromptAnswer, answer);
        QFETCH(double, storedWidth);
        auto window = openOn(threeModules());
        click(u"cmdModify"_s);
        // Changing: the parts of the name are locked, the name box stays open.
        for (const QString &name : {u"Text4(5)"_s, u"Combo3(1)"_s, u"Combo3(2)"_s, u"Combo3(3)"_s,
                                    u"cmdAdd"_s, u"cmdModify"_s})
            QVERIFY2(!enabled(name), qPrintable(name));
        for (const QString &name :
             {u"Combo3(4)"_s, u"Combo3(5)"_s, u"Text3(1)"_s, u"Text4(1)"_s, u"cmdSave"_s})
            QVERIFY2(enabled(name), qPrintable(name));

        type(u"Text3(1)"_s, u"400"_s);
        prompts.answers = {answer};
        click(u"cmdSave"_s);
        QCOMPARE(prompts.shown.size(), 1);
        QCOMPARE(prompts.shown.first().title, u"我的软件"_s);
        QCOMPARE(prompts.shown.first().text, u"是否修改该数据？"_s);
        QCOMPARE(prompts.shown.first().buttons, Prompt::Buttons::YesNo);
        QCOMPARE(processEnd.exitCodes, QList<int>{0});
        const auto rows = readTable(tablePath);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].显示屏名称, browseNames[0]);
        QCOMPARE(rows[0].宽度, storedWidth);
        QCOMPARE(rows[1], threeModules()[0]); // the others untouched
    }

    void changeAfterPickingAnotherName() {
        auto window = openOn(threeModules());
        click(u"cmdModify"_s);
        pick(u"Combo3(5)"_s, u"室内全彩P10"_s);
        type(u"Text3(2)"_s, u"333"_s);
        type(u"Text3(3)"_s, u""_s); // empty texts are stored as they stand
        prompts.answers = {PromptAnswer::Yes};
        click(u"cmdSave"_s);
        QCOMPARE(processEnd.exitCodes, QList<int>{0});
        const auto changed = rowNamed(tablePath, u"室内全彩P10"_s);
        QVERIFY(changed);
        QCOMPARE(changed->高度, 333.0);
        QCOMPARE(changed->接口类型, QString());
        QCOMPARE(changed->点间距, 10.0);
        QCOMPARE(rowNamed(tablePath, browseNames[0])->高度, 160.0);
    }

    void remove_data() {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<PromptAnswer>("answer");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("rowsLeft");
        QTest::addColumn<bool>("ends");
        QTest::newRow("yes deletes")
            << false << PromptAnswer::Yes << u"Led软件"_s << u"是否删除该数据？"_s << 2 << true;
        QTest::newRow("no keeps") << false << PromptAnswer::No << u"Led软件"_s
                                  << u"是否删除该数据？"_s << 3 << false;
        QTest::newRow("nothing to delete while adding")
            << true << PromptAnswer::Yes << u"Led软件"_s << u"没有要删除的数据！"_s << 3 << false;
    }
    void remove() {
        QFETCH(bool, adding);
        QFETCH(PromptAnswer, answer);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(int, rowsLeft);
        QFETCH(bool, ends);
        auto window = openOn(threeModules());
        click(u"CmdNext"_s);
        if (adding)
            click(u"cmdAdd"_s);
        prompts.answers = {answer};
        click(u"cmdDel"_s);
        QCOMPARE(prompts.shown.size(), 1);
        QCOMPARE(prompts.shown.first().title, title);
        QCOMPARE(prompts.shown.first().text, message);
        QCOMPARE(processEnd.ended(), ends);
        const auto rows = readTable(tablePath);
        QCOMPARE(rows.size(), rowsLeft);
        QCOMPARE(bool(rowNamed(tablePath, browseNames[1])), rowsLeft == 3);
        if (!ends) // the window stays as it was
            QCOMPARE(enabled(u"cmdSave"_s), adding);
    }

    void cancelEndsAtOnce() {
        auto window = openOn(threeModules());
        click(u"cmdAdd"_s);
        click(u"cmdCancel"_s);
        QCOMPARE(processEnd.exitCodes, QList<int>{0});
        QVERIFY(prompts.shown.isEmpty());
        QCOMPARE(readTable(tablePath).size(), 3);
    }

    void addingSurvivesCloseAndReopen() {
        const auto connectionsBefore = QSqlDatabase::connectionNames().size();
        auto window = openOn(threeModules());
        QCOMPARE(QSqlDatabase::connectionNames().size(), connectionsBefore + 1);
        click(u"cmdAdd"_s);
        window->close(); // the close box: the window unloads with its connection
        QCOMPARE(QSqlDatabase::connectionNames().size(), connectionsBefore);
        QVERIFY(processEnd.exitCodes.isEmpty());

        window = open(tablePath);
        QVERIFY(!enabled(u"Text3(0)"_s)); // a fresh load: browsing
        click(u"cmdModify"_s);
        type(u"Text3(1)"_s, u"999"_s);
        click(u"cmdSave"_s);
        // The insert path: the shown row's name exists, so no question and no change.
        QCOMPARE(prompts.shown.size(), 1);
        QCOMPARE(prompts.shown.first().text,
                 browseNames[0] + u" 已经存在，请设置《代码》数值进行分类"_s);
        QCOMPARE(processEnd.exitCodes, QList<int>{0});
        QCOMPARE(readTable(tablePath).size(), 3);
        QCOMPARE(rowNamed(tablePath, browseNames[0])->宽度, 320.0);
    }

    void refusedSaveKeepsTypedTexts_data() {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("insert, trailing letters")
            << true << u"Text3(1)"_s << u"12abc"_s << u"「宽度」的内容不是数字，请改正后再保存。"_s;
        QTest::newRow("insert, 代码 text")
            << true << u"Text4(5)"_s << u"abc"_s << u"「代码」的内容不是数字，请改正后再保存。"_s;
        QTest::newRow("update, letters") << false << u"Text4(2)"_s << u"八百"_s
                                         << u"「最大功率」的内容不是数字，请改正后再保存。"_s;
        QTest::newRow("update, emptied")
            << false << u"Text3(0)"_s << u""_s << u"「点间距」的内容不是数字，请改正后再保存。"_s;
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
    void refusedSaveKeepsTypedTexts() {
        QFETCH(bool, adding);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        auto window = openOn(threeModules());
        const auto before = readTable(tablePath);
        click(adding ? u"cmdAdd"_s : u"cmdModify"_s);
        if (adding)
            type(u"Combo3(1)"_s, u"P7"_s);
        type(field, typed);
        prompts.answers = {PromptAnswer::Yes};
        click(u"cmdSave"_s);

        QCOMPARE(prompts.shown.size(), 1); // no question asked before the refusal
        QCOMPARE(prompts.shown.first().title, u"提示"_s);
        QCOMPARE(prompts.shown.first().text, message);
        QVERIFY(!processEnd.ended());
        QCOMPARE(readTable(tablePath), before);
        // Nothing typed is lost and the state holds, so the text can be corrected.
        QCOMPARE(text(field), typed);
        QVERIFY(enabled(u"cmdSave"_s));
        if (adding) {
            QCOMPARE(text(u"Combo3(1)"_s), u"P7"_s);
            // Blanks stay blank: their defaults belong to a stored row, never to the fields.
            for (const QString &blank : {QStringLiteral("Text3(5)"), QStringLiteral("Combo3(2)"),
                                         QStringLiteral("Text4(1)")})
                QVERIFY2(text(blank).isEmpty(), qPrintable(blank));
        }

        type(field, u"5"_s);
        click(u"cmdSave"_s);
        QCOMPARE(processEnd.exitCodes, QList<int>{0});
        QCOMPARE(readTable(tablePath).size(), adding ? 4 : 3);
        QVERIFY(readTable(tablePath) != before);
    }

    void hiddenEstimate() {
        ModuleRecord module = FixtureModule(u"室外"_s, u"全彩"_s, u"P10"_s, 10);
        module.宽度 = 500;
        module.高度 = 500;
        module.最大功率 = 800;
        auto window = openOn({module});
        find<QComboBox>(u"Combo1"_s)->setEditText(module.显示屏名称);
        find<QLineEdit>(u"Text1(1)"_s)->setText(u"5"_s);
        find<QLineEdit>(u"Text1(2)"_s)->setText(u"2.5"_s);
        find<QLineEdit>(u"Text2(15)"_s)->setText(u"old"_s);
        find<QPushButton>(u"Command1"_s)->click();
        QCOMPARE(text(u"Text2(2)"_s), u"12.5"_s);
        QCOMPARE(text(u"Text2(14)"_s), u"10"_s);
        QCOMPARE(text(u"Combo2"_s), module.显示屏名称);
        QCOMPARE(text(u"Text2(15)"_s), u"old"_s); // until "功率计算"

        find<QPushButton>(u"Command3"_s)->click();
        QCOMPARE(text(u"Text2(15)"_s), u"16.882082033413"_s);
        QCOMPARE(text(u"Text2(16)"_s), u"4"_s);
        find<QRadioButton>(u"Option2"_s)->click();
        find<QPushButton>(u"Command3"_s)->click();
        QCOMPARE(text(u"Text2(15)"_s), u"45.4545454545455"_s);
        QVERIFY(prompts.shown.isEmpty());
        QCOMPARE(readTable(tablePath), QList<ModuleRecord>{module}); // the table is not touched

        // The hidden "参数编辑" widens the window onto this part, and narrows it again without
        // the parameter frames.
        auto *widen = find<QPushButton>(u"Command2"_s);
        widen->click();
        QCOMPARE(widen->text(), u"关闭编辑"_s);
        QCOMPARE(window->width(), twips(13470 - 120));
        SaveShot(window.get(), u"frm_Varnob-estimate-part"_s);
        widen->click();
        QCOMPARE(widen->text(), u"参数编辑"_s);
        QCOMPARE(window->width(), twips(6825 - 120));
        QVERIFY(find<QGroupBox>(u"Frame2"_s)->isHidden());
    }

    void hiddenEstimateRefusedWritesNothing() {
        ModuleRecord module = FixtureModule(u"室外"_s, u"全彩"_s, u"P10"_s, 10);
        module.宽度 = 0; // a divisor of the grid
        auto window = openOn({module});
        find<QComboBox>(u"Combo1"_s)->setEditText(module.显示屏名称);
        find<QLineEdit>(u"Text1(1)"_s)->setText(u"5"_s);
        find<QLineEdit>(u"Text1(2)"_s)->setText(u"3"_s);
        find<QLineEdit>(u"Text2(0)"_s)->setText(u"old"_s);
        find<QPushButton>(u"Command1"_s)->click();
        QCOMPARE(prompts.shown.size(), 1);
        QVERIFY(!prompts.shown.first().text.isEmpty());
        QCOMPARE(text(u"Text2(0)"_s), u"old"_s);
        for (const int result : {1, 2, 9, 13, 14})
            QVERIFY(text(QStringLiteral("Text2(%1)").arg(result)).isEmpty());
    }

    // The window runs modally, as the gate opens it; stepping aside for the gate must not end
    // its modal run (which would unload it).
    void hiddenGateButtonStepsAside() {
        auto window = openOn(threeModules());
        window->hide();
        bool hiddenWhileGateOpen = false;
        opener.onOpen = [&](WindowId, QWidget *) { hiddenWhileGateOpen = window->isHidden(); };
        bool visibleAfterGate = false;
        QTimer::singleShot(0, window.get(), [&] {
            find<QPushButton>(u"Command4"_s)->click();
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

    void animationOrder() {
        auto window = openOn(threeModules());
        QTimer *timer = find<QTimer>(u"Timer1"_s);
        QCOMPARE(timer->interval(), 500);
        QVERIFY(timer->isActive());
        timer->stop(); // ticks are driven by hand below
        std::array<QLabel *, 6> pictures;
        for (int i = 0; i < 6; ++i) {
            pictures[i] = find<QLabel>(QStringLiteral("Image1(%1)").arg(i));
            QVERIFY(pictures[i]->isHidden());
            QCOMPARE(pictures[i]->geometry(), twipsRect(248, 8, 2775, 2055));
            QVERIFY(!pictures[i]->pixmap().isNull());
        }
        for (const int expected : {1, 2, 3, 4, 5, 0, 1}) {
            QMetaObject::invokeMethod(timer, "timeout");
            for (int i = 0; i < 6; ++i)
                QCOMPARE(pictures[i]->isVisible(), i == expected);
        }
        SaveShot(window.get(), u"frm_Varnob-animation"_s);
    }
};

QTEST_MAIN(TestEditorWindow)
#include "tst_frm_Varnob.moc"
