#include "ServerModuleTable.h"

#include "RecordColumns.h"
#include "ServerConnection.h"

#include <QAtomicInt>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cmath>

namespace {

// The name key folds ASCII letters only (the column and the bound text both compare in "C"),
// exactly as SQLite's NOCASE does; missing values sort first, as in SQLite. The key comes
// last so rows equal on every key keep the order they were added in.
const QString nameKey = QStringLiteral("lower(显示屏名称) collate \"C\" nulls first");
const QString estimateOrderSql =
    QStringLiteral("select row_id, 显示屏名称 from %1 order by 显示类型 nulls first, "
                   "显示颜色 nulls first, 点间距 nulls first, %2, row_id")
        .arg(ModuleTableName, nameKey);
const QString editorOrderSql =
    QStringLiteral("select row_id, 显示屏名称 from %1 order by 显示类型 nulls first, "
                   "显示颜色 nulls first, 点间距 nulls first, 规格 nulls first, %2, row_id")
        .arg(ModuleTableName, nameKey);
const QString findByNameSql =
    QStringLiteral("select row_id, 显示屏名称 from %1 where lower(显示屏名称) collate \"C\" = "
                   "lower(?::text collate \"C\") order by row_id")
        .arg(ModuleTableName);

QString columnList() {
    return ModuleColumnNames().join(u',');
}

QString nextConnectionName() {
    static QAtomicInt counter;
    return QStringLiteral("ServerModuleTable-%1").arg(counter.fetchAndAddRelaxed(1));
}

QVariantList recordValues(const ModuleRecord &record) {
    QVariantList values;
    for (const auto &column : RecordColumns()) {
        if (column.number != nullptr) {
            const auto &number = record.*(column.number);
            values << (number ? QVariant(*number) : QVariant(QMetaType::fromType<double>()));
        } else {
            const QString &text = record.*(column.text);
            values << (text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text));
        }
    }
    return values;
}

std::optional<double> numberValue(const QVariant &value) {
    if (value.isNull())
        return std::nullopt;
    bool isNumber = false;
    const double number = value.toDouble(&isNumber);
    if (!isNumber || !std::isfinite(number))
        return std::nullopt;
    return number;
}

QString firstMissingNumber(const ModuleRecord &record) {
    for (const auto &column : RecordColumns())
        if (column.number != nullptr && !(record.*(column.number)).has_value())
            return column.name;
    return {};
}

Notice serverFailure(const QString &what, const QSqlError &error) {
    if (IsPermissionError(error))
        return NoticeText(QStringLiteral("%1：%2。")
                              .arg(StoreRefusal::noWriteRight, ServerMessage::permissionHint));
    return NoticeText(QStringLiteral("%1：%2").arg(what, ServerErrorText(error)));
}

const QString notOpen = QStringLiteral("模组参数库未连接。");

} // namespace

// What a change that found its row no longer as read says: gone, or changed by another desk.
struct ServerModuleTable::RowRefusals {
    QString vanished;
    QString changed;
};

ServerModuleTable::ServerModuleTable(ServerAddress server)
    : server_(std::move(server)), connectionName_(nextConnectionName()) {}

ServerModuleTable::~ServerModuleTable() {
    close();
}

Result<void> ServerModuleTable::open() {
    close();
    auto db = OpenServerConnection(server_, connectionName_);
    if (!db)
        return db.notice();
    database_ = *db;
    if (auto schema = CheckServerSchema(database_); !schema) {
        close();
        return schema.notice();
    }
    return {};
}

void ServerModuleTable::close() {
    if (database_.isValid())
        database_.close();
    database_ = QSqlDatabase();
    if (QSqlDatabase::contains(connectionName_))
        QSqlDatabase::removeDatabase(connectionName_);
}

bool ServerModuleTable::isOpen() const {
    return database_.isOpen();
}

Result<ServerModuleTable::Listing> ServerModuleTable::listRows(RowOrder order) const {
    if (!isOpen())
        return NoticeText(notOpen);
    QSqlQuery query(database_);
    query.setForwardOnly(true);
    if (!query.exec(order == RowOrder::EditorOrder ? editorOrderSql : estimateOrderSql))
        return serverFailure(QStringLiteral("读取模组参数库失败"), query.lastError());
    Listing listing;
    while (query.next()) {
        listing.keys << query.value(0).toLongLong();
        listing.names << query.value(1).toString();
    }
    return listing;
}

Result<ServerModuleTable::Listing> ServerModuleTable::listRowsByColumn(const QString &column,
                                                                       bool descending) const {
    if (!isOpen())
        return NoticeText(notOpen);
    // The file's order: missing values sort below every value, names fold ASCII letters only,
    // other texts compare byte by byte.
    const QString key =
        column == QLatin1String("显示屏名称") ? QStringLiteral("lower(显示屏名称) collate \"C\"")
        : IsNumberColumn(column)              ? u'"' + column + u'"'
                                              : u'"' + column + QStringLiteral("\" collate \"C\"");
    const QString sql =
        QStringLiteral("select row_id, 显示屏名称 from %1 order by %2 %3, 显示类型 nulls first, "
                       "显示颜色 nulls first, 点间距 nulls first, %4, row_id")
            .arg(ModuleTableName, key,
                 descending ? QStringLiteral("desc nulls last") : QStringLiteral("asc nulls first"),
                 nameKey);
    QSqlQuery query(database_);
    query.setForwardOnly(true);
    if (!query.exec(sql))
        return serverFailure(QStringLiteral("读取模组参数库失败"), query.lastError());
    Listing listing;
    while (query.next()) {
        listing.keys << query.value(0).toLongLong();
        listing.names << query.value(1).toString();
    }
    return listing;
}

Result<ServerModuleTable::Listing> ServerModuleTable::findByName(const QString &name) const {
    if (!isOpen())
        return NoticeText(notOpen);
    QSqlQuery query(database_);
    query.setForwardOnly(true);
    if (!query.prepare(findByNameSql))
        return serverFailure(QStringLiteral("读取模组参数库失败"), query.lastError());
    query.addBindValue(name.isNull() ? QStringLiteral("") : name);
    if (!query.exec())
        return serverFailure(QStringLiteral("读取模组参数库失败"), query.lastError());
    Listing listing;
    while (query.next()) {
        listing.keys << query.value(0).toLongLong();
        listing.names << query.value(1).toString();
    }
    return listing;
}

Result<ServerModuleTable::Row> ServerModuleTable::readRow(qint64 key) const {
    if (!isOpen())
        return NoticeText(notOpen);
    QSqlQuery query(database_);
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("select row_version, %2 from %1 where row_id = ?")
                           .arg(ModuleTableName, columnList())))
        return serverFailure(QStringLiteral("读取模组参数库失败"), query.lastError());
    query.addBindValue(key);
    if (!query.exec())
        return serverFailure(QStringLiteral("读取模组参数库失败"), query.lastError());
    if (!query.next())
        return NoticeText(StoreRefusal::vanishedRead);
    Row row;
    row.version = query.value(0).toLongLong();
    int index = 1;
    for (const auto &column : RecordColumns()) {
        const QVariant value = query.value(index++);
        if (column.number != nullptr)
            row.values.*(column.number) = numberValue(value);
        else
            row.values.*(column.text) = value.isNull() ? QString() : value.toString();
    }
    return row;
}

Result<void> ServerModuleTable::insertRow(const ModuleRecord &record) {
    if (const QString column = firstMissingNumber(record); !column.isEmpty())
        return NoticeText(QStringLiteral("「%1」不是数字，未保存。").arg(column));
    QStringList marks;
    for (qsizetype i = 0; i < ModuleColumnNames().size(); ++i)
        marks << QStringLiteral("?");
    return change(QStringLiteral("insert into %1 (%2) values (%3)")
                      .arg(ModuleTableName, columnList(), marks.join(u',')),
                  recordValues(record), QStringLiteral("添加记录失败"), -1, nullptr);
}

Result<void> ServerModuleTable::updateRow(qint64 key, qint64 readVersion,
                                          const ModuleRecord &record) {
    if (const QString column = firstMissingNumber(record); !column.isEmpty())
        return NoticeText(QStringLiteral("「%1」不是数字，未保存。").arg(column));
    QStringList assignments;
    for (const auto &column : ModuleColumnNames())
        assignments << column + QStringLiteral(" = ?");
    QVariantList values = recordValues(record);
    values << key << readVersion;
    static const RowRefusals refusals{StoreRefusal::vanishedRow, StoreRefusal::changedByOthers};
    return change(QStringLiteral("update %1 set %2 where row_id = ? and row_version = ?")
                      .arg(ModuleTableName, assignments.join(u',')),
                  values, QStringLiteral("修改记录失败"), key, &refusals);
}

Result<void> ServerModuleTable::deleteRow(qint64 key, qint64 readVersion) {
    static const RowRefusals refusals{StoreRefusal::vanishedRead,
                                      StoreRefusal::changedBeforeDelete};
    return change(
        QStringLiteral("delete from %1 where row_id = ? and row_version = ?").arg(ModuleTableName),
        {key, readVersion}, QStringLiteral("删除记录失败"), key, &refusals);
}

Result<void> ServerModuleTable::change(const QString &sql, const QVariantList &values,
                                       const QString &failure, qint64 key,
                                       const RowRefusals *refusals) {
    if (!isOpen())
        return NoticeText(notOpen);
    // One statement is its own transaction on the server: stored whole or not at all.
    QSqlQuery query(database_);
    // Preparing takes the table's lock already, so either step may find it held.
    const auto failed = [&](const QSqlError &error) {
        if (IsHeldByWholeCopy(database_, error))
            return NoticeText(QStringLiteral("%1：%2").arg(failure, ServerMessage::tableBusy));
        return serverFailure(failure, error);
    };
    if (!query.prepare(sql))
        return failed(query.lastError());
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        return failed(query.lastError());
    if (refusals != nullptr && query.numRowsAffected() < 1) {
        // Nothing changed: either the row is gone or its version moved on.
        const auto current = readRow(key);
        if (!current)
            return StoreRefusal::AfterFailedRead(current.notice(), refusals->vanished);
        return NoticeText(refusals->changed);
    }
    return {};
}
