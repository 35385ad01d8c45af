// `catalogue push` and `catalogue pull` between Varno.dat files and the suite's own server.
#include "CatalogueCopy.h"
#include "CliTestSupport.h"
#include "FixtureTable.h"
#include "ModuleStore.h"
#include "PriceStore.h"
#include "SenderStore.h"
#include "SqlConnection.h"
#include "TestServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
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

// The module table's definition and indexes as a file keeps them, blanks and letter case aside.
QStringList schemaOf(const QString &path) {
    SqlConnection connection(QStringLiteral("QSQLITE"), QStringLiteral("schema"));
    connection->setDatabaseName(path);
    if (!connection->open())
        return {QStringLiteral("cannot open")};
    QSqlQuery query(QStringLiteral("select type, name, sql from sqlite_master where tbl_name = "
                                   "'单元模组参数表' order by type, name"),
                    connection.database());
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList schema;
    while (query.next())
        schema << QStringList{query.value(0).toString(), query.value(1).toString(),
                              query.value(2).toString().toLower().remove(blanks)}
                      .join(u' ');
    return schema;
}

// The name with each Latin letter in the other case; the lookup folds those letters only.
QString otherLatinCase(QString name) {
    for (QChar &c : name)
        if (c.unicode() < 128 && c.isLetter())
            c = c.isUpper() ? c.toLower() : c.toUpper();
    return name;
}

// How many rows each name finds with its Latin letters in the other case.
QList<int> lookupsInOtherCase(const QString &path) {
    ModuleStore store(path);
    if (!store.openStore())
        return {-1};
    QList<int> found;
    const auto listed = store.listRows(RowOrder::EstimateOrder);
    for (const QString &name : listed ? listed->names() : QStringList()) {
        const auto rows = store.findByName(otherLatinCase(name));
        found << (rows ? rows->count() : -1);
    }
    return found;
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
    void pricesAndSendersTravelWithModules();
    void pushRefusesFilledServerUnlessReplace();
    void pushRefusesNumberColumnHoldingText();
    void estimatorCanPullButNotPush();
    void pullFailureLeavesFileAlone_data();
    void pullFailureLeavesFileAlone();
    void pushRefusesTextsServerCannotStore_data();
    void pushRefusesTextsServerCannotStore();
    void pullLeavesNoTemporaryFiles();
    void everyCopyFindsAndOrdersAsTheFile();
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
                                    {missing, quoted, FixtureModule("室内", "全彩", "P4", 4, 0.5),
                                     FixtureModule("室内", "全彩", "P6", 6)});
        // A leading U+FEFF is part of the name; written past the driver, which would drop it.
        QVERIFY(ExecOnTableFile(source, QStringLiteral("update 单元模组参数表 set 显示屏名称 = "
                                                       "cast(x'EFBBBF' as text) || 显示屏名称 "
                                                       "where rowid = 4")));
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
    if (!seed)
        QVERIFY(TableFileRows(pulledPath).join(u'\n').contains(QStringLiteral("\uFEFF室内全彩P6")));
    // The copy is made as the shipped table is, and so finds names as it does.
    QCOMPARE(schemaOf(pulledPath), schemaOf(source));
    QCOMPARE(lookupsInOtherCase(pulledPath), lookupsInOtherCase(source));
    // (A name led by U+FEFF cannot be typed: the driver drops that character from a lookup.)
    if (seed)
        QVERIFY(!lookupsInOtherCase(source).contains(0));
    // The program reads the copy as it reads the shipped table.
    const CliRunResult listedCopy = runCli({"modules", "--order", "editor", "--data", pulledPath});
    const CliRunResult listedSource = runCli({"modules", "--order", "editor", "--data", source});
    QCOMPARE(listedCopy.exitCode, 0);
    QCOMPARE(listedCopy.out, listedSource.out);
    QVERIFY(QDir(dir.path()).entryList({QStringLiteral("*.part-*")}, QDir::Files).isEmpty());
}

// The catalogue's prices and senders move with its modules, so two desks quote and plan alike.
void CatalogueCopyTest::pricesAndSendersTravelWithModules() {
    QTemporaryDir dir;
    const QString source = CopySeedTable(dir.path());
    PriceList prices;
    prices.setModulePrice(QStringLiteral("室内全彩P4"), ModulePrice{12345, 800});
    prices.setModulePrice(QStringLiteral("室外全彩P10"), ModulePrice{std::nullopt, 2100});
    prices.supplies.insert(QStringLiteral("5V40A"), 4500);
    prices.fixed[int(FixedItem::Transport)] = 30000;
    prices.taxRate = 1300;
    // A tab and a backslash in a name travel as they are.
    const QList<SenderModel> senders{{QStringLiteral("单网口\\小\t型"), 1, 650000},
                                     {QStringLiteral("八网口发送器"), 8, 5200000},
                                     {QStringLiteral("四网口发送器"), 4, 2300000}};
    const auto load = [](const CatalogueLocation &where) -> std::optional<PriceList> {
        PriceStore store(where);
        if (!store.open())
            return std::nullopt;
        auto loaded = store.load();
        return loaded ? std::optional<PriceList>(*loaded) : std::nullopt;
    };
    const auto loadSenders = [](const CatalogueLocation &where) -> QList<SenderModel> {
        SenderStore store(where);
        if (!store.open())
            return {};
        auto loaded = store.load();
        return loaded ? *loaded : QList<SenderModel>();
    };
    const auto byName = [](QList<SenderModel> list) {
        std::sort(list.begin(), list.end(),
                  [](const SenderModel &a, const SenderModel &b) { return a.name < b.name; });
        return list;
    };
    {
        PriceStore store(source);
        QVERIFY(store.open());
        QVERIFY(store.save(prices));
        SenderStore senderStore(source);
        QVERIFY(senderStore.open());
        QVERIFY(senderStore.save(senders));
    }
    ScratchDatabase database;
    QVERIFY(initCatalogue(database));

    const CliRunResult pushed = runCli({"catalogue", "push", source, database.uri()});
    QVERIFY2(pushed.exitCode == 0, qPrintable(pushed.err));
    QVERIFY2(pushed.out.contains(QStringLiteral("7 条单价和 3 种发送器")), qPrintable(pushed.out));
    const auto server = CatalogueLocation::fromText(database.uri("ledestimate_estimator"));
    QVERIFY(server);
    QCOMPARE(load(*server), std::optional<PriceList>(prices));
    QCOMPARE(byName(loadSenders(*server)), byName(senders));

    const QString pulledPath = QDir(dir.path()).filePath(QStringLiteral("pulled.dat"));
    const CliRunResult pulled =
        runCli({"catalogue", "pull", database.uri("ledestimate_estimator"), pulledPath});
    QVERIFY2(pulled.exitCode == 0, qPrintable(pulled.err));
    QVERIFY2(pulled.out.contains(QStringLiteral("7 条单价和 3 种发送器")), qPrintable(pulled.out));
    QCOMPARE(load(CatalogueLocation::file(pulledPath)), std::optional<PriceList>(prices));
    QCOMPARE(loadSenders(CatalogueLocation::file(pulledPath)), loadSenders(*server));

    // Replaced by a file that has neither, the server has no prices and the generic senders.
    const QString bare = CreateFixtureTable(dir.path(), {FixtureModule("室内", "全彩", "P4", 4)});
    QCOMPARE(runCli({"catalogue", "push", bare, database.uri(), "--replace"}).exitCode, 0);
    QCOMPARE(load(*server), std::optional<PriceList>(PriceList{}));
    QCOMPARE(loadSenders(*server), GenericSenders());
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

// The file takes texts the server refuses; the push stops before sending anything and names
// the row, instead of failing on the server naming none (or storing U+FFFD silently).
void CatalogueCopyTest::pushRefusesTextsServerCannotStore_data() {
    QTest::addColumn<QString>("change"); // applied to the second row of the file
    QTest::addColumn<QString>("reason");
    QTest::newRow("NUL in a name")
        << "update 单元模组参数表 set 显示屏名称 = '室内' || char(0) || 'P5' where rowid = 2"
        << "空字符";
    QTest::newRow("NUL in a supply type")
        << "update 单元模组参数表 set 电源类型 = '5V' || char(0) where rowid = 2"
        << "空字符";
    QTest::newRow("invalid UTF-8")
        << "update 单元模组参数表 set 显示屏名称 = cast(x'C3284135' as text) where rowid = 2"
        << "UTF-8";
    QTest::newRow("name over 2000 bytes")
        << "update 单元模组参数表 set 显示屏名称 = replace(hex(zeroblob(700)), '00', '名') "
           "where rowid = 2"
        << "2000";
}

void CatalogueCopyTest::pushRefusesTextsServerCannotStore() {
    QFETCH(QString, change);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString source = CreateFixtureTable(dir.path(), {FixtureModule("室内", "全彩", "P4", 4),
                                                           FixtureModule("室内", "全彩", "P5", 5),
                                                           FixtureModule("室内", "全彩", "P6", 6)});
    QVERIFY(ExecOnTableFile(source, change));
    ScratchDatabase database;
    QVERIFY(initCatalogue(database));

    const CliRunResult result = runCli({"catalogue", "push", source, database.uri()});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains(QStringLiteral("第 2 行")) && result.err.contains(reason),
             qPrintable(result.err));
    QCOMPARE(serverRowCount(database), 0);
}

// A failed pull removes what it wrote; one killed before it could is cleaned up by the next.
void CatalogueCopyTest::pullLeavesNoTemporaryFiles() {
    QTemporaryDir dir;
    ScratchDatabase database;
    QVERIFY(initCatalogue(database));
    QCOMPARE(runCli({"catalogue", "push", CopySeedTable(dir.path()), database.uri()}).exitCode, 0);

    // A process that has ended: its leftovers are stale.
    QProcess ended;
    ended.start(QStringLiteral("true"), QStringList());
    QVERIFY(ended.waitForStarted());
    const qint64 endedPid = ended.processId();
    QVERIFY(ended.waitForFinished());
    const QString target = QDir(dir.path()).filePath(QStringLiteral("pulled.dat"));
    const QString stale = target + QStringLiteral(".part-%1").arg(endedPid);
    for (const QString &leftover : {stale, stale + QStringLiteral("-journal")}) {
        QFile file(leftover);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(1024, 'x'));
    }
    // The pull of a process still running is its own business.
    const QString running = target + QStringLiteral(".part-1");
    QVERIFY(QFile(running).open(QIODevice::WriteOnly));

    // The rename onto a folder fails after the whole file was written.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("pulled.dat")));
    const CliRunResult failed = runCli({"catalogue", "pull", database.uri(), target});
    QCOMPARE(failed.exitCode, 1);
    QStringList left = QDir(dir.path()).entryList({QStringLiteral("pulled.dat.*")}, QDir::Files);
    QVERIFY2(left == QStringList{QStringLiteral("pulled.dat.part-1")},
             qPrintable(left.join(u' ') + u' ' + failed.err));

    QVERIFY(QDir(dir.path()).rmdir(QStringLiteral("pulled.dat")));
    const CliRunResult pulled = runCli({"catalogue", "pull", database.uri(), target});
    QVERIFY2(pulled.exitCode == 0, qPrintable(pulled.err));
    left = QDir(dir.path()).entryList({QStringLiteral("pulled.dat.*")}, QDir::Files);
    QCOMPARE(left, QStringList{QStringLiteral("pulled.dat.part-1")});
}

// The same rows as a file, on the server, pulled back, and as the offline copy (written by the
// same pull): every one finds a name whatever the case of its Latin letters, and lists in the
// same two orders. Names differ in Latin case only, in non-ASCII letters (which no side folds),
// in a leading blank, and hold quote, percent and underscore.
void CatalogueCopyTest::everyCopyFindsAndOrdersAsTheFile() {
    QTemporaryDir dir;
    QList<ModuleRecord> rows{
        FixtureModule("半室外", "单色", "P10", 10), FixtureModule("室内", "全彩", "p4", 4),
        FixtureModule("室内", "全彩", "P4", 4, 2),  FixtureModule("室内", "全彩", "P4_", 4),
        FixtureModule("室内", "全彩", "P4%", 4),    FixtureModule("室内", "全彩", "P4'x", 4),
        FixtureModule("室内", "全彩", "Äp3", 3),    FixtureModule("室内", "全彩", "äP3", 3),
        FixtureModule("室内", "全彩", "Φ5", 5),     FixtureModule("室外", "全彩", "P10", 10),
        FixtureModule(" 室内", "全彩", "P8", 8),
    };
    const QString source = CreateFixtureTable(dir.path(), rows);
    QVERIFY(!source.isEmpty());
    ScratchDatabase database;
    QVERIFY(initCatalogue(database));
    QCOMPARE(runCli({"catalogue", "push", source, database.uri()}).exitCode, 0);
    const QString pulled = QDir(dir.path()).filePath(QStringLiteral("pulled.dat"));
    QCOMPARE(runCli({"catalogue", "pull", database.uri(), pulled}).exitCode, 0);
    const ServerAddress server = CatalogueLocation::fromText(database.uri())->server;
    const QString offlineCopy = QDir(dir.path()).filePath(QStringLiteral("catalogue-copy.dat"));
    QVERIFY(PullCatalogue(server, offlineCopy));

    const QStringList catalogues{source, database.uri(QStringLiteral("ledestimate_estimator")),
                                 pulled, offlineCopy};
    const auto answer = [](const QString &catalogue, QStringList args) {
        const CliRunResult result = runCli(args << QStringLiteral("--catalogue") << catalogue);
        return QStringLiteral("%1\n%2%3").arg(result.exitCode).arg(result.out, result.err);
    };
    for (const char *order : {"estimate", "editor"}) {
        const QStringList args{QStringLiteral("modules"), QStringLiteral("--order"),
                               QString::fromLatin1(order)};
        const QString onFile = answer(source, args);
        QVERIFY2(onFile.startsWith(QStringLiteral("0\n")), qPrintable(onFile));
        for (const QString &catalogue : catalogues.mid(1))
            QVERIFY2(answer(catalogue, args) == onFile, qPrintable(catalogue + u' ' + order));
    }
    for (const QString &name : {QStringLiteral("半室外单色p10"), QStringLiteral("室内全彩P4"),
                                QStringLiteral("室内全彩p4_"), QStringLiteral("室内全彩äp3"),
                                QStringLiteral(" 室内全彩p8"), QStringLiteral("室内全彩p4%"),
                                QStringLiteral("室内全彩p")}) {
        const QStringList args{
            QStringLiteral("estimate"),  QStringLiteral("--module"), name,
            QStringLiteral("--modules"), QStringLiteral("2"),        QStringLiteral("2")};
        const QString onFile = answer(source, args);
        for (const QString &catalogue : catalogues.mid(1))
            QVERIFY2(answer(catalogue, args) == onFile,
                     qPrintable(catalogue + u' ' + name + u'\n' + answer(catalogue, args) +
                                QStringLiteral("\nfile:\n") + onFile));
    }
    QVERIFY(answer(source, {QStringLiteral("estimate"), QStringLiteral("--module"),
                            QStringLiteral("半室外单色p10"), QStringLiteral("--modules"),
                            QStringLiteral("2"), QStringLiteral("2")})
                .startsWith(QStringLiteral("0\n")));
}

QTEST_GUILESS_MAIN(CatalogueCopyTest)
#include "tst_catalogue_copy.moc"
