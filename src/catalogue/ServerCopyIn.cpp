#include "ServerCopyIn.h"

#include <QLocale>
#include <QSqlDriver>
#include <QVariant>

#include <dlfcn.h>
#include <libpq-fe.h>

#include <memory>
#include <optional>
#include <type_traits>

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

// libpq's COPY calls, taken from the library Qt's PostgreSQL driver has already loaded for the
// connection. The program does not link libpq itself: that would load it, and Kerberos, LDAP and
// SASL with it, at the start of every command.
struct Libpq {
    decltype(&PQexec) exec = nullptr;
    decltype(&PQresultStatus) resultStatus = nullptr;
    decltype(&PQresultErrorField) resultErrorField = nullptr;
    decltype(&PQresultErrorMessage) resultErrorMessage = nullptr;
    decltype(&PQerrorMessage) errorMessage = nullptr;
    decltype(&PQputCopyData) putCopyData = nullptr;
    decltype(&PQputCopyEnd) putCopyEnd = nullptr;
    decltype(&PQgetResult) getResult = nullptr;
    decltype(&PQclear) clear = nullptr;
};

// std::nullopt when no libpq is loaded or one of its calls is missing.
const std::optional<Libpq> &loadedLibpq() {
    static const std::optional<Libpq> loaded = []() -> std::optional<Libpq> {
        void *library = dlopen("libpq.so.5", RTLD_NOW | RTLD_NOLOAD);
        if (library == nullptr)
            return std::nullopt;
        Libpq pq;
        bool found = true;
        const auto take = [&](auto &slot, const char *name) {
            slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(library, name));
            found = found && slot != nullptr;
        };
        take(pq.exec, "PQexec");
        take(pq.resultStatus, "PQresultStatus");
        take(pq.resultErrorField, "PQresultErrorField");
        take(pq.resultErrorMessage, "PQresultErrorMessage");
        take(pq.errorMessage, "PQerrorMessage");
        take(pq.putCopyData, "PQputCopyData");
        take(pq.putCopyEnd, "PQputCopyEnd");
        take(pq.getResult, "PQgetResult");
        take(pq.clear, "PQclear");
        if (!found)
            return std::nullopt;
        return pq;
    }();
    return loaded;
}

// The connection under Qt's driver: the driver has no COPY, libpq does.
PGconn *libpqConnection(QSqlDatabase &db) {
    const QVariant handle = db.driver()->handle();
    // PGconn names the struct pg_conn; the driver's type may be registered under either name.
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

QSqlError resultError(const Libpq &pq, const PGresult *result, PGconn *connection) {
    const char *code = result != nullptr ? pq.resultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const char *text =
        result != nullptr ? pq.resultErrorMessage(result) : pq.errorMessage(connection);
    return QSqlError(QStringLiteral("COPY"), QString::fromUtf8(text),
                     code != nullptr ? QSqlError::StatementError : QSqlError::ConnectionError,
                     QString::fromLatin1(code != nullptr ? code : ""));
}

struct ResultFree {
    void operator()(PGresult *result) const { loadedLibpq()->clear(result); }
};
using OwnedResult = std::unique_ptr<PGresult, ResultFree>;

} // namespace

Result<void> CopyIntoServer(QSqlDatabase &db, const QString &table, const QString &columns,
                            const CopyRows &rows,
                            const std::function<Notice(const QSqlError &)> &failure) {
    PGconn *connection = libpqConnection(db);
    if (connection == nullptr || !loadedLibpq())
        return failure(QSqlError(QStringLiteral("COPY"), QStringLiteral("no libpq connection"),
                                 QSqlError::ConnectionError));
    const Libpq &pq = *loadedLibpq();
    const QByteArray statement =
        QStringLiteral("copy %1 (%2) from stdin").arg(table, columns).toUtf8();
    OwnedResult started(pq.exec(connection, statement.constData()));
    if (pq.resultStatus(started.get()) != PGRES_COPY_IN)
        return failure(resultError(pq, started.get(), connection));
    // In pieces, so libpq's buffer stays small however large the table.
    constexpr qsizetype piece = 1 << 20;
    const QByteArray &data = rows.data();
    bool sent = true;
    for (qsizetype at = 0; sent && at < data.size(); at += piece)
        sent = pq.putCopyData(connection, data.constData() + at,
                              int(std::min(piece, data.size() - at))) == 1;
    if (pq.putCopyEnd(connection, sent ? nullptr : "the program stopped sending") != 1)
        return failure(resultError(pq, nullptr, connection));
    Result<void> outcome;
    // Every result of the COPY is taken, so the session is free for the next statement.
    while (PGresult *raw = pq.getResult(connection)) {
        OwnedResult result(raw);
        if (pq.resultStatus(raw) != PGRES_COMMAND_OK && outcome)
            outcome = failure(resultError(pq, raw, connection));
    }
    if (outcome && !sent)
        return failure(resultError(pq, nullptr, connection));
    return outcome;
}
