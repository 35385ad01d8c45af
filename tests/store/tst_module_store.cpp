// The access layer over the module table, on temporary tables only. Every case runs on both
// catalogues, a Varno.dat and the test server, which must behave alike.
#include "FixtureCatalogue.h"
#include "FixtureTable.h"
#include "ModuleStore.h"
#include "ParseNumber.h"
#include "ServerConnection.h"
#include "ServerModuleTable.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <map>

// Fails the test with the store's own words when a call did not succeed.
#define CHECK_OK(expression)                                                                       \
    do {                                                                                           \
        const auto &outcome_ = (expression);                                                       \
        QVERIFY2(outcome_.ok(), qPrintable(outcome_.ok() ? QString() : outcome_.notice().text));   \
    } while (false)

namespace {

// The cursor a listing or lookup opened; a failed one fails the test and reads as no rows.
RowCursor cursorOf(const Result<RowCursor> &listed) {
    if (!listed) {
        QTest::qFail(qPrintable(listed.notice().text), __FILE__, __LINE__);
        return {};
    }
    return *listed;
}

// The row a cursor stands on; a failed read fails the test and reads as an empty record.
ModuleRecord currentRow(const RowCursor &cursor) {
    const auto row = cursor.current();
    if (!row) {
        QTest::qFail(qPrintable(row.notice().text), __FILE__, __LINE__);
        return {};
    }
    return *row;
}

QStringList namesOf(RowCursor cursor) {
    QStringList names;
    for (cursor.moveFirst(); !cursor.atEnd(); cursor.moveNext())
        names << currentRow(cursor).显示屏名称;
    return names;
}

ModuleRecord module(const char *type, const char *colour, const char *designation, double pitch,
                    double code = 0) {
    return FixtureModule(QString::fromUtf8(type), QString::fromUtf8(colour),
                         QString::fromUtf8(designation), pitch, code);
}

// Every row with every value, read with plain SQL beside the store, to show a refused change
// left the table as it was.
QStringList tableDump(const CatalogueLocation &location) {
    QStringList rows;
    {
        SqlConnection connection;
        if (location.isServer) {
            auto opened = OpenServerConnection(location.server, QStringLiteral("dump"));
            if (!opened)
                return {opened.notice().text};
            connection = std::move(*opened);
        } else {
            connection = SqlConnection(QStringLiteral("QSQLITE"), QStringLiteral("dump"));
            connection->setDatabaseName(location.filePath);
            if (!connection->open())
                return {QStringLiteral("cannot open")};
        }
        const QSqlDatabase &db = connection.database();
        const QString key = location.isServer ? QStringLiteral("row_id") : QStringLiteral("rowid");
        QSqlQuery query(QStringLiteral("select %1, %2 from 单元模组参数表 order by %1")
                            .arg(key, ModuleColumnNames().join(u',')),
                        db);
        while (query.next()) {
            QStringList values;
            for (int i = 0; i < 18; ++i)
                values << (query.isNull(i) ? QStringLiteral("<null>") : query.value(i).toString());
            rows << values.join(u'|');
        }
    }
    return rows;
}

void execRaw(const QString &path, const QString &sql) {
    QVERIFY2(ExecOnTableFile(path, sql), qPrintable(sql));
}

} // namespace

class ModuleStoreTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data();
    void init();

    void cursorMovesAndStopsAtBothEnds();
    void emptyCursorHasBothFlags();
    void cursorKeepsItsRowSet();
    void failedReadIsReported();
    void listsInBothOrders_data();
    void listsInBothOrders();
    void listsByOneColumn_data();
    void listsByOneColumn();
    void walksInTheListingsOrder_data();
    void walksInTheListingsOrder();
    void findsNamesIgnoringLatinCaseOnly_data();
    void findsNamesIgnoringLatinCaseOnly();
    void duplicateNamesReachFirstRowOnly();
    void storesAndReadsBackEveryValue();
    void readsMissingAndNonNumericValuesAsNoValue();
    void refusesRecordWithoutNumber_data();
    void refusesRecordWithoutNumber();
    void refusesChangeWithoutCurrentRow();
    void twoStoresWriteWhileTheOtherHasCursor();
    void changeOfRowChangedByOthersIsRefused_data();
    void changeOfRowChangedByOthersIsRefused();
    void readOnlyRoleChangesNothing();
    void cursorSeesValuesChangedAfterItsRowsWereRead_data();
    void cursorSeesValuesChangedAfterItsRowsWereRead();
    void openFails_data();
    void openFails();
    void seedTableOpensWithConsistentRows();

private:
    // A catalogue of this run's kind holding `rows`; fails the test when it cannot be made.
    CatalogueLocation catalogueWith(const QList<ModuleRecord> &rows);
    bool onServer() const;

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<FixtureCatalogue> catalogue_;
};

void ModuleStoreTest::initTestCase_data() {
    QTest::addColumn<bool>("server");
    QTest::newRow("Varno.dat") << false;
    QTest::newRow("server") << true;
}

void ModuleStoreTest::init() {
    catalogue_.reset();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

bool ModuleStoreTest::onServer() const {
    QFETCH_GLOBAL(bool, server);
    return server;
}

CatalogueLocation ModuleStoreTest::catalogueWith(const QList<ModuleRecord> &rows) {
    catalogue_ = std::make_unique<FixtureCatalogue>(onServer() ? FixtureCatalogue::Kind::Server
                                                               : FixtureCatalogue::Kind::File,
                                                    dir_->path(), rows);
    if (!catalogue_->isValid())
        QTest::qFail("the fixture catalogue could not be made", __FILE__, __LINE__);
    return catalogue_->location();
}

void ModuleStoreTest::cursorMovesAndStopsAtBothEnds() {
    const CatalogueLocation catalogue =
        catalogueWith({module("室内", "全彩", "P2", 2), module("室内", "全彩", "P3", 3),
                       module("室内", "全彩", "P4", 4)});
    ModuleStore store(catalogue);
    CHECK_OK(store.openStore());

    RowCursor cursor = cursorOf(store.listRows(RowOrder::EstimateOrder));
    QCOMPARE(cursor.count(), 3);
    QVERIFY(!cursor.atStart() && !cursor.atEnd()); // a new cursor stands on its first row
    QCOMPARE(currentRow(cursor).规格, QStringLiteral("P2"));

    cursor.movePrevious();
    QVERIFY(cursor.atStart() && !cursor.atEnd());
    QVERIFY(!cursor.current()); // no row to read, said as such
    QVERIFY(!cursor.currentRowId());
    cursor.movePrevious(); // stays before the first row
    QVERIFY(cursor.atStart());
    cursor.moveNext();
    QCOMPARE(currentRow(cursor).规格, QStringLiteral("P2"));

    cursor.moveLast();
    QCOMPARE(currentRow(cursor).规格, QStringLiteral("P4"));
    cursor.moveNext();
    QVERIFY(cursor.atEnd() && !cursor.atStart());
    cursor.moveNext();
    QVERIFY(cursor.atEnd());
    cursor.movePrevious(); // back onto the last row, as the editor does
    QCOMPARE(currentRow(cursor).规格, QStringLiteral("P4"));
    cursor.moveFirst();
    QCOMPARE(currentRow(cursor).规格, QStringLiteral("P2"));
    QCOMPARE(cursor.count(), 3);
}

void ModuleStoreTest::emptyCursorHasBothFlags() {
    const CatalogueLocation catalogue = catalogueWith({});
    ModuleStore store(catalogue);
    CHECK_OK(store.openStore());

    for (auto order : {RowOrder::EstimateOrder, RowOrder::EditorOrder}) {
        RowCursor cursor = cursorOf(store.listRows(order));
        QCOMPARE(cursor.count(), 0);
        QVERIFY(cursor.atStart() && cursor.atEnd());
        cursor.moveFirst();
        QVERIFY(cursor.atStart() && cursor.atEnd());
        cursor.moveLast();
        QVERIFY(cursor.atStart() && cursor.atEnd());
        cursor.moveNext();
        cursor.movePrevious();
        QVERIFY(cursor.atStart() && cursor.atEnd());
        QVERIFY(!cursor.current());
    }
    const RowCursor none = cursorOf(store.findByName(QStringLiteral("室内全彩P4")));
    QCOMPARE(none.count(), 0);
    QVERIFY(none.atStart() && none.atEnd());
    QVERIFY(RowCursor().atStart() && RowCursor().atEnd());
}

void ModuleStoreTest::cursorKeepsItsRowSet() {
    const CatalogueLocation catalogue =
        catalogueWith({module("室内", "全彩", "P2", 2), module("室内", "全彩", "P3", 3),
                       module("室内", "全彩", "P4", 4)});
    ModuleStore store(catalogue);
    CHECK_OK(store.openStore());
    RowCursor browse = cursorOf(store.listRows(RowOrder::EditorOrder));

    CHECK_OK(store.insertRow(module("室内", "全彩", "P1.5", 1.5)));
    RowCursor other = cursorOf(store.findByName(QStringLiteral("室内全彩P3")));
    CHECK_OK(store.deleteRow(other));

    QCOMPARE(browse.count(), 3);
    QCOMPARE(currentRow(browse).显示屏名称, QStringLiteral("室内全彩P2"));
    browse.moveNext();
    // Deleted meanwhile: said as such, never an empty record the editor would show.
    const auto vanished = browse.current();
    QVERIFY(!vanished);
    QVERIFY2(vanished.notice().text.contains(QStringLiteral("已不在数据表中")),
             qPrintable(vanished.notice().text));
    browse.moveNext();
    QCOMPARE(currentRow(browse).显示屏名称, QStringLiteral("室内全彩P4"));
    browse.moveNext();
    QVERIFY(browse.atEnd()); // the added row is not seen

    QCOMPARE(namesOf(cursorOf(store.listRows(RowOrder::EditorOrder))),
             (QStringList{"室内全彩P1.5", "室内全彩P2", "室内全彩P4"}));
}

void ModuleStoreTest::failedReadIsReported() {
    const CatalogueLocation catalogue =
        catalogueWith({module("室内", "全彩", "P2", 2), module("室内", "全彩", "P3", 3)});
    ModuleStore store(catalogue);
    CHECK_OK(store.openStore());
    RowCursor browse = cursorOf(store.listRows(RowOrder::EditorOrder));
    QCOMPARE(currentRow(browse).规格, QStringLiteral("P2"));

    // The table goes from under the open cursor, as a disk or another program might take it;
    // the row the cursor stands on is read again (a server's page serves each row once).
    QVERIFY(catalogue_->exec(QStringLiteral("drop table %1").arg(ModuleTableName)));
    const auto read = browse.current();
    QVERIFY(!read);
    const QString failure = onServer() ? QStringLiteral("读取模组参数库失败：")
                                       : QStringLiteral("读取数据表「单元模组参数表」失败");
    QVERIFY2(read.notice().text.startsWith(failure), qPrintable(read.notice().text));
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
    // Two names that end alike by different roads: a code of 5 appends "-5" to the designation
    // P3, while the designation "P3-1" carries its dash itself.
    ModuleRecord p3WithCode = module("室内", "全彩", "P3", 3, 5);          // 室内全彩P3-5
    ModuleRecord dashedDesignation = module("室内", "全彩", "P3-1", 3, 0); // 室内全彩P3-1
    const CatalogueLocation catalogue =
        catalogueWith({module("室外", "全彩", "P16", 16), module("室内", "全彩", "P10", 10),
                       dashedDesignation, oddPitch, p3WithCode, module("室内", "全彩", "P2.5", 2.5),
                       module("半室外", "单色", "P10", 10)});
    ModuleStore store(catalogue);
    CHECK_OK(store.openStore());
    const RowCursor cursor = cursorOf(store.listRows(RowOrder(order)));
    QCOMPARE(namesOf(cursor), expected);
    // The names read with the row set are the module lists of both windows.
    QCOMPARE(cursor.names(), expected);
}

void ModuleStoreTest::walksInTheListingsOrder_data() {
    QTest::addColumn<int>("order");
    QTest::newRow("estimate") << int(RowOrder::EstimateOrder);
    QTest::newRow("editor") << int(RowOrder::EditorOrder);
}

void ModuleStoreTest::walksInTheListingsOrder() {
    QFETCH(int, order);

    // Names equal but for the case of a Latin letter, keys equal on every column so that only
    // the order of adding decides, and missing sort keys: a pass that sorted by other rules
    // than the listing's would show here.
    const CatalogueLocation catalogue =
        catalogueWith({module("室内", "全彩", "P4", 4), module("室内", "全彩", "p4", 4),
                       module("室内", "全彩", "P4", 4), module("室外", "全彩", "P4", 4),
                       module("室内", "单色", "P6", 6), module("室内", "全彩", "P2", 2),
                       module("室内", "全彩", "P3", 3), module("室内", "全彩", "P5", 5)});
    QVERIFY(catalogue_->exec(
        QStringLiteral("update %1 set 显示类型 = null where 规格 = 'P6'").arg(ModuleTableName)));
    QVERIFY(catalogue_->exec(
        QStringLiteral("update %1 set 点间距 = null where 规格 = 'P3'").arg(ModuleTableName)));
    QVERIFY(catalogue_->exec(
        QStringLiteral("update %1 set 规格 = null where 规格 = 'P5'").arg(ModuleTableName)));
    ModuleStore store(catalogue);
    CHECK_OK(store.openStore());

    RowCursor cursor = cursorOf(store.listRows(RowOrder(order)));
    QList<ModuleRecord> listed;
    for (cursor.moveFirst(); !cursor.atEnd(); cursor.moveNext())
        listed << currentRow(cursor);
    QCOMPARE(listed.size(), 8);

    QList<ModuleRecord> walked;
    CHECK_OK(store.walkRows(RowOrder(order), [&](const ModuleRecord &row) {
        walked << row;
        return true;
    }));
    QCOMPARE(walked, listed);
    QStringList names;
    CHECK_OK(store.walkNames(RowOrder(order), [&](const QString &name) {
        names << name;
        return true;
    }));
    QCOMPARE(names, cursor.names());

    // Stopped by its reader, a pass ends there without a failure.
    walked.clear();
    CHECK_OK(store.walkRows(RowOrder(order), [&](const ModuleRecord &row) {
        walked << row;
        return walked.size() < 3;
    }));
    QCOMPARE(walked, listed.mid(0, 3));
    names.clear();
    CHECK_OK(store.walkNames(RowOrder(order), [&](const QString &name) {
        names << name;
        return false;
    }));
    QCOMPARE(names, cursor.names().mid(0, 1));
}

void ModuleStoreTest::listsByOneColumn_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QStringList>("expected"); // empty: refused

    // Rows equal in the column keep the estimate order; missing values come first ascending.
    QTest::newRow("pitch ascending")
        << "点间距" << false
        << QStringList{"室内全彩P2.5", "室内全彩p3", "半室外单色P10", "室内全彩P10", "室外全彩P16"};
    QTest::newRow("pitch descending")
        << "点间距" << true
        << QStringList{"室外全彩P16", "半室外单色P10", "室内全彩P10", "室内全彩p3", "室内全彩P2.5"};
    // Names ignore the case of Latin letters; digits compare as text.
    QTest::newRow("name") << "显示屏名称" << false
                          << QStringList{"半室外单色P10", "室内全彩P10", "室内全彩P2.5",
                                         "室内全彩p3", "室外全彩P16"};
    QTest::newRow("viewing distance, one missing")
        << "可视距离" << false
        << QStringList{"室内全彩P2.5", "半室外单色P10", "室内全彩p3", "室内全彩P10", "室外全彩P16"};
    QTest::newRow("no such column")
        << "点间距; drop table 单元模组参数表" << false << QStringList{};
}

void ModuleStoreTest::listsByOneColumn() {
    QFETCH(QString, column);
    QFETCH(bool, descending);
    QFETCH(QStringList, expected);

    ModuleRecord missingDistance = module("室内", "全彩", "P2.5", 2.5);
    missingDistance.可视距离.reset();
    const CatalogueLocation catalogue = catalogueWith(
        {module("室外", "全彩", "P16", 16), module("室内", "全彩", "P10", 10),
         module("室内", "全彩", "p3", 3), missingDistance, module("半室外", "单色", "P10", 10)});
    ModuleStore store(catalogue);
    CHECK_OK(store.openStore());
    const Result<RowCursor> listed = store.listRowsByColumn(column, descending);
    if (expected.isEmpty()) {
        QVERIFY(!listed);
        QVERIFY(listed.notice().text.contains(column));
        QCOMPARE(cursorOf(store.listRows(RowOrder::EstimateOrder)).count(), 5);
        return;
    }
    const RowCursor cursor = cursorOf(listed);
    QCOMPARE(cursor.names(), expected);
    QCOMPARE(namesOf(cursor), expected);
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
    const CatalogueLocation catalogue =
        catalogueWith({withName(base, "室内全彩P4", 256), withName(base, "室外双基色HUB-P10", 320),
                       withName(base, "O'Neil's P5", 160), withName(base, "名称\"P6\"", 192),
                       withName(base, "室内单色Φ5", 488)});
    ModuleStore store(catalogue);
    CHECK_OK(store.openStore());

    const RowCursor found = cursorOf(store.findByName(name));
    // The one-step lookup finds the same row, or none.
    const auto first = store.firstByName(name);
    QVERIFY2(first, qPrintable(first ? QString() : first.notice().text));
    if (foundWidth.isEmpty()) {
        QCOMPARE(found.count(), 0);
        QVERIFY(found.atStart() && found.atEnd());
        QVERIFY(!first->has_value());
    } else {
        QCOMPARE(found.count(), 1);
        QCOMPARE(ColumnText(currentRow(found), QStringLiteral("宽度")), foundWidth);
        QVERIFY(first->has_value());
        QCOMPARE(**first, currentRow(found));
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
    const CatalogueLocation catalogue = catalogueWith({unrelated, first, second});
    ModuleStore store(catalogue);
    CHECK_OK(store.openStore());

    QCOMPARE(namesOf(cursorOf(store.listRows(RowOrder::EstimateOrder))),
             (QStringList{"室内全彩P4", "室内全彩P4", "室内全彩P5"}));
    RowCursor found = cursorOf(store.findByName(QStringLiteral("室内全彩p4")));
    QCOMPARE(found.count(), 2);
    QCOMPARE(currentRow(found).宽度, std::optional<double>(256));
    const auto firstWidth = [&store] {
        const auto first = store.firstByName(QStringLiteral("室内全彩p4"));
        return first && first->has_value() ? (*first)->宽度 : std::nullopt;
    };
    QCOMPARE(firstWidth(), std::optional<double>(256));

    ModuleRecord changed = first;
    changed.宽度 = 250;
    CHECK_OK(store.updateRow(found, changed));
    found = cursorOf(store.findByName(QStringLiteral("室内全彩P4")));
    QCOMPARE(currentRow(found).宽度, std::optional<double>(250));
    QCOMPARE(firstWidth(), std::optional<double>(250));
    found.moveNext();
    QCOMPARE(currentRow(found).宽度, std::optional<double>(320)); // the second is untouched

    found.moveFirst();
    CHECK_OK(store.deleteRow(found));
    found = cursorOf(store.findByName(QStringLiteral("室内全彩P4")));
    QCOMPARE(found.count(), 1);
    QCOMPARE(currentRow(found).宽度, std::optional<double>(320));
    QCOMPARE(firstWidth(), std::optional<double>(320));
    QCOMPARE(cursorOf(store.listRows(RowOrder::EditorOrder)).count(), 2);
}

void ModuleStoreTest::storesAndReadsBackEveryValue() {
    const CatalogueLocation catalogue = catalogueWith({module("室内", "全彩", "P4", 4)});
    ModuleStore store(catalogue);
    CHECK_OK(store.openStore());

    ModuleRecord record = module("室内", "双基色", "Φ5", 7.62, 3);
    record.接口类型 = QString(); // an empty text is stored as a text, not as NULL
    record.电源类型 = QStringLiteral("5V40A; drop table 单元模组参数表; --");
    record.最大功率 = 0.1 + 0.2; // stored to the last bit, not through 15 digits
    record.平均功率 = -0.0;
    CHECK_OK(store.insertRow(record));

    RowCursor found = cursorOf(store.findByName(QStringLiteral("室内双基色Φ5-3")));
    QCOMPARE(found.count(), 1);
    QCOMPARE(currentRow(found), record);
    QCOMPARE(ColumnText(currentRow(found), QStringLiteral("点间距")), QStringLiteral("7.62"));
    QVERIFY(tableDump(catalogue).last().contains(QStringLiteral("|室内双基色Φ5-3|")));

    ModuleRecord changed = record;
    changed.规格 = QStringLiteral("P7.62");
    changed.代码 = 0;
    changed.显示屏名称 = QStringLiteral("室内双基色P7.62");
    CHECK_OK(store.updateRow(found, changed));
    QCOMPARE(cursorOf(store.findByName(QStringLiteral("室内双基色Φ5-3"))).count(), 0);
    QCOMPARE(currentRow(cursorOf(store.findByName(changed.显示屏名称))), changed);

    found = cursorOf(store.findByName(changed.显示屏名称));
    CHECK_OK(store.deleteRow(found));
    QCOMPARE(namesOf(cursorOf(store.listRows(RowOrder::EstimateOrder))), QStringList{"室内全彩P4"});
    // The row is gone: changing or deleting it again says so instead of reporting success.
    const auto deletedAgain = store.deleteRow(found);
    QVERIFY(!deletedAgain);
    QVERIFY(!deletedAgain.notice().text.isEmpty());
    QVERIFY(!store.updateRow(found, changed));
    QCOMPARE(cursorOf(store.listRows(RowOrder::EstimateOrder)).count(), 1);
}

void ModuleStoreTest::readsMissingAndNonNumericValuesAsNoValue() {
    if (onServer())
        QSKIP("a server's number columns take numbers only; push refuses anything else");
    ModuleRecord missingWidth = module("室内", "全彩", "P4", 4);
    missingWidth.宽度 = std::nullopt;
    const QString path =
        CreateFixtureTable(dir_->path(), {missingWidth, module("室内", "全彩", "P5", 5)});
    // Values the program never writes, as a hand-edited file might hold them.
    execRaw(path, QStringLiteral("update 单元模组参数表 set 高度 = 'abc', 边框宽度 = '12', "
                                 "显示类型 = NULL where 规格 = 'P5'"));
    ModuleStore store(path);
    CHECK_OK(store.openStore());

    const ModuleRecord p4 = currentRow(cursorOf(store.findByName(QStringLiteral("室内全彩P4"))));
    QVERIFY(!p4.宽度.has_value());
    QCOMPARE(p4.高度, std::optional<double>(160));
    const ModuleRecord p5 = currentRow(cursorOf(store.findByName(QStringLiteral("室内全彩P5"))));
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

    const CatalogueLocation catalogue =
        catalogueWith({module("室内", "全彩", "P4", 4), module("室外", "全彩", "P10", 10)});
    const QStringList before = tableDump(catalogue);
    ModuleStore store(catalogue);
    CHECK_OK(store.openStore());

    // The editor's field held a text that spells no number, so the record has no value there.
    const std::map<QString, std::optional<double> ModuleRecord::*> members{
        {QStringLiteral("点间距"), &ModuleRecord::点间距},
        {QStringLiteral("代码"), &ModuleRecord::代码},
        {QStringLiteral("宽度"), &ModuleRecord::宽度},
        {QStringLiteral("电源带载"), &ModuleRecord::电源带载}};
    ModuleRecord refused = module("室内", "全彩", "P5", 5);
    refused.*(members.at(column)) = std::nullopt;

    const auto stored =
        update ? store.updateRow(cursorOf(store.findByName(QStringLiteral("室外全彩P10"))), refused)
               : store.insertRow(refused);
    QVERIFY(!stored);
    QCOMPARE(stored.notice().text, QStringLiteral("「%1」不是数字，未保存。").arg(column));
    store.closeStore();
    QCOMPARE(tableDump(catalogue), before);
}

void ModuleStoreTest::refusesChangeWithoutCurrentRow() {
    const CatalogueLocation catalogue = catalogueWith({module("室内", "全彩", "P4", 4)});
    const QStringList before = tableDump(catalogue);
    ModuleStore store(catalogue);
    CHECK_OK(store.openStore());

    RowCursor cursor = cursorOf(store.listRows(RowOrder::EditorOrder));
    cursor.moveNext(); // after the last row
    const auto updated = store.updateRow(cursor, module("室内", "全彩", "P5", 5));
    QVERIFY(!updated);
    QVERIFY(!updated.notice().text.isEmpty());
    const auto deleted = store.deleteRow(RowCursor());
    QVERIFY(!deleted);
    QVERIFY(!deleted.notice().text.isEmpty());

    store.closeStore();
    QVERIFY(!store.isOpen());
    const auto listed = store.listRows(RowOrder::EstimateOrder);
    QVERIFY(!listed);
    QVERIFY(!listed.notice().text.isEmpty());
    QVERIFY(!store.insertRow(module("室内", "全彩", "P5", 5)));
    QCOMPARE(tableDump(catalogue), before);
}

void ModuleStoreTest::twoStoresWriteWhileTheOtherHasCursor() {
    const CatalogueLocation catalogue =
        catalogueWith({module("室内", "全彩", "P3", 3), module("室内", "全彩", "P4", 4)});
    // The estimate window's connection stays open while the editor opens its own.
    ModuleStore estimate(catalogue);
    ModuleStore editor(catalogue);
    CHECK_OK(estimate.openStore());
    RowCursor estimateList = cursorOf(estimate.listRows(RowOrder::EstimateOrder));
    QCOMPARE(currentRow(estimateList).规格, QStringLiteral("P3"));
    CHECK_OK(editor.openStore());
    RowCursor browse = cursorOf(editor.listRows(RowOrder::EditorOrder));
    QCOMPARE(currentRow(browse).规格, QStringLiteral("P3"));

    // The editor writes while the estimate window holds its cursor, on a row.
    CHECK_OK(editor.insertRow(module("室外", "全彩", "P10", 10)));
    ModuleRecord changed = currentRow(browse);
    changed.电源带载 = 7;
    CHECK_OK(editor.updateRow(browse, changed));
    QCOMPARE(currentRow(estimateList).电源带载, std::optional<double>(7)); // read when stood on

    // And the other way round.
    CHECK_OK(estimate.insertRow(module("室外", "全彩", "P16", 16)));
    browse.moveNext();
    CHECK_OK(editor.deleteRow(browse));

    QCOMPARE(namesOf(cursorOf(estimate.listRows(RowOrder::EstimateOrder))),
             (QStringList{"室内全彩P3", "室外全彩P10", "室外全彩P16"}));
    QCOMPARE(namesOf(cursorOf(editor.listRows(RowOrder::EstimateOrder))),
             namesOf(cursorOf(estimate.listRows(RowOrder::EstimateOrder))));

    // Committed rows live in the file itself (no write-ahead log beside it), so copying
    // Varno.dat alone copies the whole table.
    if (!onServer())
        QVERIFY(!QFile::exists(catalogue.filePath + QStringLiteral("-wal")));

    // Closing one leaves the other working.
    editor.closeStore();
    QVERIFY(estimate.isOpen());
    QCOMPARE(cursorOf(estimate.findByName(QStringLiteral("室外全彩P16"))).count(), 1);
}

void ModuleStoreTest::changeOfRowChangedByOthersIsRefused_data() {
    QTest::addColumn<bool>("othersDelete");
    QTest::addColumn<bool>("iDelete");
    QTest::addColumn<QString>("refusal");

    QTest::newRow("save, changed by others") << false << false << StoreRefusal::changedByOthers;
    QTest::newRow("save, deleted by others") << true << false << StoreRefusal::vanishedRow;
    QTest::newRow("delete, changed by others")
        << false << true << StoreRefusal::changedBeforeDelete;
    QTest::newRow("delete, deleted by others") << true << true << StoreRefusal::vanishedRead;
}

// Two desks edit the same row: the second save or delete must not undo the first unseen.
void ModuleStoreTest::changeOfRowChangedByOthersIsRefused() {
    QFETCH(bool, othersDelete);
    QFETCH(bool, iDelete);
    QFETCH(QString, refusal);

    const CatalogueLocation catalogue =
        catalogueWith({module("室内", "全彩", "P3", 3), module("室外", "全彩", "P10", 10)});
    ModuleStore mine(catalogue);
    ModuleStore theirs(catalogue);
    CHECK_OK(mine.openStore());
    CHECK_OK(theirs.openStore());
    const QString name = QStringLiteral("室外全彩P10");
    // Each editor shows the row from its browse cursor and saves through a lookup by name.
    RowCursor myBrowse = cursorOf(mine.listRows(RowOrder::EditorOrder));
    myBrowse.moveLast();
    ModuleRecord myEdit = currentRow(myBrowse);
    RowCursor theirBrowse = cursorOf(theirs.listRows(RowOrder::EditorOrder));
    theirBrowse.moveLast();
    ModuleRecord theirEdit = currentRow(theirBrowse);

    // A lookup opened before the other desk's delete still holds the row; after it, none would.
    const RowCursor mySave = othersDelete ? myBrowse : RowCursor();
    theirEdit.电源带载 = 7;
    if (othersDelete)
        CHECK_OK(theirs.deleteRow(cursorOf(theirs.findByName(name))));
    else
        CHECK_OK(theirs.updateRow(cursorOf(theirs.findByName(name)), theirEdit));
    const QStringList afterTheirs = tableDump(catalogue);

    myEdit.电源带载 = 9;
    const RowCursor myChange = othersDelete ? mySave : cursorOf(mine.findByName(name));
    const auto refused = iDelete ? mine.deleteRow(myChange) : mine.updateRow(myChange, myEdit);
    QVERIFY(!refused);
    QCOMPARE(refused.notice().text, refusal);
    QCOMPARE(tableDump(catalogue), afterTheirs);
    if (othersDelete)
        return;

    // Once this desk has read the row again, its change goes through; and its own saves in a
    // row never refuse each other, nor its delete after them.
    RowCursor again = cursorOf(mine.findByName(name));
    QCOMPARE(currentRow(again).电源带载, std::optional<double>(7));
    if (iDelete) {
        CHECK_OK(mine.updateRow(again, myEdit));
        CHECK_OK(mine.deleteRow(again));
        QCOMPARE(cursorOf(mine.findByName(name)).count(), 0);
        return;
    }
    CHECK_OK(mine.updateRow(again, myEdit));
    myEdit.宽度 = 500;
    CHECK_OK(mine.updateRow(again, myEdit));
    QCOMPARE(currentRow(again), myEdit);
    // The other desk last read the row before these saves.
    const auto stale = theirs.updateRow(cursorOf(theirs.findByName(name)), theirEdit);
    QVERIFY(!stale);
    QCOMPARE(stale.notice().text, StoreRefusal::changedByOthers);
}

void ModuleStoreTest::readOnlyRoleChangesNothing() {
    if (!onServer())
        QSKIP("a Varno.dat has no roles; a read-only file is a damaged-table test");
    const CatalogueLocation owner =
        catalogueWith({module("室内", "全彩", "P3", 3), module("室外", "全彩", "P10", 10)});
    const QStringList before = tableDump(owner);
    ModuleStore estimator(catalogue_->location(QStringLiteral("ledestimate_estimator")));
    CHECK_OK(estimator.openStore());
    RowCursor browse = cursorOf(estimator.listRows(RowOrder::EditorOrder));
    ModuleRecord edited = currentRow(browse);
    edited.高度 = 1;

    const QList<Result<void>> attempts{estimator.updateRow(browse, edited),
                                       estimator.insertRow(module("室内", "全彩", "P4", 4)),
                                       estimator.deleteRow(browse)};
    for (const auto &attempt : attempts) {
        QVERIFY(!attempt);
        QVERIFY2(attempt.notice().text.startsWith(StoreRefusal::noWriteRight + u'：'),
                 qPrintable(attempt.notice().text));
    }
    QCOMPARE(tableDump(owner), before);
    // Reading goes on as before.
    QCOMPARE(currentRow(browse).高度, std::optional<double>(160));
}

void ModuleStoreTest::cursorSeesValuesChangedAfterItsRowsWereRead_data() {
    QTest::addColumn<QString>("journalMode");
    QTest::newRow("rollback journal") << QStringLiteral("delete");
    // Another program may have switched the file to a write-ahead log, whose commits leave the
    // file's header as it was.
    QTest::newRow("write-ahead log") << QStringLiteral("wal");
}

// A cursor reads a run of rows at a time; a row of that run changed afterwards, by another
// program or through another cursor of the same store, is read again when stood on.
void ModuleStoreTest::cursorSeesValuesChangedAfterItsRowsWereRead() {
    QFETCH(QString, journalMode);
    if (onServer())
        QSKIP("the server's rows are read one by one when stood on");
    const QString path = CreateFixtureTable(dir_->path(), {module("室内", "全彩", "P2", 2),
                                                           module("室内", "全彩", "P3", 3),
                                                           module("室内", "全彩", "P4", 4)});
    execRaw(path, QStringLiteral("pragma journal_mode = %1").arg(journalMode));
    ModuleStore store(path);
    CHECK_OK(store.openStore());
    RowCursor walk = cursorOf(store.listRows(RowOrder::EstimateOrder));
    QCOMPARE(currentRow(walk).规格, QStringLiteral("P2")); // the run P2..P4 is read now

    execRaw(path,
            QStringLiteral("update %1 set 电源带载 = 9 where 规格 = 'P3'").arg(ModuleTableName));
    walk.moveNext();
    QCOMPARE(currentRow(walk).电源带载, std::optional<double>(9));

    RowCursor p4 = cursorOf(store.findByName(QStringLiteral("室内全彩P4")));
    ModuleRecord changed = currentRow(p4);
    changed.宽度 = 321;
    CHECK_OK(store.updateRow(p4, changed));
    walk.moveNext();
    QCOMPARE(currentRow(walk).宽度, std::optional<double>(321));

    // Walking back over a row deleted meanwhile says so.
    execRaw(path, QStringLiteral("delete from %1 where 规格 = 'P2'").arg(ModuleTableName));
    walk.moveFirst();
    const auto vanished = walk.current();
    QVERIFY(!vanished);
    QVERIFY(vanished.notice().text.contains(QStringLiteral("已不在数据表中")));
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
    if (onServer())
        QSKIP("these are damaged files; a database without the catalogue is a catalogue test");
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
    const auto opened = store.openStore();
    QVERIFY(!opened);
    QVERIFY2(opened.notice().text.contains(expectedText), qPrintable(opened.notice().text));
    QVERIFY(!store.isOpen());
    QVERIFY(!store.listRows(RowOrder::EstimateOrder));

    // The program never creates or changes the file it could not open.
    QCOMPARE(QFile::exists(path), content != QStringLiteral("<none>"));
    QFile file(path);
    QCOMPARE(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>"), contentBefore);
    QVERIFY(!QFile::exists(path + QStringLiteral("-journal")));
}

void ModuleStoreTest::seedTableOpensWithConsistentRows() {
    const FixtureCatalogue seed(
        onServer() ? FixtureCatalogue::Kind::Server : FixtureCatalogue::Kind::File, dir_->path());
    QVERIFY(seed.isValid());
    ModuleStore store(seed.location());
    CHECK_OK(store.openStore()); // the open checks the 17 columns

    RowCursor rows = cursorOf(store.listRows(RowOrder::EstimateOrder));
    QVERIFY2(rows.count() >= 25 && rows.count() <= 40, qPrintable(QString::number(rows.count())));
    QSet<QString> names;
    for (; !rows.atEnd(); rows.moveNext()) {
        const ModuleRecord row = currentRow(rows);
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
