// The access layer over the module table, on temporary tables only.
#include "FixtureTable.h"
#include "ModuleStore.h"
#include "ParseNumber.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <map>

namespace {

QStringList namesOf(RowCursor cursor) {
    QStringList names;
    for (cursor.moveFirst(); !cursor.atEnd(); cursor.moveNext())
        names << cursor.current().显示屏名称;
    return names;
}

ModuleRecord module(const char *type, const char *colour, const char *designation, double pitch,
                    double code = 0) {
    return FixtureModule(QString::fromUtf8(type), QString::fromUtf8(colour),
                         QString::fromUtf8(designation), pitch, code);
}

// Every row with every value, read with plain SQL beside the store, to show a refused change
// left the table as it was.
QStringList tableDump(const QString &path) {
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "dump");
        db.setDatabaseName(path);
        if (!db.open())
            return {QStringLiteral("cannot open")};
        QSqlQuery query(QStringLiteral("select rowid, * from 单元模组参数表 order by rowid"), db);
        while (query.next()) {
            QStringList values;
            for (int i = 0; i < 18; ++i)
                values << query.value(i).toString();
            rows << values.join(u'|');
        }
    }
    QSqlDatabase::removeDatabase("dump");
    return rows;
}

// Runs one plain SQL statement on the file, outside the store.
void execRaw(const QString &path, const QString &sql) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "raw");
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY2(query.exec(sql), qPrintable(sql));
    }
    QSqlDatabase::removeDatabase("raw");
}

} // namespace

class ModuleStoreTest : public QObject {
    Q_OBJECT

private slots:
    void init();

    void cursorMovesAndStopsAtBothEnds();
    void emptyCursorHasBothFlags();
    void cursorKeepsItsRowSet();
    void listsInBothOrders_data();
    void listsInBothOrders();
    void findsNamesIgnoringLatinCaseOnly_data();
    void findsNamesIgnoringLatinCaseOnly();
    void duplicateNamesReachFirstRowOnly();
    void storesAndReadsBackEveryValue();
    void readsMissingAndNonNumericValuesAsNoValue();
    void refusesRecordWithoutNumber_data();
    void refusesRecordWithoutNumber();
    void refusesChangeWithoutCurrentRow();
    void twoStoresWriteWhileTheOtherHasCursor();
    void openFails_data();
    void openFails();
    void seedTableOpensWithConsistentRows();

private:
    std::unique_ptr<QTemporaryDir> dir_;
};

void ModuleStoreTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void ModuleStoreTest::cursorMovesAndStopsAtBothEnds() {
    const QString path = CreateFixtureTable(dir_->path(), {module("室内", "全彩", "P2", 2),
                                                           module("室内", "全彩", "P3", 3),
                                                           module("室内", "全彩", "P4", 4)});
    QVERIFY(!path.isEmpty());
    ModuleStore store(path);
    QString error;
    QVERIFY2(store.openStore(&error), qPrintable(error));

    RowCursor cursor = store.listRows(RowOrder::EstimateOrder, &error);
    QCOMPARE(cursor.count(), 3);
    QVERIFY(!cursor.atStart() && !cursor.atEnd()); // a new cursor stands on its first row
    QCOMPARE(cursor.current().规格, QStringLiteral("P2"));

    cursor.movePrevious();
    QVERIFY(cursor.atStart() && !cursor.atEnd());
    QCOMPARE(cursor.current(), ModuleRecord{});
    QVERIFY(!cursor.currentRowId());
    cursor.movePrevious(); // stays before the first row
    QVERIFY(cursor.atStart());
    cursor.moveNext();
    QCOMPARE(cursor.current().规格, QStringLiteral("P2"));

    cursor.moveLast();
    QCOMPARE(cursor.current().规格, QStringLiteral("P4"));
    cursor.moveNext();
    QVERIFY(cursor.atEnd() && !cursor.atStart());
    cursor.moveNext();
    QVERIFY(cursor.atEnd());
    cursor.movePrevious(); // back onto the last row, as the editor does
    QCOMPARE(cursor.current().规格, QStringLiteral("P4"));
    cursor.moveFirst();
    QCOMPARE(cursor.current().规格, QStringLiteral("P2"));
    QCOMPARE(cursor.count(), 3);
}

void ModuleStoreTest::emptyCursorHasBothFlags() {
    const QString path = CreateFixtureTable(dir_->path(), {});
    ModuleStore store(path);
    QString error;
    QVERIFY2(store.openStore(&error), qPrintable(error));

    for (auto order : {RowOrder::EstimateOrder, RowOrder::EditorOrder}) {
        RowCursor cursor = store.listRows(order, &error);
        QCOMPARE(cursor.count(), 0);
        QVERIFY(cursor.atStart() && cursor.atEnd());
        cursor.moveFirst();
        QVERIFY(cursor.atStart() && cursor.atEnd());
        cursor.moveLast();
        QVERIFY(cursor.atStart() && cursor.atEnd());
        cursor.moveNext();
        cursor.movePrevious();
        QVERIFY(cursor.atStart() && cursor.atEnd());
        QCOMPARE(cursor.current(), ModuleRecord{});
    }
    const RowCursor none = store.findByName(QStringLiteral("室内全彩P4"));
    QCOMPARE(none.count(), 0);
    QVERIFY(none.atStart() && none.atEnd());
    QVERIFY(RowCursor().atStart() && RowCursor().atEnd());
}

void ModuleStoreTest::cursorKeepsItsRowSet() {
    const QString path = CreateFixtureTable(dir_->path(), {module("室内", "全彩", "P2", 2),
                                                           module("室内", "全彩", "P3", 3),
                                                           module("室内", "全彩", "P4", 4)});
    ModuleStore store(path);
    QString error;
    QVERIFY2(store.openStore(&error), qPrintable(error));
    RowCursor browse = store.listRows(RowOrder::EditorOrder);

    QVERIFY2(store.insertRow(module("室内", "全彩", "P1.5", 1.5), &error), qPrintable(error));
    RowCursor other = store.findByName(QStringLiteral("室内全彩P3"));
    QVERIFY2(store.deleteRow(other, &error), qPrintable(error));

    QCOMPARE(browse.count(), 3);
    QCOMPARE(browse.current().显示屏名称, QStringLiteral("室内全彩P2"));
    browse.moveNext();
    QCOMPARE(browse.current(), ModuleRecord{}); // deleted meanwhile: an empty record
    browse.moveNext();
    QCOMPARE(browse.current().显示屏名称, QStringLiteral("室内全彩P4"));
    browse.moveNext();
    QVERIFY(browse.atEnd()); // the added row is not seen

    QCOMPARE(namesOf(store.listRows(RowOrder::EditorOrder)),
             (QStringList{"室内全彩P1.5", "室内全彩P2", "室内全彩P4"}));
}

void ModuleStoreTest::listsInBothOrders_data() {
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("expected");

    // Binary text order puts 半 (U+534A) before 室 (U+5BA4), and 内 before 外; the pitch
    // compares as a number; 规格 then decides in the editor, the name in the estimate window.
    QTest::newRow("estimate") << int(RowOrder::EstimateOrder)
                              << QStringList{"半室外单色P10", "室内全彩P2.5", "室内全彩P4",
                                             "室内全彩P3-1",  "室内全彩P3-5", "室内全彩P10",
                                             "室外全彩P16"};
    QTest::newRow("editor") << int(RowOrder::EditorOrder)
                            << QStringList{"半室外单色P10", "室内全彩P2.5", "室内全彩P4",
                                           "室内全彩P3-5",  "室内全彩P3-1", "室内全彩P10",
                                           "室外全彩P16"};
}

void ModuleStoreTest::listsInBothOrders() {
    QFETCH(int, order);
    QFETCH(QStringList, expected);

    // 室内全彩P4 has a pitch of 2.5 but its own 规格, to show that the pitch decides first.
    ModuleRecord oddPitch = module("室内", "全彩", "P4", 2.6);
    ModuleRecord specP3 = module("室内", "全彩", "P3", 3, 5);       // name 室内全彩P3-5
    ModuleRecord specP3dash = module("室内", "全彩", "P3-1", 3, 0); // name 室内全彩P3-1
    const QString path = CreateFixtureTable(
        dir_->path(),
        {module("室外", "全彩", "P16", 16), module("室内", "全彩", "P10", 10), specP3dash, oddPitch,
         specP3, module("室内", "全彩", "P2.5", 2.5), module("半室外", "单色", "P10", 10)});
    ModuleStore store(path);
    QString error;
    QVERIFY2(store.openStore(&error), qPrintable(error));
    const RowCursor cursor = store.listRows(RowOrder(order), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(namesOf(cursor), expected);
    // The names read with the row set are the module lists of both windows.
    QCOMPARE(cursor.names(), expected);
}

void ModuleStoreTest::findsNamesIgnoringLatinCaseOnly_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("foundWidth"); // empty: no row

    QTest::newRow("exact") << "室内全彩P4"
                           << "256";
    QTest::newRow("lower case p") << "室内全彩p4"
                                  << "256";
    QTest::newRow("mixed case") << "室外双基色hub-p10"
                                << "320";
    QTest::newRow("single quote") << "O'Neil's P5"
                                  << "160";
    QTest::newRow("quote injection") << "x' or '1'='1"
                                     << "";
    QTest::newRow("double quote") << "名称\"P6\""
                                  << "192";
    QTest::newRow("greek case differs") << "室内单色φ5"
                                        << "";
    QTest::newRow("full-width letter") << "室内全彩Ｐ4"
                                       << "";
    QTest::newRow("trailing blank") << "室内全彩P4 "
                                    << "";
    QTest::newRow("prefix only") << "室内全彩"
                                 << "";
    QTest::newRow("empty") << ""
                           << "";
}

void ModuleStoreTest::findsNamesIgnoringLatinCaseOnly() {
    QFETCH(QString, name);
    QFETCH(QString, foundWidth);

    auto withName = [](ModuleRecord record, const char *moduleName, double width) {
        record.显示屏名称 = QString::fromUtf8(moduleName);
        record.宽度 = width;
        return record;
    };
    const ModuleRecord base = module("室内", "全彩", "P4", 4);
    const QString path = CreateFixtureTable(
        dir_->path(), {withName(base, "室内全彩P4", 256), withName(base, "室外双基色HUB-P10", 320),
                       withName(base, "O'Neil's P5", 160), withName(base, "名称\"P6\"", 192),
                       withName(base, "室内单色Φ5", 488)});
    ModuleStore store(path);
    QString error;
    QVERIFY2(store.openStore(&error), qPrintable(error));

    const RowCursor found = store.findByName(name, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    if (foundWidth.isEmpty()) {
        QCOMPARE(found.count(), 0);
        QVERIFY(found.atStart() && found.atEnd());
    } else {
        QCOMPARE(found.count(), 1);
        QCOMPARE(ColumnText(found.current(), QStringLiteral("宽度")), foundWidth);
    }
}

void ModuleStoreTest::duplicateNamesReachFirstRowOnly() {
    ModuleRecord first = module("室内", "全彩", "P4", 4);
    first.宽度 = 256;
    ModuleRecord second = first;
    second.宽度 = 320;
    ModuleRecord unrelated = module("室内", "全彩", "P5", 5);
    // The later duplicate comes first in the file, so the first row is not simply the first
    // one stored on disk in name order.
    const QString path = CreateFixtureTable(dir_->path(), {unrelated, first, second});
    ModuleStore store(path);
    QString error;
    QVERIFY2(store.openStore(&error), qPrintable(error));

    QCOMPARE(namesOf(store.listRows(RowOrder::EstimateOrder)),
             (QStringList{"室内全彩P4", "室内全彩P4", "室内全彩P5"}));
    RowCursor found = store.findByName(QStringLiteral("室内全彩p4"));
    QCOMPARE(found.count(), 2);
    QCOMPARE(found.current().宽度, std::optional<double>(256));

    ModuleRecord changed = first;
    changed.宽度 = 250;
    QVERIFY2(store.updateRow(found, changed, &error), qPrintable(error));
    found = store.findByName(QStringLiteral("室内全彩P4"));
    QCOMPARE(found.current().宽度, std::optional<double>(250));
    found.moveNext();
    QCOMPARE(found.current().宽度, std::optional<double>(320)); // the second is untouched

    found.moveFirst();
    QVERIFY2(store.deleteRow(found, &error), qPrintable(error));
    found = store.findByName(QStringLiteral("室内全彩P4"));
    QCOMPARE(found.count(), 1);
    QCOMPARE(found.current().宽度, std::optional<double>(320));
    QCOMPARE(store.listRows(RowOrder::EditorOrder).count(), 2);
}

void ModuleStoreTest::storesAndReadsBackEveryValue() {
    const QString path = CreateFixtureTable(dir_->path(), {module("室内", "全彩", "P4", 4)});
    ModuleStore store(path);
    QString error;
    QVERIFY2(store.openStore(&error), qPrintable(error));

    ModuleRecord record = module("室内", "双基色", "Φ5", 7.62, 3);
    record.接口类型 = QString(); // an empty text is stored as a text, not as NULL
    record.电源类型 = QStringLiteral("5V40A; drop table 单元模组参数表; --");
    record.最大功率 = 0.1 + 0.2; // stored to the last bit, not through 15 digits
    record.平均功率 = -0.0;
    QVERIFY2(store.insertRow(record, &error), qPrintable(error));

    RowCursor found = store.findByName(QStringLiteral("室内双基色Φ5-3"));
    QCOMPARE(found.count(), 1);
    QCOMPARE(found.current(), record);
    QCOMPARE(ColumnText(found.current(), QStringLiteral("点间距")), QStringLiteral("7.62"));
    QVERIFY(tableDump(path).last().contains(QStringLiteral("|室内双基色Φ5-3|")));

    ModuleRecord changed = record;
    changed.规格 = QStringLiteral("P7.62");
    changed.代码 = 0;
    changed.显示屏名称 = QStringLiteral("室内双基色P7.62");
    QVERIFY2(store.updateRow(found, changed, &error), qPrintable(error));
    QCOMPARE(store.findByName(QStringLiteral("室内双基色Φ5-3")).count(), 0);
    QCOMPARE(store.findByName(changed.显示屏名称).current(), changed);

    found = store.findByName(changed.显示屏名称);
    QVERIFY2(store.deleteRow(found, &error), qPrintable(error));
    QCOMPARE(namesOf(store.listRows(RowOrder::EstimateOrder)), QStringList{"室内全彩P4"});
    // The row is gone: changing or deleting it again says so instead of reporting success.
    QVERIFY(!store.deleteRow(found, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!store.updateRow(found, changed, &error));
    QCOMPARE(store.listRows(RowOrder::EstimateOrder).count(), 1);
}

void ModuleStoreTest::readsMissingAndNonNumericValuesAsNoValue() {
    ModuleRecord missingWidth = module("室内", "全彩", "P4", 4);
    missingWidth.宽度 = std::nullopt;
    const QString path =
        CreateFixtureTable(dir_->path(), {missingWidth, module("室内", "全彩", "P5", 5)});
    // Values the program never writes, as a hand-edited file might hold them.
    execRaw(path, QStringLiteral("update 单元模组参数表 set 高度 = 'abc', 边框宽度 = '12', "
                                 "显示类型 = NULL where 规格 = 'P5'"));
    ModuleStore store(path);
    QString error;
    QVERIFY2(store.openStore(&error), qPrintable(error));

    const ModuleRecord p4 = store.findByName(QStringLiteral("室内全彩P4")).current();
    QVERIFY(!p4.宽度.has_value());
    QCOMPARE(p4.高度, std::optional<double>(160));
    const ModuleRecord p5 = store.findByName(QStringLiteral("室内全彩P5")).current();
    QVERIFY(!p5.高度.has_value());
    QCOMPARE(p5.边框宽度, std::optional<double>(12)); // REAL affinity stored the number 12
    QCOMPARE(p5.显示类型, QString());
}

void ModuleStoreTest::refusesRecordWithoutNumber_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("update");

    QTest::newRow("insert pitch") << "点间距" << false;
    QTest::newRow("insert code") << "代码" << false;
    QTest::newRow("update width") << "宽度" << true;
    QTest::newRow("update load") << "电源带载" << true;
}

void ModuleStoreTest::refusesRecordWithoutNumber() {
    QFETCH(QString, column);
    QFETCH(bool, update);

    const QString path = CreateFixtureTable(
        dir_->path(), {module("室内", "全彩", "P4", 4), module("室外", "全彩", "P10", 10)});
    const QStringList before = tableDump(path);
    ModuleStore store(path);
    QString error;
    QVERIFY2(store.openStore(&error), qPrintable(error));

    // The editor's field held a text that spells no number, so the record has no value there.
    const std::map<QString, std::optional<double> ModuleRecord::*> members{
        {QStringLiteral("点间距"), &ModuleRecord::点间距},
        {QStringLiteral("代码"), &ModuleRecord::代码},
        {QStringLiteral("宽度"), &ModuleRecord::宽度},
        {QStringLiteral("电源带载"), &ModuleRecord::电源带载}};
    ModuleRecord refused = module("室内", "全彩", "P5", 5);
    refused.*(members.at(column)) = std::nullopt;

    bool stored = true;
    if (update) {
        const RowCursor cursor = store.findByName(QStringLiteral("室外全彩P10"));
        stored = store.updateRow(cursor, refused, &error);
    } else {
        stored = store.insertRow(refused, &error);
    }
    QVERIFY(!stored);
    QCOMPARE(error, QStringLiteral("「%1」不是数字，未保存。").arg(column));
    store.closeStore();
    QCOMPARE(tableDump(path), before);
}

void ModuleStoreTest::refusesChangeWithoutCurrentRow() {
    const QString path = CreateFixtureTable(dir_->path(), {module("室内", "全彩", "P4", 4)});
    const QStringList before = tableDump(path);
    ModuleStore store(path);
    QString error;
    QVERIFY2(store.openStore(&error), qPrintable(error));

    RowCursor cursor = store.listRows(RowOrder::EditorOrder);
    cursor.moveNext(); // after the last row
    QVERIFY(!store.updateRow(cursor, module("室内", "全彩", "P5", 5), &error));
    QVERIFY(!error.isEmpty());
    error.clear();
    QVERIFY(!store.deleteRow(RowCursor(), &error));
    QVERIFY(!error.isEmpty());

    store.closeStore();
    QVERIFY(!store.isOpen());
    error.clear();
    QCOMPARE(store.listRows(RowOrder::EstimateOrder, &error).count(), 0);
    QVERIFY(!error.isEmpty());
    QVERIFY(!store.insertRow(module("室内", "全彩", "P5", 5), &error));
    QCOMPARE(tableDump(path), before);
}

void ModuleStoreTest::twoStoresWriteWhileTheOtherHasCursor() {
    const QString path = CreateFixtureTable(
        dir_->path(), {module("室内", "全彩", "P3", 3), module("室内", "全彩", "P4", 4)});
    // The estimate window's connection stays open while the editor opens its own.
    ModuleStore estimate(path);
    ModuleStore editor(path);
    QString error;
    QVERIFY2(estimate.openStore(&error), qPrintable(error));
    RowCursor estimateList = estimate.listRows(RowOrder::EstimateOrder);
    QCOMPARE(estimateList.current().规格, QStringLiteral("P3"));
    QVERIFY2(editor.openStore(&error), qPrintable(error));
    RowCursor browse = editor.listRows(RowOrder::EditorOrder);
    QCOMPARE(browse.current().规格, QStringLiteral("P3"));

    // The editor writes while the estimate window holds its cursor, on a row.
    QVERIFY2(editor.insertRow(module("室外", "全彩", "P10", 10), &error), qPrintable(error));
    ModuleRecord changed = browse.current();
    changed.电源带载 = 7;
    QVERIFY2(editor.updateRow(browse, changed, &error), qPrintable(error));
    QCOMPARE(estimateList.current().电源带载, std::optional<double>(7)); // read when stood on

    // And the other way round.
    QVERIFY2(estimate.insertRow(module("室外", "全彩", "P16", 16), &error), qPrintable(error));
    browse.moveNext();
    QVERIFY2(editor.deleteRow(browse, &error), qPrintable(error));

    QCOMPARE(namesOf(estimate.listRows(RowOrder::EstimateOrder)),
             (QStringList{"室内全彩P3", "室外全彩P10", "室外全彩P16"}));
    QCOMPARE(namesOf(editor.listRows(RowOrder::EstimateOrder)),
             namesOf(estimate.listRows(RowOrder::EstimateOrder)));

    // Committed rows live in the file itself (no write-ahead log beside it), so copying
    // Varno.dat alone copies the whole table.
    QVERIFY(!QFile::exists(path + QStringLiteral("-wal")));

    // Closing one leaves the other working.
    editor.closeStore();
    QVERIFY(estimate.isOpen());
    QCOMPARE(estimate.findByName(QStringLiteral("室外全彩P16")).count(), 1);
}

void ModuleStoreTest::openFails_data() {
    QTest::addColumn<QString>("content"); // written to the file; "<none>" makes no file
    QTest::addColumn<QString>("expectedText");

    QTest::newRow("missing file") << "<none>"
                                  << "找不到数据文件";
    QTest::newRow("empty file") << ""
                                << "不是 SQLite 数据库文件";
    QTest::newRow("text file") << "显示屏名称,宽度\n室内全彩P4,256\n"
                               << "不是 SQLite 数据库文件";
    QTest::newRow("damaged database") << "<damaged>"
                                      << "无法";
    QTest::newRow("no table") << "<other table>"
                              << "没有数据表「单元模组参数表」";
    QTest::newRow("missing columns") << "<few columns>"
                                     << "缺少列：宽度、代码";
}

void ModuleStoreTest::openFails() {
    QFETCH(QString, content);
    QFETCH(QString, expectedText);

    const QString path = dir_->filePath(QStringLiteral("Varno.dat"));
    const QString other = dir_->filePath(QStringLiteral("other.dat"));
    if (content == QStringLiteral("<other table>")) {
        execRaw(other, QStringLiteral("create table 其他 (名称 TEXT)"));
        QVERIFY(QFile::rename(other, path));
    } else if (content == QStringLiteral("<few columns>")) {
        QStringList columns = ModuleColumnNames();
        columns.removeAll(QStringLiteral("宽度"));
        columns.removeAll(QStringLiteral("代码"));
        execRaw(other, QStringLiteral("create table 单元模组参数表 (%1)").arg(columns.join(',')));
        QVERIFY(QFile::rename(other, path));
    } else if (content == QStringLiteral("<damaged>")) {
        const QString good = CopySeedTable(dir_->path());
        QFile file(good);
        QVERIFY(file.open(QIODevice::ReadWrite));
        file.seek(100); // keep the 100-byte header, spoil the pages after it
        file.write(QByteArray(8000, '\x5a'));
        file.close();
    } else if (content != QStringLiteral("<none>")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content.toUtf8());
    }
    const QByteArray contentBefore = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }();

    ModuleStore store(path);
    QString error;
    QVERIFY(!store.openStore(&error));
    QVERIFY2(error.contains(expectedText), qPrintable(error));
    QVERIFY(!store.isOpen());
    QCOMPARE(store.listRows(RowOrder::EstimateOrder).count(), 0);

    // The program never creates or changes the file it could not open.
    QCOMPARE(QFile::exists(path), content != QStringLiteral("<none>"));
    QFile file(path);
    QCOMPARE(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>"), contentBefore);
    QVERIFY(!QFile::exists(path + QStringLiteral("-journal")));
}

void ModuleStoreTest::seedTableOpensWithConsistentRows() {
    const QString path = CopySeedTable(dir_->path());
    QVERIFY(!path.isEmpty());
    ModuleStore store(path);
    QString error;
    QVERIFY2(store.openStore(&error), qPrintable(error)); // the open checks the 17 columns

    RowCursor rows = store.listRows(RowOrder::EstimateOrder, &error);
    QVERIFY2(rows.count() >= 25 && rows.count() <= 40, qPrintable(QString::number(rows.count())));
    QSet<QString> names;
    for (; !rows.atEnd(); rows.moveNext()) {
        const ModuleRecord row = rows.current();
        const QString code = ColumnText(row, QStringLiteral("代码"));
        QCOMPARE(row.显示屏名称, ComposeModuleName(row.显示类型, row.显示颜色, row.规格, code));
        QVERIFY2(!names.contains(row.显示屏名称.toLower()), qPrintable(row.显示屏名称));
        names.insert(row.显示屏名称.toLower());
        for (const auto &column : ModuleColumnNames())
            if (IsNumberColumn(column) && column != QStringLiteral("代码"))
                QVERIFY2(ParseNumber(ColumnText(row, column)) > 0,
                         qPrintable(row.显示屏名称 + u' ' + column));
        QCOMPARE(row.电源类型.mid(1, 1), QStringLiteral("V"));
    }
}

QTEST_GUILESS_MAIN(ModuleStoreTest)
#include "tst_module_store.moc"
