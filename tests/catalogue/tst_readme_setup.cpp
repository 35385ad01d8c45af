// The team catalogue's setup, followed as the README gives it on a fresh server: its
// postgresql.conf and pg_hba.conf lines, its commands in their order, its .pgpass lines, push,
// pull and upgrade, each read from README.md itself (the blocks after
// "<!-- server setup: NAME -->"), so a README that drifts from what works fails here. What a
// real office has and a test cannot is put in its place: the test server's port for `server`,
// ALTER ROLE … PASSWORD for psql's \password, a certificate authority made with openssl for the
// office's root certificate, the loopback for the office network.
#include "FixtureTable.h"
#include "ServerConnection.h"
#include "TestServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Follows the README's team-catalogue setup against a throwaway PostgreSQL server. Marked code
// blocks are pulled out of the English and Chinese sections of README.md into named line lists,
// and the two sections are checked to agree. QtTest runs initTestCase before the other slots; it
// asks the helper script for a bare server, makes certificates, writes the README's configuration
// and .pgpass lines, and fills the members `work`, `state`, `socketFolder`, `port`,
// `rootCertificate` and `environment`. setupAsWritten relies on those members: it runs the README
// commands through bash in that environment, rewriting place names through here(), and then checks
// what each role may read and where it is refused. cleanupTestCase stops the server by the same
// state file.
QString readme() {
    // LEDESTIMATE_SOURCE_DIR must name the source tree. If the README cannot be opened the text is
    // empty, so every section and block comes back empty and the comparisons fail.
    QFile file(qEnvironmentVariable("LEDESTIMATE_SOURCE_DIR") + QStringLiteral("/README.md"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The team catalogue's section of the README in one language.
QString section(const QString &heading) {
    const QString text = readme();
    // The heading has to start a line after "## ". The section runs from there to the next
    // level-two heading, or to the end of the file.
    const qsizetype start = text.indexOf(QStringLiteral("\n## ") + heading);
    if (start < 0)
        return {};
    // Searching from start + 1 skips the section's own heading, which also begins with "\n## ".
    const qsizetype end = text.indexOf(QStringLiteral("\n## "), start + 1);
    return text.mid(start, end < 0 ? -1 : end - start);
}

QString englishSection() {
    return section(QStringLiteral("Shared catalogue (PostgreSQL)"));
}
QString chineseSection() {
    return section(QStringLiteral("共用模组参数库（PostgreSQL）"));
}

// The lines of each marked block, by name, without comments and blank lines.
QMap<QString, QStringList> markedBlocks(const QString &text) {
    // Each block is a marker comment followed on the next line by a fence whose language tag is
    // lowercase letters or nothing. The lazy (.*?) ends each block at its own closing fence, not
    // at the last one in the section.
    static const QRegularExpression block(
        QStringLiteral("<!-- server setup: ([^>]+) -->\\n```[a-z]*\\n(.*?)```"),
        QRegularExpression::DotMatchesEverythingOption);
    // A # counts as a comment only after whitespace, so a # inside a word is kept.
    static const QRegularExpression comment(QStringLiteral("\\s+#.*$"));
    QMap<QString, QStringList> blocks;
    for (auto it = block.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        QStringList lines;
        for (QString line : match.captured(2).split(u'\n')) {
            line.remove(comment);
            if (!line.trimmed().isEmpty())
                lines << line.trimmed();
        }
        // If two blocks share a name, the later one replaces the earlier in the map.
        blocks.insert(match.captured(1), lines);
    }
    return blocks;
}

// A port on the loopback that nothing listens on now.
quint16 freePort() {
    // Binding to port 0 lets the kernel pick an unused port, and getsockname reads back which one.
    // The socket is then closed so the server can take that port. Any failed step leaves the
    // result at 0, which the caller checks.
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    quint16 port = 0;
    if (probe >= 0 && bind(probe, reinterpret_cast<sockaddr *>(&address), size) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr *>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    if (probe >= 0)
        close(probe);
    return port;
}

// Output of one shell run. exitCode stays -1 unless filled in, and shown() puts code, stdout and
// stderr together for failure messages.
struct Ran {
    int exitCode = -1;
    QString out;
    QString err;
    QString shown() const { return QStringLiteral("exit %1\n%2\n%3").arg(exitCode).arg(out, err); }
};

const QStringList roles{QStringLiteral("ledestimate_owner"), QStringLiteral("ledestimate_editor"),
                        QStringLiteral("ledestimate_estimator")};

// The text after the first underscore names the password: "ledestimate_editor" gives
// "pw-editor-7Hq".
QString passwordOf(const QString &role) {
    return QStringLiteral("pw-%1-7Hq").arg(role.section(u'_', 1));
}

} // namespace

class ReadmeSetupTest : public QObject {
    Q_OBJECT

    QTemporaryDir work;
    // File the helper script writes the server's socket folder into; the later script calls name
    // the server by it.
    QString state;
    QString socketFolder;
    quint16 port = 0;
    QString rootCertificate;
    QProcessEnvironment environment;

    // Runs the helper named by LEDESTIMATE_PG_SCRIPT and succeeds only on exit code 0.
    // QProcess::execute gives -2 when the program cannot start, so that counts as failure too.
    bool script(const QStringList &arguments) {
        return QProcess::execute(qEnvironmentVariable("LEDESTIMATE_PG_SCRIPT"), arguments) == 0;
    }

    // Runs one README line with bash in the work folder, as an administrator at the server.
    Ran shell(const QString &line) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(work.path());
        process.start(QStringLiteral("bash"), {QStringLiteral("-c"), line});
        process.waitForFinished(120000);
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    // The README's place names as this server has them.
    QString here(QString line) const {
        // README addresses name the host "server" on the default port, so they are pointed at
        // localhost and this server's port.
        line.replace(QStringLiteral("postgresql://server/"),
                     QStringLiteral("postgresql://localhost:%1/").arg(port));
        line.replace(QStringLiteral("/etc/ledestimate/root.crt"), rootCertificate);
        return line;
    }

    // Builds an address that demands verify-full against the test root certificate. The host is
    // localhost because that is the only name in the server certificate.
    QString verified(const QString &database, const QString &role) const {
        return QStringLiteral("postgresql://localhost:%1/%2?user=%3&sslmode=verify-full&"
                              "sslrootcert=%4")
            .arg(port)
            .arg(database, role, rootCertificate);
    }

    // If the address cannot even be parsed, the notice is returned as an Other failure, so callers
    // see a returned value as a refusal either way.
    std::optional<ConnectFailure> probe(const QString &uri) {
        const auto location = CatalogueLocation::fromText(uri);
        if (!location)
            return ConnectFailure{ConnectFault::Other, location.notice().text};
        return ProbeServer(location->server);
    }

    bool makeCertificates(const QString &dataFolder);

private slots:
    void bothLanguagesGiveTheSameSetup();
    void initTestCase();
    void setupAsWritten();
    // Stops the server named by the state file that initTestCase wrote.
    void cleanupTestCase() { script({QStringLiteral("stop"), state}); }
};

// The English and the Chinese section hold the same blocks, lines and hint.
void ReadmeSetupTest::bothLanguagesGiveTheSameSetup() {
    // The expected names are in alphabetical order, because QMap::keys returns its keys sorted.
    const auto english = markedBlocks(englishSection());
    const auto chinese = markedBlocks(chineseSection());
    QCOMPARE(english.keys(),
             (QStringList{QStringLiteral("commands"), QStringLiteral("pg_hba.conf"),
                          QStringLiteral("pgpass"), QStringLiteral("postgresql.conf"),
                          QStringLiteral("push and pull"), QStringLiteral("upgrade")}));
    QCOMPARE(chinese.keys(), english.keys());
    for (const QString &name : english.keys()) {
        QStringList lines = english[name];
        QStringList translated = chinese[name];
        // Only the password placeholder is in the reader's language.
        if (name == QLatin1String("pgpass")) {
            // Putting the Chinese placeholder into the English lines lets the two lists be
            // compared line for line.
            lines.replaceInStrings(QStringLiteral(":the-password"), QStringLiteral(":密码"));
        }
        QCOMPARE(translated, lines);
    }
    // The hint a forgotten grants step gives is quoted as the program words it.
    QString hint = ServerMessage::noPermission;
    // The whitespace is taken out of both the hint and the sections, so a hint wrapped across
    // README lines still matches.
    hint.remove(u' ');
    for (QString text : {englishSection(), chineseSection()}) {
        text.remove(QRegularExpression(QStringLiteral("\\s")));
        QVERIFY(text.contains(hint));
    }
}

// The office's root certificate and the server's certificate for the name desks use
// (localhost here), issued by it.
bool ReadmeSetupTest::makeCertificates(const QString &dataFolder) {
    // First it makes a self-signed root with CA:TRUE and keyCertSign. Then comes a server key and
    // request for CN=localhost, which the root signs with the subjectAltName from server.ext,
    // since verify-full checks the host name against it. The root's path is kept for addresses,
    // and the server's pair is copied into the data folder.
    const QDir certificates(work.filePath(QStringLiteral("certificates")));
    if (!QDir().mkpath(certificates.path()))
        return false;
    const auto openssl = [&](const QStringList &arguments) {
        QProcess process;
        process.setWorkingDirectory(certificates.path());
        // Merged channels let the warning show openssl's error text.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral("openssl"), arguments);
        const bool made = process.waitForFinished(60000) && process.exitCode() == 0;
        if (!made)
            qWarning("openssl: %s", process.readAll().constData());
        return made;
    };
    // -nodes leaves the keys unencrypted, so the server can load its key without a passphrase.
    const QStringList ecKey{
        QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
        QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    QFile extensions(certificates.filePath(QStringLiteral("server.ext")));
    if (!extensions.open(QIODevice::WriteOnly) ||
        extensions.write("subjectAltName=DNS:localhost\n") < 0)
        return false;
    extensions.close();
    if (!openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey +
                 QStringList{QStringLiteral("-keyout"), QStringLiteral("root.key"),
                             QStringLiteral("-out"), QStringLiteral("root.crt"),
                             QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                             QStringLiteral("/CN=office root"), QStringLiteral("-addext"),
                             QStringLiteral("basicConstraints=critical,CA:TRUE"),
                             QStringLiteral("-addext"),
                             QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")}) ||
        !openssl(QStringList{QStringLiteral("req")} + ecKey +
                 QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"),
                             QStringLiteral("-out"), QStringLiteral("server.csr"),
                             QStringLiteral("-subj"), QStringLiteral("/CN=localhost")}) ||
        !openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                  QStringLiteral("server.csr"), QStringLiteral("-CA"), QStringLiteral("root.crt"),
                  QStringLiteral("-CAkey"), QStringLiteral("root.key"),
                  QStringLiteral("-CAcreateserial"), QStringLiteral("-out"),
                  QStringLiteral("server.crt"), QStringLiteral("-days"), QStringLiteral("2"),
                  QStringLiteral("-extfile"), QStringLiteral("server.ext")}))
        return false;
    rootCertificate = certificates.filePath(QStringLiteral("root.crt"));
    // QFile::copy fails if the target already exists, which ends the setup.
    for (const QString &name : {QStringLiteral("server.crt"), QStringLiteral("server.key")})
        if (!QFile::copy(certificates.filePath(name), dataFolder + u'/' + name))
            return false;
    // PostgreSQL refuses a server key file that the group or others can read, so it is made
    // owner-only.
    return QFile::setPermissions(dataFolder + QStringLiteral("/server.key"),
                                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A fresh server, set up as the README's first two blocks say.
void ReadmeSetupTest::initTestCase() {
    QVERIFY(work.isValid());
    state = work.filePath(QStringLiteral("server.state"));
    // The "bare" step writes the server's socket folder into the state file, and the data folder
    // sits below it.
    QVERIFY(script({QStringLiteral("bare"), state}));
    QFile stateFile(state);
    QVERIFY(stateFile.open(QIODevice::ReadOnly));
    socketFolder = QString::fromUtf8(stateFile.readAll()).trimmed();
    const QString data = socketFolder + QStringLiteral("/data");
    QVERIFY(makeCertificates(data));

    const auto blocks = markedBlocks(englishSection());
    QFile configuration(data + QStringLiteral("/postgresql.conf"));
    // The README's settings are appended, so in postgresql.conf, where a later line wins, they
    // override the defaults above them.
    QVERIFY(configuration.open(QIODevice::Append));
    for (QString line : blocks.value(QStringLiteral("postgresql.conf"))) {
        // The loopback is this test's office network.
        line.replace(QStringLiteral("listen_addresses = '*'"),
                     QStringLiteral("listen_addresses = '127.0.0.1'"));
        configuration.write(line.toUtf8() + '\n');
    }
    configuration.close();
    QFile admitted(data + QStringLiteral("/pg_hba.conf"));
    QVERIFY(admitted.open(QIODevice::ReadOnly));
    // The current rules are read first so the README's lines can go above them. pg_hba.conf uses
    // the first line that matches, so the README's rules take effect ahead of the defaults.
    const QByteArray below = admitted.readAll();
    admitted.close();
    QVERIFY(admitted.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const QStringList above = blocks.value(QStringLiteral("pg_hba.conf"));
    // Exactly four rule lines are expected; a README with more or fewer fails here.
    QCOMPARE(above.size(), 4);
    for (QString line : above)
        admitted.write(
            line.replace(QStringLiteral("192.168.1.0/24"), QStringLiteral("127.0.0.1/32"))
                .toUtf8() +
            '\n');
    admitted.write(below);
    admitted.close();

    // The port is chosen only after the configuration is written, and the "listen" step starts the
    // server on it.
    port = freePort();
    QVERIFY(port != 0);
    QVERIFY(script({QStringLiteral("listen"), state, QString::number(port)}));

    // The administrator's shell: psql finds the server by its socket folder and port, the
    // program is on the path, and ~/.pgpass holds the README's lines (one per role).
    const QString home = work.filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(home));
    QFile passwords(home + QStringLiteral("/.pgpass"));
    QVERIFY(passwords.open(QIODevice::WriteOnly));
    const QStringList passwordLines = blocks.value(QStringLiteral("pgpass"));
    QCOMPARE(passwordLines.size(), 2);
    // The README gives two .pgpass lines, one over TCP and one through the socket folder. Each is
    // moved to this server's host, folder and port, and then written once per role with that
    // role's password, giving six lines in all.
    for (QString line : passwordLines) {
        line.replace(QRegularExpression(QStringLiteral("^server:5432:")),
                     QStringLiteral("localhost:%1:").arg(port));
        line.replace(QRegularExpression(QStringLiteral("^/run/postgresql:5432:")),
                     QStringLiteral("%1:%2:").arg(socketFolder).arg(port));
        // The .pgpass fields are host:port:database:user:password, so field 3 is the role; it must
        // be one of the three known roles.
        const QString role = line.section(u':', 3, 3);
        QVERIFY(roles.contains(role));
        for (const QString &each : roles) {
            QString forRole = line;
            forRole.replace(u':' + role + u':', u':' + each + u':');
            forRole.replace(QStringLiteral(":the-password"), u':' + passwordOf(each));
            passwords.write(forRole.toUtf8() + '\n');
        }
    }
    passwords.close();
    // libpq ignores a .pgpass file that others can read, so it is made owner-only.
    QVERIFY(passwords.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // The README's relative paths under scripts/ resolve from the work folder, where bash runs,
    // through this link.
    QVERIFY(QFile::link(qEnvironmentVariable("LEDESTIMATE_SOURCE_DIR") + QStringLiteral("/scripts"),
                        work.filePath(QStringLiteral("scripts"))));

    // HOME makes psql find the .pgpass written above. PGHOST and PGPORT let plain psql lines reach
    // the server through the socket folder, and the command-line program's folder goes first in
    // PATH.
    environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("LEDESTIMATE_HOME"), work.filePath(QStringLiteral("user")));
    environment.insert(QStringLiteral("PGHOST"), socketFolder);
    environment.insert(QStringLiteral("PGPORT"), QString::number(port));
    environment.insert(QStringLiteral("PATH"),
                       QFileInfo(QStringLiteral(LEDESTIMATE_CLI_PATH)).path() + u':' +
                           environment.value(QStringLiteral("PATH")));
    // This process's own connections read the same passwords.
    qputenv("PGPASSFILE", passwords.fileName().toUtf8());
}

void ReadmeSetupTest::setupAsWritten() {
    const auto blocks = markedBlocks(englishSection());
    QVERIFY(QDir().mkpath(work.filePath(QStringLiteral("seed"))));
    // The seed table becomes the local Varno.dat, and its module list is the reference that every
    // catalogue read is compared with.
    const QString seed = CopySeedTable(work.filePath(QStringLiteral("seed")));
    QVERIFY(QFile::copy(seed, work.filePath(QStringLiteral("Varno.dat"))));
    const Ran seedNames = shell(QStringLiteral("ledestimate-cli modules --data '%1'").arg(seed));
    QVERIFY2(seedNames.exitCode == 0 && !seedNames.out.isEmpty(), qPrintable(seedNames.shown()));

    // Roles, their passwords before anything connects as them, the database, init, grants.
    const QStringList commands = blocks.value(QStringLiteral("commands"));
    QCOMPARE(commands.size(), 5);
    bool initialised = false;
    for (const QString &command : commands) {
        QStringList lines{here(command)};
        // \password asks for input, so the line is swapped for one ALTER ROLE per role, each with
        // its password from passwordOf.
        if (command.contains(QLatin1String("\\password"))) {
            QVERIFY(command.contains(QLatin1String("ledestimate_owner")));
            lines.clear();
            for (const QString &role : roles)
                lines << QStringLiteral("psql -U postgres -c \"alter role %1 password '%2'\"")
                             .arg(role, passwordOf(role));
        }
        // Before the grants line runs, a read by the estimator must fail with the program's
        // no-permission message. That can only be tested once init has already run.
        if (command.contains(QLatin1String("catalogue-grants.sql"))) {
            // Left out, the grants step is named by the first desk that reads.
            QVERIFY(initialised);
            const Ran forgotten =
                shell(QStringLiteral("ledestimate-cli modules --catalogue '%1'")
                          .arg(verified(QStringLiteral("ledestimate"),
                                        QStringLiteral("ledestimate_estimator"))));
            QVERIFY2(forgotten.exitCode != 0 && forgotten.err.contains(ServerMessage::noPermission),
                     qPrintable(forgotten.shown()));
        }
        for (const QString &line : lines) {
            const Ran ran = shell(line);
            QVERIFY2(ran.exitCode == 0, qPrintable(line + u'\n' + ran.shown()));
        }
        // Being set after the lines run, the flag is true only for commands that follow init.
        if (command.contains(QLatin1String("catalogue init"))) {
            QVERIFY(command.contains(QLatin1String("sslmode=verify-full")));
            initialised = true;
        }
    }

    const QStringList copies = blocks.value(QStringLiteral("push and pull"));
    QCOMPARE(copies.size(), 2);
    // Push and pull run first, then the upgrade lines, each with README addresses rewritten by
    // here().
    for (const QString &line : copies + blocks.value(QStringLiteral("upgrade"))) {
        const Ran ran = shell(here(line));
        QVERIFY2(ran.exitCode == 0, qPrintable(line + u'\n' + ran.shown()));
    }
    // After the round trip, Varno.dat must list the same modules in editor order as the seed.
    const Ran pulled =
        shell(QStringLiteral("ledestimate-cli modules --data Varno.dat --order editor"));
    const Ran seedInEditorOrder =
        shell(QStringLiteral("ledestimate-cli modules --data '%1' --order editor").arg(seed));
    QCOMPARE(pulled.out, seedInEditorOrder.out);

    // Each desk reads over TLS with the server's certificate checked; the owner also through
    // the socket folder, with the .pgpass line that names it.
    for (const QString &role : roles) {
        const Ran listed = shell(QStringLiteral("ledestimate-cli modules --catalogue '%1'")
                                     .arg(verified(QStringLiteral("ledestimate"), role)));
        QVERIFY2(listed.exitCode == 0, qPrintable(role + u'\n' + listed.shown()));
        QCOMPARE(listed.out, seedNames.out);
    }
    const Ran bySocket =
        shell(QStringLiteral("ledestimate-cli modules --catalogue "
                             "'postgresql:///ledestimate?host=%1&port=%2&user=ledestimate_owner'")
                  .arg(socketFolder)
                  .arg(port));
    QVERIFY2(bySocket.exitCode == 0, qPrintable(bySocket.shown()));
    QCOMPARE(bySocket.out, seedNames.out);

    // Estimators and the editor reach the catalogue database only, and make nothing there.
    for (const QString &database : {QStringLiteral("postgres"), QStringLiteral("template1")}) {
        for (const QString &uri :
             {verified(database, QStringLiteral("ledestimate_estimator")),
              QStringLiteral("postgresql:///%1?host=%2&port=%3&user=ledestimate_estimator")
                  .arg(database, socketFolder)
                  .arg(port)}) {
            const auto refused = probe(uri);
            QVERIFY2(refused && refused->reason.contains(QLatin1String("pg_hba.conf")),
                     qPrintable(uri + u' ' + (refused ? refused->reason : QString())));
        }
    }
    for (const QString &role :
         {QStringLiteral("ledestimate_estimator"), QStringLiteral("ledestimate_editor")}) {
        const auto location =
            CatalogueLocation::fromText(verified(QStringLiteral("ledestimate"), role));
        QVERIFY(location);
        auto db = OpenServerConnection(location->server, QStringLiteral("readme"));
        QVERIFY2(db, qPrintable(db.ok() ? QString() : db.notice().text));
        QSqlQuery query(db->database());
        // The connection works, but creating even a temporary table must fail with the
        // insufficient-privilege error code.
        QVERIFY(!query.exec(QStringLiteral("create temporary table scratch (x int)")));
        QCOMPARE(query.lastError().nativeErrorCode(), ServerErrorCode::insufficientPrivilege);
    }

    // Only TLS is admitted, and only with the certificate's own name.
    const auto plain = probe(QStringLiteral("postgresql://localhost:%1/ledestimate?"
                                            "user=ledestimate_estimator&sslmode=disable")
                                 .arg(port));
    QVERIFY(plain && plain->reason.contains(QLatin1String("pg_hba.conf")));
    const auto otherName = probe(QStringLiteral("postgresql://127.0.0.1:%1/ledestimate?"
                                                "user=ledestimate_estimator&sslmode=verify-full&"
                                                "sslrootcert=%2")
                                     .arg(port)
                                     .arg(rootCertificate));
    QVERIFY(otherName && otherName->reason.contains(QLatin1String("TLS")));
}

// QTEST_MAIN creates the application object and runs the slots.
QTEST_MAIN(ReadmeSetupTest)
#include "tst_readme_setup.moc"
