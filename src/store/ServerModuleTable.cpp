#include "ServerModuleTable.h"

#include "RecordColumns.h"
#include "SenderTable.h"
#include "ServerConnection.h"
#include "ServerPages.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cmath>
#include <limits>

namespace {

// The name key folds ASCII letters only (the column and the bound text both compare in "C"),
// exactly as SQLite's NOCASE does; missing values sort first, as in SQLite. The key comes
// last so rows equal on every key keep the order they were added in.
const QString nameKey = QStringLiteral("lower(显示屏名称) collate \"C\" nulls first");
// Each is the expression of the catalogue's index for that order, so the server reads in index
// order instead of sorting; listings and walks share it, and it is the file's order.
const QString estimateOrder =
    QStringLiteral("显示类型 nulls first, 显示颜色 nulls first, 点间距 nulls first, %1, row_id")
        .arg(nameKey);
const QString editorOrder = QStringLiteral("显示类型 nulls first, 显示颜色 nulls first, "
                                           "点间距 nulls first, 规格 nulls first, %1, row_id")
                                .arg(nameKey);

const QString &orderBy(RowOrder order) {
    return order == RowOrder::EditorOrder ? editorOrder : estimateOrder;
}

const QString findByNameSql =
    QStringLiteral("select row_id, 显示屏名称 from %1 where lower(显示屏名称) collate \"C\" = "
                   "lower(?::text collate \"C\") order by row_id")
        .arg(ModuleTableName);

QString columnList() {
    return ModuleColumnNames().join(u',');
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

// The record in the module columns of `query`'s current row, from column `first` on.
ModuleRecord recordAt(const QSqlQuery &query, int first) {
    ModuleRecord record;
    int index = first;
    for (const auto &column : RecordColumns()) {
        const QVariant value = query.value(index++);
        if (column.number != nullptr)
            record.*(column.number) = numberValue(value);
        else
            record.*(column.text) = value.isNull() ? QString() : value.toString();
    }
    return record;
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

// A listing holds a key and a name a row: pages of this many keep round trips few and the
// client's part of each page small.
constexpr int listingPageRows = 5000;
// A walk holds whole rows, about half a kilobyte each on the client: fewer, larger pages
// save round trips, and this many stay within a few megabytes.
constexpr int walkPageRows = 2000;

} // namespace

// What a change that found its row no longer as read says: gone, or changed by another desk.
struct ServerModuleTable::RowRefusals {
    QString vanished;
    QString changed;
};

ServerModuleTable::ServerModuleTable(ServerAddress server) : server_(std::move(server)) {}

ServerModuleTable::~ServerModuleTable() {
    close();
}

Result<void> ServerModuleTable::open() {
    close();
    auto opened = OpenServerConnection(server_, QStringLiteral("server"));
    if (!opened)
        return opened.notice();
    return openOn(std::move(*opened));
}

Result<void> ServerModuleTable::openOn(SqlConnection connection) {
    close();
    connection_ = std::move(connection);
    auto schema = CheckServerSchema(connection_.database());
    if (!schema) {
        close();
        return schema.notice();
    }
    schemaVersion_ = *schema;
    return {};
}

void ServerModuleTable::close() {
    connection_.reset();
}

bool ServerModuleTable::isOpen() const {
    return connection_.isOpen();
}

// QSqlDatabase::tables() lists nothing when the server cannot be asked, which would read as a
// catalogue without that table.
Result<bool> ServerModuleTable::holdsTable(const QString &table, const QString &failure) const {
    QSqlQuery query(connection_.database());
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("select to_regclass(quote_ident(?)) is not null")))
        return serverFailure(failure, query.lastError());
    query.addBindValue(table);
    if (!query.exec() || !query.next())
        return serverFailure(failure, query.lastError());
    return query.value(0).toBool();
}

bool ServerModuleTable::answers() const {
    return SessionAnswers(connection_.database());
}

Result<Listing> ServerModuleTable::listRows(RowOrder order) const {
    return listBy(QStringLiteral("select row_id, 显示屏名称 from %1 order by %2")
                      .arg(ModuleTableName, orderBy(order)));
}

Result<Listing> ServerModuleTable::listRowsByColumn(const QString &column, bool descending) const {
    // The file's order: missing values sort below every value, names fold ASCII letters only,
    // other texts compare byte by byte.
    const QString key =
        column == QStringLiteral("显示屏名称") ? QStringLiteral("lower(显示屏名称) collate \"C\"")
        : IsNumberColumn(column)               ? u'"' + column + u'"'
                                               : u'"' + column + QStringLiteral("\" collate \"C\"");
    return listBy(
        QStringLiteral("select row_id, 显示屏名称 from %1 order by %2 %3, 显示类型 nulls first, "
                       "显示颜色 nulls first, 点间距 nulls first, %4, row_id")
            .arg(ModuleTableName, key,
                 descending ? QStringLiteral("desc nulls last") : QStringLiteral("asc nulls first"),
                 nameKey));
}

Result<Listing> ServerModuleTable::listBy(const QString &select) const {
    Listing listing;
    const auto each = [&listing](const QSqlQuery &row) -> Result<bool> {
        listing.rowIds << row.value(0).toLongLong();
        listing.names << row.value(1).toString();
        return true;
    };
    if (auto read = readPages(select, listingPageRows, each); !read)
        return read.notice();
    return listing;
}

Result<void> ServerModuleTable::readPages(const QString &select, int pageRows,
                                          const ServerRowVisitor &eachRow) const {
    if (!isOpen())
        return NoticeText(notOpen);
    QSqlDatabase db = connection_.database();
    if (!BeginServerTransaction(db, ServerTransaction::Snapshot))
        return serverFailure(QStringLiteral("读取模组参数库失败"), db.lastError());
    const auto failure = [](const QSqlError &error) {
        return serverFailure(QStringLiteral("读取模组参数库失败"), error);
    };
    auto read = ReadServerPages(db, select, pageRows, eachRow, failure);
    db.rollback(); // it only read; this also closes a cursor left by a read stopped early
    return read;
}

Result<void>
ServerModuleTable::walkRows(RowOrder order,
                            const std::function<bool(const ModuleRecord &)> &row) const {
    const auto each = [&row](const QSqlQuery &query) -> Result<bool> {
        return row(recordAt(query, 0));
    };
    return readPages(QStringLiteral("select %2 from %1 order by %3")
                         .arg(ModuleTableName, columnList(), orderBy(order)),
                     walkPageRows, each);
}

Result<void> ServerModuleTable::walkNames(RowOrder order,
                                          const std::function<bool(const QString &)> &name) const {
    const auto each = [&name](const QSqlQuery &query) -> Result<bool> {
        return name(query.value(0).toString());
    };
    return readPages(QStringLiteral("select 显示屏名称 from %1 order by %2")
                         .arg(ModuleTableName, orderBy(order)),
                     listingPageRows, each);
}

Result<Listing> ServerModuleTable::findByName(const QString &name) const {
    if (!isOpen())
        return NoticeText(notOpen);
    QSqlQuery query(connection_.database());
    query.setForwardOnly(true);
    if (!query.prepare(findByNameSql))
        return serverFailure(QStringLiteral("读取模组参数库失败"), query.lastError());
    query.addBindValue(name.isNull() ? QStringLiteral("") : name);
    if (!query.exec())
        return serverFailure(QStringLiteral("读取模组参数库失败"), query.lastError());
    Listing listing;
    while (query.next()) {
        listing.rowIds << query.value(0).toLongLong();
        listing.names << query.value(1).toString();
    }
    return listing;
}

Result<StoredRow> ServerModuleTable::readRow(qint64 key) const {
    auto rows = readRows({key});
    if (!rows)
        return rows.notice();
    return rows->first();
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

Result<QList<Result<StoredRow>>> ServerModuleTable::readRows(const QList<qint64> &keys) const {
    if (!isOpen())
        return NoticeText(notOpen);
    // One statement for the whole run. The keys are this program's own numbers, written out
    // as such: nothing from outside reaches the statement's text.
    QStringList keyTexts;
    keyTexts.reserve(keys.size());
    for (const qint64 key : keys)
        keyTexts << QString::number(key);
    QSqlQuery query(connection_.database());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("select row_id, row_version, %2 from %1 "
                                   "where row_id = any('{%3}'::bigint[])")
                        .arg(ModuleTableName, columnList(), keyTexts.join(u','))))
        return serverFailure(QStringLiteral("读取模组参数库失败"), query.lastError());
    QHash<qint64, StoredRow> found;
    found.reserve(keys.size());
    while (query.next())
        found.insert(query.value(0).toLongLong(),
                     StoredRow{recordAt(query, 2), query.value(1).toLongLong()});
    if (query.lastError().isValid())
        return serverFailure(QStringLiteral("读取模组参数库失败"), query.lastError());
    QList<Result<StoredRow>> rows;
    rows.reserve(keys.size());
    for (const qint64 key : keys) {
        // A row gone since the listing is a notice of its own; the others read on.
        const auto row = found.constFind(key);
        rows.append(row == found.constEnd()
                        ? Result<StoredRow>(NoticeText(StoreRefusal::vanishedRead))
                        : Result<StoredRow>(*row));
    }
    return rows;
}

Result<qint64> ServerModuleTable::versionToFind(qint64 key, const std::optional<StoredRow> &shown,
                                                const QString &vanished) const {
    if (shown)
        return shown->version;
    // Never shown to this desk, so no other desk's change can be overwritten unseen.
    const auto row = readRow(key);
    if (!row)
        return StoreRefusal::AfterFailedRead(row.notice(), vanished);
    return row->version;
}

Result<StoredRow> ServerModuleTable::updateRow(qint64 key, const std::optional<StoredRow> &shown,
                                               const ModuleRecord &record) {
    if (const QString column = firstMissingNumber(record); !column.isEmpty())
        return NoticeText(QStringLiteral("「%1」不是数字，未保存。").arg(column));
    const auto version = versionToFind(key, shown, StoreRefusal::vanishedRow);
    if (!version)
        return version.notice();
    QStringList assignments;
    for (const auto &column : ModuleColumnNames())
        assignments << column + QStringLiteral(" = ?");
    QVariantList values = recordValues(record);
    values << key << *version;
    static const RowRefusals refusals{StoreRefusal::vanishedRow, StoreRefusal::changedByOthers};
    auto changed = change(QStringLiteral("update %1 set %2 where row_id = ? and row_version = ?")
                              .arg(ModuleTableName, assignments.join(u',')),
                          values, QStringLiteral("修改记录失败"), key, &refusals);
    if (!changed)
        return changed.notice();
    // The server's trigger adds one to the version on every update.
    return StoredRow{record, *version + 1};
}

Result<void> ServerModuleTable::deleteRow(qint64 key, const std::optional<StoredRow> &shown) {
    const auto version = versionToFind(key, shown, StoreRefusal::vanishedRead);
    if (!version)
        return version.notice();
    static const RowRefusals refusals{StoreRefusal::vanishedRead,
                                      StoreRefusal::changedBeforeDelete};
    return change(
        QStringLiteral("delete from %1 where row_id = ? and row_version = ?").arg(ModuleTableName),
        {key, *version}, QStringLiteral("删除记录失败"), key, &refusals);
}

Result<void> ServerModuleTable::change(const QString &sql, const QVariantList &values,
                                       const QString &failure, qint64 key,
                                       const RowRefusals *refusals) {
    if (!isOpen())
        return NoticeText(notOpen);
    // One statement is its own transaction on the server: stored whole or not at all.
    QSqlQuery query(connection_.database());
    // Preparing takes the table's lock already, so either step may find it held.
    const auto failed = [this, &failure](const QSqlError &error) {
        if (IsHeldByWholeCopy(connection_.database(), error))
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

namespace {

// A stored price value must be a whole number; the driver hands over a bigint that is not
// negative as an unsigned number.
std::optional<qint64> priceWhole(const QVariant &value, bool *whole) {
    if (value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
        return value.toLongLong();
    case QMetaType::ULongLong:
        if (value.toULongLong() <= qulonglong(std::numeric_limits<qint64>::max()))
            return qint64(value.toULongLong());
        break;
    default:
        break;
    }
    *whole = false;
    return std::nullopt;
}

// The rows of an executed select of 类别, 名称, 数值, 重量克 and the row version, each added to
// `entries`; a value that is no whole number is refused, naming its row.
Result<void> appendPriceRows(QSqlQuery &query, const QString &failure, QList<PriceEntry> &entries) {
    while (query.next()) {
        bool whole = true;
        PriceEntry entry{query.value(0).toString(), query.value(1).toString(),
                         priceWhole(query.value(2), &whole), priceWhole(query.value(3), &whole),
                         query.value(4).toLongLong()};
        if (!whole)
            return NoticeText(
                QStringLiteral("单价表中「%1 %2」一行的数值无效。").arg(entry.kind, entry.name));
        entries << entry;
    }
    if (query.lastError().isValid())
        return serverFailure(failure, query.lastError());
    return {};
}

QVariant boundPrice(const std::optional<qint64> &value) {
    return value ? QVariant(*value) : QVariant(QMetaType(QMetaType::LongLong));
}

} // namespace

Result<std::optional<QList<PriceEntry>>> ServerModuleTable::readPrices() const {
    if (!isOpen())
        return NoticeText(notOpen);
    const auto held = holdsTable(PriceTableName(), QStringLiteral("读不出单价表"));
    if (!held)
        return held.notice();
    if (!*held)
        return std::optional<QList<PriceEntry>>();
    QSqlQuery query(connection_.database());
    query.setForwardOnly(true);
    const QString version =
        schemaVersion_ >= 2 ? QStringLiteral("row_version") : QStringLiteral("0");
    if (!query.exec(QStringLiteral("select 类别, 名称, 数值, 重量克, %1 from 单价表 "
                                   "order by 类别, 名称")
                        .arg(version)))
        return serverFailure(QStringLiteral("读不出单价表"), query.lastError());
    QList<PriceEntry> entries;
    if (auto read = appendPriceRows(query, QStringLiteral("读不出单价表"), entries); !read)
        return read.notice();
    return std::optional<QList<PriceEntry>>(entries);
}

Result<std::optional<QList<PriceEntry>>>
ServerModuleTable::readPricesFor(const QStringList &moduleNames) const {
    if (!isOpen())
        return NoticeText(notOpen);
    const QString failure = QStringLiteral("读不出单价表");
    const auto held = holdsTable(PriceTableName(), failure);
    if (!held)
        return held.notice();
    if (!*held)
        return std::optional<QList<PriceEntry>>();
    const QString columns = schemaVersion_ >= 2
                                ? QStringLiteral("类别, 名称, 数值, 重量克, row_version")
                                : QStringLiteral("类别, 名称, 数值, 重量克, 0");
    QList<PriceEntry> entries;
    // Runs `where` with `values` bound and keeps its rows.
    const auto take = [&](const QString &where, const QVariantList &values) -> Result<void> {
        QSqlQuery query(connection_.database());
        query.setForwardOnly(true);
        if (!query.prepare(QStringLiteral("select %1 from 单价表 where %2 order by 类别, 名称")
                               .arg(columns, where)))
            return serverFailure(failure, query.lastError());
        for (const QVariant &value : values)
            query.addBindValue(value);
        if (!query.exec())
            return serverFailure(failure, query.lastError());
        return appendPriceRows(query, failure, entries);
    };
    const QString moduleKind = ModulePriceKind();
    // The other kinds lie on either side of the modules in the key.
    if (auto others = take(QStringLiteral("类别 < ? or 类别 > ?"), {moduleKind, moduleKind});
        !others)
        return others.notice();
    QStringList modules = moduleNames;
    modules.removeDuplicates();
    for (const QString &name : modules) {
        const qsizetype had = entries.size();
        if (auto found = take(QStringLiteral("类别 = ? and 名称 = ?"), {moduleKind, name}); !found)
            return found.notice();
        if (entries.size() > had)
            continue;
        // No entry of exactly this name: every spelling that differs only in Latin case,
        // through the key while there are few, else compared as the module table's names are.
        constexpr qsizetype mostSpellings = 64;
        Result<void> found;
        if (const auto spellings = LatinCaseSpellings(name, mostSpellings)) {
            if (spellings->size() == 1)
                continue;
            QVariantList values{moduleKind};
            for (qsizetype i = 1; i < spellings->size(); ++i)
                values << spellings->at(i);
            QStringList marks(values.size() - 1, QStringLiteral("?"));
            found = take(QStringLiteral("类别 = ? and 名称 in (%1)").arg(marks.join(u',')), values);
        } else {
            found = take(QStringLiteral("类别 = ? and lower(名称) collate \"C\" = "
                                        "lower(?::text collate \"C\")"),
                         {moduleKind, name});
        }
        if (!found)
            return found.notice();
    }
    return std::optional<QList<PriceEntry>>(entries);
}

Result<PriceSaveOutcome> ServerModuleTable::savePrices(const QList<PriceEntryChange> &changes) {
    if (!isOpen())
        return NoticeText(notOpen);
    if (schemaVersion_ < 2)
        return NoticeText(OldSchemaText(server_));
    QSqlDatabase &db = connection_.database();
    const auto fail = [&db](const QString &what, const QSqlError &error) {
        db.rollback();
        return serverFailure(QStringLiteral("单价表没有保存（%1）").arg(what), error);
    };
    if (!BeginServerTransaction(db, ServerTransaction::Write))
        return serverFailure(QStringLiteral("单价表没有保存"), db.lastError());
    QSqlQuery query(db);
    PriceSaveOutcome outcome;
    for (const PriceEntryChange &change : changes) {
        // Locks the entry until the commit, so what is compared still holds when it is written.
        query.prepare(QStringLiteral("select 数值, 重量克, row_version from 单价表 "
                                     "where 类别 = ? and 名称 = ? for update"));
        query.addBindValue(change.kind);
        query.addBindValue(change.name);
        if (!query.exec())
            return fail(QStringLiteral("读取「%1」").arg(change.name), query.lastError());
        std::optional<PriceEntry> stored;
        if (query.next()) {
            bool whole = true;
            stored = PriceEntry{change.kind, change.name, priceWhole(query.value(0), &whole),
                                priceWhole(query.value(1), &whole), query.value(2).toLongLong()};
        }
        query.finish();
        const bool asRead =
            change.read ? stored && stored->version == change.read->version : !stored.has_value();
        if (!asRead) {
            // Another desk got there first; no harm done when it stored just what this one
            // wants.
            const bool asWanted =
                change.wanted ? stored && stored->sameValues(*change.wanted) : !stored.has_value();
            PriceEntryChange seen = change;
            if (asWanted && stored)
                seen.wanted = stored;
            (asWanted ? outcome.applied : outcome.refused) << seen;
            continue;
        }
        if (!change.wanted) {
            query.prepare(QStringLiteral("delete from 单价表 where 类别 = ? and 名称 = ?"));
            query.addBindValue(change.kind);
            query.addBindValue(change.name);
        } else if (stored) {
            query.prepare(QStringLiteral("update 单价表 set 数值 = ?, 重量克 = ? "
                                         "where 类别 = ? and 名称 = ? returning row_version"));
            query.addBindValue(boundPrice(change.wanted->value));
            query.addBindValue(boundPrice(change.wanted->grams));
            query.addBindValue(change.kind);
            query.addBindValue(change.name);
        } else {
            // Another desk's first save of the same entry may commit between the look above
            // and this insert: then nothing is inserted and the entry is refused below.
            query.prepare(QStringLiteral("insert into 单价表 (类别, 名称, 数值, 重量克) "
                                         "values (?, ?, ?, ?) on conflict do nothing "
                                         "returning row_version"));
            query.addBindValue(change.kind);
            query.addBindValue(change.name);
            query.addBindValue(boundPrice(change.wanted->value));
            query.addBindValue(boundPrice(change.wanted->grams));
        }
        if (!query.exec())
            return fail(QStringLiteral("写入「%1」").arg(change.name), query.lastError());
        PriceEntryChange done = change;
        if (change.wanted) {
            if (!query.next()) {
                query.finish();
                outcome.refused << change;
                continue;
            }
            done.wanted->version = query.value(0).toLongLong();
        }
        query.finish();
        outcome.applied << done;
    }
    if (!db.commit())
        return fail(QStringLiteral("提交"), db.lastError());
    return outcome;
}

Result<std::optional<QList<SenderRow>>> ServerModuleTable::readSenders() const {
    if (!isOpen())
        return NoticeText(notOpen);
    const auto held = holdsTable(SenderTableName(), QStringLiteral("读不出发送器表"));
    if (!held)
        return held.notice();
    if (!*held)
        return std::optional<QList<SenderRow>>();
    return ReadSenderTable(connection_.database(), serverFailure);
}

Result<void> ServerModuleTable::replaceSenders(const QList<SenderRow> &senders) {
    if (!isOpen())
        return NoticeText(notOpen);
    QSqlDatabase &db = connection_.database();
    if (!BeginServerTransaction(db, ServerTransaction::Write))
        return serverFailure(QStringLiteral("发送器表没有保存"), db.lastError());
    if (auto written = WriteSenderTable(db, senders, serverFailure); !written) {
        db.rollback();
        return written;
    }
    if (!db.commit()) {
        const QSqlError error = db.lastError();
        db.rollback();
        return serverFailure(QStringLiteral("发送器表没有保存"), error);
    }
    return {};
}
