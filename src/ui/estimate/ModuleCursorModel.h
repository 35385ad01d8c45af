#pragma once

#include "RowCursor.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QString>
#include <vector>

class ModuleStore;

// Every module row of a store as a read-only table of its 17 values, over one of the store's
// cursors: the model holds the cursor's row keys and names, and reads a row only when a view
// shows it (the cursor reads a run of rows at a time), so a table of 100,000 rows opens at once.
// Sorting asks the store for the column's order; the name filter works on the names the cursor
// already holds.
class ModuleCursorModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit ModuleCursorModel(const ModuleStore &store, QObject *parent = nullptr);

    // The rows in the estimate order, or in one column's order; the model keeps its earlier rows
    // and returns the store's text when the store cannot list them.
    QString listInEstimateOrder();
    QString listByColumn(int column, Qt::SortOrder order);

    // Only the rows whose name holds `text`, ignoring case; an empty text shows every row.
    void setNameFilter(const QString &text);

    // The module name of a shown row.
    QString nameAt(int row) const;
    // How many rows the store listed, before the filter.
    int listedCount() const { return int(cursor_.names().size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // A view's sort: asks the store; a failure is reported through readFailed.
    void sort(int column, Qt::SortOrder order) override;

signals:
    void readFailed(const QString &text) const;

private:
    void replaceRows(RowCursor cursor);
    void applyFilter();
    // The cursor's index of a shown row.
    int cursorIndex(int row) const;
    // The values of a row of the cursor, read through the cursor once and then kept.
    const QStringList &valuesAt(int index) const;

    const ModuleStore &store_;
    mutable RowCursor cursor_;
    mutable int cursorAt_ = 0;
    QString filter_;
    // The cursor's indexes of the rows the filter lets through; unused without a filter.
    std::vector<int> shown_;
    // The rows read so far; dropped when it grows past what a few screens show.
    mutable QHash<int, QStringList> read_;
    mutable bool failureReported_ = false;
};
