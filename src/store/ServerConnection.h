#pragma once

#include "CatalogueLocation.h"
#include "Result.h"

#include "SqlConnection.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>
#include <variant>

class QSqlError;

// What a server session is for: its waits are limited by the address's timeout. A desk's own
// reads and saves give up on a lock or a statement after that time; copying the whole
// catalogue waits as long for its lock but may run ten times as long.
enum class ServerWork { Desk, WholeCatalogue };

// Opens a QPSQL connection for `purpose`, removed when the owner goes. The password, if the
// server wants one, is libpq's business: ~/.pgpass, the service file or PGPASSWORD. A server
// that does not answer fails after the address's connect timeout; the session names this
// program to the server (application_name), so desks can be told apart.
Result<SqlConnection> OpenServerConnection(const ServerAddress &server, const QString &purpose,
                                           ServerWork work = ServerWork::Desk);

// The one way a server session begins a transaction. A write (a save, a push) runs in the
// server's default isolation, where each statement sees what others committed before it; a
// snapshot (a listing's pages, a pull) only reads, takes no row locks and sees the catalogue as
// it was when it began, so rows another desk changes meanwhile are either all in or all out.
// The caller ends it with commit() or rollback(); a failure leaves no transaction open.
enum class ServerTransaction { Write, Snapshot };
bool BeginServerTransaction(QSqlDatabase &db, ServerTransaction kind);

// Why a server could not be reached, in the terms a user can act on.
enum class ConnectFault {
    Refused,       // nothing listens there: the server is stopped, or another port
    NoSuchHost,    // the host name does not resolve
    Timeout,       // no answer within the connect timeout
    WrongPassword, // the server refused the password, or none was found for it
    Other,         // anything else (no such database or user, not admitted, TLS)
    NoDriver,      // this machine lacks Qt's PostgreSQL driver
};
struct ConnectFailure {
    ConnectFault fault = ConnectFault::Other;
    QString reason; // a short Chinese text; the server's own words go to the log
};
// Tells a failed connection's libpq text apart.
ConnectFailure DescribeConnectFailure(const QString &libpqText, int timeoutSeconds);

// Whether a server that could not be reached is only away for now (stopped, restarting, out of
// the network's reach), so the same action may work once it is back.
inline bool IsServerAway(ConnectFault fault) {
    return fault == ConnectFault::Refused || fault == ConnectFault::NoSuchHost ||
           fault == ConnectFault::Timeout;
}

// Connects as OpenServerConnection does, or tells why not, for a caller that acts on the
// reason (a desk reconnecting tells a server that is away from one that refuses it).
std::variant<SqlConnection, ConnectFailure> ConnectServer(const ServerAddress &server,
                                                          const QString &purpose, ServerWork work);

// What a desk says of a connection that failed: "无法连接模组参数库（地址）：<reason>".
QString ConnectFailureText(const ServerAddress &server, const ConnectFailure &failure);

// Connects once and lets go: tells a server that is there from one that is away, and why.
std::optional<ConnectFailure> ProbeServer(const ServerAddress &server);

// The schema of the server catalogue this program writes and reads. Version 2 gave the price
// table a row version, so a price save can tell another desk's change from its own reading.
inline constexpr int ServerSchemaVersion = 2;
// The oldest schema a desk still works on: version 1 lists and changes modules, and refuses
// to save prices until it is upgraded.
inline constexpr int OldestServerSchemaVersion = 1;

// The catalogue's schema version. Refuses a database that has no module table, one written by
// another version, or one whose columns were changed by hand (the message names the column).
Result<int> CheckServerSchema(QSqlDatabase &db);

// What a desk says when it meets a version-1 catalogue and would save prices.
QString OldSchemaText(const ServerAddress &server);

// The SQLSTATE codes the program tells apart.
namespace ServerErrorCode {
inline const QString insufficientPrivilege = QStringLiteral("42501");
inline const QString undefinedTable = QStringLiteral("42P01");
inline const QString lockNotAvailable = QStringLiteral("55P03");
inline const QString queryCanceled = QStringLiteral("57014");
} // namespace ServerErrorCode

// The short texts that stand for the server's errors.
namespace ServerMessage {
inline const QString tableBusy = QStringLiteral("参数库正被另一台电脑整体更新，请稍后再试。");
// Where a refused right is most often mended: the grants step of the setup was left out.
inline const QString permissionHint =
    QStringLiteral("请管理员用 scripts/catalogue-grants.sql 为这个用户授权");
inline const QString noPermission = QStringLiteral("没有权限（%1）").arg(permissionHint);
// A session the server dropped: a desk connects again at its next action.
inline const QString connectionLost =
    QStringLiteral("模组参数库暂时连不上（连接已断开）。服务器恢复后可再试一次。");
} // namespace ServerMessage

// True when the server refused because the role may not do this.
bool IsPermissionError(const QSqlError &error);

// True when a change failed because another desk holds the catalogue's tables whole (a push):
// its lock wait ran out, or its statement did, the two limits being equal for a save.
bool IsHeldByWholeCopy(QSqlDatabase &db, const QSqlError &error);

// True when the connection is gone (a restarted or stopped server, a dropped network).
bool IsConnectionLost(const QSqlError &error);

// Whether the session still answers: false once the server has dropped it (a restart, a
// terminated session) or it was never open. One round trip; other failures count as answers.
bool SessionAnswers(const QSqlDatabase &db);

// A short Chinese text for a server error: no permission, not connected, timed out, table busy,
// schema mismatch, or the error's code. The server's own words go to the log only (the logging
// category "ledestimate.server", at info level), never into a message.
QString ServerErrorText(const QSqlError &error);
