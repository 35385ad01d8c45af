#pragma once

#include "CatalogueLocation.h"
#include "ModuleRecord.h"
#include "Result.h"
#include "ServerPages.h"
#include "SqlConnection.h"
#include "StoreEngine.h"

#include <QList>
#include <QStringList>

// The catalogue on a PostgreSQL server: the module table with the store's operations (the same
// two orders and case-insensitive lookup as Varno.dat, rows addressed by their generated key)
// and the price table. Each change is refused when the row's version is no longer the one the
// desk read (another desk changed it meanwhile). One object is one connection.
class ServerModuleTable final : public StoreEngine {
public:
    explicit ServerModuleTable(ServerAddress server);
    ~ServerModuleTable() override;

    // Connects within the address's timeout and refuses a database without the catalogue.
    Result<void> open() override;
    // Takes a connection made for this catalogue (ConnectServer) in place of the one it has.
    Result<void> openOn(SqlConnection connection);
    void close() override;
    bool isOpen() const override;
    // Whether the server still answers this session (one round trip).
    bool answers() const;
    // The server's roles refuse what a desk may not change, each change on its own.
    bool isReadOnly() const override { return false; }
    QString readOnlyText(const QString &) const override { return {}; }

    Result<Listing> listRows(RowOrder order) const override;
    // `column` is one of ModuleColumnNames(); the caller checks it.
    Result<Listing> listRowsByColumn(const QString &column, bool descending) const override;
    // Rows whose name equals `name` ignoring the case of Latin letters only, oldest first.
    Result<Listing> findByName(const QString &name) const override;
    // Through one cursor over the whole rows in the listing's order, in the listing's snapshot.
    Result<void> walkRows(RowOrder order,
                          const std::function<bool(const ModuleRecord &)> &row) const override;
    Result<void> walkNames(RowOrder order,
                           const std::function<bool(const QString &)> &name) const override;
    // A row deleted meanwhile is refused with the vanished-row message.
    Result<StoredRow> readRow(qint64 key) const;
    // A cursor reads a page of rows in one statement when it stands on the first of them, and
    // reads again whenever it comes back to a row it stood on (the server cannot tell cheaply
    // whether another desk changed one since).
    qsizetype rowsReadAtOnce() const override { return 500; }
    Result<std::optional<TableState>> tableState() const override {
        return std::optional<TableState>();
    }
    Result<QList<Result<StoredRow>>> readRows(const QList<qint64> &keys) const override;

    Result<void> insertRow(const ModuleRecord &record) override;
    // Each overwrites or deletes the row only if it still has the version `shown` had; with
    // no `shown`, the version read now.
    Result<StoredRow> updateRow(qint64 key, const std::optional<StoredRow> &shown,
                                const ModuleRecord &record) override;
    Result<void> deleteRow(qint64 key, const std::optional<StoredRow> &shown) override;

    Result<std::optional<QList<PriceEntry>>> readPrices() const override;
    Result<std::optional<QList<PriceEntry>>>
    readPricesFor(const QStringList &moduleNames) const override;
    Result<PriceSaveOutcome> savePrices(const QList<PriceEntryChange> &changes) override;

    Result<std::optional<QList<SenderRow>>> readSenders() const override;
    Result<void> replaceSenders(const QList<SenderRow> &senders) override;

private:
    struct RowRefusals;
    // The keys and names of `select`'s rows, read a page at a time from one snapshot.
    Result<Listing> listBy(const QString &select) const;
    // `select`'s rows through ReadServerPages, in a read-only snapshot of their own.
    Result<void> readPages(const QString &select, int pageRows,
                           const ServerRowVisitor &eachRow) const;
    Result<void> change(const QString &sql, const QVariantList &values, const QString &failure,
                        qint64 key, const RowRefusals *refusals);
    // The version a change must still find: `shown`'s, or the row's now.
    Result<bool> holdsTable(const QString &table, const QString &failure) const;
    Result<qint64> versionToFind(qint64 key, const std::optional<StoredRow> &shown,
                                 const QString &vanished) const;

    ServerAddress server_;
    SqlConnection connection_;
    int schemaVersion_ = 0; // of the catalogue open
};
