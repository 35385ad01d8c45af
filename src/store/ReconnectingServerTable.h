#pragma once

#include "CatalogueLocation.h"
#include "ServerModuleTable.h"
#include "StoreEngine.h"

#include <functional>

class QElapsedTimer;

// The server catalogue as a window holds it, open for hours: when the server has dropped the
// session (it was restarted, or an administrator ended the session), the next action connects
// again, once and without a word, and goes on. A read is then simply run again. A change goes
// out only on a session that has just answered, so it never meets a session dropped long
// before; one whose session is lost while it is on its way may or may not have been stored,
// and says so instead of being sent twice. A session lost to a network gone silent has already
// kept the desk waiting its timeout; that action reports, and the next one connects again.
// While the server stays away, each action says that it is away and that the action can be
// tried again once it is back.
class ReconnectingServerTable final : public StoreEngine {
public:
    explicit ReconnectingServerTable(ServerAddress server);

    Result<void> open() override;
    void close() override;
    // Open from the desk's view from open() to close(), whether or not the server answers now.
    bool isOpen() const override { return opened_; }
    bool isReadOnly() const override { return table_.isReadOnly(); }
    QString readOnlyText(const QString &notDone) const override {
        return table_.readOnlyText(notDone);
    }

    Result<Listing> listRows(RowOrder order) const override;
    Result<Listing> listRowsByColumn(const QString &column, bool descending) const override;
    Result<Listing> findByName(const QString &name) const override;
    qsizetype rowsReadAtOnce() const override { return table_.rowsReadAtOnce(); }
    Result<std::optional<TableState>> tableState() const override;
    Result<QList<Result<StoredRow>>> readRows(const QList<qint64> &keys) const override;
    // Run again after a reconnect only if no row had been handed on yet: output already written
    // would otherwise be written twice.
    Result<void> walkRows(RowOrder order,
                          const std::function<bool(const ModuleRecord &)> &row) const override;
    Result<void> walkNames(RowOrder order,
                           const std::function<bool(const QString &)> &name) const override;

    Result<void> insertRow(const ModuleRecord &record) override;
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
    // `repeatable` tells, after a failure, whether the action may simply be run again.
    template <typename Action>
    auto read(const QString &failed, Action action,
              const std::function<bool()> &repeatable = {}) const;
    template <typename Action> auto change(const QString &failed, Action action);
    bool tookLong(const QElapsedTimer &clock) const;
    // Drops the session and connects anew; `failed` heads what it says when it cannot.
    Result<void> reconnect(const QString &failed) const;

    ServerAddress server_;
    // A new session is part of reading too, so even a read may replace it.
    mutable ServerModuleTable table_;
    bool opened_ = false;
};
