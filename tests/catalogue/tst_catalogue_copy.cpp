// `catalogue push` and `catalogue pull` between Varno.dat files and the suite's own server.
#include "CliTestSupport.h"
#include "FixtureTable.h"
#include "PriceStore.h"
#include "TestServer.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

CliRunResult runCli(const QStringList &args) {
    return RunCliInProcess(args, CliEnvironment{});
}

qlonglong serverRowCount(const ScratchDatabase &database) {
    qlonglong count = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), "count");
        const ServerAddress address = database.address();
        db.setHostName(address.host);
        db.setDatabaseName(address.database);
        db.setUserName(address.user);
        if (db.open()) {
            QSqlQuery query(QStringLiteral("select count(*) from 单元模组参数表"), db);
            if (query.next())
                count = query.value(0).toLongLong();
        }
    }
    QSqlDatabase::removeDatabase("count");
    return count;
}

// A database with the catalogue schema and the README's rights.
bool initCatalogue(const ScratchDatabase &database) {
    return database.isValid() && runCli({"catalogue", "init", database.uri()}).exitCode == 0 &&
           RunSetupScript(database.name(), QStringLiteral("catalogue-grants.sql"));
}

} // namespace

class CatalogueCopyTest : public QObject {
    Q_OBJECT

private slots:
    void pushThenPullGivesSameRows_data();
    void pushThenPullGivesSameRows();
    void pricesTravelWithModules();
    void pushRefusesFilledServerUnlessReplace();
    void pushRefusesNumberColumnHoldingText();
    void estimatorCanPullButNotPush();
    void pullFailureLeavesFileAlone_data();
    void pullFailureLeavesFileAlone();
};

void CatalogueCopyTest::pushThenPullGivesSameRows_data() {
    QTest::addColumn<bool>("seed");
    QTest::newRow("shipped seed table") << true;
    // Missing values, empty texts, Latin case and a name that would break pasted SQL.
    QTest::newRow("awkward rows") << false;
}

void CatalogueCopyTest::pushThenPullGivesSameRows() {
    QFETCH(bool, seed);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString source;
    if (seed) {
        source = CopySeedTable(dir.path());
    } else {
        ModuleRecord missing = FixtureModule("室内", "全彩", "p4", 4);
        missing.边框厚度.reset();
        missing.接口类型 = QString();
        ModuleRecord quoted = FixtureModule("室外", "全彩", "P10'; drop table x; --", 10, 3);
        quoted.接口类型 = QStringLiteral("");
        source = CreateFixtureTable(dir.path(),
                                    {missing, quoted, FixtureModule("室内", "全彩", "P4", 4, 0.5)});
    }
    QVERIFY(!source.isEmpty());
    ScratchDatabase database;
    QVERIFY(initCatalogue(database));

    const CliRunResult pushed = runCli({"catalogue", "push", source, database.uri()});
    QVERIFY2(pushed.exitCode == 0, qPrintable(pushed.err));
    const qsizetype rowCount = TableFileRows(source).size();
    QVERIFY(pushed.out.contains(QStringLiteral(" %1 个模组").arg(rowCount)));
    QCOMPARE(serverRowCount(database), rowCount);

    const QString pulledPath = QDir(dir.path()).filePath(QStringLiteral("pulled.dat"));
    const CliRunResult pulled =
        runCli({"catalogue", "pull", database.uri("ledestimate_estimator"), pulledPath});
    QVERIFY2(pulled.exitCode == 0, qPrintable(pulled.err));
    QVERIFY(pulled.out.contains(QStringLiteral(" %1 个模组").arg(rowCount)));
    QCOMPARE(TableFileRows(pulledPath), TableFileRows(source));
    // The program reads the copy as it reads the shipped table.
    const CliRunResult listedCopy = runCli({"modules", "--order", "editor", "--data", pulledPath});
    const CliRunResult listedSource = runCli({"modules", "--order", "editor", "--data", source});
    QCOMPARE(listedCopy.exitCode, 0);
    QCOMPARE(listedCopy.out, listedSource.out);
    QVERIFY(QDir(dir.path()).entryList({QStringLiteral("*.part-*")}, QDir::Files).isEmpty());
}

// The catalogue's prices move with its modules, so two desks quote alike.
void CatalogueCopyTest::pricesTravelWithModules() {
    QTemporaryDir dir;
    const QString source = CopySeedTable(dir.path());
    PriceList prices;
    prices.setModulePrice(QStringLiteral("室内全彩P4"), ModulePrice{12345, 800});
    prices.setModulePrice(QStringLiteral("室外全彩P10"), ModulePrice{std::nullopt, 2100});
    prices.supplies.insert(QStringLiteral("5V40A"), 4500);
    prices.fixed[int(FixedItem::Transport)] = 30000;
    prices.taxRate = 1300;
    const auto load = [](const CatalogueLocation &where) -> std::optional<PriceList> {
        PriceStore store(where);
        if (!store.open())
            return std::nullopt;
        auto loaded = store.load();
        return loaded ? std::optional<PriceList>(*loaded) : std::nullopt;
    };
    {
        PriceStore store(source);
        QVERIFY(store.open());
        QVERIFY(store.save(prices));
    }
    ScratchDatabase database;
    QVERIFY(initCatalogue(database));

    const CliRunResult pushed = runCli({"catalogue", "push", source, database.uri()});
    QVERIFY2(pushed.exitCode == 0, qPrintable(pushed.err));
    QVERIFY2(pushed.out.contains(QStringLiteral("和 7 条单价")), qPrintable(pushed.out));
    const auto server = CatalogueLocation::fromText(database.uri("ledestimate_estimator"));
    QVERIFY(server);
    QCOMPARE(load(*server), std::optional<PriceList>(prices));

    const QString pulledPath = QDir(dir.path()).filePath(QStringLiteral("pulled.dat"));
    const CliRunResult pulled =
        runCli({"catalogue", "pull", database.uri("ledestimate_estimator"), pulledPath});
    QVERIFY2(pulled.exitCode == 0, qPrintable(pulled.err));
    QVERIFY2(pulled.out.contains(QStringLiteral("和 7 条单价")), qPrintable(pulled.out));
    QCOMPARE(load(CatalogueLocation::file(pulledPath)), std::optional<PriceList>(prices));

    // Replaced by a file that has no prices, the server has none either.
    const QString bare = CreateFixtureTable(dir.path(), {FixtureModule("室内", "全彩", "P4", 4)});
    QCOMPARE(runCli({"catalogue", "push", bare, database.uri(), "--replace"}).exitCode, 0);
    QCOMPARE(load(*server), std::optional<PriceList>(PriceList{}));
}

void CatalogueCopyTest::pushRefusesFilledServerUnlessReplace() {
    QTemporaryDir dir;
    const QString seed = CopySeedTable(dir.path());
    const QString small = CreateFixtureTable(dir.path(), {FixtureModule("室内", "全彩", "P4", 4)});
    ScratchDatabase database;
    QVERIFY(initCatalogue(database));
    QCOMPARE(runCli({"catalogue", "push", seed, database.uri()}).exitCode, 0);
    const qlonglong seedRows = serverRowCount(database);

    const CliRunResult refused = runCli({"catalogue", "push", small, database.uri()});
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.err.contains(QStringLiteral("--replace")), qPrintable(refused.err));
    QCOMPARE(serverRowCount(database), seedRows);

    const CliRunResult replaced = runCli({"catalogue", "push", small, database.uri(), "--replace"});
    QVERIFY2(replaced.exitCode == 0, qPrintable(replaced.err));
    QCOMPARE(serverRowCount(database), 1);
}

void CatalogueCopyTest::pushRefusesNumberColumnHoldingText() {
    QTemporaryDir dir;
    const QString source = CreateFixtureTable(dir.path(), {FixtureModule("室内", "全彩", "P4", 4),
                                                           FixtureModule("室内", "全彩", "P5", 5)});
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "raw");
        db.setDatabaseName(source);
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(
            query.exec(QStringLiteral("update 单元模组参数表 set 宽度 = '两百' where rowid = 2")));
    }
    QSqlDatabase::removeDatabase("raw");
    ScratchDatabase database;
    QVERIFY(initCatalogue(database));

    const CliRunResult result = runCli({"catalogue", "push", source, database.uri()});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains(QStringLiteral("室内全彩P5")) &&
                 result.err.contains(QStringLiteral("宽度")),
             qPrintable(result.err));
    QCOMPARE(serverRowCount(database), 0);
}

void CatalogueCopyTest::estimatorCanPullButNotPush() {
    QTemporaryDir dir;
    const QString seed = CopySeedTable(dir.path());
    ScratchDatabase database;
    QVERIFY(initCatalogue(database));
    const CliRunResult result =
        runCli({"catalogue", "push", seed, database.uri("ledestimate_estimator")});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains(QStringLiteral("没有修改参数表的权限")), qPrintable(result.err));
    QCOMPARE(serverRowCount(database), 0);
}

void CatalogueCopyTest::pullFailureLeavesFileAlone_data() {
    QTest::addColumn<bool>("initialised");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no catalogue on the server") << false << "catalogue init";
    QTest::newRow("catalogue without rows") << true << "没有模组";
}

void CatalogueCopyTest::pullFailureLeavesFileAlone() {
    QFETCH(bool, initialised);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString existing = CopySeedTable(dir.path());
    const QStringList before = TableFileRows(existing);
    ScratchDatabase database;
    QVERIFY(database.isValid());
    if (initialised)
        QVERIFY(initCatalogue(database));

    const CliRunResult result = runCli({"catalogue", "pull", database.uri(), existing});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains(expected), qPrintable(result.err));
    QCOMPARE(TableFileRows(existing), before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QFileInfo(existing).fileName()});
}

QTEST_GUILESS_MAIN(CatalogueCopyTest)
#include "tst_catalogue_copy.moc"
