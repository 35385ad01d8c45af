#include "RowCursor.h"

#include "ModuleStore.h"

#include <algorithm>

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
    if (store_->onServer())
        return store_->readRow(*rowId);
    const Result<TableState> state = store_->tableState();
    if (!state)
        return state.notice();
    const bool cached = !cached_.isEmpty() && *state == cachedAt_ && position_ >= cachedFrom_ &&
                        position_ < cachedFrom_ + cached_.size();
    if (!cached) {
        // Walking backwards reads the run that ends here, forwards the one that starts here.
        const qsizetype from = position_ < cachedFrom_
                                   ? std::max<qsizetype>(0, position_ - rowsReadAtOnce + 1)
                                   : position_;
        Result<QList<Result<ModuleRecord>>> rows =
            store_->readRows(rowIds_.mid(from, rowsReadAtOnce));
        if (!rows) {
            cached_.clear();
            return rows.notice();
        }
        cached_ = std::move(*rows);
        cachedFrom_ = from;
        cachedAt_ = *state;
    }
    const Result<ModuleRecord> &row = cached_.at(position_ - cachedFrom_);
    if (row)
        store_->rememberRead(*rowId, *row);
    return row;
}

std::optional<qint64> RowCursor::currentRowId() const {
    if (atStart() || atEnd())
        return std::nullopt;
    return rowIds_.at(position_);
}
