/*
 * Reaches beneath Qt's SQLite driver to the raw sqlite3 handle and works through it. It reports
 * the system error behind a failure, prepares statements that finalize themselves, reads column
 * values as text or numbers, and builds a ModuleRecord from consecutive columns in RecordColumns
 * order. It also reads the change counter from the file header.
 */
#include "SqliteRows.h"

#include "EngineErrorText.h"

#include "RecordColumns.h"
#include "SqliteFileHeader.h"

#include <QSqlDriver>
#include <QVariant>

#include <cerrno>
#include <cmath>
#include <sqlite3.h>

sqlite3 *SqliteHandle(const QSqlDatabase &database) {
    if (!database.isValid() || database.driver() == nullptr)
        return nullptr;
    const QVariant handle = database.driver()->handle();
    // Any other driver reports a different type name, so the handle of another engine is never
    // cast.
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

void FinalizeStatement::operator()(sqlite3_stmt *statement) const {
    sqlite3_finalize(statement);
}

// Reads the header through SQLite's own open file, so the bytes are the ones this connection sees.
// A failed read, an unparsable header or a write-ahead-log database gives no counter.
std::optional<quint32> RollbackChangeCounter(sqlite3 *handle) {
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(handle, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        file == nullptr || file->pMethods == nullptr)
        return std::nullopt;
    QByteArray firstBytes(SqliteFileHeader::bytesNeeded, Qt::Uninitialized);
    if (file->pMethods->xRead(file, firstBytes.data(), int(firstBytes.size()), 0) != SQLITE_OK)
        return std::nullopt;
    const auto header = SqliteFileHeader::parse(firstBytes);
    if (!header || header->writeAheadLog)
        return std::nullopt;
    return header->changeCounter;
}

int SqliteSystemError(const QSqlDatabase &database) {
    sqlite3 *const handle = SqliteHandle(database);
    if (handle == nullptr)
        return 0;
    // The low byte drops SQLite's extended code, so every full-disk variant maps to ENOSPC; any
    // other error gives the system errno SQLite last recorded.
    if ((sqlite3_errcode(handle) & 0xff) == SQLITE_FULL)
        return ENOSPC;
    return sqlite3_system_errno(handle);
}

SqliteStatement PrepareStatement(sqlite3 *handle, const QString &sql, QString &error) {
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *prepared = nullptr;
    if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &prepared, nullptr) !=
        SQLITE_OK) {
        error = EngineErrorText(handle);
        // A failed prepare may still leave a statement behind, so it is finalized here. The caller
        // then gets an empty statement with `error` set.
        sqlite3_finalize(prepared);
        return {};
    }
    return SqliteStatement(prepared);
}

QString ColumnText(sqlite3_stmt *statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return QString::number(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, column)).toString();
    default:
        // Read as stored: SQLite's own conversion to UTF-16 costs several times Qt's decoder.
        return QString::fromUtf8(
            reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
            sqlite3_column_bytes(statement, column));
    }
}

namespace {

// Infinite or NaN numbers give no value, text counts only if StrictNumber accepts it, and null or
// blob columns give nothing.
std::optional<double> columnNumber(sqlite3_stmt *statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: {
        const double number = sqlite3_column_double(statement, column);
        if (!std::isfinite(number))
            return std::nullopt;
        return number;
    }
    case SQLITE_TEXT:
        return StrictNumber(ColumnText(statement, column));
    default:
        return std::nullopt;
    }
}

} // namespace

// Takes one column per RecordColumns entry, starting at `firstColumn`, so the select must list
// them in that order. For example, firstColumn 1 with ten entries reads columns 1 through 10.
ModuleRecord RecordFromRow(sqlite3_stmt *statement, int firstColumn) {
    ModuleRecord record;
    int column = firstColumn;
    for (const auto &recordColumn : RecordColumns()) {
        if (recordColumn.number != nullptr)
            record.*(recordColumn.number) = columnNumber(statement, column++);
        else
            record.*(recordColumn.text) = ColumnText(statement, column++);
    }
    return record;
}
