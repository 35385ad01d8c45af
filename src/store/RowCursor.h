#pragma once

#include "ModuleRecord.h"
#include "Result.h"
#include "StoreEngine.h"

#include <QBitArray>
#include <QList>
#include <QString>
#include <optional>

class ModuleStore;

// An ordered cursor over rows of the module table. The set of rows is fixed when the cursor
// opens (their row ids, or their keys on a server, are read then, and the statement is
// finished at once, so no statement stays open between calls and the other connection can
// always write). Rows are read when the cursor stands on them, a run of them at a time: from a
// file read again once the table has changed since, from a server whenever the cursor comes back
// to a row of the run, so another desk's change to one of its rows or a deleted row is seen.
class RowCursor {
public:
    RowCursor() = default;

    int count() const { return int(listing_.rowIds.size()); }
    bool atStart() const { return position_ < 0 || listing_.rowIds.isEmpty(); }
    bool atEnd() const { return position_ >= listing_.rowIds.size() || listing_.rowIds.isEmpty(); }

    void moveFirst();
    void movePrevious();
    void moveNext();
    void moveLast();

    // The row the cursor stands on, read now. Standing before the first or after the last row,
    // a row that another connection has deleted meanwhile and a failed read each give a Notice,
    // so a window shows a message instead of empty fields.
    Result<ModuleRecord> current() const;

    // The names of all its rows in cursor order, read with the row set when the cursor opened:
    // a module list needs only these, and reading every whole row for them made a start over a
    // large table take seconds.
    const QStringList &names() const { return listing_.names; }

    // The current row's id in Varno.dat or its key on the server, or std::nullopt before the
    // first or after the last.
    std::optional<qint64> currentRowId() const;

private:
    friend class ModuleStore;
    RowCursor(const ModuleStore *store, Listing listing);

    const ModuleStore *store_ = nullptr;
    Listing listing_;
    qsizetype position_ = 0;
    // The rows from cachedFrom_ on as read when the table was in state cachedAt_: one run of
    // the engine's rowsReadAtOnce() rows, never more.
    mutable qsizetype cachedFrom_ = 0;
    mutable QList<Result<StoredRow>> cached_;
    mutable std::optional<TableState> cachedAt_;
    // Which rows of the run the cursor has stood on since it was read.
    mutable QBitArray stoodOn_;
};
