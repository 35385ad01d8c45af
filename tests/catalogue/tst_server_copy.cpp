// A desk on a team's server keeps a local copy of the catalogue, and may work on it, read-only,
// while the server is away.
#include "AppWindows.h"
#include "FixtureCatalogue.h"
#include "FixtureTable.h"
#include "ModuleStore.h"
#include "PriceStore.h"
#include "RecordingSeams.h"
#include "ServerCopy.h"
#include "frm_modifydata.h"

#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The modules in editor order, every value of each, and the price list: all a desk works from.
QStringList catalogueContent(const CatalogueLocation &where) {
    ModuleStore store(where);
    if (const auto opened = store.openStore(); !opened)
        return {opened.notice().text};
    QStringList content;
    auto rows = store.listRows(RowOrder::EditorOrder);
    for (; rows && !rows->atEnd(); rows->moveNext()) {
        const auto row = rows->current();
        QStringList values;
        for (const auto &column : ModuleColumnNames())
            values << (row ? ColumnText(*row, column) : row.notice().text);
        content << values.join(u'|');
    }
    PriceStore prices(where);
    const auto loaded = prices.open() ? prices.load() : Result<PriceList>(NoticeText("no prices"));
    content << (loaded ? QString::number(loaded->modules.size()) : loaded.notice().text);
    if (loaded)
        for (auto it = loaded->modules.cbegin(); it != loaded->modules.cend(); ++it)
            content << it.key() + u'=' + QString::number(it->unitPrice.value_or(-1));
    return content;
}

// A listener on the loopback that takes one connection and says nothing until let go.
class SilentServer {
public:
    SilentServer() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr *>(&address), size) != 0 ||
            listen(listener_, 4) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &size) != 0)
            return;
        port_ = ntohs(address.sin_port);
    }
    ~SilentServer() {
        letGo();
        if (listener_ >= 0)
            close(listener_);
    }
    quint16 port() const { return port_; }
    // Waits for the one connection; false when none came.
    bool takeConnection() {
        pollfd waiting{listener_, POLLIN, 0};
        if (poll(&waiting, 1, 30000) != 1)
            return false;
        peer_ = accept(listener_, nullptr, nullptr);
        return peer_ >= 0;
    }
    // Hangs up on the connection taken.
    void letGo() {
        if (peer_ >= 0)
            close(peer_);
        peer_ = -1;
    }

private:
    int listener_ = -1;
    int peer_ = -1;
    quint16 port_ = 0;
};

// A server address nobody answers at: a socket folder without a server in it.
CatalogueLocation serverAway(const QTemporaryDir &emptyFolder) {
    auto location = CatalogueLocation::fromText(
        QStringLiteral("postgresql:///catalogue?host=%1").arg(emptyFolder.path()));
    return location ? *location : CatalogueLocation();
}

} // namespace

class ServerCopyTest : public QObject {
    Q_OBJECT

private slots:
    void copyHoldsServerCatalogue();
    void startChoosesCatalogue_data();
    void startChoosesCatalogue();
    void copyRefusesChanges();
    void oneCopyPerCatalogue();
    void windowAnswersWhileTheServerHangs();
    void statusBarNamesTheCopy();
};

void ServerCopyTest::copyHoldsServerCatalogue() {
    QTemporaryDir dir;
    const FixtureCatalogue server(FixtureCatalogue::Kind::Server, dir.path());
    QVERIFY(server.isValid());
    PriceList prices;
    prices.setModulePrice(QStringLiteral("室内全彩P4"), ModulePrice{12345, 800});
    {
        PriceStore store(server.location());
        QVERIFY(store.open());
        QVERIFY(store.save(prices));
    }
    // The per-user folder may not exist yet on a first start.
    const QString copyPath = dir.filePath(QStringLiteral("user/ledestimate/catalogue-copy.dat"));
    const CatalogueLocation estimator = server.location(QStringLiteral("ledestimate_estimator"));

    QVERIFY(RefreshServerCopy(estimator.server, copyPath));
    const QStringList onServer = catalogueContent(server.location());
    QCOMPARE(catalogueContent(CatalogueLocation::file(copyPath)), onServer);
    QVERIFY(onServer.size() > 20);

    // A refresh from a server that is away fails and keeps the copy whole.
    QTemporaryDir empty;
    const auto failed = RefreshServerCopy(serverAway(empty).server, copyPath);
    QVERIFY(!failed);
    QCOMPARE(catalogueContent(CatalogueLocation::file(copyPath)), onServer);
    QCOMPARE(QDir(QFileInfo(copyPath).absolutePath()).entryList(QDir::Files),
             QStringList{"catalogue-copy.dat"});
}

void ServerCopyTest::startChoosesCatalogue_data() {
    QTest::addColumn<bool>("serverThere");
    QTest::addColumn<bool>("copyThere");
    QTest::addColumn<int>("answer");       // to the offer of the copy
    QTest::addColumn<QString>("startsOn"); // "server", "copy", or "" for the end

    QTest::newRow("server there") << true << true << int(PromptAnswer::No) << "server";
    QTest::newRow("away, copy taken") << false << true << int(PromptAnswer::Yes) << "copy";
    QTest::newRow("away, copy declined") << false << true << int(PromptAnswer::No) << "";
    QTest::newRow("away, no copy") << false << false << int(PromptAnswer::Yes) << "";
}

void ServerCopyTest::startChoosesCatalogue() {
    QFETCH(bool, serverThere);
    QFETCH(bool, copyThere);
    QFETCH(int, answer);
    QFETCH(QString, startsOn);

    QTemporaryDir dir;
    QTemporaryDir empty;
    const FixtureCatalogue server(FixtureCatalogue::Kind::Server, dir.path(),
                                  {FixtureModule("室内", "全彩", "P4", 4)});
    QVERIFY(server.isValid());
    const CatalogueLocation chosen = serverThere ? server.location() : serverAway(empty);
    const QString copyPath = dir.filePath(QStringLiteral("catalogue-copy.dat"));
    if (copyThere)
        QVERIFY(RefreshServerCopy(server.location().server, copyPath));
    RecordingPrompts prompts;
    prompts.answers << PromptAnswer(answer);

    const auto started = CatalogueAtStart(chosen, copyPath, prompts, QStringLiteral("标题"));
    QCOMPARE(started.has_value(), !startsOn.isEmpty());
    if (startsOn == QLatin1String("server")) {
        QVERIFY(started->isServer);
        QVERIFY(prompts.shown.isEmpty());
    }
    if (startsOn == QLatin1String("copy")) {
        QCOMPARE(started->filePath, copyPath);
        QVERIFY(!started->readOnlyReason.isEmpty());
    }
    if (serverThere)
        return;
    QCOMPARE(prompts.shown.size(), 1);
    const Prompt &asked = prompts.shown.first();
    QCOMPARE(asked.title, QStringLiteral("标题"));
    if (copyThere) {
        QCOMPARE(asked.buttons, Prompt::Buttons::YesNo);
        const QRegularExpression offer(
            QStringLiteral(
                "^无法连接模组参数库（%1）：服务器拒绝连接[^。]*。是否使用本机副本（更新于 "
                "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d）？$")
                .arg(QRegularExpression::escape(chosen.server.shown)));
        QVERIFY2(offer.match(asked.text).hasMatch(), qPrintable(asked.text));
    } else {
        QCOMPARE(asked.buttons, Prompt::Buttons::Ok);
        QVERIFY2(asked.text.startsWith(QStringLiteral("无法连接模组参数库")),
                 qPrintable(asked.text));
    }
}

// Working on the copy: everything reads, nothing changes, and each refusal says why.
void ServerCopyTest::copyRefusesChanges() {
    QTemporaryDir dir;
    QTemporaryDir empty;
    const FixtureCatalogue server(FixtureCatalogue::Kind::Server, dir.path());
    QVERIFY(server.isValid());
    const QString copyPath = dir.filePath(QStringLiteral("catalogue-copy.dat"));
    QVERIFY(RefreshServerCopy(server.location().server, copyPath));
    RecordingPrompts prompts;
    prompts.answers << PromptAnswer::Yes;
    const auto copy = CatalogueAtStart(serverAway(empty), copyPath, prompts, QString());
    QVERIFY(copy);
    QFile file(copyPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    ModuleStore store(*copy);
    QVERIFY(store.openStore());
    QVERIFY(store.isReadOnly());
    auto rows = store.listRows(RowOrder::EstimateOrder);
    QVERIFY(rows && rows->count() > 20);
    const auto first = rows->current();
    QVERIFY(first);
    PriceStore prices(*copy);
    QVERIFY(prices.open());
    QVERIFY(prices.load());
    const QList<Result<void>> changes{store.insertRow(*first), store.updateRow(*rows, *first),
                                      store.deleteRow(*rows), prices.save(PriceList{})};
    for (const auto &change : changes) {
        QVERIFY(!change);
        QVERIFY2(change.notice().text.startsWith(copy->readOnlyReason) &&
                     change.notice().text.contains(QStringLiteral("本机副本")),
                 qPrintable(change.notice().text));
    }
    store.closeStore();
    prices.close();
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

// A desk pointed at another catalogue never offers the first one's copy; the same catalogue
// reached with other options keeps its copy.
void ServerCopyTest::oneCopyPerCatalogue() {
    const auto copyOf = [](const char *uri) {
        const auto location = CatalogueLocation::fromText(QString::fromUtf8(uri));
        return location ? ServerCopyPath(QStringLiteral("/home/desk"), location->server)
                        : QString();
    };
    const QString first = copyOf("postgresql://db:5432/catalogue?user=ledestimate_estimator");
    QVERIFY(first.startsWith(QStringLiteral("/home/desk/catalogue-copy-")));
    for (const char *other : {"postgresql://db2:5432/catalogue?user=ledestimate_estimator",
                              "postgresql://db:5433/catalogue?user=ledestimate_estimator",
                              "postgresql://db:5432/catalogue2?user=ledestimate_estimator",
                              "postgresql://db:5432/catalogue?user=ledestimate_editor"})
        QVERIFY2(copyOf(other) != first, other);
    QCOMPARE(copyOf("postgresql://db:5432/catalogue?user=ledestimate_estimator&connect_timeout=9"
                    "&sslmode=verify-full"),
             first);
}

// The refresh after the first paint meets a server that takes the connection and says nothing
// until the test lets go of it: the estimate window handles a key press meanwhile.
void ServerCopyTest::windowAnswersWhileTheServerHangs() {
    QTemporaryDir dir;
    const QString settingsPath = dir.filePath(QStringLiteral("ledestimate.ini"));
    QVERIFY(QFile::copy(qEnvironmentVariable("LEDESTIMATE_SOURCE_DIR") +
                            QStringLiteral("/data/ledestimate.ini"),
                        settingsPath));
    const QString table = CopySeedTable(dir.path());
    QVERIFY(!table.isEmpty());
    SilentServer silent;
    QVERIFY(silent.port() != 0);
    // Long enough that only the test ends the wait.
    const auto hanging = CatalogueLocation::fromText(
        QStringLiteral("postgresql://127.0.0.1:%1/catalogue?connect_timeout=600")
            .arg(silent.port()));
    QVERIFY(hanging);
    const QString copyPath = dir.filePath(QStringLiteral("copy.dat"));

    RecordingPrompts prompts;
    RecordingProcessEnd processEnd;
    AppWindows windows(prompts, processEnd, settingsPath, CatalogueLocation::file(table));
    frm_modifydata window(windows.context());
    QVERIFY(window.load());
    ShowCatalogueStatus(window, *hanging, copyPath);
    const auto status = [&window] { return window.statusText(EstimateStatus::CatalogueRefresh); };
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(status(), QStringLiteral("正在更新模组参数库的本机副本……"));
    QVERIFY(silent.takeConnection());

    // Posted, so only the window's own event loop can handle it.
    auto *length = window.findChild<QLineEdit *>(QStringLiteral("Text1(1)"));
    QVERIFY(length != nullptr);
    length->setFocus();
    length->clear();
    QCoreApplication::postEvent(
        length, new QKeyEvent(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, QStringLiteral("7")));
    QTRY_COMPARE(length->text(), QStringLiteral("7"));
    // The refresh still waits for the server.
    QCOMPARE(status(), QStringLiteral("正在更新模组参数库的本机副本……"));

    // The server hangs up: the refresh ends, says so in the status bar, and leaves no copy.
    silent.letGo();
    QTRY_VERIFY_WITH_TIMEOUT(status().startsWith(QStringLiteral("本机副本没有更新")), 30000);
    QVERIFY(!QFile::exists(copyPath));
}

// On the copy, the status bar says that it is read-only and how old it is.
void ServerCopyTest::statusBarNamesTheCopy() {
    QTemporaryDir dir;
    const QString settingsPath = dir.filePath(QStringLiteral("ledestimate.ini"));
    QVERIFY(QFile::copy(qEnvironmentVariable("LEDESTIMATE_SOURCE_DIR") +
                            QStringLiteral("/data/ledestimate.ini"),
                        settingsPath));
    const QString copyPath = CopySeedTable(dir.path());
    QVERIFY(!copyPath.isEmpty());
    {
        QFile file(copyPath);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime(QDate(2026, 12, 1), QTime(8, 30)),
                                 QFileDevice::FileModificationTime));
    }
    CatalogueLocation copy = CatalogueLocation::file(copyPath);
    copy.readOnlyReason = QStringLiteral("这是模组参数库的本机副本，只能查看");
    RecordingPrompts prompts;
    RecordingProcessEnd processEnd;
    AppWindows windows(prompts, processEnd, settingsPath, copy);
    frm_modifydata window(windows.context());
    QVERIFY(window.load());
    ShowCatalogueStatus(window, copy, copyPath);
    QCOMPARE(window.statusText(EstimateStatus::ReadOnlyCopy),
             QStringLiteral("只读副本，更新于 2026-12-01 08:30"));
    QCOMPARE(window.statusText(EstimateStatus::CatalogueRefresh), QString());
}

QTEST_MAIN(ServerCopyTest)
#include "tst_server_copy.moc"
