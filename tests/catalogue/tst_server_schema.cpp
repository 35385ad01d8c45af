// `catalogue init` against the suite's own PostgreSQL server.
#include "CliTestSupport.h"
#include "ModuleRecord.h"
#include "ServerConnection.h"
#include "TestServer.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Runs ledestimate-cli in this process with a value-initialised CliEnvironment. Every command in
// this file names its database by URI on the command line, so no table path or settings file is
// needed.
CliRunResult runCli(const QStringList &args) {
    return RunCliInProcess(args, CliEnvironment{});
}

// The columns of a table as the server has them, in table order.
QStringList columnsOf(const QString &database, const QString &table) {
    QStringList columns;
    const QString connection = QStringLiteral("columns");
    {
        auto db = OpenServerConnection(CatalogueLocation::fromText(TestServerUri(database))->server,
                                       connection);
        if (!db)
            return {db.notice().text};
        QSqlQuery query(db->database());
        query.prepare(QStringLiteral("select column_name from information_schema.columns where "
                                     "table_name = ? order by ordinal_position"));
        query.addBindValue(table);
        query.exec();
        while (query.next())
            columns << query.value(0).toString();
    }
    return columns;
}

} // namespace

class ServerSchemaTest : public QObject {
    Q_OBJECT

private slots:
    void initCreatesSchemaOnEmptyDatabase();
    void initRefusesDatabaseInUse_data();
    void initRefusesDatabaseInUse();
    void rowVersionRisesWithEveryChange();
    void setupScriptGivesEstimatorsReadingOnly_data();
    void setupScriptGivesEstimatorsReadingOnly();
    void serverAwayIsReportedWithinTimeout();
};

// On a fresh scratch database, init exits 0 and prints its creation line. The module table is laid
// out as row_id, row_version, then ModuleColumnNames in order. catalogue_schema holds only
// version, and the sender table holds three named columns.
void ServerSchemaTest::initCreatesSchemaOnEmptyDatabase() {
    ScratchDatabase database;
    QVERIFY(database.isValid());
    const CliRunResult result = runCli({"catalogue", "init", database.uri()});
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    QVERIFY(result.out.contains(QStringLiteral("建立模组参数库")));

    QStringList expected{QStringLiteral("row_id"), QStringLiteral("row_version")};
    expected << ModuleColumnNames();
    QCOMPARE(columnsOf(database.name(), QStringLiteral("单元模组参数表")), expected);
    QCOMPARE(columnsOf(database.name(), QStringLiteral("catalogue_schema")),
             QStringList{QStringLiteral("version")});
    QCOMPARE(columnsOf(database.name(), QStringLiteral("发送器表")),
             (QStringList{QStringLiteral("名称"), QStringLiteral("网口数"),
                          QStringLiteral("带载像素上限")}));
}

// The empty list means an earlier init has already made the database a catalogue. The other rows
// give it one foreign object each; the sequence row shows that a database holding no table at all
// still counts as in use.
void ServerSchemaTest::initRefusesDatabaseInUse_data() {
    QTest::addColumn<QStringList>("before");
    QTest::newRow("already a catalogue") << QStringList{};
    QTest::newRow("someone else's table")
        << QStringList{QStringLiteral("create table invoices (id integer)")};
    QTest::newRow("a sequence only") << QStringList{QStringLiteral("create sequence numbers")};
}

void ServerSchemaTest::initRefusesDatabaseInUse() {
    QFETCH(QStringList, before);
    ScratchDatabase database;
    QVERIFY(database.isValid());
    if (before.isEmpty())
        QCOMPARE(runCli({"catalogue", "init", database.uri()}).exitCode, 0);
    else
        QVERIFY(RunAsSuperuser(database.name(), before));
    // Taken before the second init: empty for the foreign-object rows, the full column list after
    // an earlier init. The last compare therefore shows that the refused init changed nothing in
    // either case.
    const QStringList tableBefore = columnsOf(database.name(), QStringLiteral("单元模组参数表"));

    const CliRunResult result = runCli({"catalogue", "init", database.uri()});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains(QStringLiteral("不是空的")), qPrintable(result.err));
    QCOMPARE(columnsOf(database.name(), QStringLiteral("单元模组参数表")), tableBefore);
}

// One insert and two updates are run as superuser, past the program. The DO block raises unless
// row_version is then 3, and the raise fails RunAsSuperuser. The last update sets row_version to 1
// itself, so a pass means that value did not stick and the server raised the version anyway.
void ServerSchemaTest::rowVersionRisesWithEveryChange() {
    ScratchDatabase database;
    QVERIFY(database.isValid());
    QCOMPARE(runCli({"catalogue", "init", database.uri()}).exitCode, 0);
    // A change made past the program, with plain SQL, counts as a change too.
    QVERIFY(RunAsSuperuser(
        database.name(),
        {QStringLiteral("insert into 单元模组参数表 (显示屏名称) values ('室内全彩P4')"),
         QStringLiteral("update 单元模组参数表 set 宽度 = 256"),
         QStringLiteral("update 单元模组参数表 set row_version = 1, 高度 = 128"),
         QStringLiteral("do $$ begin if (select row_version from 单元模组参数表) <> 3 then "
                        "raise 'row_version did not rise'; end if; end $$")}));
}

// Each row is a role, one statement and whether that role may run it after init and the grants
// script. Estimators may only read; editors may add module rows but not change catalogue_schema;
// neither may create a temporary table.
void ServerSchemaTest::setupScriptGivesEstimatorsReadingOnly_data() {
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("allowed");

    const QString insert = QStringLiteral(
        "insert into 单元模组参数表 (显示屏名称, 点间距) values ('室外全彩P10', 10)");
    const QString select = QStringLiteral("select * from 单元模组参数表");
    const QString bumpVersion = QStringLiteral("update catalogue_schema set version = 99");
    QTest::newRow("estimator reads") << "ledestimate_estimator" << select << true;
    QTest::newRow("estimator cannot add") << "ledestimate_estimator" << insert << false;
    QTest::newRow("editor adds") << "ledestimate_editor" << insert << true;
    QTest::newRow("editor cannot touch the version")
        << "ledestimate_editor" << bumpVersion << false;
    const QString temporary = QStringLiteral("create temporary table scratch (x integer)");
    QTest::newRow("estimator makes no temporary table")
        << "ledestimate_estimator" << temporary << false;
    QTest::newRow("editor makes no temporary table") << "ledestimate_editor" << temporary << false;
}

void ServerSchemaTest::setupScriptGivesEstimatorsReadingOnly() {
    QFETCH(QString, role);
    QFETCH(QString, statement);
    QFETCH(bool, allowed);
    ScratchDatabase database;
    QVERIFY(database.isValid());
    QCOMPARE(runCli({"catalogue", "init", database.uri()}).exitCode, 0);
    QVERIFY(RunSetupScript(database.name(), QStringLiteral("catalogue-grants.sql")));

    const QString connection = QStringLiteral("as-role");
    {
        auto db = OpenServerConnection(database.address(role), connection);
        // The notice is read only when the connection failed.
        QVERIFY2(db.ok(), qPrintable(db.ok() ? QString() : db.notice().text));
        QSqlQuery query(db->database());
        // exec's boolean is compared straight with allowed. A refusal must also be a permission
        // error, so a syntax or connection failure cannot pass as a denied statement.
        QCOMPARE(query.exec(statement), allowed);
        if (!allowed)
            QVERIFY(IsPermissionError(query.lastError()));
    }
}

// The host is an empty temporary directory, which libpq reads as a Unix-domain socket directory.
// No socket is there, so init must exit 1 with its cannot-connect message, and within 30 seconds.
void ServerSchemaTest::serverAwayIsReportedWithinTimeout() {
    QTemporaryDir noServerHere;
    QVERIFY(noServerHere.isValid());
    QElapsedTimer clock;
    clock.start();
    const CliRunResult result =
        runCli({"catalogue", "init",
                QStringLiteral("postgresql:///ledestimate?host=%1").arg(noServerHere.path())});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains(QStringLiteral("无法连接模组参数库")), qPrintable(result.err));
    QVERIFY(clock.elapsed() < 30000);
}

QTEST_GUILESS_MAIN(ServerSchemaTest)
#include "tst_server_schema.moc"
