#pragma once

#include "CatalogueLocation.h"

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

// The PostgreSQL server the suite starts (pg_test_server.sh through CTest fixtures), and fresh
// databases on it, one per test, so tests never see each other's rows.

// The folder of the server's Unix socket, read from the fixture's state file; empty (with a
// qWarning) when no server runs.
QString TestServerSocketFolder();

// The catalogue URI of database `database` on the test server as `role`.
QString TestServerUri(const QString &database, const QString &role = QStringLiteral("postgres"));

// Runs statements as the superuser on `database` ("postgres" for the cluster itself); false
// with a qWarning naming the failing statement.
bool RunAsSuperuser(const QString &database, const QStringList &statements);

// Runs a script of scripts/ (the README's setup) as the superuser on `database`.
bool RunSetupScript(const QString &database, const QString &scriptName);

// A database of its own for one test, made from template0 with a C locale and dropped (with
// any connection still on it) when the object goes.
class ScratchDatabase {
public:
    ScratchDatabase();
    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase &) = delete;
    ScratchDatabase &operator=(const ScratchDatabase &) = delete;

    bool isValid() const { return valid_; }
    const QString &name() const { return name_; }
    QString uri(const QString &role = QStringLiteral("postgres")) const {
        return TestServerUri(name_, role);
    }
    ServerAddress address(const QString &role = QStringLiteral("postgres")) const;

private:
    QString name_;
    bool valid_ = false;
};

// A server of one test's own (pg_test_server.sh with its own state file), for a test that stops
// and starts it under a desk; stopped and removed when the object goes. Its superuser is
// `postgres`, and it has the README's roles.
class OwnTestServer {
public:
    OwnTestServer();
    ~OwnTestServer();
    OwnTestServer(const OwnTestServer &) = delete;
    OwnTestServer &operator=(const OwnTestServer &) = delete;

    bool isValid() const { return !folder_.isEmpty(); }
    // Stops it as an administrator does (pg_ctl -m fast: sessions are ended), keeping its data.
    bool halt() { return run("halt"); }
    bool resume() { return run("resume"); }
    // The catalogue URI of `database` as `role`, through its socket folder.
    QString uri(const QString &database, const QString &role = QStringLiteral("postgres")) const;
    ServerAddress address(const QString &database,
                          const QString &role = QStringLiteral("postgres")) const;

private:
    bool run(const char *action);

    QTemporaryDir stateFolder_;
    QString folder_;
};
