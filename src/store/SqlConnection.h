#pragma once

#include <QSqlDatabase>
#include <QString>

// One Qt SQL connection, from its making to its removal. Qt keeps connections in a registry by
// name and refuses to remove one while a handle on it is alive; this owner makes each one under
// a name of its own ("ledestimate-<purpose>-<n>") and removes it after dropping its own handle,
// so no caller juggles names or the order of the two steps. A connection belongs to the thread
// that made it.
class SqlConnection {
public:
    SqlConnection() = default;
    // Makes a connection for `driver` ("QSQLITE", "QPSQL"); isValid() tells whether the driver
    // loaded.
    SqlConnection(const QString &driver, const QString &purpose);
    ~SqlConnection();
    SqlConnection(SqlConnection &&other) noexcept;
    SqlConnection &operator=(SqlConnection &&other) noexcept;
    SqlConnection(const SqlConnection &) = delete;
    SqlConnection &operator=(const SqlConnection &) = delete;

    bool isValid() const { return database_.isValid(); }
    bool isOpen() const { return database_.isOpen(); }
    QSqlDatabase &database() { return database_; }
    const QSqlDatabase &database() const { return database_; }
    QSqlDatabase &operator*() { return database_; }
    QSqlDatabase *operator->() { return &database_; }

    // Closes and removes the connection; the owner is empty afterwards.
    void reset();

private:
    QString name_;
    QSqlDatabase database_;
};
