// A server whose network goes silent mid-work: no reset, no error, packets just vanish, as when
// a cable is pulled or a VPN drops. Each action must give up with its clear message within a
// few seconds, instead of waiting minutes for TCP or for ever for a reply. The test runs in a
// network of its own (in_own_network.sh), reaches the test server over TCP through a relay on
// that network's loopback, and cuts the loopback.
#include "FixtureCatalogue.h"
#include "FixtureTable.h"
#include "LoopbackRelay.h"
#include "ModuleStore.h"
#include "ServerConnection.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// True only inside the namespace in_own_network.sh made: cutting the machine's own loopback
// would break everything else running on it.
bool inOwnNetwork() {
    const QByteArray outer = qgetenv("LEDESTIMATE_OUTER_NETWORK");
    char here[64] = {};
    const ssize_t length = ::readlink("/proc/self/ns/net", here, sizeof(here) - 1);
    return !outer.isEmpty() && length > 0 && outer != QByteArray(here, int(length));
}

bool trafficControl(const QString &change) {
    return QProcess::execute(QStringLiteral("tc"),
                             {QStringLiteral("qdisc"), change, QStringLiteral("dev"),
                              QStringLiteral("lo"), QStringLiteral("root"),
                              QStringLiteral("blackhole")}) == 0;
}

// Drops every packet on the loopback after `delay`, on a thread of its own so the cut can come
// while the store waits for a reply. It heals the network by itself after 12 s, so a store
// that would wait for ever fails the test instead of hanging it.
class NetworkCut {
public:
    explicit NetworkCut(std::chrono::milliseconds delay)
        : thread_([this, delay] {
              std::unique_lock lock(mutex_);
              if (wake_.wait_for(lock, delay, [this] { return healed_; }))
                  return;
              cut_ = trafficControl(QStringLiteral("add"));
              wake_.wait_for(lock, 12s, [this] { return healed_; });
              if (cut_)
                  trafficControl(QStringLiteral("del"));
          }) {}
    ~NetworkCut() { heal(); }

    void heal() {
        {
            std::lock_guard lock(mutex_);
            healed_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }
    // Whether the cut came (and may since have healed).
    bool wasCut() {
        std::lock_guard lock(mutex_);
        return cut_;
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool healed_ = false;
    bool cut_ = false;
    std::thread thread_;
};

} // namespace

class ServerNetworkDropTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void silentNetworkIsReportedWithinSeconds_data();
    void silentNetworkIsReportedWithinSeconds();
};

void ServerNetworkDropTest::initTestCase() {
    if (!inOwnNetwork())
        QSKIP("runs only in a network of its own (tests/catalogue/in_own_network.sh)");
}

void ServerNetworkDropTest::silentNetworkIsReportedWithinSeconds_data() {
    QTest::addColumn<bool>("save");
    QTest::addColumn<bool>("whileWaitingForReply");
    QTest::addColumn<QString>("failure");

    QTest::newRow("save, network lost between actions") << true << false << "修改记录失败：";
    QTest::newRow("listing, network lost between actions")
        << false << false << "读取模组参数库失败：";
    // The server holds the save back (another desk has the row locked); the network goes
    // while the desk waits, with nothing of its own unacknowledged.
    QTest::newRow("save, network lost while waiting for the reply")
        << true << true << "修改记录失败：";
}

void ServerNetworkDropTest::silentNetworkIsReportedWithinSeconds() {
    QFETCH(bool, save);
    QFETCH(bool, whileWaitingForReply);
    QFETCH(QString, failure);

    QTemporaryDir dir;
    const ModuleRecord p4 = FixtureModule("室内", "全彩", "P4", 4);
    const FixtureCatalogue catalogue(FixtureCatalogue::Kind::Server, dir.path(), {p4});
    QVERIFY(catalogue.isValid());
    LoopbackRelay relay(TestServerSocketFolder() + QStringLiteral("/.s.PGSQL.5432"));
    QVERIFY(relay.port() != 0);
    // Over TCP, with the options the desk's own URI gets.
    const auto overNetwork =
        CatalogueLocation::fromText(QStringLiteral("postgresql://127.0.0.1:%1/%2?user=postgres")
                                        .arg(relay.port())
                                        .arg(catalogue.location().server.database));
    QVERIFY(overNetwork);
    ModuleStore store(*overNetwork);
    QVERIFY(store.openStore());
    auto browse = store.listRows(RowOrder::EditorOrder);
    QVERIFY(browse && browse->current());
    ModuleRecord edited = p4;
    edited.宽度 = 1;

    // Another desk locks the row, through the server's socket, until it lets go below (the
    // server ends its transaction by itself should the test stop first).
    SqlConnection otherDeskConnection;
    QSqlDatabase otherDesk;
    if (whileWaitingForReply) {
        auto opened = OpenServerConnection(catalogue.location().server, QStringLiteral("other"));
        QVERIFY(opened);
        otherDeskConnection = std::move(*opened);
        otherDesk = otherDeskConnection.database();
        QVERIFY(otherDesk.transaction());
        QSqlQuery lock(otherDesk);
        QVERIFY(lock.exec(QStringLiteral("set local idle_in_transaction_session_timeout = 15000")));
        QVERIFY(lock.exec(QStringLiteral("select 1 from 单元模组参数表 for update")));
    }

    std::optional<NetworkCut> cut;
    cut.emplace(whileWaitingForReply ? 1000ms : 0ms);
    if (!whileWaitingForReply) {
        // The cut must stand before the action begins.
        QTRY_VERIFY_WITH_TIMEOUT(cut->wasCut(), 5000);
    }
    QElapsedTimer clock;
    clock.start();
    const Result<void> outcome = save ? store.updateRow(*browse, edited) : [&]() -> Result<void> {
        const auto listed = store.listRows(RowOrder::EditorOrder);
        return listed ? Result<void>() : Result<void>(listed.notice());
    }();
    const qint64 waited = clock.elapsed();
    const bool wasCut = cut->wasCut();
    cut.reset();
    if (otherDesk.isValid()) {
        otherDesk.rollback();
        otherDesk = QSqlDatabase();
        otherDeskConnection.reset();
    }

    QVERIFY(wasCut);
    QVERIFY2(!outcome, qPrintable(QStringLiteral("succeeded after %1 ms").arg(waited)));
    QVERIFY2(outcome.notice().text.startsWith(failure), qPrintable(outcome.notice().text));
    // The URI's connect timeout is 5 s; the rest is slack for a loaded machine.
    QVERIFY2(waited < 10000, qPrintable(QStringLiteral("gave up after %1 ms").arg(waited)));

    // A save that reached the server before the network went may still land once the lock is
    // gone; either way the row is whole.
    ModuleStore reader(catalogue.location());
    QVERIFY(reader.openStore());
    const auto found = reader.findByName(p4.显示屏名称);
    QVERIFY(found && found->count() == 1);
    const auto row = found->current();
    QVERIFY(row);
    QVERIFY2(*row == p4 || (whileWaitingForReply && *row == edited),
             qPrintable(QStringLiteral("宽度 %1").arg(row->宽度.value_or(-1))));
}

QTEST_GUILESS_MAIN(ServerNetworkDropTest)
#include "tst_server_network_drop.moc"
