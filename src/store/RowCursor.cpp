#include "RowCursor.h"

#include "ModuleStore.h"

#include <algorithm>

RowCursor::RowCursor(const ModuleStore *store, Listing listing)
    : store_(store), listing_(std::move(listing)) {}

void RowCursor::moveFirst() {
    position_ = 0;
}

void RowCursor::movePrevious() {
    if (position_ >= 0)
        --position_;
}

void RowCursor::moveNext() {
    if (position_ < listing_.rowIds.size())
        ++position_;
}

void RowCursor::moveLast() {
    position_ = listing_.rowIds.size() - 1;
}

Result<ModuleRecord> RowCursor::current() const {
    const auto rowId = currentRowId();
    if (!rowId || store_ == nullptr)
        return NoticeText(QStringLiteral("没有当前记录。"));
    const StoreEngine &engine = *store_->engine_;
    const Result<std::optional<TableState>> state = engine.tableState();
    if (!state)
        return state.notice();
    // An engine that cannot tell cheaply whether the table changed reads every row anew.
    const bool cached = state->has_value() && !cached_.isEmpty() && *state == cachedAt_ &&
                        position_ >= cachedFrom_ && position_ < cachedFrom_ + cached_.size();
    if (!cached) {
        const qsizetype runLength = std::max<qsizetype>(1, engine.rowsReadAtOnce());
        // Walking backwards reads the run that ends here, forwards the one that starts here.
        const qsizetype from =
            position_ < cachedFrom_ ? std::max<qsizetype>(0, position_ - runLength + 1) : position_;
        Result<QList<Result<StoredRow>>> rows =
            engine.readRows(listing_.rowIds.mid(from, runLength));
        if (!rows) {
            cached_.clear();
            return rows.notice();
        }
        cached_ = std::move(*rows);
        cachedFrom_ = from;
        cachedAt_ = *state;
    }
    const Result<StoredRow> &row = cached_.at(position_ - cachedFrom_);
    if (!row)
        return row.notice();
    store_->handOut(*rowId, *row);
    return row->values;
}

std::optional<qint64> RowCursor::currentRowId() const {
    if (atStart() || atEnd())
        return std::nullopt;
    return listing_.rowIds.at(position_);
}
