/*
 * Serves a store's listed module rows to Qt views as a read-only table, reading a row's values
 * through a stepping cursor only when a view asks for them. Listing or sorting swaps in a new
 * cursor through replaceRows, which resets the cursor's position, the kept rows and the failure
 * flag, then reapplies the name filter. The filter maps shown rows to cursor indexes through
 * shown_. valuesAt walks the shared cursor to the wanted index and keeps what it read.
 */
#include "ModuleCursorModel.h"

#include "ModuleRecord.h"
#include "ModuleStore.h"

namespace {

// Enough rows for several screens of scrolling back and forth.
constexpr qsizetype rowsKept = 4096;

} // namespace

ModuleCursorModel::ModuleCursorModel(const ModuleStore &store, QObject *parent)
    : QAbstractTableModel(parent), store_(store) {}

QString ModuleCursorModel::listInEstimateOrder() {
    Result<RowCursor> listed = store_.listRows(RowOrder::EstimateOrder);
    if (!listed)
        return listed.notice().text;
    replaceRows(std::move(*listed));
    return {};
}

QString ModuleCursorModel::listByColumn(int column, Qt::SortOrder order) {
    // A column outside the table falls back to the estimate order instead of failing.
    if (column < 0 || column >= ModuleColumnNames().size())
        return listInEstimateOrder();
    Result<RowCursor> listed =
        store_.listRowsByColumn(ModuleColumnNames().at(column), order == Qt::DescendingOrder);
    if (!listed)
        return listed.notice().text;
    replaceRows(std::move(*listed));
    return {};
}

void ModuleCursorModel::replaceRows(RowCursor cursor) {
    beginResetModel();
    cursor_ = std::move(cursor);
    // cursorAt_ must match where the cursor stands, since valuesAt counts its steps from that
    // position.
    cursor_.moveFirst();
    cursorAt_ = 0;
    read_.clear();
    failureReported_ = false;
    // Filtering inside the reset lets views take the new row count in one go.
    applyFilter();
    endResetModel();
}

void ModuleCursorModel::setNameFilter(const QString &text) {
    if (text == filter_)
        return;
    beginResetModel();
    filter_ = text;
    applyFilter();
    endResetModel();
}

void ModuleCursorModel::applyFilter() {
    shown_.clear();
    // With no filter shown_ stays empty, and cursorIndex uses the row as the cursor index.
    if (filter_.isEmpty())
        return;
    const QStringList &names = cursor_.names();
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).contains(filter_, Qt::CaseInsensitive))
            shown_.push_back(i);
}

int ModuleCursorModel::cursorIndex(int row) const {
    // With filter "p10" matching cursor names 3 and 7, shown_ is {3, 7}, so row 1 maps to cursor
    // index 7.
    return filter_.isEmpty() ? row : shown_.at(size_t(row));
}

QString ModuleCursorModel::nameAt(int row) const {
    if (row < 0 || row >= rowCount())
        return {};
    return cursor_.names().at(cursorIndex(row));
}

int ModuleCursorModel::rowCount(const QModelIndex &parent) const {
    if (parent.isValid())
        return 0;
    return filter_.isEmpty() ? int(cursor_.names().size()) : int(shown_.size());
}

int ModuleCursorModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(ModuleColumnNames().size());
}

const QStringList &ModuleCursorModel::valuesAt(int index) const {
    if (const auto found = read_.constFind(index); found != read_.constEnd())
        return *found;
    // Once 4096 rows are kept, all of them are dropped, not just the oldest; later rows are read
    // again through the cursor.
    if (read_.size() >= rowsKept)
        read_.clear();
    // The cursor only steps; from where it stands to the row is a count of steps, no reads.
    while (cursorAt_ < index) {
        cursor_.moveNext();
        ++cursorAt_;
    }
    while (cursorAt_ > index) {
        cursor_.movePrevious();
        --cursorAt_;
    }
    QStringList values;
    const Result<ModuleRecord> record = cursor_.current();
    if (record) {
        for (const QString &column : ModuleColumnNames())
            values.append(ColumnText(*record, column));
    } else {
        // A row gone since the listing keeps its name and says why it shows nothing else.
        values.append(cursor_.names().at(index));
        // Only the first failed read since the last listing emits readFailed; later failing rows
        // show just their names.
        if (!failureReported_) {
            failureReported_ = true;
            emit readFailed(record.notice().text);
        }
    }
    return *read_.insert(index, values);
}

QVariant ModuleCursorModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const QString &column = ModuleColumnNames().at(index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(IsNumberColumn(column) ? Qt::AlignRight | Qt::AlignVCenter
                                                          : Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const QStringList &values = valuesAt(cursorIndex(index.row()));
    // A failed row holds only its name, so its other columns show empty text.
    return index.column() < values.size() ? values.at(index.column()) : QString();
}

QVariant ModuleCursorModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal && section >= 0 && section < ModuleColumnNames().size())
        return ModuleColumnNames().at(section);
    return {};
}

void ModuleCursorModel::sort(int column, Qt::SortOrder order) {
    // After a failed listing the model keeps its earlier rows.
    if (const QString failure = listByColumn(column, order); !failure.isEmpty())
        emit readFailed(failure);
}
