#pragma once

#include "ModuleRecord.h"

#include <QSqlDatabase>
#include <QString>
#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

// Rows of the module table read through SQLite's own interface, on the connection Qt's driver
// opened. The reads that grow with the table go this way: Qt's result layer rebuilds its
// record for every row and costs several times the engine's own work.

// The engine's handle behind a Qt connection, or nullptr when the connection is no SQLite one.
sqlite3 *SqliteHandle(const QSqlDatabase &database);

struct FinalizeStatement {
    void operator()(sqlite3_stmt *statement) const;
};
// A prepared statement, finalized when it goes: an unfinalized one keeps the connection alive.
using SqliteStatement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// The change counter in the header of the connection's main file, read without taking a lock,
// or std::nullopt when the file keeps a write-ahead log (its commits leave the counter alone) or
// the header cannot be read. In the rollback-journal mode every commit bumps the counter before
// it completes, so a counter unchanged since rows were read says they are still what the table
// holds: the test the engine itself makes before it trusts its page cache, here for one read
// where a transaction would cost several system calls.
std::optional<quint32> RollbackChangeCounter(sqlite3 *handle);

// Prepares `sql`; on failure the statement is empty and `error` holds the engine's text.
// The system's error number behind the last failed call on this connection (ENOSPC when the
// engine found the disk full), or 0.
int SqliteSystemError(const QSqlDatabase &database);

SqliteStatement PrepareStatement(sqlite3 *handle, const QString &sql, QString &error);

// A text column as Qt's driver gives it: numbers in Qt's shortest form, text as stored, NULL as
// the null text, so the list and the editor show what they showed before.
QString ColumnText(sqlite3_stmt *statement, int column);

// The 17 columns from `firstColumn` on, in the order of ModuleColumnNames(). A number column
// holding NULL, a blob, a text that is no number or a value that is not finite reads as no
// value, so no caller computes with a made-up number.
ModuleRecord RecordFromRow(sqlite3_stmt *statement, int firstColumn);
