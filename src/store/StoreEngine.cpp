#include "StoreEngine.h"

#include "FileEngine.h"
#include "ReconnectingServerTable.h"

#include <algorithm>

QString PriceTableName() {
    return QStringLiteral("单价表");
}

QString PriceTableDefinition() {
    return QStringLiteral("create table 单价表 (类别 varchar(16) not null, 名称 varchar(200) not "
                          "null, 数值 bigint, 重量克 bigint, primary key (类别, 名称))");
}

Result<void> StoreEngine::walkRows(RowOrder order,
                                   const std::function<bool(const ModuleRecord &)> &row) const {
    auto listed = listRows(order);
    if (!listed)
        return listed.notice();
    const qsizetype run = std::max<qsizetype>(1, rowsReadAtOnce());
    for (qsizetype first = 0; first < listed->rowIds.size(); first += run) {
        auto read = readRows(listed->rowIds.mid(first, run));
        if (!read)
            return read.notice();
        for (const auto &one : *read) {
            if (!one)
                return one.notice();
            if (!row(one->values))
                return {};
        }
    }
    return {};
}

Result<void> StoreEngine::walkNames(RowOrder order,
                                    const std::function<bool(const QString &)> &name) const {
    auto listed = listRows(order);
    if (!listed)
        return listed.notice();
    for (const QString &one : std::as_const(listed->names))
        if (!name(one))
            break;
    return {};
}

Result<std::optional<ModuleRecord>> StoreEngine::firstByName(const QString &name) const {
    const Result<Listing> rows = findByName(name);
    if (!rows)
        return rows.notice();
    if (rows->rowIds.isEmpty())
        return std::optional<ModuleRecord>();
    const Result<QList<Result<StoredRow>>> read = readRows({rows->rowIds.constFirst()});
    if (!read)
        return read.notice();
    const Result<StoredRow> &first = read->constFirst();
    if (!first)
        return first.notice();
    return std::optional<ModuleRecord>(first->values);
}

std::unique_ptr<StoreEngine> MakeStoreEngine(const CatalogueLocation &location) {
    if (location.isServer)
        return std::make_unique<ReconnectingServerTable>(location.server);
    return std::make_unique<FileEngine>(location.filePath, location.cacheFolder,
                                        location.readOnlyReason);
}
