/*
 * Keeps one named Qt SQL connection from registration to removal: the constructor registers it
 * under a fresh name, a move hands over the name and handle and leaves the source empty, and reset
 * closes the connection, drops the handle and then removes the name.
 */
#include "SqlConnection.h"

#include <QAtomicInt>

SqlConnection::SqlConnection(const QString &driver, const QString &purpose) {
    static QAtomicInt counter;
    // The shared atomic counter gives every owner its own name, even owners made on different
    // threads with the same purpose.
    name_ = QStringLiteral("ledestimate-%1-%2").arg(purpose).arg(counter.fetchAndAddRelaxed(1));
    database_ = QSqlDatabase::addDatabase(driver, name_);
}

SqlConnection::~SqlConnection() {
    reset();
}

SqlConnection::SqlConnection(SqlConnection &&other) noexcept
    : name_(std::move(other.name_)), database_(std::move(other.database_)) {
    other.name_.clear();
    other.database_ = QSqlDatabase();
}

SqlConnection &SqlConnection::operator=(SqlConnection &&other) noexcept {
    if (this != &other) {
        // The target's own connection is removed before it takes the other's.
        reset();
        name_ = std::move(other.name_);
        database_ = std::move(other.database_);
        other.name_.clear();
        other.database_ = QSqlDatabase();
    }
    return *this;
}

void SqlConnection::reset() {
    if (name_.isEmpty())
        return;
    if (database_.isOpen())
        database_.close();
    database_ = QSqlDatabase(); // the last handle goes before the removal
    QSqlDatabase::removeDatabase(name_);
    name_.clear();
}
