#include "ServerCopyIn.h"

#include <QLocale>
#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>

#include <memory>

void CopyRows::startField() {
    if (inRow_)
        data_ += '\t';
    inRow_ = true;
}

void CopyRows::addText(const QByteArray &utf8) {
    startField();
    for (const char c : utf8) {
        switch (c) {
        case '\\':
            data_ += "\\\\";
            break;
        case '\n':
            data_ += "\\n";
            break;
        case '\r':
            data_ += "\\r";
            break;
        case '\t':
            data_ += "\\t";
            break;
        default:
            data_ += c;
        }
    }
}

void CopyRows::addNull() {
    startField();
    data_ += "\\N";
}

void CopyRows::addNumber(double number) {
    startField();
    // The shortest text that reads back as the same double: the server stores the very value.
    data_ += QByteArray::number(number, 'g', QLocale::FloatingPointShortest);
}

void CopyRows::addWhole(qint64 number) {
    startField();
    data_ += QByteArray::number(number);
}

void CopyRows::endRow() {
    data_ += '\n';
    inRow_ = false;
    ++rows_;
}

namespace {

// The connection under Qt's driver: the driver has no COPY, libpq does. The two share one
// libpq (the driver loads the same shared library this program links).
PGconn *libpqConnection(QSqlDatabase &db) {
    const QVariant handle = db.driver()->handle();
    // PGconn names the struct pg_conn; the driver's type may be registered under either name.
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

QSqlError resultError(const PGresult *result, PGconn *connection) {
    const char *code = result != nullptr ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const char *text =
        result != nullptr ? PQresultErrorMessage(result) : PQerrorMessage(connection);
    return QSqlError(QStringLiteral("COPY"), QString::fromUtf8(text),
                     code != nullptr ? QSqlError::StatementError : QSqlError::ConnectionError,
                     QString::fromLatin1(code != nullptr ? code : ""));
}

struct ResultFree {
    void operator()(PGresult *result) const { PQclear(result); }
};
using OwnedResult = std::unique_ptr<PGresult, ResultFree>;

} // namespace

Result<void> CopyIntoServer(QSqlDatabase &db, const QString &table, const QString &columns,
                            const CopyRows &rows,
                            const std::function<Notice(const QSqlError &)> &failure) {
    PGconn *connection = libpqConnection(db);
    if (connection == nullptr)
        return failure(QSqlError(QStringLiteral("COPY"), QStringLiteral("no libpq connection"),
                                 QSqlError::ConnectionError));
    const QByteArray statement =
        QStringLiteral("copy %1 (%2) from stdin").arg(table, columns).toUtf8();
    OwnedResult started(PQexec(connection, statement.constData()));
    if (PQresultStatus(started.get()) != PGRES_COPY_IN)
        return failure(resultError(started.get(), connection));
    // In pieces, so libpq's buffer stays small however large the table.
    constexpr qsizetype piece = 1 << 20;
    const QByteArray &data = rows.data();
    bool sent = true;
    for (qsizetype at = 0; sent && at < data.size(); at += piece)
        sent = PQputCopyData(connection, data.constData() + at,
                             int(std::min(piece, data.size() - at))) == 1;
    if (PQputCopyEnd(connection, sent ? nullptr : "the program stopped sending") != 1)
        return failure(resultError(nullptr, connection));
    Result<void> outcome;
    // Every result of the COPY is taken, so the session is free for the next statement.
    while (PGresult *raw = PQgetResult(connection)) {
        OwnedResult result(raw);
        if (PQresultStatus(raw) != PGRES_COMMAND_OK && outcome)
            outcome = failure(resultError(raw, connection));
    }
    if (outcome && !sent)
        return failure(resultError(nullptr, connection));
    return outcome;
}
