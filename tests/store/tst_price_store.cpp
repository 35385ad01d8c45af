// The price list in its own table of the catalogue file, on temporary files only.
#include "FixtureTable.h"
#include "PriceStore.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Every row of a table with every value, read with plain SQL beside the store.
QStringList tableDump(const QString &path, const QString &table) {
    QStringList rows;
    {
        // The named "dump" connection stays apart from any default connection. The inner braces
        // destroy db and query before removeDatabase, which must not run while they are still in
        // use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "dump");
        db.setDatabaseName(path);
        if (!db.open())
            return {QStringLiteral("cannot open")};
        QSqlQuery query(db);
        // Sorting by the first two columns makes dumps comparable whatever order rows were written
        // in. A failed query returns the marker "no table", which tests compare against.
        if (!query.exec(QStringLiteral("select * from %1 order by 1, 2").arg(table)))
            return {QStringLiteral("no table")};
        while (query.next()) {
            QStringList values;
            for (int i = 0; i < query.record().count(); ++i)
                values << query.value(i).toString();
            rows << values.join(u'|');
        }
    }
    QSqlDatabase::removeDatabase("dump");
    return rows;
}

// Runs SQL on the file directly, beside the store; on failure the message is the SQL text itself.
void execRaw(const QString &path, const QString &sql) {
    QVERIFY2(ExecOnTableFile(path, sql), qPrintable(sql));
}

// Modules with only the first value, only the second, and both. Transport is set to 0, so a zero
// price must round-trip as distinct from an absent one.
PriceList samplePrices() {
    PriceList prices;
    prices.modules.insert(QStringLiteral("室内全彩P4"), ModulePrice{12050, 450});
    prices.modules.insert(QStringLiteral("户外P10"), ModulePrice{std::nullopt, 9000});
    prices.modules.insert(QStringLiteral("户外P16"), ModulePrice{30000, std::nullopt});
    prices.supplies.insert(QStringLiteral("5V40A"), 3500);
    prices.fixed[int(FixedItem::SendingCard)] = 90000;
    prices.fixed[int(FixedItem::Transport)] = 0;
    prices.spareRate = 250;
    prices.markupRate = 1000;
    prices.taxRate = 1300;
    return prices;
}

} // namespace

class PriceStoreTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void fileWithoutPriceTable();
    void firstSaveCreatesTableAndRoundTrips();
    void failedSaveKeepsEarlierPrices();
    void brokenStoredValueNamesTheRow();
    void missingFileIsNotCreated();
    void moduleNamesIgnoreLatinCase();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString path_;
};

void PriceStoreTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    // CreateFixtureTable gives an empty path on failure, which the QVERIFY catches.
    path_ = CreateFixtureTable(dir_->path(), {FixtureModule("室内", "全彩", "P4", 4)});
    QVERIFY(!path_.isEmpty());
}

void PriceStoreTest::fileWithoutPriceTable() {
    PriceStore store(path_);
    QVERIFY(store.open().ok());
    const auto prices = store.load();
    QVERIFY(prices.ok());
    // A file without the price table loads as a default PriceList, whose spareRate is 300.
    QCOMPARE(*prices, PriceList());
    QCOMPARE(prices->spareRate, 300);
    // Reading creates nothing.
    QCOMPARE(tableDump(path_, PriceTableName()), QStringList{"no table"});
}

void PriceStoreTest::firstSaveCreatesTableAndRoundTrips() {
    // A snapshot of the module table, taken to show that saving prices leaves it unchanged.
    const QStringList modulesBefore = tableDump(path_, QStringLiteral("单元模组参数表"));
    {
        PriceStore store(path_);
        QVERIFY(store.open().ok());
        const auto saved = store.save(samplePrices());
        QVERIFY2(saved.ok(), qPrintable(saved.ok() ? QString() : saved.notice().text));
    }
    PriceStore reopened(path_);
    QVERIFY(reopened.open().ok());
    const auto loaded = reopened.load();
    QVERIFY(loaded.ok());
    QCOMPARE(*loaded, samplePrices());

    // A second save replaces the list as a whole.
    PriceList fewer;
    fewer.supplies.insert(QStringLiteral("5V60A"), 4200);
    QVERIFY(reopened.save(fewer).ok());
    QCOMPARE(*reopened.load(), fewer);
    QCOMPARE(tableDump(path_, QStringLiteral("单元模组参数表")), modulesBefore);
}

void PriceStoreTest::failedSaveKeepsEarlierPrices() {
    PriceStore store(path_);
    QVERIFY(store.open().ok());
    QVERIFY(store.save(samplePrices()).ok());
    // The engine refuses one row in the middle of the save.
    execRaw(path_, QStringLiteral("create trigger refuse before insert on 单价表 when "
                                  "new.名称 = 'refused' begin select raise(abort, 'no'); end"));
    PriceList next = samplePrices();
    next.supplies.insert(QStringLiteral("refused"), 1);
    next.spareRate = 500;
    const auto saved = store.save(next);
    QVERIFY(!saved.ok());
    QVERIFY(saved.notice().text.contains(QStringLiteral("refused")));
    QCOMPARE(*store.load(), samplePrices());
}

void PriceStoreTest::brokenStoredValueNamesTheRow() {
    PriceStore store(path_);
    QVERIFY(store.open().ok());
    QVERIFY(store.save(samplePrices()).ok());
    // Non-numeric text in the value column must make load fail with a notice naming the row, not
    // yield some number.
    execRaw(path_, QStringLiteral("update 单价表 set 数值 = '12元' where 名称 = '5V40A'"));
    const auto loaded = store.load();
    QVERIFY(!loaded.ok());
    QVERIFY2(loaded.notice().text.contains(QStringLiteral("5V40A")),
             qPrintable(loaded.notice().text));
}

void PriceStoreTest::missingFileIsNotCreated() {
    const QString missing = dir_->filePath(QStringLiteral("无此文件.dat"));
    PriceStore store(missing);
    // Opening a path that does not exist fails and must not create the file.
    QVERIFY(!store.open().ok());
    QVERIFY(!QFile::exists(missing));
}

void PriceStoreTest::moduleNamesIgnoreLatinCase() {
    PriceList prices = samplePrices();
    // Lookups ignore Latin case, so "p4" finds the P4 entry's 12050. setModulePrice on 户外p10
    // replaces 户外P10 instead of adding a fourth module.
    QCOMPARE(prices.modulePrice(QStringLiteral("室内全彩p4"))->unitPrice, 12050);
    QVERIFY(!prices.modulePrice(QStringLiteral("室内全彩P5")));
    prices.setModulePrice(QStringLiteral("户外p10"), ModulePrice{100, 1});
    QCOMPARE(prices.modules.size(), 3);
    QCOMPARE(prices.modulePrice(QStringLiteral("户外P10"))->unitPrice, 100);
}

QTEST_GUILESS_MAIN(PriceStoreTest)
#include "tst_price_store.moc"
