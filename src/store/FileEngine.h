#pragma once

#include "CheckedFileMemo.h"
#include "PagesCheckThread.h"
#include "SqlConnection.h"
#include "SqliteRows.h"
#include "StoreEngine.h"

// The tables in a Varno.dat file, through Qt's SQLite driver for the checks and changes and
// SQLite's own interface, on the same handle, for the reads that grow with the table. Changes
// run in transactions begun immediate, so what a change checks under the write lock still holds
// when it is written.
class FileEngine final : public StoreEngine {
public:
    // `cacheFolder`: see CatalogueLocation::cacheFolder. `readOnlyReason`: a file that must not
    // be changed opens read-only and refuses each change with this text.
    FileEngine(QString filePath, QString cacheFolder, QString readOnlyReason);
    ~FileEngine() override;

    Result<void> open() override;
    Result<void> openCheckingPagesLater() override;
    void startPagesCheck(std::function<void()> whenDone) override;
    Result<void> pagesChecked() override;
    void close() override;
    bool isOpen() const override;
    bool isReadOnly() const override { return readOnly_; }
    QString readOnlyText(const QString &notDone) const override;

    Result<Listing> listRows(RowOrder order) const override;
    Result<Listing> listRowsByColumn(const QString &column, bool descending) const override;
    Result<Listing> findByName(const QString &name) const override;
    Result<std::optional<ModuleRecord>> firstByName(const QString &name) const override;
    qsizetype rowsReadAtOnce() const override { return rowsReadAtOnce_; }
    Result<std::optional<TableState>> tableState() const override;
    Result<QList<Result<StoredRow>>> readRows(const QList<qint64> &rowIds) const override;
    Result<void> walkRows(RowOrder order,
                          const std::function<bool(const ModuleRecord &)> &row) const override;
    Result<void> walkNames(RowOrder order,
                           const std::function<bool(const QString &)> &name) const override;

    Result<void> insertRow(const ModuleRecord &record) override;
    Result<StoredRow> updateRow(qint64 rowId, const std::optional<StoredRow> &shown,
                                const ModuleRecord &record) override;
    Result<void> deleteRow(qint64 rowId, const std::optional<StoredRow> &shown) override;

    Result<std::optional<QList<PriceEntry>>> readPrices() const override;
    Result<std::optional<QList<PriceEntry>>>
    readPricesFor(const QStringList &moduleNames) const override;
    Result<PriceSaveOutcome> savePrices(const QList<PriceEntryChange> &changes) override;

    Result<std::optional<QList<SenderRow>>> readSenders() const override;
    Result<void> replaceSenders(const QList<SenderRow> &senders) override;

private:
    // A walk through the table reads this many rows in one statement.
    static constexpr qsizetype rowsReadAtOnce_ = 256;

    Result<void> openFile(bool pagesCheckNow);
    Result<sqlite3 *> openHandle() const;
    Result<Listing> readListing(const QString &sql) const;
    Result<Listing> stepListing(sqlite3 *handle, sqlite3_stmt *statement) const;
    // Steps `sql` from its first row to its last (or until `each` returns false), handing each
    // row on as the statement stands on it; a failed step is reported as a failed listing is.
    Result<void> walkStatement(const QString &sql,
                               const std::function<bool(sqlite3_stmt *)> &each) const;
    Result<StoredRow> readOneRow(qint64 rowId) const;
    // The open file's fingerprint, when the file at its path is the one this engine has open.
    std::optional<FileFingerprint> openFileFingerprint() const;
    // The open file's state, its header read through the engine's own handle: opening and
    // closing the file once more, as FileFingerprint::of does, would drop every lock the
    // engine holds on it, in the middle of a change.
    std::optional<FileFingerprint> stateThroughHandle() const;
    // pagesCheckDone: the whole-file check is not needed (the file is unchanged since it last
    // passed) or runs later.
    Result<void> checkTable(const QString &shownPath, bool pagesCheckDone) const;
    // The whole-file check: every page read, the file refused as damaged on any finding.
    Result<void> checkPages() const;
    // After a read failed or missed a listed row: the whole-file check, when only a memo
    // vouched for the file so far; the memos of the file go either way.
    Result<void> checkAfterFailedRead() const;
    void forgetMemos() const;
    // A listing read while the whole-file check of its state was still to come, kept to be
    // remembered once the check passes.
    struct HeldListing {
        QString orderName;
        FileFingerprint fingerprint;
        Listing listing;
    };
    // What a whole-file check that passed lets this process remember: the file's state for the
    // next open, as found whole for this process's first change, and the listings read from it.
    void keepPassedCheck(const std::optional<FileFingerprint> &state,
                         const std::optional<FileFingerprint> &memoFingerprint,
                         const QList<HeldListing> &listings) const;
    void syncFolderOnCommit() const;
    void keepTablePagesInMemory() const;
    QString checkedFilesMemoPath() const;
    // Begins the one kind of write transaction: immediate, so the write lock is held from the
    // first read of the check on. The first change this process makes to a file runs the
    // whole-file check first, whatever the memo says.
    Result<void> beginWrite(const QString &failure);
    void rollback();
    Result<void> commit(const QString &failure);
    // Refuses with `changed` a row that differs from `shown`, with `vanished` one that is gone.
    Result<void> checkUnchanged(qint64 rowId, const std::optional<StoredRow> &shown,
                                const QString &vanished, const QString &changed) const;

    QString filePath_;
    QString cacheFolder_;
    QString readOnlyReason_;
    SqlConnection connection_;
    bool readOnly_ = false;
    // The statements every cursor step runs, prepared once per connection. Each is reset after
    // its read, so between calls they hold no lock and never stand in the way of the other
    // connection's writes.
    mutable SqliteStatement stateStatement_;
    mutable SqliteStatement rowsStatement_;
    mutable SqliteStatement oneRowStatement_;
    mutable SqliteStatement byNameStatement_;
    mutable SqliteStatement firstByNameStatement_;

    // The whole-file check left for later by openCheckingPagesLater, until its verdict is in:
    // the file's state before the open, its fingerprint for the memo (none without a cache
    // folder), the listings read meanwhile, and the check's thread once started.
    bool pagesCheckLeft_ = false;
    std::optional<FileFingerprint> stateBeforeOpen_;
    std::optional<FileFingerprint> memoFingerprint_;
    mutable QList<HeldListing> heldListings_;
    std::unique_ptr<PagesCheckThread> pagesCheckThread_;
    // A file the later check found damaged: refused from then on.
    std::optional<Notice> pagesRefusal_;
};
