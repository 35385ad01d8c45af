// Reading the catalogue setting: a path, or a server URI turned into QPSQL's parts.
#include "CatalogueLocation.h"

#include <QtTest>

class CatalogueLocationTest : public QObject {
    Q_OBJECT

private slots:
    void readsServerUri_data();
    void readsServerUri();
    void refusesUri_data();
    void refusesUri();
    void pathStaysPath();
};

// Every server address holds a connect timeout, and limits that give up on a connection gone
// silent after that same time.
const char *const defaultLimits = "connect_timeout=5;keepalives=1;keepalives_idle=2;"
                                  "keepalives_interval=1;keepalives_count=3;tcp_user_timeout=5000";

void CatalogueLocationTest::readsServerUri_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("options");

    QTest::newRow("host, port, database") << "postgresql://db.example.com:5433/ledestimate"
                                          << "db.example.com" << 5433 << "ledestimate"
                                          << "" << defaultLimits;
    QTest::newRow("user and short scheme") << "postgres://estimator@10.0.0.5/catalogue"
                                           << "10.0.0.5" << -1 << "catalogue"
                                           << "estimator" << defaultLimits;
    QTest::newRow("unix socket folder as host option")
        << "postgresql:///ledestimate?host=/run/postgresql"
        << "/run/postgresql" << -1 << "ledestimate"
        << "" << defaultLimits;
    QTest::newRow("percent-encoded socket folder")
        << "postgresql:///ledestimate?host=%2Ftmp%2Fpg%20sock&user=editor"
        << "/tmp/pg sock" << -1 << "ledestimate"
        << "editor" << defaultLimits;
    QTest::newRow("query parts win over the authority")
        << "postgresql://a:1/x?host=b&port=2&dbname=y&user=z"
        << "b" << 2 << "y"
        << "z" << defaultLimits;
    QTest::newRow("own timeout and quoted options")
        << "postgresql://h/d?connect_timeout=2&sslmode=verify-full&application_name=desk 3"
        << "h" << -1 << "d"
        << ""
        << "connect_timeout=2;keepalives=1;keepalives_idle=1;keepalives_interval=1;"
           "keepalives_count=1;tcp_user_timeout=2000;sslmode='verify-full';application_name='desk "
           "3'";
    // The kernel refuses a longer quiet spell or more probes, and libpq a longer user timeout.
    QTest::newRow("very long timeout")
        << "postgresql://h/d?connect_timeout=3000000"
        << "h" << -1 << "d"
        << ""
        << "connect_timeout=3000000;keepalives=1;keepalives_idle=60;keepalives_interval=1;"
           "keepalives_count=120;tcp_user_timeout=2147483647";
    // A blank and "=" in a value must not become a second libpq option.
    QTest::newRow("value that tries to add an option")
        << "postgresql://h/d?application_name=x%27 sslmode=disable"
        << "h" << -1 << "d"
        << "" << QString::fromLatin1(defaultLimits) + ";application_name='x\\' sslmode=disable'";
    QTest::newRow("chinese database name") << "postgresql://h/%E5%8F%82%E6%95%B0"
                                           << "h" << -1 << "参数"
                                           << "" << defaultLimits;
}

void CatalogueLocationTest::readsServerUri() {
    QFETCH(QString, text);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, database);
    QFETCH(QString, user);
    QFETCH(QString, options);
    const auto location = CatalogueLocation::fromText(text);
    QVERIFY2(location.ok(), qPrintable(location.ok() ? QString() : location.notice().text));
    QVERIFY(location->isServer);
    QCOMPARE(location->server.host, host);
    QCOMPARE(location->server.port, port);
    QCOMPARE(location->server.database, database);
    QCOMPARE(location->server.user, user);
    QCOMPARE(location->server.connectOptions, options);
}

void CatalogueLocationTest::refusesUri_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // a part of the message
    QTest::addColumn<QString>("secret");   // must not appear in it

    const QString passwordMessage = QStringLiteral("不能写密码");
    QTest::newRow("password in authority")
        << "postgresql://editor:s3cret@h/d" << passwordMessage << "s3cret";
    QTest::newRow("password as option")
        << "postgresql://h/d?password=s3cret" << passwordMessage << "s3cret";
    QTest::newRow("malformed with password") << "postgresql://editor:s3cret@h:port/d"
                                             << "不是有效的"
                                             << "s3cret";
    QTest::newRow("no database") << "postgresql://h"
                                 << "没有给出数据库名"
                                 << "";
    QTest::newRow("unknown option") << "postgresql://h/d?hostaddr=1.2.3.4"
                                    << "hostaddr"
                                    << "";
    QTest::newRow("port not a number") << "postgresql://h/d?port=54x"
                                       << "54x"
                                       << "";
    QTest::newRow("semicolon would split the option text")
        << "postgresql://h/d?application_name=a;sslmode=disable"
        << "“;”"
        << "";
    QTest::newRow("timeout not a number") << "postgresql://h/d?connect_timeout=0"
                                          << "连接超时"
                                          << "";
    QTest::newRow("empty setting") << "  "
                                   << "没有给出模组参数库"
                                   << "";
}

void CatalogueLocationTest::refusesUri() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(QString, secret);
    const auto location = CatalogueLocation::fromText(text);
    QVERIFY(!location.ok());
    QVERIFY2(location.notice().text.contains(expected), qPrintable(location.notice().text));
    if (!secret.isEmpty())
        QVERIFY(!location.notice().text.contains(secret));
}

void CatalogueLocationTest::pathStaysPath() {
    for (const QString &path : {QStringLiteral("/srv/报价/Varno.dat"), QStringLiteral("Varno.dat"),
                                QStringLiteral("postgresql.dat")}) {
        const auto location = CatalogueLocation::fromText(path);
        QVERIFY(location.ok());
        QVERIFY(!location->isServer);
        QCOMPARE(location->filePath, path);
    }
}

QTEST_GUILESS_MAIN(CatalogueLocationTest)
#include "tst_catalogue_location.moc"
