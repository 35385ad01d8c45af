/*
 * Hands each call to the StoreEngine made from the catalogue location, and checks three things
 * before any change: the store is open, it is not read-only, and every number column of the record
 * holds a number. Cursors are built with a pointer back to this store and pass their current row
 * to it through handOut. updateRow and deleteRow give that one remembered row to the engine. The
 * remembered row is dropped whenever the store closes or reopens.
 */
#include "ModuleStore.h"

#include "DataPlaces.h"
#include "RecordColumns.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// The first number column of the record that holds no number, or the empty text.
QString firstMissingNumber(const ModuleRecord &record) {
    // Walks the columns in table order, so a record missing both 点间距 and 宽度 is reported for 点间距
    // alone.
    for (const auto &column : RecordColumns())
        if (column.number != nullptr && !(record.*(column.number)).has_value())
            return column.name;
    return {};
}

Notice notANumber(const QString &column) {
    return NoticeText(QStringLiteral("「%1」不是数字，未保存。").arg(column));
}

} // namespace

QString ModuleStore::defaultPath() {
    return LocateDataPlaces(CurrentDataPlaceFacts()).moduleTablePath;
}

ModuleStore::ModuleStore(QString filePath)
    : ModuleStore(CatalogueLocation::file(std::move(filePath))) {}

ModuleStore::ModuleStore(const CatalogueLocation &location) : engine_(MakeStoreEngine(location)) {}

ModuleStore::~ModuleStore() {
    closeStore();
}

Result<void> ModuleStore::openStore() {
    // Closing first drops the handed-out row, so a row read under an earlier opening is not passed
    // to the reopened engine.
    closeStore();
    return engine_->open();
}

Result<void> ModuleStore::openStoreCheckingPagesLater() {
    closeStore();
    return engine_->openCheckingPagesLater();
}

void ModuleStore::startPagesCheck(std::function<void()> whenDone) {
    engine_->startPagesCheck(std::move(whenDone));
}

Result<void> ModuleStore::pagesChecked() {
    return engine_->pagesChecked();
}

void ModuleStore::closeStore() {
    // After this, shownRow finds nothing until a cursor hands out a row again.
    handedOut_.reset();
    engine_->close();
}

bool ModuleStore::isOpen() const {
    return engine_->isOpen();
}

bool ModuleStore::isReadOnly() const {
    return engine_->isReadOnly();
}

Result<void> ModuleStore::refuseChange(const QString &notDone) const {
    // A writable store returns an empty success; a read-only one returns the engine's text built
    // around what was not done, such as 未保存。
    if (!engine_->isReadOnly())
        return {};
    return NoticeText(engine_->readOnlyText(notDone));
}

Result<RowCursor> ModuleStore::listRows(RowOrder order) const {
    auto listing = engine_->listRows(order);
    if (!listing)
        return listing.notice();
    return RowCursor(this, std::move(*listing));
}

Result<RowCursor> ModuleStore::listRowsByColumn(const QString &column, bool descending) const {
    // The name is checked against the 17 column names before the engine sees it, so only a known
    // column name is passed on.
    if (!ModuleColumnNames().contains(column))
        return NoticeText(QStringLiteral("模组参数表没有「%1」这一列。").arg(column));
    auto listing = engine_->listRowsByColumn(column, descending);
    if (!listing)
        return listing.notice();
    return RowCursor(this, std::move(*listing));
}

Result<void> ModuleStore::walkRows(RowOrder order,
                                   const std::function<bool(const ModuleRecord &)> &row) const {
    return engine_->walkRows(order, row);
}

Result<void> ModuleStore::walkNames(RowOrder order,
                                    const std::function<bool(const QString &)> &name) const {
    return engine_->walkNames(order, name);
}

Result<RowCursor> ModuleStore::findByName(const QString &name) const {
    auto listing = engine_->findByName(name);
    if (!listing)
        return listing.notice();
    return RowCursor(this, std::move(*listing));
}

Result<std::optional<ModuleRecord>> ModuleStore::firstByName(const QString &name) const {
    return engine_->firstByName(name);
}

void ModuleStore::handOut(qint64 rowId, const StoredRow &row) const {
    handedOut_ = HandedOut{rowId, row};
}

std::optional<StoredRow> ModuleStore::shownRow(qint64 rowId) const {
    if (handedOut_ && handedOut_->rowId == rowId)
        return handedOut_->row;
    return std::nullopt;
}

Result<void> ModuleStore::insertRow(const ModuleRecord &record) {
    if (!isOpen())
        return NoticeText(QStringLiteral("数据文件未打开，未保存。"));
    // The failed result is returned as it stands, carrying the read-only text.
    if (auto refused = refuseChange(QStringLiteral("未保存。")); !refused)
        return refused;
    if (const QString column = firstMissingNumber(record); !column.isEmpty())
        return notANumber(column);
    return engine_->insertRow(record);
}

Result<void> ModuleStore::updateRow(const RowCursor &cursor, const ModuleRecord &record) {
    if (!isOpen())
        return NoticeText(QStringLiteral("数据文件未打开，未保存。"));
    if (auto refused = refuseChange(QStringLiteral("未保存。")); !refused)
        return refused;
    const auto rowId = cursor.currentRowId();
    if (!rowId)
        return NoticeText(QStringLiteral("没有当前记录，未保存。"));
    if (const QString column = firstMissingNumber(record); !column.isEmpty())
        return notANumber(column);
    // shownRow gives the row this store handed out only when that row is the cursor's current one;
    // for any other id it gives std::nullopt.
    auto stored = engine_->updateRow(*rowId, shownRow(*rowId), record);
    if (!stored)
        return stored.notice();
    // This store's own save never refuses its next one.
    handOut(*rowId, *stored);
    return {};
}

Result<void> ModuleStore::deleteRow(const RowCursor &cursor) {
    if (!isOpen())
        return NoticeText(QStringLiteral("数据文件未打开，未删除。"));
    if (auto refused = refuseChange(QStringLiteral("未删除。")); !refused)
        return refused;
    const auto rowId = cursor.currentRowId();
    if (!rowId)
        return NoticeText(QStringLiteral("没有当前记录，未删除。"));
    auto deleted = engine_->deleteRow(*rowId, shownRow(*rowId));
    // The remembered row is dropped only when the delete succeeds and only when it was the deleted
    // row; a failed delete keeps it for the next try.
    if (deleted && handedOut_ && handedOut_->rowId == *rowId)
        handedOut_.reset();
    return deleted;
}
