#pragma once

#include "CatalogueLocation.h"
#include "ModuleRecord.h"
#include "Result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// The store's one idea, with two engines behind it: the SQLite file Varno.dat (FileEngine) and
// the team's PostgreSQL server (ServerModuleTable, kept connected by ReconnectingServerTable).
// ModuleStore, its cursors and the price list speak only to this interface; what is peculiar to one
// engine (the file's memos, its raw statements, the header's change counter, the server's row
// versions) stays inside that engine.
//
// Every change is checked against what this desk read: on a file the values themselves are
// compared under the write lock, on the server the row version is. A change that finds its row
// no longer as read is refused and writes nothing.

enum class RowOrder {
    EstimateOrder, // 显示类型, 显示颜色, 点间距, 显示屏名称: the estimate window's list
    EditorOrder, // 显示类型, 显示颜色, 点间距, 规格, 显示屏名称: the editor's browse order
};

// The rows of a table in one order, by row id (a key on the server) and name: what a keyset
// cursor fixes when it opens.
struct Listing {
    QList<qint64> rowIds;
    QStringList names;
};

// One row as read, with what a later change must still find: the server's row version (a file
// has none and compares the values).
struct StoredRow {
    ModuleRecord values;
    qint64 version = 0;
};

// Tells whether rows read earlier still are what the table holds: the file's change counter (or,
// with a write-ahead log, the engine's data version) moves with every commit of another
// connection, the change count with each of this connection's own.
struct TableState {
    qint64 othersVersion = -1;
    bool fromFileHeader = false;
    qint64 ownChanges = -1;
    bool operator==(const TableState &) const = default;
};

// One entry of the price table 单价表: 类别 and 名称 name it; 数值 (fen, or basis points for a
// rate) and 重量克 are its values. `version` is the server's row version (0 on a file).
struct PriceEntry {
    QString kind;
    QString name;
    std::optional<qint64> value;
    std::optional<qint64> grams;
    qint64 version = 0;

    bool sameValues(const PriceEntry &other) const {
        return value == other.value && grams == other.grams;
    }
};

// A change this desk made to one price entry: what it read (std::nullopt: there was none) and
// what it wants stored (std::nullopt: none, the entry goes).
struct PriceEntryChange {
    QString kind;
    QString name;
    std::optional<PriceEntry> read;
    std::optional<PriceEntry> wanted;
};

// What a price save did: the changes that went through (`wanted` as stored now, with its new
// version), and those refused because another desk changed, deleted or added their entry since
// this desk read it.
struct PriceSaveOutcome {
    QList<PriceEntryChange> applied;
    QList<PriceEntryChange> refused;
};

// The price table's name, and the statement that creates it on a file (the server's adds its
// row version).
QString PriceTableName();
QString PriceTableDefinition();

// 类别 of a module's price entry.
QString ModulePriceKind();
// Every spelling of `name` that differs from it only in the case of Latin letters, `name`
// itself first; std::nullopt when there are more than `most` (each Latin letter doubles them).
std::optional<QStringList> LatinCaseSpellings(const QString &name, qsizetype most);
// From the whole price list, what readPricesFor gives for these modules.
QList<PriceEntry> PricesFor(const QList<PriceEntry> &entries, const QStringList &moduleNames);

// One row of the senders table 发送器表 as stored: 名称, 网口数, 带载像素上限. A count that is
// missing or no whole number reads as std::nullopt, for the sender list to refuse.
struct SenderRow {
    QString name;
    std::optional<qint64> ports;
    std::optional<qint64> pixelLimit;
};

class StoreEngine {
public:
    virtual ~StoreEngine() = default;

    // Never creates the file or the table; a failed open returns the reason.
    virtual Result<void> open() = 0;
    // For a window that must paint first: opens with every check of open() but the whole-file
    // check, which startPagesCheck then runs beside the window and pagesChecked waits for.
    // `whenDone` runs on the check's own thread once its verdict is in. Engines with no such
    // check open as open() does and pass at once.
    virtual Result<void> openCheckingPagesLater() { return open(); }
    virtual void startPagesCheck(std::function<void()> whenDone) {
        if (whenDone)
            whenDone();
    }
    // The verdict of the check left for later: it runs here, on the caller's thread, when it was
    // never started. A file found damaged is closed and every later call gives the same refusal.
    virtual Result<void> pagesChecked() { return {}; }
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual bool isReadOnly() const = 0;
    // Why this catalogue takes no changes (a file or folder that is not writable, the read-only
    // copy of a server), followed by `notDone`; empty when changes may be made.
    virtual QString readOnlyText(const QString &notDone) const = 0;

    virtual Result<Listing> listRows(RowOrder order) const = 0;
    // Every row ordered by `column`, one of ModuleColumnNames() (the caller checks it), then in
    // the estimate order; missing values first when ascending.
    virtual Result<Listing> listRowsByColumn(const QString &column, bool descending) const = 0;
    // Rows whose name equals `name`, ignoring the case of Latin letters, oldest first.
    virtual Result<Listing> findByName(const QString &name) const = 0;
    // The first of those rows, all its values; std::nullopt when there is none. The plain way
    // lists the rows and reads the first; an engine may do it in one step.
    virtual Result<std::optional<ModuleRecord>> firstByName(const QString &name) const;

    // How many rows a cursor reads in one go, and whether the run it read is still valid:
    // std::nullopt when the engine cannot tell cheaply, and every step reads its row anew.
    virtual qsizetype rowsReadAtOnce() const = 0;
    virtual Result<std::optional<TableState>> tableState() const = 0;
    // The rows with these ids, in the same order; a row no longer in the table is a Notice
    // (StoreRefusal::vanishedRead).
    virtual Result<QList<Result<StoredRow>>> readRows(const QList<qint64> &rowIds) const = 0;

    // One pass from the first row to the last in `order`, for output that is written as it is
    // read (the command line's listings): each row goes to `row` and is dropped, so memory does
    // not grow with the table. `row` returns false to stop. Engines read the whole pass through
    // one statement; this fallback lists first and reads runs of rowsReadAtOnce() rows.
    virtual Result<void> walkRows(RowOrder order,
                                  const std::function<bool(const ModuleRecord &)> &row) const;
    // The names alone, in `order`, the same way.
    virtual Result<void> walkNames(RowOrder order,
                                   const std::function<bool(const QString &)> &name) const;

    virtual Result<void> insertRow(const ModuleRecord &record) = 0;
    // Each refuses a row that is no longer `shown` (changed or deleted since this desk read
    // it); with no `shown` row there is nothing to compare. updateRow gives the row as stored.
    virtual Result<StoredRow> updateRow(qint64 rowId, const std::optional<StoredRow> &shown,
                                        const ModuleRecord &record) = 0;
    virtual Result<void> deleteRow(qint64 rowId, const std::optional<StoredRow> &shown) = 0;

    // Every price entry, ordered by 类别 and 名称; std::nullopt when the catalogue has no price
    // table yet.
    virtual Result<std::optional<QList<PriceEntry>>> readPrices() const = 0;
    // The entries a quote of these modules needs, read through the table's key instead of the
    // whole list: every entry that is not a module's, and for each named module its entry of
    // exactly that name or, only when there is none, every entry whose name matches it ignoring
    // Latin case. std::nullopt when the catalogue has no price table yet. This one reads the
    // whole list and picks from it; the engines read only what they give.
    virtual Result<std::optional<QList<PriceEntry>>>
    readPricesFor(const QStringList &moduleNames) const;
    // Applies the changes in one transaction (creating the price table on a file's first save),
    // each only where its entry still is what this desk read.
    virtual Result<PriceSaveOutcome> savePrices(const QList<PriceEntryChange> &changes) = 0;

    // Every sender, ordered by 网口数 and 名称; std::nullopt when the catalogue has no senders
    // table yet.
    virtual Result<std::optional<QList<SenderRow>>> readSenders() const = 0;
    // Replaces the whole senders table in one transaction, creating it on the first save; on
    // any failure the catalogue keeps what it held.
    virtual Result<void> replaceSenders(const QList<SenderRow> &senders) = 0;
};

// The engine for a catalogue: its file, or its server.
std::unique_ptr<StoreEngine> MakeStoreEngine(const CatalogueLocation &location);

// Refused changes, worded alike on either catalogue.
namespace StoreRefusal {
inline const QString vanishedRead = QStringLiteral("这条记录已不在数据表中（可能已被删除）。");
inline const QString vanishedRow =
    QStringLiteral("这条记录已不在数据表中（可能已被删除），未保存。");
inline const QString changedByOthers = QStringLiteral(
    "这条记录在您打开之后已被别人修改，未保存。请重新打开参数设置，看过最新的数据后再改。");
inline const QString changedBeforeDelete =
    QStringLiteral("这条记录在您打开之后已被别人修改，未删除。请重新打开参数设置，"
                   "看过最新的数据后再决定是否删除。");
inline const QString noWriteRight = QStringLiteral("没有修改参数表的权限");

// A change's refusal after reading its row failed: `vanished` when the row is gone, else the
// read's own reason.
inline Notice AfterFailedRead(const Notice &readFailure, const QString &vanished) {
    return NoticeText(readFailure.text == vanishedRead ? vanished : readFailure.text);
}
} // namespace StoreRefusal
