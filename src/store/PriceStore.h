#pragma once

#include "CatalogueLocation.h"
#include "PriceList.h"
#include "Result.h"
#include "StoreEngine.h"

#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>

// The price list in the catalogue, in its own table 单价表 beside the module table, which it
// never touches: in Varno.dat or on the team's server, through the catalogue's engine. One
// entry per price: 类别 (模组, 电源, 固定, 费率), 名称, 数值 (fen for a price, basis points for a
// rate) and 重量克 (grams per module).
//
// A save writes only the entries this desk changed since it loaded the list, and only where
// another desk has not changed, deleted or added the same entry meanwhile: those are refused by
// name, and everything else is saved.
class PriceStore {
public:
    explicit PriceStore(QString filePath);
    explicit PriceStore(const CatalogueLocation &catalogue);
    ~PriceStore();
    PriceStore(const PriceStore &) = delete;
    PriceStore &operator=(const PriceStore &) = delete;

    // Opens the existing catalogue; never creates it.
    Result<void> open();
    void close();

    // The stored price list; a catalogue without the price table gives the empty list with the
    // default rates. What it read is what a later save compares with.
    Result<PriceList> load();

    // What a quote of these modules needs, read through the table's key: every supply, item
    // and rate, and each module's entry of exactly its name or, when there is none, those of
    // its other spellings in Latin case, so that modulePrice answers as on the whole list. The
    // list says it holds only some modules; neither it nor this store saves afterwards until
    // the whole list is loaded.
    Result<PriceList> loadFor(const QStringList &moduleNames);

    // Stores the list: the entries changed since the last load (or save) in one transaction,
    // creating the table on the first save. An entry another desk changed meanwhile is refused
    // by name and the others are saved; on any other failure the catalogue keeps what it held.
    Result<void> save(const PriceList &prices);

private:
    using EntryKey = QPair<QString, QString>; // 类别, 名称
    Result<PriceList> takeEntries(const Result<std::optional<QList<PriceEntry>>> &entries,
                                  bool someModulesOnly);
    std::unique_ptr<StoreEngine> engine_;
    // The entries as this desk last read or stored them.
    QMap<EntryKey, PriceEntry> read_;
    // The last load read only some modules: read_ is not the whole list.
    bool someModulesRead_ = false;
};
