// A desk's window stays open for hours while the team's server is restarted, or while an
// administrator ends its session. Its next action connects again by itself, once and without a
// word, and goes on: a read is run again, a change goes out on a session that has just
// answered, and a change whose session is lost on its way is reported as perhaps stored instead
// of being sent twice. While the server stays away, every action says that it is away and that
// it can be tried again.
#include "AppSettings.h"
#include "CatalogueCopy.h"
#include "FixtureCatalogue.h"
#include "FixtureTable.h"
#include "ModuleStore.h"
#include "PriceStore.h"
#include "RecordingSeams.h"
#include "ServerConnection.h"
#include "ServerSchema.h"
#include "WindowDriver.h"
#include "frm_Varnob.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>

namespace {

// What every message of a server that is away says: that it is, and that the action may be
// tried again.
bool saysAwayAndAgain(const QString &text) {
    return text.contains(QStringLiteral("模组参数库暂时连不上")) &&
           text.contains(QStringLiteral("服务器恢复后可再试一次"));
}

template <typename T> QString noticeOf(const Result<T> &result) {
    return result ? QStringLiteral("(done)") : result.notice().text;
}

// The seed table as the catalogue of an own server's `postgres` database.
std::optional<CatalogueLocation> seedCatalogue(const OwnTestServer &server, const QString &dir) {
    auto location = CatalogueLocation::fromText(server.uri(QStringLiteral("postgres")));
    if (!location)
        return std::nullopt;
    {
        auto db = OpenServerConnection(location->server, QStringLiteral("seed"));
        if (!db || !CreateServerSchema(db->database()))
            return std::nullopt;
    }
    if (!PushCatalogue(CopySeedTable(dir), location->server, false))
        return std::nullopt;
    return *location;
}

// Ends every desk's session on the fixture database `database`, as an administrator does, and
// waits until each is gone.
bool endDeskSessions(const QString &database) {
    return RunAsSuperuser(
        QStringLiteral("postgres"),
        {QStringLiteral("select pg_terminate_backend(pid, 5000) from pg_stat_activity where "
                        "datname = '%1' and application_name like 'ledestimate/%%'")
             .arg(database)});
}

QList<ModuleRecord> threeModules() {
    return {
        FixtureModule(QStringLiteral("室内"), QStringLiteral("全彩"), QStringLiteral("P4"), 4),
        FixtureModule(QStringLiteral("室内"), QStringLiteral("全彩"), QStringLiteral("P10"), 10),
        FixtureModule(QStringLiteral("室内"), QStringLiteral("全彩"), QStringLiteral("P2.5"), 2.5)};
}

// The module rows of a catalogue in editor order, read by a store of its own.
QList<ModuleRecord> storedRows(const CatalogueLocation &where) {
    ModuleStore store(where);
    QList<ModuleRecord> rows;
    auto cursor = store.openStore() ? store.listRows(RowOrder::EditorOrder)
                                    : Result<RowCursor>(NoticeText(QStringLiteral("未打开")));
    for (; cursor && !cursor->atEnd(); cursor->moveNext())
        if (const auto row = cursor->current())
            rows << *row;
    return rows;
}

} // namespace

class ServerReconnectTest : public QObject {
    Q_OBJECT

private slots:
    void storesWorkOnAcrossRestart();
    void sessionEndedByAdministrator_data();
    void sessionEndedByAdministrator();
    void changeLostOnItsWayIsReported();
    void editorWindowAcrossRestart();
};

// The stores a window holds, kept open while the server stops and comes back.
void ServerReconnectTest::storesWorkOnAcrossRestart() {
    OwnTestServer server;
    QVERIFY(server.isValid());
    QTemporaryDir dir;
    const auto catalogue = seedCatalogue(server, dir.path());
    QVERIFY(catalogue);
    ModuleStore modules(*catalogue);
    QVERIFY(modules.openStore());
    PriceStore prices(*catalogue);
    QVERIFY(prices.open());
    QVERIFY(prices.load());
    auto rows = modules.listRows(RowOrder::EditorOrder);
    QVERIFY(rows && rows->count() > 2);
    const auto first = rows->current();
    QVERIFY(first);

    QVERIFY(server.halt());
    QElapsedTimer clock;
    clock.start();
    ModuleRecord edited = *first;
    edited.宽度 = 321;
    PriceList priced;
    priced.setModulePrice(first->显示屏名称, ModulePrice{4200, 700});
    const QStringList refused{noticeOf(modules.listRows(RowOrder::EstimateOrder)),
                              noticeOf(rows->current()),
                              noticeOf(modules.findByName(first->显示屏名称)),
                              noticeOf(modules.updateRow(*rows, edited)),
                              noticeOf(modules.insertRow(edited)),
                              noticeOf(prices.load()),
                              noticeOf(prices.save(priced))};
    for (qsizetype i = 0; i < refused.size(); ++i)
        QVERIFY2(saysAwayAndAgain(refused[i]), qPrintable(QString::number(i) + refused[i]));
    QVERIFY2(refused[3].startsWith(QStringLiteral("修改记录失败：")), qPrintable(refused[3]));
    QVERIFY2(refused[6].startsWith(QStringLiteral("单价表没有保存：")), qPrintable(refused[6]));
    QVERIFY(clock.elapsed() < 15000);
    QVERIFY(modules.isOpen());

    // Back again: the same stores go on, nobody opens them anew.
    QVERIFY(server.resume());
    const auto again = rows->current();
    QVERIFY2(again, qPrintable(noticeOf(again)));
    QCOMPARE(*again, *first);
    QVERIFY(modules.updateRow(*rows, edited));
    QCOMPARE(storedRows(*catalogue).value(0), edited);

    // Restarted between two actions: the first read after it just works, and so does the first
    // change.
    QVERIFY(server.halt());
    QVERIFY(server.resume());
    auto listed = modules.listRows(RowOrder::EditorOrder);
    QVERIFY2(listed, qPrintable(noticeOf(listed)));
    QCOMPARE(listed->names(), rows->names());
    QVERIFY(server.halt());
    QVERIFY(server.resume());
    edited.宽度 = 322;
    const auto saved = modules.updateRow(*rows, edited);
    QVERIFY2(saved, qPrintable(noticeOf(saved)));
    QCOMPARE(storedRows(*catalogue).value(0), edited);
    QVERIFY(server.halt());
    QVERIFY(server.resume());
    const auto pricesSaved = prices.save(priced);
    QVERIFY2(pricesSaved, qPrintable(noticeOf(pricesSaved)));
    PriceStore reader(*catalogue);
    QVERIFY(reader.open());
    QCOMPARE(reader.load()->modules.value(first->显示屏名称).unitPrice, 4200);
}

void ServerReconnectTest::sessionEndedByAdministrator_data() {
    QTest::addColumn<QString>("action");
    for (const char *action :
         {"listing", "cursor", "find", "insert", "update", "delete", "prices", "price save"})
        QTest::newRow(action) << QString::fromLatin1(action);
}

// pg_terminate_backend on a desk's session: each action after it goes through once.
void ServerReconnectTest::sessionEndedByAdministrator() {
    QFETCH(QString, action);
    QTemporaryDir dir;
    const FixtureCatalogue catalogue(FixtureCatalogue::Kind::Server, dir.path(), threeModules());
    QVERIFY(catalogue.isValid());
    const CatalogueLocation where = catalogue.location(QStringLiteral("ledestimate_editor"));
    ModuleStore modules(where);
    QVERIFY(modules.openStore());
    PriceStore prices(where);
    QVERIFY(prices.open());
    auto loaded = prices.load();
    QVERIFY(loaded);
    auto rows = modules.listRows(RowOrder::EditorOrder);
    QVERIFY(rows && rows->current());
    const QList<ModuleRecord> before = storedRows(where);
    QCOMPARE(before.size(), 3);

    QVERIFY(endDeskSessions(where.server.database));
    ModuleRecord edited = before[0];
    edited.宽度 = 999;
    QList<ModuleRecord> after = before;
    if (action == QLatin1String("listing")) {
        const auto listed = modules.listRows(RowOrder::EditorOrder);
        QVERIFY2(listed, qPrintable(noticeOf(listed)));
        QCOMPARE(listed->names(), rows->names());
    } else if (action == QLatin1String("cursor")) {
        rows->moveNext();
        const auto row = rows->current();
        QVERIFY2(row, qPrintable(noticeOf(row)));
        QCOMPARE(*row, before[1]);
    } else if (action == QLatin1String("find")) {
        const auto found = modules.findByName(before[2].显示屏名称.toLower());
        QVERIFY2(found, qPrintable(noticeOf(found)));
        QCOMPARE(found->count(), 1);
    } else if (action == QLatin1String("insert")) {
        edited.显示屏名称 = QStringLiteral("室内全彩P5");
        edited.点间距 = 5;
        const auto inserted = modules.insertRow(edited);
        QVERIFY2(inserted, qPrintable(noticeOf(inserted)));
        after.insert(2, edited);
    } else if (action == QLatin1String("update")) {
        const auto updated = modules.updateRow(*rows, edited);
        QVERIFY2(updated, qPrintable(noticeOf(updated)));
        after[0] = edited;
    } else if (action == QLatin1String("delete")) {
        const auto deleted = modules.deleteRow(*rows);
        QVERIFY2(deleted, qPrintable(noticeOf(deleted)));
        after.removeFirst();
    } else if (action == QLatin1String("prices")) {
        const auto read = prices.load();
        QVERIFY2(read, qPrintable(noticeOf(read)));
    } else {
        loaded->setModulePrice(before[0].显示屏名称, ModulePrice{1234, 500});
        const auto saved = prices.save(*loaded);
        QVERIFY2(saved, qPrintable(noticeOf(saved)));
        PriceStore reader(where);
        QVERIFY(reader.open());
        QCOMPARE(reader.load()->modules.value(before[0].显示屏名称).unitPrice, 1234);
    }
    QCOMPARE(storedRows(where), after);
}

// A change whose session is ended while the server works on it: the server may have stored it
// or not, so it is reported, not sent again; the next action connects anew.
void ServerReconnectTest::changeLostOnItsWayIsReported() {
    QTemporaryDir dir;
    const FixtureCatalogue catalogue(FixtureCatalogue::Kind::Server, dir.path(), threeModules());
    QVERIFY(catalogue.isValid());
    const CatalogueLocation where = catalogue.location(QStringLiteral("ledestimate_editor"));
    ModuleStore modules(where);
    QVERIFY(modules.openStore());
    auto rows = modules.listRows(RowOrder::EditorOrder);
    QVERIFY(rows && rows->current());
    ModuleRecord edited = *rows->current();
    edited.宽度 = 555;

    // Another session holds the row, so the save waits on the server until its session ends.
    auto holder = OpenServerConnection(catalogue.location().server, QStringLiteral("holder"));
    QVERIFY(holder);
    QVERIFY(holder->database().transaction());
    QSqlQuery hold(holder->database());
    QVERIFY(hold.exec(QStringLiteral("select 1 from 单元模组参数表 where row_id = %1 for update")
                          .arg(*rows->currentRowId())));
    bool ended = false;
    std::thread administrator([&] {
        ended = RunAsSuperuser(
            QStringLiteral("postgres"),
            {QStringLiteral(
                 "do $$ declare waiting int; begin for i in 1..1000 loop "
                 "perform pg_stat_clear_snapshot(); "
                 "select pid into waiting from pg_stat_activity where datname = '%1' "
                 "and application_name like 'ledestimate/%%' and wait_event_type = 'Lock'; "
                 "if waiting is not null then perform pg_terminate_backend(waiting, 5000); "
                 "return; end if; perform pg_sleep(0.01); end loop; "
                 "raise exception 'no save waited'; end $$")
                 .arg(where.server.database)});
    });
    const auto lost = modules.updateRow(*rows, edited);
    administrator.join();
    QVERIFY(ended);
    QVERIFY(!lost);
    QVERIFY2(lost.notice().text.startsWith(QStringLiteral("修改记录失败：")) &&
                 lost.notice().text.contains(QStringLiteral("不知道服务器是否已经存下")),
             qPrintable(lost.notice().text));
    QVERIFY(holder->database().rollback());
    QCOMPARE(storedRows(where).value(0).宽度, threeModules()[2].宽度);

    // Saved once on the next try.
    const auto saved = modules.updateRow(*rows, edited);
    QVERIFY2(saved, qPrintable(noticeOf(saved)));
    QCOMPARE(storedRows(where).value(0), edited);
}

// The parameter editor, open while the server stops, comes back and is restarted.
void ServerReconnectTest::editorWindowAcrossRestart() {
    OwnTestServer server;
    QVERIFY(server.isValid());
    QTemporaryDir dir;
    const auto catalogue = seedCatalogue(server, dir.path());
    QVERIFY(catalogue);
    RecordingPrompts prompts;
    RecordingProcessEnd processEnd;
    RecordingOpener opener;
    const AppSettings settings(dir.filePath(QStringLiteral("ledestimate.ini")));
    AddingFlag adding;
    frm_Varnob window(UiContext{prompts, processEnd, opener, settings, *catalogue}, adding);
    window.show();
    WindowDriver driver(&window);
    const QString firstName = driver.text(QStringLiteral("Combo3(5)"));
    QVERIFY(driver.click(QStringLiteral("CmdNext")));
    const QString secondName = driver.text(QStringLiteral("Combo3(5)"));
    QVERIFY(secondName != firstName);
    QCOMPARE(prompts.texts(), QStringList());

    QVERIFY(server.halt());
    QVERIFY(driver.click(QStringLiteral("CmdFirst")));
    QCOMPARE(prompts.shown.size(), 1);
    QVERIFY2(saysAwayAndAgain(prompts.shown.first().text), qPrintable(prompts.shown.first().text));
    QCOMPARE(driver.text(QStringLiteral("Combo3(5)")), secondName);

    // Back: the same press works, with no word of the reconnection.
    QVERIFY(server.resume());
    prompts.shown.clear();
    QVERIFY(driver.click(QStringLiteral("CmdFirst")));
    QCOMPARE(driver.text(QStringLiteral("Combo3(5)")), firstName);
    QVERIFY(driver.click(QStringLiteral("CmdNext")));
    QCOMPARE(driver.text(QStringLiteral("Combo3(5)")), secondName);
    QCOMPARE(prompts.texts(), QStringList());

    // Restarted while the window waits: a change is saved at the first press.
    QVERIFY(server.halt());
    QVERIFY(server.resume());
    QVERIFY(driver.click(QStringLiteral("cmdModify")));
    QVERIFY(driver.type(QStringLiteral("Text3(2)"), QStringLiteral("333")));
    prompts.answers = {PromptAnswer::Yes};
    QVERIFY(driver.click(QStringLiteral("cmdSave")));
    QCOMPARE(prompts.texts(), QStringList{QStringLiteral("是否修改该数据？")});
    QCOMPARE(processEnd.exitCodes, QList<int>{0});
    const QList<ModuleRecord> stored = storedRows(*catalogue);
    QVERIFY(stored.size() > 2);
    QCOMPARE(stored[1].显示屏名称, secondName);
    QCOMPARE(stored[1].高度, 333.0);
}

QTEST_MAIN(ServerReconnectTest)
#include "tst_server_reconnect.moc"
