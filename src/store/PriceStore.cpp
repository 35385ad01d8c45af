/*
 * Turns a PriceList into flat rows keyed by kind and name and back, and saves only the difference
 * from what was last read. takeEntries fills read_ with every row it accepts. save builds the
 * wanted rows with rowsOf, compares them with read_ to find deletions, updates and additions, and
 * hands these to the engine. Rows the engine applies are written back into read_, so a second save
 * compares with what is now stored; open and close empty read_.
 */
#include "PriceStore.h"

#include <QStringList>

namespace {

const QString moduleKind = QStringLiteral("模组");
const QString supplyKind = QStringLiteral("电源");
const QString fixedKind = QStringLiteral("固定");
const QString rateKind = QStringLiteral("费率");
const QString spareRateName = QStringLiteral("备件率");
const QString markupRateName = QStringLiteral("利润率");
const QString taxRateName = QStringLiteral("税率");

QList<PriceEntry> rowsOf(const PriceList &prices) {
    QList<PriceEntry> rows;
    for (auto it = prices.modules.cbegin(); it != prices.modules.cend(); ++it) {
        // A module row with neither a price nor a weight says nothing; it is not stored.
        if (!it->unitPrice && !it->gramsPerModule)
            continue;
        rows.append({moduleKind, it.key(), it->unitPrice, it->gramsPerModule, 0});
    }
    for (auto it = prices.supplies.cbegin(); it != prices.supplies.cend(); ++it)
        rows.append({supplyKind, it.key(), it.value(), std::nullopt, 0});
    for (int i = 0; i < fixedItemCount; ++i)
        if (prices.fixed[i])
            rows.append(
                {fixedKind, FixedItemName(FixedItem(i)), *prices.fixed[i], std::nullopt, 0});
    // The three rates are written even when they hold their defaults, 300 and 0.
    rows.append({rateKind, spareRateName, prices.spareRate, std::nullopt, 0});
    rows.append({rateKind, markupRateName, prices.markupRate, std::nullopt, 0});
    rows.append({rateKind, taxRateName, prices.taxRate, std::nullopt, 0});
    return rows;
}

// Puts one stored row into the list; false for a row this program never writes.
bool takeRow(PriceList &prices, const PriceEntry &row) {
    // A negative value or weight is refused for every kind, before anything is set.
    if ((row.value && *row.value < 0) || (row.grams && *row.grams < 0))
        return false;
    if (row.kind == moduleKind) {
        prices.modules.insert(row.name, ModulePrice{row.value, row.grams});
        return true;
    }
    // Every kind but a module needs a value and no weight: a supply row "5V40A" with value 3500
    // and no grams goes into supplies as 3500 fen.
    if (!row.value || row.grams)
        return false;
    const qint64 value = *row.value;
    if (row.kind == supplyKind) {
        prices.supplies.insert(row.name, value);
        return true;
    }
    if (row.kind == fixedKind) {
        for (int i = 0; i < fixedItemCount; ++i)
            if (row.name == FixedItemName(FixedItem(i))) {
                prices.fixed[i] = value;
                return true;
            }
        return false;
    }
    if (row.kind == rateKind) {
        if (row.name == spareRateName)
            prices.spareRate = value;
        else if (row.name == markupRateName)
            prices.markupRate = value;
        else if (row.name == taxRateName)
            prices.taxRate = value;
        else
            return false;
        return true;
    }
    return false;
}

// What a refused save says: the entries by name, and that the rest went through.
Notice refusedEntries(const QList<PriceEntryChange> &refused) {
    QStringList names;
    for (const PriceEntryChange &change : refused)
        names << change.name;
    return NoticeText(QStringLiteral("%1的单价已被别人修改，没有保存；其余改动已保存。"
                                     "请重新打开单价表，看过最新的单价后再改。")
                          .arg(names.join(u'、')));
}

} // namespace

PriceStore::PriceStore(QString filePath)
    : PriceStore(CatalogueLocation::file(std::move(filePath))) {}

PriceStore::PriceStore(const CatalogueLocation &catalogue) : engine_(MakeStoreEngine(catalogue)) {}

PriceStore::~PriceStore() {
    close();
}

Result<void> PriceStore::open() {
    read_.clear();
    return engine_->open();
}

void PriceStore::close() {
    engine_->close();
    read_.clear();
}

Result<PriceList> PriceStore::load() {
    return takeEntries(engine_->readPrices(), false);
}

Result<PriceList> PriceStore::loadFor(const QStringList &moduleNames) {
    return takeEntries(engine_->readPricesFor(moduleNames), true);
}

Result<PriceList> PriceStore::takeEntries(const Result<std::optional<QList<PriceEntry>>> &entries,
                                          bool someModulesOnly) {
    if (!entries)
        return entries.notice();
    read_.clear();
    // Kept for save, which refuses a list read for a quote even when the list passed to it has
    // someModulesOnly false.
    someModulesRead_ = someModulesOnly;
    PriceList prices;
    prices.someModulesOnly = someModulesOnly;
    // An engine answer with no rows gives an empty list that still carries the defaults, such as a
    // spare rate of 300.
    if (!entries->has_value())
        return prices;
    for (const PriceEntry &entry : **entries) {
        if (!takeRow(prices, entry))
            return NoticeText(
                QStringLiteral("单价表中「%1 %2」一行的数值无效。").arg(entry.kind, entry.name));
        // Only accepted rows are remembered; read_ is what later saves compare with.
        read_.insert({entry.kind, entry.name}, entry);
    }
    return prices;
}

Result<void> PriceStore::save(const PriceList &prices) {
    if (!engine_->isOpen())
        return NoticeText(QStringLiteral("数据文件未打开。"));
    if (engine_->isReadOnly())
        return NoticeText(engine_->readOnlyText(QStringLiteral("单价表没有保存。")));
    // Saving compares with what was read: from part of the list, the entries never read would
    // look like ones to add, and a part stored as the whole would delete the rest.
    if (prices.someModulesOnly || someModulesRead_)
        return NoticeText(QStringLiteral("这份单价表只读了报价用到的单价，不能保存。"));
    QMap<EntryKey, PriceEntry> wanted;
    for (const PriceEntry &entry : rowsOf(prices))
        wanted.insert({entry.kind, entry.name}, entry);
    QList<PriceEntryChange> changes;
    // A row that was read but is no longer wanted becomes a deletion; a row whose values differ,
    // by sameValues, becomes an update that carries both the old and the new row. A module whose
    // price and weight were both cleared is skipped by rowsOf, so it becomes a deletion.
    for (auto it = read_.cbegin(); it != read_.cend(); ++it) {
        const auto now = wanted.constFind(it.key());
        if (now == wanted.cend())
            changes.append({it.key().first, it.key().second, *it, std::nullopt});
        else if (!now->sameValues(*it))
            changes.append({it.key().first, it.key().second, *it, *now});
    }
    // Wanted rows that were never read become additions, with no old row.
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it)
        if (!read_.contains(it.key()))
            changes.append({it.key().first, it.key().second, std::nullopt, *it});
    // When nothing changed, the engine is not called.
    if (changes.isEmpty())
        return {};
    const auto outcome = engine_->savePrices(changes);
    if (!outcome)
        return outcome.notice();
    // An applied deletion leaves read_, and an applied addition or update replaces the remembered
    // row. Refused changes keep the old row, so they show up again in the next save's comparison.
    for (const PriceEntryChange &applied : outcome->applied) {
        if (applied.wanted)
            read_.insert({applied.kind, applied.name}, *applied.wanted);
        else
            read_.remove({applied.kind, applied.name});
    }
    // Part of the save may have gone through; the notice lists only the refused names, joined with
    // 、.
    if (!outcome->refused.isEmpty())
        return refusedEntries(outcome->refused);
    return {};
}
