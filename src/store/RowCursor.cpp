/*
 * Walks a fixed Listing of row ids by position, from -1 (before the first row) to its size (after
 * the last), and reads rows through the store's engine, keeping one run of them cached. current()
 * uses the table state to decide whether the cached run still serves, reads a new run when it does
 * not, and passes each row it returns to the store through handOut.
 */
#include "RowCursor.h"

#include "ModuleStore.h"

#include <algorithm>

RowCursor::RowCursor(const ModuleStore *store, Listing listing)
    : store_(store), listing_(std::move(listing)) {}

void RowCursor::moveFirst() {
    position_ = 0;
}

void RowCursor::movePrevious() {
    // The position stops at -1, where atStart() holds.
    if (position_ >= 0)
        --position_;
}

void RowCursor::moveNext() {
    if (position_ < listing_.rowIds.size())
        ++position_;
}

void RowCursor::moveLast() {
    // On an empty listing this gives -1, before the first row.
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
    // A run read from an engine that cannot tell cheaply whether the table changed serves each
    // of its rows once: coming back to a row reads anew.
    const bool inRun = position_ >= cachedFrom_ && position_ < cachedFrom_ + cached_.size();
    const bool cached =
        inRun &&
        (state->has_value() ? *state == cachedAt_
                            : !cachedAt_.has_value() && !stoodOn_.testBit(position_ - cachedFrom_));
    if (!cached) {
        const qsizetype runLength = std::max<qsizetype>(1, engine.rowsReadAtOnce());
        // Walking backwards reads the run that ends here, forwards the one that starts here.
        const qsizetype from =
            position_ < cachedFrom_ ? std::max<qsizetype>(0, position_ - runLength + 1) : position_;
        Result<QList<Result<StoredRow>>> rows =
            engine.readRows(listing_.rowIds.mid(from, runLength));
        if (!rows) {
            // An empty run makes inRun false, so the next call tries the read again.
            cached_.clear();
            stoodOn_.clear();
            return rows.notice();
        }
        cached_ = std::move(*rows);
        cachedFrom_ = from;
        cachedAt_ = *state;
        stoodOn_.fill(false, cached_.size());
    }
    // The row is marked as stood on even when it holds a notice, so on a state-less engine a
    // failed row is read again next time.
    stoodOn_.setBit(position_ - cachedFrom_);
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
