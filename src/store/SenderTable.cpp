/*
 * Keeps the SQL of the senders table and runs it on a connection the caller supplies, leaving the
 * transaction to the caller. Reading gives no list at all when the table is absent, and otherwise
 * every row ordered by port count and then name. Writing creates the table if needed, empties it
 * and inserts the given rows one by one through a single prepared statement. Each failure is
 * worded by the caller's `failure` function.
 */
#include "SenderTable.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

const QString tableName = QStringLiteral("发送器表");
const QString createSql =
    QStringLiteral("create table 发送器表 (名称 varchar(200) not null primary "
                   "key, 网口数 bigint not null, 带载像素上限 bigint not null)");
const QString selectSql =
    QStringLiteral("select 名称, 网口数, 带载像素上限 from 发送器表 order by 网口数, 名称");
const QString deleteSql = QStringLiteral("delete from 发送器表");
const QString insertSql =
    QStringLiteral("insert into 发送器表 (名称, 网口数, 带载像素上限) values (?, ?, ?)");

// A column reads as missing when it does not convert to a whole number or is NULL, whatever the
// conversion reports for a NULL.
std::optional<qint64> wholeValue(const QVariant &value) {
    bool ok = false;
    const qint64 whole = value.toLongLong(&ok);
    if (!ok || value.isNull())
        return std::nullopt;
    return whole;
}

} // namespace

QString SenderTableName() {
    return tableName;
}

QString SenderTableDefinition() {
    return createSql;
}

Result<std::optional<QList<SenderRow>>> ReadSenderTable(const QSqlDatabase &database,
                                                        SenderTableFailure failure) {
    // An absent table gives an empty optional, which callers can tell apart from a table without
    // rows (an optional holding an empty list).
    if (!database.tables().contains(tableName))
        return std::optional<QList<SenderRow>>();
    QSqlQuery query(database);
    query.setForwardOnly(true);
    if (!query.exec(selectSql))
        return failure(QStringLiteral("读不出发送器表"), query.lastError());
    QList<SenderRow> senders;
    while (query.next())
        senders.append(
            {query.value(0).toString(), wholeValue(query.value(1)), wholeValue(query.value(2))});
    // A fetch that fails also ends the loop, so the error is checked afterwards to tell it from
    // the last row.
    if (query.lastError().isValid())
        return failure(QStringLiteral("读不出发送器表"), query.lastError());
    return std::optional<QList<SenderRow>>(senders);
}

Result<void> WriteSenderTable(QSqlDatabase &database, const QList<SenderRow> &senders,
                              SenderTableFailure failure) {
    QSqlQuery query(database);
    // Looked for inside the transaction, so two first saves cannot both create the table.
    if (!database.tables().contains(tableName) && !query.exec(createSql))
        return failure(QStringLiteral("发送器表没有保存（建表）"), query.lastError());
    if (!query.exec(deleteSql))
        return failure(QStringLiteral("发送器表没有保存（清除旧行）"), query.lastError());
    if (!query.prepare(insertSql))
        return failure(QStringLiteral("发送器表没有保存（写入）"), query.lastError());
    for (const SenderRow &sender : senders) {
        query.addBindValue(sender.name);
        query.addBindValue(sender.ports ? QVariant(*sender.ports) : QVariant());
        query.addBindValue(sender.pixelLimit ? QVariant(*sender.pixelLimit) : QVariant());
        if (!query.exec())
            return failure(QStringLiteral("发送器表没有保存（写入「%1」）").arg(sender.name),
                           query.lastError());
    }
    query.finish();
    return {};
}
