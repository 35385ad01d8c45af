/*
 * Opens PostgreSQL sessions through Qt's QPSQL driver with lock and statement time limits. It
 * turns libpq's connect texts and the server's SQLSTATE codes into short Chinese messages, begins
 * write or read-only snapshot transactions, and checks that the catalogue's schema version and
 * column types match what the program writes. ConnectServer does the connecting, and
 * OpenServerConnection and ProbeServer build on it. The first connection installs a process-wide
 * message filter that drops the driver's own warnings and passes every other message to the
 * handler installed before it.
 */
#include "ServerConnection.h"

#include "AppVersion.h"
#include "ModuleRecord.h"
#include "PriceStore.h"
#include "SenderTable.h"

#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <mutex>
#include <variant>

namespace {

// The server's own words for each failure, for whoever looks into a fault; off unless asked
// for (QT_LOGGING_RULES="ledestimate.server.info=true").
Q_LOGGING_CATEGORY(serverLog, "ledestimate.server", QtWarningMsg)

// Qt's PostgreSQL driver writes its own warnings ("QPSQLDriver::…", "Unable to free
// statement") to stderr, in English, where a desk's user cannot act on them and a command's
// output is spoiled. What they mean reaches the user through the failed call's message.
QtMessageHandler handlerBefore = nullptr;

// Drops any message whose text starts with one of the driver's prefixes, whatever its type or
// category, so another warning worded the same way is dropped too.
void withoutDriverWarnings(QtMsgType type, const QMessageLogContext &context, const QString &text) {
    if (text.startsWith(QLatin1String("QPSQL")) ||
        text.startsWith(QLatin1String("Unable to free statement")))
        return;
    if (handlerBefore != nullptr)
        handlerBefore(type, context, text);
}

void silenceDriverWarnings() {
    static std::once_flag once;
    // Installing only once matters: a second install would return this filter as the earlier
    // handler, and the filter would then call itself for every message it lets through.
    std::call_once(once, [] { handlerBefore = qInstallMessageHandler(withoutDriverWarnings); });
}

// A libpq connection-string value in single quotes.
QString quotedValue(const QString &value) {
    // Backslashes are doubled before quotes are escaped, or the backslash put before each quote
    // would be doubled too; for example a'b\c becomes 'a\'b\\c'.
    QString quoted = value;
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    quoted.replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + quoted + u'\'';
}

// The limits every session starts with, so no desk ever waits long on a lock another desk
// holds or on a statement that does not end. Notices stay on the server: they are for its
// administrator, not for the desk.
QString sessionOptions(const ServerAddress &server, ServerWork work) {
    // Limits are in milliseconds. With a 5-second timeout, a desk session gets lock_timeout=5000
    // and statement_timeout=5000, and a whole-catalogue session gets lock_timeout=5000 and
    // statement_timeout=50000. Widening to qint64 first keeps the products from overflowing int.
    const qint64 timeout = qint64(server.timeoutSeconds) * 1000;
    const qint64 statementTimeout = work == ServerWork::WholeCatalogue ? timeout * 10 : timeout;
    // The address's own options come first, and the pieces are joined with semicolons, the
    // separator between QPSQL connect options.
    QStringList options{server.connectOptions};
    options << QStringLiteral("options=") +
                   quotedValue(QStringLiteral("-c lock_timeout=%1 -c statement_timeout=%2 "
                                              "-c client_min_messages=error")
                                   .arg(timeout)
                                   .arg(statementTimeout));
    // A name the address already sets is kept; only otherwise is the program's name and version
    // sent.
    if (!server.connectOptions.contains(QLatin1String("application_name=")))
        options << QStringLiteral("application_name=") +
                       quotedValue(QStringLiteral("ledestimate/") +
                                   QString::fromLatin1(AppVersion::text));
    return options.join(u';');
}

const QString noDriver = QStringLiteral("无法加载 PostgreSQL 数据库驱动（Debian 软件包 "
                                        "libqt6sql6-psql）。");

// True when any of `parts` occurs in `text`, ignoring case; an empty list gives false.
bool mentions(const QString &text, std::initializer_list<const char *> parts) {
    for (const char *part : parts)
        if (text.contains(QLatin1String(part), Qt::CaseInsensitive))
            return true;
    return false;
}

// The parts of an expected table: column name and the server's name of its type.
using ColumnTypes = QList<std::pair<QString, QString>>;

// After the two bookkeeping columns, number columns are expected as double precision and all
// others as text. Their order does not matter, since the check looks each name up.
ColumnTypes moduleColumnTypes() {
    ColumnTypes columns{{QStringLiteral("row_id"), QStringLiteral("bigint")},
                        {QStringLiteral("row_version"), QStringLiteral("bigint")}};
    for (const QString &column : ModuleColumnNames())
        columns.append({column, IsNumberColumn(column) ? QStringLiteral("double precision")
                                                       : QStringLiteral("text")});
    return columns;
}

// Version 2 gave each price entry a row version.
ColumnTypes priceColumnTypes(int version) {
    // Types are spelled as information_schema.columns reports them, so varchar appears as
    // character varying.
    ColumnTypes columns{{QStringLiteral("类别"), QStringLiteral("character varying")},
                        {QStringLiteral("名称"), QStringLiteral("character varying")},
                        {QStringLiteral("数值"), QStringLiteral("bigint")},
                        {QStringLiteral("重量克"), QStringLiteral("bigint")}};
    if (version >= 2)
        columns.append({QStringLiteral("row_version"), QStringLiteral("bigint")});
    return columns;
}

// The senders table of the installer's sheet, made by the first save of senders.
ColumnTypes senderColumnTypes() {
    return {{QStringLiteral("名称"), QStringLiteral("character varying")},
            {QStringLiteral("网口数"), QStringLiteral("bigint")},
            {QStringLiteral("带载像素上限"), QStringLiteral("bigint")}};
}

QString schemaMismatch(const QString &detail) {
    return QStringLiteral("模组参数库的表结构与本程序不符（%1），没有打开。请管理员检查数据库。")
        .arg(detail);
}

// Compares one table's columns as the server has them with what this program writes.
Result<void> checkColumns(const QString &table, const ColumnTypes &expected,
                          const QMap<QString, QString> &found) {
    // Only the first difference is reported. Expected columns are checked in their listed order,
    // first for absence and then for type. The server's set is searched for extra columns only
    // after every expected column is present and right.
    for (const auto &[column, type] : expected) {
        const auto present = found.constFind(column);
        if (present == found.constEnd())
            return NoticeText(
                schemaMismatch(QStringLiteral("表「%1」缺少列「%2」").arg(table, column)));
        if (*present != type)
            return NoticeText(schemaMismatch(QStringLiteral("表「%1」的列「%2」是 %3，应为 %4")
                                                 .arg(table, column, *present, type)));
    }
    for (auto column = found.constBegin(); column != found.constEnd(); ++column) {
        const bool known = std::any_of(expected.begin(), expected.end(),
                                       [&](const auto &e) { return e.first == column.key(); });
        if (!known)
            return NoticeText(
                schemaMismatch(QStringLiteral("表「%1」多了列「%2」").arg(table, column.key())));
    }
    return {};
}

} // namespace

std::variant<SqlConnection, ConnectFailure> ConnectServer(const ServerAddress &server,
                                                          const QString &purpose, ServerWork work) {
    silenceDriverWarnings();
    // An invalid database here means Qt could not load the QPSQL driver, and it is reported before
    // anything is sent to the server.
    SqlConnection connection(QStringLiteral("QPSQL"), purpose);
    QSqlDatabase &db = connection.database();
    if (!db.isValid())
        return ConnectFailure{ConnectFault::NoDriver, noDriver};
    db.setHostName(server.host);
    db.setPort(server.port);
    db.setDatabaseName(server.database);
    db.setUserName(server.user);
    db.setConnectOptions(sessionOptions(server, work));
    // libpq's own text goes only to the log, next to the address as the user sees it. The returned
    // failure carries the classified reason.
    if (!db.open()) {
        const QString libpqText = db.lastError().databaseText();
        qCInfo(serverLog, "%s: %s", qPrintable(server.shown), qPrintable(libpqText));
        return DescribeConnectFailure(libpqText, server.timeoutSeconds);
    }
    return connection;
}

Result<SqlConnection> OpenServerConnection(const ServerAddress &server, const QString &purpose,
                                           ServerWork work) {
    auto made = ConnectServer(server, purpose, work);
    if (auto *failure = std::get_if<ConnectFailure>(&made))
        return NoticeText(ConnectFailureText(server, *failure));
    return std::move(std::get<SqlConnection>(made));
}

QString ConnectFailureText(const ServerAddress &server, const ConnectFailure &failure) {
    // A missing driver concerns this machine, not the server, so its text is given without the
    // address.
    if (failure.fault == ConnectFault::NoDriver)
        return failure.reason;
    return QStringLiteral("无法连接模组参数库（%1）：%2").arg(server.shown, failure.reason);
}

// For a snapshot, the isolation is set as the first statement of the transaction just begun, which
// PostgreSQL requires. If that fails, the query is finished and the transaction rolled back, so a
// false return never leaves one open.
bool BeginServerTransaction(QSqlDatabase &db, ServerTransaction kind) {
    if (!db.transaction())
        return false;
    if (kind == ServerTransaction::Write)
        return true;
    QSqlQuery query(db);
    if (query.exec(QStringLiteral("set transaction isolation level repeatable read, read only")))
        return true;
    query.finish();
    db.rollback();
    return false;
}

// Checks run in this order and the first match wins. For example, "FATAL: role "x" does not exist"
// passes every earlier list and then meets both words of the database-or-role check, so it gives
// the no-such-database-or-user text. A text that matches no list gives the general refusal.
ConnectFailure DescribeConnectFailure(const QString &libpqText, int timeoutSeconds) {
    if (mentions(libpqText, {"password authentication failed", "no password supplied",
                             "password retrieved from file", "SCRAM"}))
        return {ConnectFault::WrongPassword,
                QStringLiteral("服务器不接受密码（密码错误，或 ~/.pgpass 中没有这个地址的密码）")};
    if (mentions(libpqText, {"could not translate host name", "Name or service not known",
                             "Temporary failure in name resolution", "nodename nor servname"}))
        return {ConnectFault::NoSuchHost, QStringLiteral("找不到这个服务器名（主机名不存在）")};
    if (mentions(libpqText, {"timeout expired", "timed out"}))
        return {ConnectFault::Timeout,
                QStringLiteral("服务器在 %1 秒内没有答复（超时）").arg(timeoutSeconds)};
    if (mentions(libpqText,
                 {"Connection refused", "No such file or directory",
                  "the database system is starting up", "the database system is shutting down",
                  "Network is unreachable", "No route to host"}))
        return {ConnectFault::Refused,
                QStringLiteral("服务器拒绝连接（服务器没有运行，或地址、端口不对）")};
    if (mentions(libpqText, {"pg_hba.conf", "not permitted to log in"}))
        return {ConnectFault::Other,
                QStringLiteral("服务器不允许这个用户从这台电脑连接（见服务器的 pg_hba.conf）")};
    if (mentions(libpqText, {"permission denied for database"}))
        return {ConnectFault::Other, ServerMessage::noPermission};
    if (mentions(libpqText, {"database", "role"}) && mentions(libpqText, {"does not exist"}))
        return {ConnectFault::Other, QStringLiteral("服务器上没有这个数据库或用户")};
    if (mentions(libpqText, {"certificate", "SSL", "TLS"}))
        return {ConnectFault::Other,
                QStringLiteral("无法验证服务器的身份（TLS 证书或 sslrootcert 有误）")};
    return {ConnectFault::Other, QStringLiteral("服务器没有接受连接")};
}

std::optional<ConnectFailure> ProbeServer(const ServerAddress &server) {
    // The connection in `made` is held only until return; success reports nothing.
    auto made = ConnectServer(server, QStringLiteral("probe"), ServerWork::Desk);
    if (auto *failure = std::get_if<ConnectFailure>(&made))
        return *failure;
    return std::nullopt;
}

bool IsPermissionError(const QSqlError &error) {
    return error.nativeErrorCode() == ServerErrorCode::insufficientPrivilege;
}

// A lock wait that ran out always counts. A statement that ran out counts only when, asked on this
// same session, another session holds a granted ExclusiveLock on the module or price table at that
// moment. If that question itself fails, the answer is false.
bool IsHeldByWholeCopy(QSqlDatabase &db, const QSqlError &error) {
    if (error.nativeErrorCode() == ServerErrorCode::lockNotAvailable)
        return true;
    if (error.nativeErrorCode() != ServerErrorCode::queryCanceled)
        return false;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral(
            "select exists (select 1 from pg_locks l join pg_class c on c.oid = l.relation "
            "where c.relname in (?, ?) and l.mode = 'ExclusiveLock' and l.granted "
            "and l.pid <> pg_backend_pid())")))
        return false;
    query.addBindValue(ModuleTableName);
    query.addBindValue(PriceTableName());
    return query.exec() && query.next() && query.value(0).toBool();
}

// A SQLSTATE in class 08 or 57P, or a Qt connection error, counts as lost. The libpq texts are
// matched only when the driver gave no code at all.
bool IsConnectionLost(const QSqlError &error) {
    const QString code = error.nativeErrorCode();
    // 08: connection exceptions; 57P01-57P03: the server shut down or restarts.
    if (code.startsWith(QLatin1String("08")) || code.startsWith(QLatin1String("57P")))
        return true;
    if (error.type() == QSqlError::ConnectionError)
        return true;
    return code.isEmpty() &&
           mentions(error.databaseText(),
                    {"server closed the connection", "no connection to the",
                     "terminating connection", "connection to server", "could not send data",
                     "could not receive data", "SSL SYSCALL", "Connection reset"});
}

// Only a failure that IsConnectionLost recognises counts as no answer. A query that fails for any
// other reason still shows the server replied.
bool SessionAnswers(const QSqlDatabase &db) {
    if (!db.isOpen())
        return false;
    QSqlQuery query(db);
    return query.exec(QStringLiteral("select 1")) || !IsConnectionLost(query.lastError());
}

// Codes are tested before IsConnectionLost, so a timeout or a busy table is named as such. An
// error with neither database nor driver text is not logged. Any other code is named in the
// message, and an empty code gives the no-reason text.
QString ServerErrorText(const QSqlError &error) {
    if (error.databaseText().isEmpty() && error.driverText().isEmpty())
        return QStringLiteral("服务器没有说明原因");
    qCInfo(serverLog, "%s (%s): %s", qPrintable(error.driverText()),
           qPrintable(error.nativeErrorCode()), qPrintable(error.databaseText()));
    const QString code = error.nativeErrorCode();
    if (code == ServerErrorCode::insufficientPrivilege)
        return ServerMessage::noPermission;
    if (code == ServerErrorCode::lockNotAvailable)
        return ServerMessage::tableBusy;
    if (code == ServerErrorCode::queryCanceled)
        return QStringLiteral("服务器没有在限定的时间内完成（超时），可以稍后再试。");
    if (IsConnectionLost(error))
        return ServerMessage::connectionLost;
    // Undefined column or table, a changed type, a missing function: the schema is not ours.
    if (code == QLatin1String("42703") || code == ServerErrorCode::undefinedTable ||
        code == QLatin1String("42804") || code == QLatin1String("42883"))
        return schemaMismatch(QStringLiteral("错误代码 %1").arg(code));
    if (code == QLatin1String("54000"))
        return QStringLiteral("数据太长，服务器无法保存");
    if (code == QLatin1String("22021") || code == QLatin1String("22P05"))
        return QStringLiteral("数据中有服务器不能保存的字符");
    if (code.isEmpty())
        return QStringLiteral("服务器没有说明原因");
    return QStringLiteral("服务器拒绝了这次操作（错误代码 %1）").arg(code);
}

// Reads the highest version in catalogue_schema. An empty catalogue_schema gives a NULL maximum,
// which reads as 0 and is then refused as below OldestServerSchemaVersion.
Result<int> CheckServerSchema(QSqlDatabase &db) {
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("select max(version) from catalogue_schema")) || !query.next()) {
        // Only a missing catalogue_schema table is taken as no catalogue at all; any other failure
        // reports the server's error.
        if (query.lastError().nativeErrorCode() == ServerErrorCode::undefinedTable)
            return NoticeText(QStringLiteral("数据库中没有模组参数库（先用 ledestimate-cli "
                                             "catalogue init 建立）。"));
        return NoticeText(
            QStringLiteral("无法读取模组参数库的版本：%1").arg(ServerErrorText(query.lastError())));
    }
    const int version = query.value(0).toInt();
    if (version > ServerSchemaVersion)
        return NoticeText(QStringLiteral("模组参数库的版本（%1）比本程序新（%2），请更新程序。")
                              .arg(version)
                              .arg(ServerSchemaVersion));
    if (version < OldestServerSchemaVersion)
        return NoticeText(schemaMismatch(QStringLiteral("版本是 %1，本程序要 %2")
                                             .arg(query.value(0).toString())
                                             .arg(ServerSchemaVersion)));
    // The tables as the server has them now: a column changed by hand (a type made integer
    // would round every pitch) is refused by name rather than read wrongly.
    if (!query.prepare(
            QStringLiteral("select table_name::text, column_name::text, data_type::text "
                           "from information_schema.columns where table_schema = current_schema() "
                           "and table_name in (?, ?, ?)")))
        return NoticeText(QStringLiteral("无法读取模组参数库的表结构：%1")
                              .arg(ServerErrorText(query.lastError())));
    query.addBindValue(ModuleTableName);
    query.addBindValue(PriceTableName());
    query.addBindValue(SenderTableName());
    if (!query.exec())
        return NoticeText(QStringLiteral("无法读取模组参数库的表结构：%1")
                              .arg(ServerErrorText(query.lastError())));
    // Columns are grouped by table name. A table the server lacks has no entry, and value() then
    // gives an empty map.
    QMap<QString, QMap<QString, QString>> tables;
    while (query.next())
        tables[query.value(0).toString()].insert(query.value(1).toString(),
                                                 query.value(2).toString());
    const QMap<QString, QString> moduleColumns = tables.value(ModuleTableName);
    const QMap<QString, QString> priceColumns = tables.value(PriceTableName());
    const QMap<QString, QString> senderColumns = tables.value(SenderTableName());
    // The module table is always checked, so a catalogue without it fails on its first expected
    // column, row_id. The price and sender tables are checked only when they have columns.
    if (auto modules = checkColumns(ModuleTableName, moduleColumnTypes(), moduleColumns); !modules)
        return modules.notice();
    // The price table appears with the first push of prices on a catalogue made before it.
    if (!priceColumns.isEmpty())
        if (auto prices = checkColumns(PriceTableName(), priceColumnTypes(version), priceColumns);
            !prices)
            return prices.notice();
    // The senders table appears with the first save of senders.
    if (!senderColumns.isEmpty())
        if (auto senders = checkColumns(SenderTableName(), senderColumnTypes(), senderColumns);
            !senders)
            return senders.notice();
    return version;
}

QString OldSchemaText(const ServerAddress &server) {
    return QStringLiteral("模组参数库是旧的第 1 版，单价表没有保存：请管理员先用 ledestimate-cli "
                          "catalogue upgrade %1 把它升级到第 %2 版。")
        .arg(server.shown)
        .arg(ServerSchemaVersion);
}
