#pragma once

#include "CatalogueLocation.h"
#include "ModuleRecord.h"
#include "Result.h"
#include "RowCursor.h"
#include "StoreEngine.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

// The access layer over the module table, in Varno.dat or on a team's server: the engine for
// the catalogue (StoreEngine) does the work, this class gives the windows and the command line
// cursors and checked changes. Each window opens its own store; two stores on the one catalogue
// work at once. Every value is bound, never pasted into SQL, and every change is one
// transaction.
//
// A change never overwrites or deletes what another desk saved unseen: the store keeps the row
// it last handed out (the one an editor shows, as read: its values, or the server's row
// version), and updateRow and deleteRow refuse that row when it no longer is what the store
// showed. Only that one row is kept, so a walk through a large table costs no memory beyond its
// cursor's run of rows.
class ModuleStore {
public:
    // Varno.dat beside the running program.
    static QString defaultPath();

    explicit ModuleStore(QString filePath = defaultPath());
    explicit ModuleStore(const CatalogueLocation &location);
    ~ModuleStore();
    ModuleStore(const ModuleStore &) = delete;
    ModuleStore &operator=(const ModuleStore &) = delete;

    // Opens the connection. Never creates the file or the table: a missing file, a file that is
    // not an SQLite database and a missing table each fail with a clear text. A file this user
    // may not change (the file or its folder is not writable) opens read-only: reading and
    // estimating work, and every change is refused with a text that says why.
    Result<void> openStore();
    // The same, with the whole-file check left to run beside a window that paints first; see
    // StoreEngine::openCheckingPagesLater.
    Result<void> openStoreCheckingPagesLater();
    void startPagesCheck(std::function<void()> whenDone);
    Result<void> pagesChecked();
    void closeStore();
    bool isOpen() const;
    bool isReadOnly() const;

    Result<RowCursor> listRows(RowOrder order) const;
    // Every row ordered by one column of ModuleColumnNames(), then in the estimate order; the
    // same order on the file and on the server (missing values first when ascending, names
    // ignoring the case of Latin letters). A name that is no column is refused.
    Result<RowCursor> listRowsByColumn(const QString &column, bool descending) const;
    // Rows whose name equals `name`, ignoring the case of Latin letters; callers use the first.
    Result<RowCursor> findByName(const QString &name) const;
    // The first of those rows as read, std::nullopt when there is none: one step for a lookup
    // that only reads (the row is not handed out for a later change).
    Result<std::optional<ModuleRecord>> firstByName(const QString &name) const;

    // One forward pass over every row (or every name) in `order`, nothing kept: for output
    // written as it is read. The callback returns false to stop.
    Result<void> walkRows(RowOrder order,
                          const std::function<bool(const ModuleRecord &)> &row) const;
    Result<void> walkNames(RowOrder order, const std::function<bool(const QString &)> &name) const;

    // Each refuses a record with a number column that holds no number, naming the column, and
    // leaves the table unchanged on any failure. updateRow refuses, with
    // StoreRefusal::changedByOthers, a row that someone changed after this store last read it;
    // deleteRow likewise, with StoreRefusal::changedBeforeDelete.
    Result<void> insertRow(const ModuleRecord &record);
    Result<void> updateRow(const RowCursor &cursor, const ModuleRecord &record);
    Result<void> deleteRow(const RowCursor &cursor);

private:
    friend class RowCursor;
    // A cursor hands out a row: it is the one a later change compares with.
    void handOut(qint64 rowId, const StoredRow &row) const;
    std::optional<StoredRow> shownRow(qint64 rowId) const;
    Result<void> refuseChange(const QString &notDone) const;

    std::unique_ptr<StoreEngine> engine_;
    struct HandedOut {
        qint64 rowId = 0;
        StoredRow row;
    };
    mutable std::optional<HandedOut> handedOut_;
};
