#include "TestServer.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

QString TestServerSocketFolder() {
    const QString stateFile = qEnvironmentVariable("LEDESTIMATE_PG_STATE");
    QFile file(stateFile);
    if (stateFile.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        qWarning("no test server: LEDESTIMATE_PG_STATE is unset or unreadable");
        return {};
    }
    return QString::fromUtf8(file.readAll()).trimmed();
}

QString TestServerUri(const QString &database, const QString &role) {
    return QStringLiteral("postgresql:///%1?host=%2&user=%3")
        .arg(database, QString::fromLatin1(QUrl::toPercentEncoding(TestServerSocketFolder())),
             role);
}

bool RunAsSuperuser(const QString &database, const QStringList &statements) {
    static QAtomicInt counter;
    const QString connection = QStringLiteral("superuser-%1").arg(counter.fetchAndAddRelaxed(1));
    bool ok = true;
    {
        auto location = CatalogueLocation::fromText(TestServerUri(database));
        if (!location) {
            qWarning("%s", qPrintable(location.notice().text));
            return false;
        }
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        db.setHostName(location->server.host);
        db.setDatabaseName(location->server.database);
        db.setUserName(location->server.user);
        if (!db.open()) {
            qWarning("cannot reach the test server: %s", qPrintable(db.lastError().text()));
            ok = false;
        }
        QSqlQuery query(db);
        for (const QString &statement : statements) {
            if (!ok)
                break;
            if (!query.exec(statement)) {
                qWarning("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
                ok = false;
            }
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

bool RunSetupScript(const QString &database, const QString &scriptName) {
    QFile script(qEnvironmentVariable("LEDESTIMATE_SOURCE_DIR") + QStringLiteral("/scripts/") +
                 scriptName);
    if (!script.open(QIODevice::ReadOnly)) {
        qWarning("cannot read %s", qPrintable(script.fileName()));
        return false;
    }
    return RunAsSuperuser(database, {QString::fromUtf8(script.readAll())});
}

ScratchDatabase::ScratchDatabase() {
    static QAtomicInt counter;
    name_ = QStringLiteral("scratch_%1_%2")
                .arg(QCoreApplication::applicationPid())
                .arg(counter.fetchAndAddRelaxed(1));
    valid_ = RunAsSuperuser(QStringLiteral("postgres"),
                            {QStringLiteral("create database %1 template template0 encoding "
                                            "'UTF8' locale 'C'")
                                 .arg(name_)});
}

ScratchDatabase::~ScratchDatabase() {
    if (valid_)
        RunAsSuperuser(QStringLiteral("postgres"),
                       {QStringLiteral("drop database if exists %1 with (force)").arg(name_)});
}

ServerAddress ScratchDatabase::address(const QString &role) const {
    auto location = CatalogueLocation::fromText(uri(role));
    return location ? location->server : ServerAddress{};
}

OwnTestServer::OwnTestServer() {
    if (!run("start"))
        return;
    QFile state(stateFolder_.filePath(QStringLiteral("state")));
    if (state.open(QIODevice::ReadOnly))
        folder_ = QString::fromUtf8(state.readAll()).trimmed();
}

OwnTestServer::~OwnTestServer() {
    run("stop");
}

bool OwnTestServer::run(const char *action) {
    return QProcess::execute(
               qEnvironmentVariable("LEDESTIMATE_PG_SCRIPT"),
               {QString::fromLatin1(action), stateFolder_.filePath(QStringLiteral("state"))}) == 0;
}

QString OwnTestServer::uri(const QString &database, const QString &role) const {
    return QStringLiteral("postgresql:///%1?host=%2&user=%3")
        .arg(database, QString::fromLatin1(QUrl::toPercentEncoding(folder_)), role);
}

ServerAddress OwnTestServer::address(const QString &database, const QString &role) const {
    auto location = CatalogueLocation::fromText(uri(database, role));
    return location ? location->server : ServerAddress{};
}
