#pragma once

#include "CatalogueLocation.h"
#include "CheckedFileMemo.h"
#include "ModuleRecord.h"
#include "Result.h"
#include "RowCursor.h"
#include "SqliteRows.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <memory>

class QSqlQuery;
class ServerModuleTable;

enum class RowOrder {
    EstimateOrder, // 显示类型, 显示颜色, 点间距, 显示屏名称: the estimate window's list
    EditorOrder, // 显示类型, 显示颜色, 点间距, 规格, 显示屏名称: the editor's browse order
};

// The access layer over the module table, in Varno.dat (SQLite through Qt SQL) or on a team's
// server (ServerModuleTable does the work there). Each window opens its own store; two stores
// on the one catalogue work at once. Every value is bound, never pasted into SQL, and every
// change is one transaction.
//
// A change never overwrites or deletes what another desk saved unseen: the store remembers each
// row as it last read it (the server's row version, or the file's values), and updateRow and
// deleteRow refuse a row that no longer is what this store last showed.
class ModuleStore {
public:
    // Varno.dat beside the running program.
    static QString defaultPath();

    // Where the fingerprints of table files that passed the whole-file check are kept, so that
    // opening an unchanged large table again skips reading every page of it; the listings of
    // such tables are kept beside it (ListingMemo). Empty (the default) checks at every open and
    // reads every listing from the table. The program and the command line set their per-user
    // memo at start.
    static void rememberCheckedFilesIn(const QString &memoPath);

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
    void closeStore();
    bool isOpen() const;
    bool isReadOnly() const { return readOnly_; }

    Result<RowCursor> listRows(RowOrder order) const;
    // Every row ordered by one column of ModuleColumnNames(), then in the estimate order; the
    // same order on the file and on the server (missing values first when ascending, names
    // ignoring the case of Latin letters). A name that is no column is refused.
    Result<RowCursor> listRowsByColumn(const QString &column, bool descending) const;
    // Rows whose name equals `name`, ignoring the case of Latin letters; callers use the first.
    Result<RowCursor> findByName(const QString &name) const;

    // Each refuses a record with a number column that holds no number, naming the column, and
    // leaves the table unchanged on any failure. updateRow refuses, with
    // StoreRefusal::changedByOthers, a row that someone changed after this store last read it;
    // deleteRow likewise, with StoreRefusal::changedBeforeDelete.
    Result<void> insertRow(const ModuleRecord &record);
    Result<void> updateRow(const RowCursor &cursor, const ModuleRecord &record);
    Result<void> deleteRow(const RowCursor &cursor);

private:
    friend class RowCursor;
    bool onServer() const { return server_ != nullptr; }
    // A row from the server, remembered as read with its version.
    Result<ModuleRecord> readRow(qint64 rowId) const;
    // A row handed out from a file, remembered so a later save can tell whether someone else
    // changed it meanwhile.
    void rememberRead(qint64 rowId, const ModuleRecord &record) const;
    // The engine's handle of the open file.
    Result<sqlite3 *> openHandle() const;
    // What a cursor's cached rows are valid for: the table as other connections left it, and
    // this connection's own changes on top.
    Result<TableState> tableState() const;
    // The rows with these ids, in the same order; a row no longer in the table is a Notice.
    Result<QList<Result<ModuleRecord>>> readRows(const QList<qint64> &rowIds) const;
    // The open file's fingerprint, when the file at its path is the one this store has open.
    std::optional<FileFingerprint> openFileFingerprint() const;
    Result<RowCursor> readRowIds(const QString &sql, const QString *boundName) const;
    // wholeFileKnownGood: the file is unchanged since its whole-file check last passed.
    Result<void> checkTable(const QString &shownPath, bool wholeFileKnownGood) const;
    void keepTablePagesInMemory() const;
    Result<void> refuseChange(const QString &notDone) const;
    Result<ModuleRecord> readStoredRow(qint64 rowId) const;
    Result<void> updateServerRow(qint64 key, const ModuleRecord &record);
    // The server's row version this store last showed; `vanished` when the row is gone.
    Result<qint64> versionShown(qint64 key, const QString &vanished) const;
    // Refuses with `changed` a row that differs from what this store last showed, and with
    // `vanished` a row that is gone.
    Result<void> checkUnchangedSinceRead(qint64 rowId, const QString &vanished,
                                         const QString &changed) const;

    // What this store last read of a row: the server's row version, or on a file the values.
    struct ReadMark {
        qint64 version = 0;
        ModuleRecord values;
    };

    QString filePath_;
    QString readOnlyReason_;
    std::unique_ptr<ServerModuleTable> server_; // set for a server catalogue
    mutable QHash<qint64, ReadMark> lastRead_;
    QString connectionName_;
    QSqlDatabase database_; // invalid while closed
    bool readOnly_ = false;
    // The statements every cursor step runs, prepared once per connection. Each is reset after
    // its read, so between calls they hold no lock and never stand in the way of the other
    // connection's writes.
    mutable SqliteStatement stateStatement_;
    mutable SqliteStatement rowsStatement_;
    mutable SqliteStatement oneRowStatement_;
};
