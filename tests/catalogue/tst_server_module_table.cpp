// The store's operations on the server: the same orders and lookup as Varno.dat, a keyset that
// sees other desks' changes to its own rows, and changes that never overwrite another desk's.
#include "CatalogueCopy.h"
#include "FixtureTable.h"
#include "ModuleStore.h"
#include "ServerModuleTable.h"
#include "ServerSchema.h"
#include "TestServer.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

// Registering RowOrder as a metatype lets it serve as a QTest data column, through
// addColumn<RowOrder> and QFETCH in the walk test.
Q_DECLARE_METATYPE(RowOrder)

namespace {

// Converts the UTF-8 literals to QString and hands them to FixtureModule. code defaults to 0, so
// two calls that differ only in code give rows with equal type, colour, designation and pitch;
// orderingRows uses this for its P4 rows with codes 2 and 0.
ModuleRecord module(const char *type, const char *colour, const char *designation, double pitch,
                    double code = 0) {
    return FixtureModule(QString::fromUtf8(type), QString::fromUtf8(colour),
                         QString::fromUtf8(designation), pitch, code);
}

// Rows that tell the orders apart: Latin case in names, equal keys, pitch 10 after 4.
QList<ModuleRecord> orderingRows() {
    // "p4" differs from "P4" only in Latin case, and "P4_" only by a trailing underscore. Both
    // orders have to place these rows where the file places them.
    ModuleRecord lowerCase = module("室内", "全彩", "p4", 4);
    ModuleRecord underscore = module("室内", "全彩", "P4_", 4);
    // The list is not sorted: P10 comes before P4, and 室内全彩P4 comes three times with equal keys.
    // Any sorting the listings show must therefore come from the store, not from the insertion
    // order.
    return {module("室外", "全彩", "P10", 10),
            module("室内", "全彩", "P4", 4, 2),
            lowerCase,
            module("室内", "全彩", "P4", 4),
            underscore,
            module("室内", "单色", "P4", 4),
            module("室内", "全彩", "Φ5", 5),
            module("室内", "全彩", "P10", 10),
            module("半室外", "全彩", "P2.5", 2.5)};
}

// dir is declared first, so it is built before filePath and database and destroyed after them. The
// table file named by filePath lives inside dir and is gone when the Catalogue ends.
struct Catalogue {
    QTemporaryDir dir;
    QString filePath;
    ScratchDatabase database;
};

// The same rows in a Varno.dat and on the server.
bool fillBoth(Catalogue &catalogue, bool seed) {
    // With seed, the shipped seed table is copied into dir. Without it, a new table holding
    // orderingRows is written. An empty path means the copy or the write failed.
    catalogue.filePath = seed ? CopySeedTable(catalogue.dir.path())
                              : CreateFixtureTable(catalogue.dir.path(), orderingRows());
    // Either source failing makes the whole fill fail, before any server work is attempted.
    if (catalogue.filePath.isEmpty() || !catalogue.database.isValid())
        return false;
    bool ok = false;
    {
        // This block limits the "fill" connection's lifetime, so it ends before PushCatalogue
        // opens its own.
        auto db = OpenServerConnection(catalogue.database.address(), QStringLiteral("fill"));
        // The schema must exist before the push. A null connection short-circuits, so
        // CreateServerSchema is never called on it.
        ok = db && CreateServerSchema(db->database());
    }
    // && keeps the order: no push without a schema, and no grants script after a failed push. The
    // grants give the editor and estimator roles used by later tests their rights.
    return ok && PushCatalogue(catalogue.filePath, catalogue.database.address(), false) &&
           RunSetupScript(catalogue.database.name(), QStringLiteral("catalogue-grants.sql"));
}

// More rows than one page of a walk, with what tends to upset an order: names differing in
// Latin case only, missing sort keys, a leading U+FEFF, names near the longest the server takes.
QList<ModuleRecord> walkRows() {
    // Total rows: the 9 ordering rows, plus marked and missingPitch, plus 2100 generated rows,
    // which makes 2111.
    QList<ModuleRecord> rows = orderingRows();
    ModuleRecord marked = module("室内", "全彩", "P4", 4, 7);
    // The name begins with U+FEFF, an invisible character, followed by an ordinary-looking name,
    // so a comparison that ignored it would place the row elsewhere.
    marked.显示屏名称 = QChar(0xFEFF) + QStringLiteral("室内全彩P4");
    rows << marked;
    ModuleRecord missingPitch = module("室内", "全彩", "P3", 3);
    // reset() leaves the row with no pitch at all, rather than a zero pitch.
    missingPitch.点间距.reset();
    rows << missingPitch;
    // i%3 picks 室外 for i = 0, 3, 6 and so on. i%2 alternates the colour, i%5 spreads pitch over 2
    // to 6, and the code is i. For example, i = 4 gives 室内, 全彩, pitch 6, code 4.
    for (int i = 0; i < 2100; ++i) {
        ModuleRecord row =
            module(i % 3 == 0 ? "室外" : "室内", i % 2 == 0 ? "全彩" : "单色", "P", 2 + i % 5, i);
        // Every fourth row gets 600 repetitions of 长 before its name. The suffix uses p for even i
        // and P for odd i, and i%50 makes names repeat: i = 1 and i = 51 both end in 模组P1, so
        // equal names occur with differing rows.
        row.显示屏名称 = (i % 4 == 0 ? QStringLiteral("长").repeated(600) : QString()) +
                         QStringLiteral("模组%1%2").arg(i % 2 == 0 ? u'p' : u'P').arg(i % 50);
        rows << row;
    }
    return rows;
}

// Every row of a walk, or nothing when it failed (the reason goes to the log).
QList<ModuleRecord> walkedRows(const ModuleStore &store, RowOrder order) {
    // The callback always returns true, so the walk runs to its end unless the store stops it.
    QList<ModuleRecord> rows;
    const auto walked = store.walkRows(order, [&rows](const ModuleRecord &row) {
        rows << row;
        return true;
    });
    // On failure the partial rows are dropped. A caller's size or equality check then fails
    // plainly instead of comparing a truncated list.
    if (!walked) {
        qWarning("%s", qPrintable(walked.notice().text));
        return {};
    }
    return rows;
}

// On a failed read this logs the store's message and returns a default StoredRow. Comparisons
// against that row then fail the test instead of dereferencing a failed result.
StoredRow readOrFail(const ServerModuleTable &table, qint64 key) {
    auto row = table.readRow(key);
    if (!row) {
        qWarning("%s", qPrintable(row.notice().text));
        return {};
    }
    return *row;
}

// A server of its own, with the catalogue's schema, for a test that stops it: stopping the
// shared one would break the other tests. It is stopped when the test ends.
struct OwnServer {
    QTemporaryDir stateDir;
    // The initialiser reads stateDir, which only works because stateDir is declared above state.
    const QString state = stateDir.filePath(QStringLiteral("state"));

    // The action and the state file path go to the script named by LEDESTIMATE_PG_SCRIPT. Only
    // exit code 0 counts as success; QProcess::execute returns -2 when the program cannot start
    // and -1 when it crashes, and both give false.
    bool run(const char *action) const {
        return QProcess::execute(qEnvironmentVariable("LEDESTIMATE_PG_SCRIPT"),
                                 {QString::fromLatin1(action), state}) == 0;
    }
    std::optional<CatalogueLocation> start() const {
        // The start action is expected to leave the server's socket folder in the state file; the
        // file is opened only after the script succeeded.
        QFile stateFile(state);
        if (!run("start") || !stateFile.open(QIODevice::ReadOnly))
            return std::nullopt;
        // trimmed() drops the trailing newline so the folder can go straight into the host
        // parameter.
        const QString folder = QString::fromUtf8(stateFile.readAll()).trimmed();
        const auto location = CatalogueLocation::fromText(
            QStringLiteral("postgresql:///postgres?host=%1&user=postgres").arg(folder));
        if (!location)
            return std::nullopt;
        // The schema is created on a connection of this server, as fillBoth does for the shared
        // one. Any failure gives nullopt, so the test's QVERIFY(location) stops it.
        auto db = OpenServerConnection(location->server, QStringLiteral("own"));
        if (!db || !CreateServerSchema(db->database()))
            return std::nullopt;
        return *location;
    }
    // Stopping in the destructor means the server is stopped even when a failed QVERIFY returns
    // early from the test.
    ~OwnServer() { run("stop"); }
};

} // namespace

class ServerModuleTableTest : public QObject {
    Q_OBJECT

private slots:
    void listsAndFindsAsVarnoDat_data();
    void listsAndFindsAsVarnoDat();
    void listingKeepsItsRowsAndSeesTheirChanges();
    void longWalkReadsPagesAndSeesLaterChanges();
    void walkGivesTheListingsRowsInItsOrder_data();
    void walkGivesTheListingsRowsInItsOrder();
    void walkStoppedByTheServerSaysSoShortly();
    void secondSaveOfSameRowIsRefused();
    void estimatorRoleWritesNothing();
    void serverGoneMidWorkIsReportedAndLosesNothing();
    void sessionsNameThemselvesAndWaitNoLonger_data();
    void sessionsNameThemselvesAndWaitNoLonger();
    void saveDuringPushIsRefusedQuickly();
    void handChangedSchemaIsRefused_data();
    void handChangedSchemaIsRefused();
};

// Each row runs listsAndFindsAsVarnoDat once: true with the shipped seed table, false with
// orderingRows.
void ServerModuleTableTest::listsAndFindsAsVarnoDat_data() {
    QTest::addColumn<bool>("seed");
    QTest::newRow("shipped seed table") << true;
    QTest::newRow("names differing in Latin case") << false;
}

void ServerModuleTableTest::listsAndFindsAsVarnoDat() {
    QFETCH(bool, seed);
    Catalogue catalogue;
    QVERIFY(fillBoth(catalogue, seed));
    ModuleStore file(catalogue.filePath);
    const auto opened = file.openStore();
    // notice() is read only when the open failed; on success the message is an empty string.
    QVERIFY2(opened, qPrintable(opened.ok() ? QString() : opened.notice().text));
    ServerModuleTable server(catalogue.database.address());
    QVERIFY(server.open());

    // For both orders, the server's names must equal the file's, element by element, including
    // where equal names fall.
    for (const RowOrder order : {RowOrder::EstimateOrder, RowOrder::EditorOrder}) {
        const auto listed = server.listRows(order);
        QVERIFY(listed);
        QCOMPARE(listed->names, file.listRows(order)->names());
    }
    // These names include a bare designation, names in both Latin cases, a Greek lower-case φ
    // where the stored row has Φ, and a suffixed form. Whatever the file finds for each name, the
    // server must find the same names in the same order.
    for (const QString &name : {QStringLiteral("P4"), QStringLiteral("室内全彩p4"),
                                QStringLiteral("室内全彩P4"), QStringLiteral("室内全彩φ5"),
                                QStringLiteral("室外全彩P10"), QStringLiteral("室内全彩P4-2")}) {
        const auto found = server.findByName(name);
        QVERIFY(found);
        QCOMPARE(found->names, file.findByName(name)->names());
    }
}

void ServerModuleTableTest::listingKeepsItsRowsAndSeesTheirChanges() {
    Catalogue catalogue;
    QVERIFY(fillBoth(catalogue, false));
    ServerModuleTable mine(catalogue.database.address());
    ServerModuleTable theirs(catalogue.database.address());
    QVERIFY(mine.open());
    QVERIFY(theirs.open());

    // The listing is made before the other desk changes anything; its keys are then used for the
    // changes.
    const auto listing = mine.listRows(RowOrder::EstimateOrder);
    QVERIFY(listing);
    const qint64 changedKey = listing->rowIds.at(0);
    const qint64 deletedKey = listing->rowIds.at(1);
    ModuleRecord changed = readOrFail(theirs, changedKey).values;
    changed.宽度 = 999;
    // updateRow is given the row as read just before, so the change is based on the current state.
    // The delete works the same way, and the insert adds one new row.
    QVERIFY(theirs.updateRow(changedKey, readOrFail(theirs, changedKey), changed));
    QVERIFY(theirs.deleteRow(deletedKey, readOrFail(theirs, deletedKey)));
    QVERIFY(theirs.insertRow(module("室外", "全彩", "P16", 16)));

    // The listing is what it was when it was made; its rows are read as they are now.
    QCOMPARE(readOrFail(mine, changedKey).values.宽度, std::optional<double>(999));
    // The deleted key still sits in the old listing, but reading it now fails with the
    // vanished-row message.
    const auto vanished = mine.readRow(deletedKey);
    QVERIFY(!vanished);
    QCOMPARE(vanished.notice().text, StoreRefusal::vanishedRead);
    // A fresh listing counts N − 1 + 1 rows (one deleted, one inserted), so it matches the old
    // size. Only the count is compared here.
    QCOMPARE(mine.listRows(RowOrder::EstimateOrder)->rowIds.size(), listing->rowIds.size());
}

// A walk longer than a page (and a listing longer than one fetch) gives the file's rows in the
// file's order; a row is read when the walk reaches its page, so another desk's change to a row
// further on, or its deletion, is seen when the walk gets there.
void ServerModuleTableTest::longWalkReadsPagesAndSeesLaterChanges() {
    QList<ModuleRecord> rows;
    // 5200 rows with unique names, since the suffix is i itself; pitch spans 2 to 8 through i%7,
    // and names alternate p and P by parity.
    for (int i = 0; i < 5200; ++i) {
        ModuleRecord row =
            module(i % 3 == 0 ? "室外" : "室内", i % 2 == 0 ? "全彩" : "单色", "P", 2 + i % 7, i);
        row.显示屏名称 = QStringLiteral("模组%1%2").arg(i % 2 == 0 ? u'p' : u'P').arg(i);
        rows << row;
    }
    Catalogue catalogue;
    catalogue.filePath = CreateFixtureTable(catalogue.dir.path(), rows);
    QVERIFY(!catalogue.filePath.isEmpty() && catalogue.database.isValid());
    {
        // Scoped as in fillBoth, so this connection has ended before the push.
        auto db = OpenServerConnection(catalogue.database.address(), QStringLiteral("fill"));
        QVERIFY(db && CreateServerSchema(db->database()));
    }
    QVERIFY(PushCatalogue(catalogue.filePath, catalogue.database.address(), false));
    // onServer reaches the server through a ModuleStore built from its URI, the same class that
    // reads the file, so the two cursors can be compared directly.
    const auto server = CatalogueLocation::fromText(catalogue.database.uri());
    QVERIFY(server);
    ModuleStore onServer(*server);
    ModuleStore onFile(catalogue.filePath);
    QVERIFY(onServer.openStore());
    QVERIFY(onFile.openStore());
    auto serverRows = onServer.listRows(RowOrder::EditorOrder);
    auto fileRows = onFile.listRows(RowOrder::EditorOrder);
    QVERIFY(serverRows && fileRows);
    QCOMPARE(serverRows->names(), fileRows->names());

    // Another desk changes a row two pages on and deletes the one after it.
    ServerModuleTable theirs(server->server);
    QVERIFY(theirs.open());
    const auto listing = theirs.listRows(RowOrder::EditorOrder);
    QVERIFY(listing);
    // The row at position 1200 is changed and the one at 1201 is deleted. The change is made when
    // the walk is at row 10, long before it reaches them.
    const int changedAt = 1200;
    const qint64 changedKey = listing->rowIds.at(changedAt);
    const qint64 deletedKey = listing->rowIds.at(changedAt + 1);
    int walked = 0;
    // The two cursors advance together in the loop's increment, so at every step fileRows supplies
    // the expected row for serverRows.
    for (serverRows->moveFirst(), fileRows->moveFirst(); !serverRows->atEnd();
         serverRows->moveNext(), fileRows->moveNext(), ++walked) {
        if (walked == 10) {
            ModuleRecord changed = readOrFail(theirs, changedKey).values;
            changed.宽度 = 999;
            // nullopt passes no earlier read of the row with the update or the delete.
            QVERIFY(theirs.updateRow(changedKey, std::nullopt, changed));
            QVERIFY(theirs.deleteRow(deletedKey, std::nullopt));
        }
        const auto fromServer = serverRows->current();
        // Row 1201 is gone on the server and must fail with the vanished-row message. continue
        // still runs the loop's increment, so the file cursor, which still has that row, stays in
        // step.
        if (walked == changedAt + 1) {
            QVERIFY(!fromServer);
            QCOMPARE(fromServer.notice().text, StoreRefusal::vanishedRead);
            continue;
        }
        QVERIFY2(fromServer, qPrintable(QString::number(walked)));
        ModuleRecord expected = *fileRows->current();
        // Only the changed row differs from the file, by its new 宽度.
        if (walked == changedAt)
            expected.宽度 = 999;
        QCOMPARE(*fromServer, expected);
    }
    // walked counts every step, including the vanished one, so it must reach all 5200 rows.
    QCOMPARE(walked, rows.size());
}

void ServerModuleTableTest::walkGivesTheListingsRowsInItsOrder_data() {
    QTest::addColumn<RowOrder>("order");
    QTest::newRow("estimate order") << RowOrder::EstimateOrder;
    QTest::newRow("editor order") << RowOrder::EditorOrder;
}

// A walk reads the rows through one cursor of its own, not through the listing: it must still
// give the listing's rows, in the listing's order, with the values a read of each row gives,
// and the file's rows in the file's order.
void ServerModuleTableTest::walkGivesTheListingsRowsInItsOrder() {
    // Each row runs the whole check in one of the two orders.
    QFETCH(RowOrder, order);
    Catalogue catalogue;
    catalogue.filePath = CreateFixtureTable(catalogue.dir.path(), walkRows());
    QVERIFY(!catalogue.filePath.isEmpty() && catalogue.database.isValid());
    // Missing sort keys, which the editor cannot leave but a file written elsewhere may hold.
    QVERIFY(ExecOnTableFile(catalogue.filePath,
                            QStringLiteral("update 单元模组参数表 set 显示类型 = null, 规格 = null "
                                           "where rowid in (3, 40)")));
    {
        auto db = OpenServerConnection(catalogue.database.address(), QStringLiteral("fill"));
        QVERIFY(db && CreateServerSchema(db->database()));
    }
    QVERIFY(PushCatalogue(catalogue.filePath, catalogue.database.address(), false));
    const auto location = CatalogueLocation::fromText(catalogue.database.uri());
    QVERIFY(location);
    ModuleStore onServer(*location);
    ModuleStore onFile(catalogue.filePath);
    QVERIFY(onServer.openStore());
    QVERIFY(onFile.openStore());

    const QList<ModuleRecord> walked = walkedRows(onServer, order);
    // The walk must give all 2111 rows; walkedRows returns an empty list if it failed.
    QCOMPARE(walked.size(), walkRows().size());
    ServerModuleTable table(location->server);
    QVERIFY(table.open());
    const auto listing = table.listRows(order);
    QVERIFY(listing);
    // readRows reads every listed key; each entry is a separate result, checked one by one below.
    const auto read = table.readRows(listing->rowIds);
    QVERIFY(read);
    QList<ModuleRecord> listed;
    for (const auto &row : *read) {
        QVERIFY(row);
        listed << row->values;
    }
    QVERIFY(listed == walked);
    QVERIFY(walkedRows(onFile, order) == walked);

    QStringList names;
    // walkNames must give exactly the listing's names, in its order.
    QVERIFY(onServer.walkNames(order, [&names](const QString &name) {
        names << name;
        return true;
    }));
    QCOMPARE(names, listing->names);

    // Stopped early, the walk gives no more rows and the session walks again from the start.
    QList<ModuleRecord> firstRows;
    // The callback returns false after its third row: sizes 1 and 2 give true, 3 gives false.
    // Stopping this way is not a failure, since walkRows still returns success.
    QVERIFY(onServer.walkRows(order, [&firstRows](const ModuleRecord &row) {
        firstRows << row;
        return firstRows.size() < 3;
    }));
    QVERIFY(firstRows == walked.mid(0, 3));
    // A full walk after the early stop starts again from the first row and gives every row.
    QVERIFY(walkedRows(onServer, order) == walked);
}

// The server goes away after some rows were written out: the walk stops with the short
// message of any read, is not run again from the start (those rows would be written twice),
// and the next walk, once the server is back, connects again and gives every row.
void ServerModuleTableTest::walkStoppedByTheServerSaysSoShortly() {
    OwnServer own;
    const auto location = own.start();
    QVERIFY(location);
    const auto server = [&own](const char *action) { return own.run(action); };
    QTemporaryDir dir;
    const QList<ModuleRecord> rows = walkRows();
    // The rows are pushed into the private server, which the test halts and resumes.
    QVERIFY(PushCatalogue(CreateFixtureTable(dir.path(), rows), location->server, false));

    ModuleStore store(*location);
    QVERIFY(store.openStore());
    qsizetype handedOn = 0;
    // The tenth row handed on halts the server. The callback keeps returning true, so only the
    // store's own failure can end the walk.
    const auto walked = store.walkRows(RowOrder::EstimateOrder, [&](const ModuleRecord &) {
        if (++handedOn == 10)
            server("halt");
        return true;
    });
    QVERIFY(!walked);
    QCOMPARE(walked.notice().text,
             QStringLiteral("读取模组参数库失败：") + ServerMessage::connectionLost);
    // Fewer rows than exist were handed on, so the walk ended at the failure and did not run again
    // from the start.
    QVERIFY(handedOn < rows.size());

    QVERIFY(server("resume"));
    // The same store, with no new openStore, walks every row once the server is back.
    QCOMPARE(walkedRows(store, RowOrder::EstimateOrder).size(), rows.size());
}

void ServerModuleTableTest::secondSaveOfSameRowIsRefused() {
    Catalogue catalogue;
    QVERIFY(fillBoth(catalogue, false));
    ServerModuleTable first(catalogue.database.address(QStringLiteral("ledestimate_editor")));
    ServerModuleTable second(catalogue.database.address(QStringLiteral("ledestimate_editor")));
    QVERIFY(first.open());
    QVERIFY(second.open());
    // Both desks read the same row and keep their copies, as two editors showing it on screen
    // would.
    const qint64 key = first.findByName(QStringLiteral("室外全彩P10"))->rowIds.at(0);
    const auto shownToFirst = readOrFail(first, key);
    const auto shownToSecond = readOrFail(second, key);

    ModuleRecord firstEdit = shownToFirst.values;
    firstEdit.电源带载 = 7;
    // The first save, based on its own read, goes through. The second is based on a read that is
    // now stale, so it is refused and the row keeps the first desk's values.
    QVERIFY(first.updateRow(key, shownToFirst, firstEdit));
    ModuleRecord secondEdit = shownToSecond.values;
    secondEdit.电源带载 = 9;
    const auto refused = second.updateRow(key, shownToSecond, secondEdit);
    QVERIFY(!refused);
    QCOMPARE(refused.notice().text, StoreRefusal::changedByOthers);
    QCOMPARE(readOrFail(second, key).values, firstEdit);

    // Once deleted by one desk, the other's save gets the vanished-row message.
    QVERIFY(first.deleteRow(key, readOrFail(first, key)));
    // The row is already deleted, so readOrFail logs and gives a default StoredRow. The update
    // must still be refused with the vanished-row message.
    const auto gone = second.updateRow(key, readOrFail(first, key), secondEdit);
    QVERIFY(!gone);
    QCOMPARE(gone.notice().text, StoreRefusal::vanishedRow);
}

void ServerModuleTableTest::estimatorRoleWritesNothing() {
    Catalogue catalogue;
    QVERIFY(fillBoth(catalogue, false));
    ServerModuleTable estimator(
        catalogue.database.address(QStringLiteral("ledestimate_estimator")));
    QVERIFY(estimator.open());
    const auto before = estimator.listRows(RowOrder::EditorOrder);
    QVERIFY(before);
    const qint64 key = before->rowIds.at(0);
    const auto row = readOrFail(estimator, key);

    ModuleRecord edited = row.values;
    edited.高度 = 1;
    const auto updated = estimator.updateRow(key, row, edited);
    // updateRow's result is turned into Result<void> so that all three attempts fit one list and
    // get the same checks.
    const QList<Result<void>> attempts{updated ? Result<void>() : Result<void>(updated.notice()),
                                       estimator.insertRow(edited), estimator.deleteRow(key, row)};
    for (const auto &attempt : attempts) {
        QVERIFY(!attempt);
        // The message must be the no-write-right text, then a full-width colon, then at least one
        // more character giving a reason.
        QVERIFY2(attempt.notice().text.startsWith(StoreRefusal::noWriteRight + u'：') &&
                     attempt.notice().text.size() > StoreRefusal::noWriteRight.size() + 1,
                 qPrintable(attempt.notice().text));
    }
    // Neither the keys nor the row's values have changed, so none of the refused writes left
    // anything behind.
    QCOMPARE(estimator.listRows(RowOrder::EditorOrder)->rowIds, before->rowIds);
    QCOMPARE(readOrFail(estimator, key).values, row.values);
}

void ServerModuleTableTest::serverGoneMidWorkIsReportedAndLosesNothing() {
    OwnServer own;
    const auto location = own.start();
    QVERIFY(location);
    const auto server = [&own](const char *action) { return own.run(action); };
    QTemporaryDir dir;
    QVERIFY(PushCatalogue(CopySeedTable(dir.path()), location->server, false));

    ServerModuleTable table(location->server);
    QVERIFY(table.open());
    const auto listing = table.listRows(RowOrder::EditorOrder);
    QVERIFY(listing);
    const auto row = readOrFail(table, listing->rowIds.at(0));
    // The editor's store, standing on the same row.
    ModuleStore store(*location);
    QVERIFY(store.openStore());
    // browse is the editor store's cursor, standing on the same first row as the table's listing.
    auto browse = store.listRows(RowOrder::EditorOrder);
    QVERIFY(browse && browse->current());

    QVERIFY(server("halt"));
    ModuleRecord edited = row.values;
    edited.宽度 = 1;
    // One clock covers every failing call up to the failed reconnect, and all of them together
    // must finish in under 15 s.
    QElapsedTimer clock;
    clock.start();
    const auto refused = table.updateRow(listing->rowIds.at(0), row, edited);
    QVERIFY(!refused);
    QVERIFY2(refused.notice().text.startsWith(QStringLiteral("修改记录失败：")),
             qPrintable(refused.notice().text));
    // With the server halted, a plain read also fails, not only the save.
    QVERIFY(!table.readRow(listing->rowIds.at(0)));
    const auto storeRefused = store.updateRow(*browse, edited);
    QVERIFY2(!storeRefused &&
                 storeRefused.notice().text.startsWith(QStringLiteral("修改记录失败：")),
             qPrintable(storeRefused.ok() ? QString() : storeRefused.notice().text));
    QVERIFY(!store.insertRow(edited));
    // The cursor's current row can no longer be read, and a new listing fails as well.
    QVERIFY(!browse->current());
    QVERIFY(!store.listRows(RowOrder::EditorOrder));
    ServerModuleTable later(location->server);
    // A table that was never open cannot connect, and says so with the connect message.
    const auto unreachable = later.open();
    QVERIFY(!unreachable);
    QVERIFY(unreachable.notice().text.startsWith(QStringLiteral("无法连接模组参数库")));
    QVERIFY(clock.elapsed() < 15000);

    QVERIFY(server("resume"));
    // After resume, the row's values and the listing's keys are as before, so the failed save left
    // no partial change.
    QVERIFY(later.open());
    QCOMPARE(readOrFail(later, listing->rowIds.at(0)).values, row.values);
    QCOMPARE(later.listRows(RowOrder::EditorOrder)->rowIds, listing->rowIds);
    // A store opened again works on, its save goes through.
    QVERIFY(store.openStore());
    browse = store.listRows(RowOrder::EditorOrder);
    QVERIFY(browse && browse->current());
    QVERIFY(store.updateRow(*browse, edited));
    QCOMPARE(readOrFail(later, listing->rowIds.at(0)).values, edited);
}

void ServerModuleTableTest::sessionsNameThemselvesAndWaitNoLonger_data() {
    QTest::addColumn<QString>("uri");
    QTest::addColumn<int>("work");
    QTest::addColumn<QString>("lockTimeout");
    QTest::addColumn<QString>("statementTimeout");
    QTest::addColumn<QString>("applicationName");
    // work is stored as int and turned back into ServerWork when the connection is opened. The
    // expected lock timeout follows the connect timeout (5 s by default, 2 s when given). The
    // statement timeout is 5 s for a desk's work, and ten times the connect timeout for a whole
    // catalogue (50 s, 20 s).
    QTest::newRow("a desk's save") << "" << int(ServerWork::Desk) << "5s"
                                   << "5s"
                                   << "ledestimate/";
    QTest::newRow("a whole push or pull") << "" << int(ServerWork::WholeCatalogue) << "5s"
                                          << "50s"
                                          << "ledestimate/";
    QTest::newRow("own timeout and name")
        << "&connect_timeout=2&application_name=desk 3" << int(ServerWork::WholeCatalogue) << "2s"
        << "20s"
        << "desk 3";
}

void ServerModuleTableTest::sessionsNameThemselvesAndWaitNoLonger() {
    QFETCH(QString, uri);
    QFETCH(int, work);
    QFETCH(QString, lockTimeout);
    QFETCH(QString, statementTimeout);
    QFETCH(QString, applicationName);
    const auto location =
        CatalogueLocation::fromText(TestServerUri(QStringLiteral("postgres")) + uri);
    QVERIFY(location);
    const QString connection = QStringLiteral("limits");
    {
        auto db = OpenServerConnection(location->server, connection, ServerWork(work));
        QVERIFY(db);
        QSqlQuery query(db->database());
        // The settings and the application name are read from the server for this connection's own
        // backend, through pg_backend_pid().
        QVERIFY(query.exec(QStringLiteral(
            "select current_setting('lock_timeout'), current_setting('statement_timeout'), "
            "application_name from pg_stat_activity where pid = pg_backend_pid()")));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), lockTimeout);
        QCOMPARE(query.value(1).toString(), statementTimeout);
        // Only a prefix is checked, so the name may carry more after it.
        QVERIFY2(query.value(2).toString().startsWith(applicationName),
                 qPrintable(query.value(2).toString()));
    }
}

// A push holds the table from its start; a desk's save meanwhile is refused at its lock timeout
// with a message that says why, and so is a second push.
void ServerModuleTableTest::saveDuringPushIsRefusedQuickly() {
    Catalogue catalogue;
    QVERIFY(fillBoth(catalogue, false));
    ServerAddress editor = catalogue.database.address(QStringLiteral("ledestimate_editor"));
    // With a 1 s timeout on the editor's connection, the refusal has to arrive well inside the 4 s
    // checked below.
    editor.timeoutSeconds = 1;
    ServerModuleTable table(editor);
    QVERIFY(table.open());
    const auto listing = table.listRows(RowOrder::EditorOrder);
    QVERIFY(listing);
    const auto row = readOrFail(table, listing->rowIds.at(0));

    const QString holder = QStringLiteral("push-in-progress");
    {
        // This connection holds both tables in exclusive mode inside a transaction until the
        // rollback at the end of the block.
        auto pushing = OpenServerConnection(catalogue.database.address(), holder);
        QVERIFY(pushing);
        QVERIFY(pushing->database().transaction());
        QSqlQuery lock(pushing->database());
        QVERIFY(lock.exec(QStringLiteral("lock table 单元模组参数表, 单价表 in exclusive mode")));

        ModuleRecord edited = row.values;
        edited.宽度 = 1;
        QElapsedTimer clock;
        clock.start();
        const auto refused = table.updateRow(listing->rowIds.at(0), row, edited);
        QVERIFY(!refused);
        QCOMPARE(refused.notice().text,
                 QStringLiteral("修改记录失败：") + ServerMessage::tableBusy);
        QVERIFY(clock.elapsed() < 4000);

        QStringList said;
        // The second push uses the editor's address. The callback collects the steps the push
        // reports; an empty list shows it reported no step before it was refused.
        const auto secondPush = PushCatalogue(catalogue.filePath, editor, true,
                                              [&said](const QString &doing) { said << doing; });
        QVERIFY(!secondPush);
        QVERIFY2(secondPush.notice().text.contains(ServerMessage::tableBusy),
                 qPrintable(secondPush.notice().text));
        QVERIFY(said.isEmpty());
        pushing->database().rollback();
    }
    QStringList said;
    // Once the lock is released, the same push succeeds and reports exactly one step, which must
    // contain 锁定.
    QVERIFY(PushCatalogue(catalogue.filePath, editor, true,
                          [&said](const QString &doing) { said << doing; }));
    QCOMPARE(said.size(), 1);
    QVERIFY(said.first().contains(QStringLiteral("锁定")));
}

void ServerModuleTableTest::handChangedSchemaIsRefused_data() {
    QTest::addColumn<QString>("change");
    // Each row gives SQL that alters the server schema by hand, and a word the refusal must name:
    // a column or 版本.
    QTest::addColumn<QString>("named"); // in the refusal
    QTest::newRow("pitch made integer")
        << "alter table 单元模组参数表 alter column 点间距 type integer"
        << "点间距";
    QTest::newRow("designation dropped") << "alter table 单元模组参数表 drop column 规格"
                                         << "规格";
    QTest::newRow("column added") << "alter table 单元模组参数表 add column 备注 text"
                                  << "备注";
    QTest::newRow("price made text") << "alter table 单价表 alter column 数值 type text"
                                     << "数值";
    QTest::newRow("sender ports made text") << "alter table 发送器表 alter column 网口数 type text"
                                            << "网口数";
    QTest::newRow("older schema version") << "update catalogue_schema set version = 0"
                                          << "版本";
}

void ServerModuleTableTest::handChangedSchemaIsRefused() {
    QFETCH(QString, change);
    QFETCH(QString, named);
    Catalogue catalogue;
    QVERIFY(fillBoth(catalogue, false));
    // The change is applied as superuser after a normal fill, so only the schema differs from a
    // working catalogue.
    QVERIFY(RunAsSuperuser(catalogue.database.name(), {change}));
    ServerModuleTable table(catalogue.database.address(QStringLiteral("ledestimate_estimator")));
    const auto opened = table.open();
    QVERIFY(!opened);
    // Opening must be refused, with a message that contains 表结构 and the changed item. The table
    // must then not count as open.
    QVERIFY2(opened.notice().text.contains(QStringLiteral("表结构")) &&
                 opened.notice().text.contains(named),
             qPrintable(opened.notice().text));
    QVERIFY(!table.isOpen());
}

// QTEST_GUILESS_MAIN runs the tests with no GUI.
QTEST_GUILESS_MAIN(ServerModuleTableTest)
#include "tst_server_module_table.moc"
