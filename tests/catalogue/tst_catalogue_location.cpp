// Reading the catalogue setting: a path, or a server URI turned into QPSQL's parts.
#include "CatalogueLocation.h"
#include "ServerConnection.h"

#include <QtTest>

// Checks how the catalogue setting is read. CatalogueLocation::fromText gives back one of three
// things: a file path, a server address split into host, port, database, user and a libpq option
// string, or a refusal with a notice. Each `_data` function fills QTest rows, and the matching
// test fetches one row per run and compares the parsed parts or the notice text. Further cases
// cover WithoutPasswords, which gives the address text with its passwords cut out, and
// DescribeConnectFailure, which sorts libpq's failure text into a ConnectFault and a reason for
// the user. Rows that set no timeout of their own expect defaultLimits as the option text.
class CatalogueLocationTest : public QObject {
    Q_OBJECT

private slots:
    void readsServerUri_data();
    void readsServerUri();
    void refusesUri_data();
    void refusesUri();
    void pathStaysPath();
    void passwordNeverShown_data();
    void passwordNeverShown();
    void connectFailuresAreToldApart_data();
    void connectFailuresAreToldApart();
};

// Every server address holds a connect timeout, and limits that give up on a connection gone
// silent after that same time.
const char *const defaultLimits = "connect_timeout=5;keepalives=1;keepalives_idle=2;"
                                  "keepalives_interval=1;keepalives_count=3;tcp_user_timeout=5000";

// A port of -1 and an empty user mean the address gave none. The expected limits follow
// connect_timeout: tcp_user_timeout is the timeout in milliseconds (5 gives 5000, 2 gives 2000),
// and keepalives_idle plus keepalives_count times keepalives_interval adds up to the timeout
// (2+3×1=5, 1+1×1=2).
void CatalogueLocationTest::readsServerUri_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("options");

    // An explicit port in the authority is kept as a number, here 5433.
    QTest::newRow("host, port, database") << "postgresql://db.example.com:5433/ledestimate"
                                          << "db.example.com" << 5433 << "ledestimate"
                                          << "" << defaultLimits;
    QTest::newRow("user and short scheme") << "postgres://estimator@10.0.0.5/catalogue"
                                           << "10.0.0.5" << -1 << "catalogue"
                                           << "estimator" << defaultLimits;
    // With an empty authority, the host comes from the query, and a host that is a folder path
    // names the Unix socket folder.
    QTest::newRow("unix socket folder as host option")
        << "postgresql:///ledestimate?host=/run/postgresql"
        << "/run/postgresql" << -1 << "ledestimate"
        << "" << defaultLimits;
    // Query values are percent-decoded: %2F becomes / and %20 a blank, giving "/tmp/pg sock".
    QTest::newRow("percent-encoded socket folder")
        << "postgresql:///ledestimate?host=%2Ftmp%2Fpg%20sock&user=editor"
        << "/tmp/pg sock" << -1 << "ledestimate"
        << "editor" << defaultLimits;
    // When both give a part, the query wins: a:1/x becomes host b, port 2, database y, with user
    // z.
    QTest::newRow("query parts win over the authority")
        << "postgresql://a:1/x?host=b&port=2&dbname=y&user=z"
        << "b" << 2 << "y"
        << "z" << defaultLimits;
    // The address's own connect_timeout replaces the default of 5, and the keepalive limits shrink
    // with it. Every other option follows the limits in the order given, with its value in single
    // quotes, so "desk 3" stays one value.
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
    // The path is percent-decoded as UTF-8 into a non-ASCII database name.
    QTest::newRow("chinese database name") << "postgresql://h/%E5%8F%82%E6%95%B0"
                                           << "h" << -1 << "参数"
                                           << "" << defaultLimits;
}

// fromText's result is tested with ok(), its value is reached through ->, and notice() is read
// only when ok() is false, as the QVERIFY2 message does.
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

// Each row gives a piece the refusal notice must hold. Where the secret column is non-empty, that
// text must not appear in the notice.
void CatalogueLocationTest::refusesUri_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // a part of the message
    QTest::addColumn<QString>("secret");   // must not appear in it

    const QString passwordMessage = QStringLiteral("不能写密码");
    // A password in the user part of the authority is refused, with the password notice.
    QTest::newRow("password in authority")
        << "postgresql://editor:s3cret@h/d" << passwordMessage << "s3cret";
    QTest::newRow("password as option")
        << "postgresql://h/d?password=s3cret" << passwordMessage << "s3cret";
    // The port here is not a number, yet the expected notice is still the password one, so the
    // password is caught before the bad port is reported.
    QTest::newRow("malformed with password")
        << "postgresql://editor:s3cret@h:port/d" << passwordMessage << "s3cret";
    QTest::newRow("no database") << "postgresql://h"
                                 << "没有给出数据库名"
                                 << "";
    // An option name outside the accepted set is refused, and the notice names it.
    QTest::newRow("unknown option") << "postgresql://h/d?hostaddr=1.2.3.4"
                                    << "hostaddr"
                                    << "";
    // The notice quotes the bad port value back.
    QTest::newRow("port not a number") << "postgresql://h/d?port=54x"
                                       << "54x"
                                       << "";
    // A semicolon in a value is refused, since ';' separates the libpq options in connectOptions.
    QTest::newRow("semicolon would split the option text")
        << "postgresql://h/d?application_name=a;sslmode=disable"
        << "“;”"
        << "";
    QTest::newRow("timeout not a number") << "postgresql://h/d?connect_timeout=0"
                                          << "连接超时"
                                          << "";
    // A setting of blanks only is refused rather than taken as a file path.
    QTest::newRow("empty setting") << "  "
                                   << "没有给出模组参数库"
                                   << "";
}

// The secret check runs only for rows that name one.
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

// Text without a server scheme is kept verbatim as filePath. This includes a name that merely
// begins with "postgresql", and a folder with non-ASCII characters.
void CatalogueLocationTest::pathStaysPath() {
    for (const QString &path : {QStringLiteral("/srv/报价/Varno.dat"), QStringLiteral("Varno.dat"),
                                QStringLiteral("postgresql.dat")}) {
        const auto location = CatalogueLocation::fromText(path);
        QVERIFY(location.ok());
        QVERIFY(!location->isServer);
        QCOMPARE(location->filePath, path);
    }
}

// A password with a second fault before it, after it or inside it: whichever is found first, the
// message never holds the secret, and the text shown for the address has none of it either.
void CatalogueLocationTest::passwordNeverShown_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown"); // the address as it may appear in a message

    // The rows pin down how WithoutPasswords cuts: the query is cut from the first password or
    // sslpassword item to its end, whether the key is percent-encoded or in capitals. A password
    // in the user part is removed up to the last @, and the user name is kept.
    QTest::newRow("bad port before") << "postgresql://h/d?port=abc&password=Zq7secret"
                                     << "postgresql://h/d?port=abc";
    QTest::newRow("unknown option before") << "postgresql://h/d?options=x&password=Zq7secret"
                                           << "postgresql://h/d?options=x";
    QTest::newRow("bad port after") << "postgresql://h/d?password=Zq7secret&port=abc"
                                    << "postgresql://h/d";
    QTest::newRow("key password") << "postgresql://h/d?sslmode=verify-full&sslpassword=Zq7secret"
                                  << "postgresql://h/d?sslmode=verify-full";
    QTest::newRow("key password, unknown option after")
        << "postgresql://h/d?sslpassword=Zq7secret&hostaddr=1.2.3.4"
        << "postgresql://h/d";
    QTest::newRow("bad timeout before") << "postgresql://h/d?connect_timeout=0&password=Zq7secret"
                                        << "postgresql://h/d?connect_timeout=0";
    QTest::newRow("semicolon before") << "postgresql://h/d?application_name=a;b&password=Zq7secret"
                                      << "postgresql://h/d?application_name=a;b";
    QTest::newRow("semicolon in the password")
        << "postgresql://h/d?password=Zq7secret;sslmode=disable"
        << "postgresql://h/d";
    QTest::newRow("encoded key") << "postgresql://h/d?port=x&pass%77ord=Zq7secret"
                                 << "postgresql://h/d?port=x";
    QTest::newRow("capital key") << "postgresql://h/d?PASSWORD=Zq7secret&port=x"
                                 << "postgresql://h/d";
    QTest::newRow("user part, bad port") << "postgresql://editor:Zq7secret@h:port/d"
                                         << "postgresql://editor@h:port/d";
    // The password itself holds / and @, so the user part must end at the last @ before the host,
    // not at the first.
    QTest::newRow("user part holding / and @") << "postgresql://editor:Zq/7@secret@h/d?port=x"
                                               << "postgresql://editor@h/d?port=x";
    QTest::newRow("user part and option")
        << "postgresql://editor:Zq7secret@h/d?sslpassword=Zq7secret"
        << "postgresql://editor@h/d";
    QTest::newRow("no database, password after") << "postgresql://h?password=Zq7secret"
                                                 << "postgresql://h";
}

// Each row holds a password, so hadPassword must be set, and fromText must refuse with the
// password notice whatever other fault the row has.
void CatalogueLocationTest::passwordNeverShown() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    const ServerUriText stripped = WithoutPasswords(text);
    QVERIFY(stripped.hadPassword);
    QCOMPARE(stripped.text, shown);
    const auto location = CatalogueLocation::fromText(text);
    QVERIFY(!location.ok());
    // "Zq7" and "secret" are searched for separately, so a notice that leaks only part of the
    // password still fails.
    for (const QString &part : {QStringLiteral("Zq7"), QStringLiteral("secret")})
        QVERIFY2(!location.notice().text.contains(part), qPrintable(location.notice().text));
    QVERIFY2(location.notice().text.contains(QStringLiteral("不能写密码")),
             qPrintable(location.notice().text));
}

// libpq's own words for a failed connection, as a desk meets them, and what the user is told.
void CatalogueLocationTest::connectFailuresAreToldApart_data() {
    // The fault column holds the ConnectFault value as an int, so it can sit in a QTest column.
    QTest::addColumn<QString>("libpqText");
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("told"); // a part of the reason

    QTest::newRow("socket missing")
        << "connection to server on socket \"/run/postgresql/.s.PGSQL.5432\" failed: No such file "
           "or directory\n\tIs the server running locally and accepting connections on that "
           "socket?"
        << int(ConnectFault::Refused) << "拒绝连接";
    QTest::newRow("port closed")
        << "connection to server at \"127.0.0.1\", port 1 failed: Connection refused"
        << int(ConnectFault::Refused) << "拒绝连接";
    QTest::newRow("no such host")
        << "could not translate host name \"catalogue.invalid\" to address: Name or service not "
           "known"
        << int(ConnectFault::NoSuchHost) << "主机名";
    // A timeout is reported with the seconds that were passed to DescribeConnectFailure.
    QTest::newRow("no answer") << "connection to server at \"10.1.2.3\", port 5432 failed: "
                                  "timeout expired"
                               << int(ConnectFault::Timeout) << "5 秒";
    QTest::newRow("wrong password")
        << "connection to server at \"db\", port 5432 failed: FATAL:  password authentication "
           "failed for user \"ledestimate_editor\""
        << int(ConnectFault::WrongPassword) << "密码";
    // A missing password is filed under the same fault as a wrong one, but the reason points at
    // ~/.pgpass.
    QTest::newRow("no password found")
        << "connection to server at \"db\", port 5432 failed: fe_sendauth: no password supplied"
        << int(ConnectFault::WrongPassword) << "~/.pgpass";
    // Refusal by the server's host rules counts as Other, with pg_hba.conf named in the reason.
    QTest::newRow("not admitted")
        << "connection to server at \"db\", port 5432 failed: FATAL:  no pg_hba.conf entry for "
           "host \"10.0.0.9\", user \"ledestimate_editor\", database \"postgres\", SSL "
           "encryption"
        << int(ConnectFault::Other) << "pg_hba.conf";
    QTest::newRow("certificate") << "server certificate for \"db\" does not match host name "
                                    "\"server\""
                                 << int(ConnectFault::Other) << "证书";
}

void CatalogueLocationTest::connectFailuresAreToldApart() {
    QFETCH(QString, libpqText);
    QFETCH(int, fault);
    QFETCH(QString, told);
    // The 5 is the connect timeout that the reason may quote; the "no answer" row expects it back.
    const ConnectFailure failure = DescribeConnectFailure(libpqText, 5);
    QCOMPARE(int(failure.fault), fault);
    QVERIFY2(failure.reason.contains(told), qPrintable(failure.reason));
    // The server's English never reaches the user.
    QVERIFY2(!failure.reason.contains(QLatin1String("failed")), qPrintable(failure.reason));
}

// QTEST_GUILESS_MAIN creates only a QCoreApplication, since these tests need no GUI.
QTEST_GUILESS_MAIN(CatalogueLocationTest)
#include "tst_catalogue_location.moc"
