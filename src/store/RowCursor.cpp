#include "RowCursor.h"

#include "ModuleStore.h"

RowCursor::RowCursor(const ModuleStore *store, QList<qint64> rowIds, QStringList names)
    : store_(store), rowIds_(std::move(rowIds)), names_(std::move(names)) {}

void RowCursor::moveFirst() {
    position_ = 0;
}

void RowCursor::movePrevious() {
    if (position_ >= 0)
        --position_;
}

void RowCursor::moveNext() {
    if (position_ < rowIds_.size())
        ++position_;
}

void RowCursor::moveLast() {
    position_ = rowIds_.size() - 1;
}

Result<ModuleRecord> RowCursor::current() const {
    const auto rowId = currentRowId();
    if (!rowId || store_ == nullptr)
        return NoticeText(QStringLiteral("没有当前记录。"));
    return store_->readRow(*rowId);
}

std::optional<qint64> RowCursor::currentRowId() const {
    if (atStart() || atEnd())
        return std::nullopt;
    return rowIds_.at(position_);
}
