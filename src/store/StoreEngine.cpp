/*
 * Holds the fallback walks, lookups and price picking that engines may override, all built on
 * listRows, readRows, findByName and readPrices. It also holds the price-table name and its
 * definition, the Latin-case spelling helper, and MakeStoreEngine, which picks the engine from the
 * catalogue location.
 */
#include "StoreEngine.h"

#include "FileEngine.h"
#include "PriceList.h"
#include "ReconnectingServerTable.h"

#include <QHash>
#include <algorithm>

namespace {

bool isLatinLetter(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

} // namespace

QString PriceTableName() {
    return QStringLiteral("单价表");
}

QString PriceTableDefinition() {
    return QStringLiteral("create table 单价表 (类别 varchar(16) not null, 名称 varchar(200) not "
                          "null, 数值 bigint, 重量克 bigint, primary key (类别, 名称))");
}

Result<void> StoreEngine::walkRows(RowOrder order,
                                   const std::function<bool(const ModuleRecord &)> &row) const {
    auto listed = listRows(order);
    if (!listed)
        return listed.notice();
    // Clamped to at least 1, or an engine reporting 0 would leave first unchanged and loop
    // forever. With 250 ids and a run of 100, the reads take 100, 100, then 50, because mid stops
    // at the end.
    const qsizetype run = std::max<qsizetype>(1, rowsReadAtOnce());
    for (qsizetype first = 0; first < listed->rowIds.size(); first += run) {
        auto read = readRows(listed->rowIds.mid(first, run));
        if (!read)
            return read.notice();
        for (const auto &one : *read) {
            // One row that can no longer be read ends the whole walk with its notice.
            if (!one)
                return one.notice();
            // A false from the callback is a requested stop, so the walk ends successfully.
            if (!row(one->values))
                return {};
        }
    }
    return {};
}

Result<void> StoreEngine::walkNames(RowOrder order,
                                    const std::function<bool(const QString &)> &name) const {
    auto listed = listRows(order);
    if (!listed)
        return listed.notice();
    for (const QString &one : std::as_const(listed->names))
        if (!name(one))
            break;
    return {};
}

Result<std::optional<ModuleRecord>> StoreEngine::firstByName(const QString &name) const {
    const Result<Listing> rows = findByName(name);
    if (!rows)
        return rows.notice();
    if (rows->rowIds.isEmpty())
        return std::optional<ModuleRecord>();
    // Only the first id is read: the oldest match, by findByName's order.
    const Result<QList<Result<StoredRow>>> read = readRows({rows->rowIds.constFirst()});
    if (!read)
        return read.notice();
    const Result<StoredRow> &first = read->constFirst();
    if (!first)
        return first.notice();
    return std::optional<ModuleRecord>(first->values);
}

QString ModulePriceKind() {
    return QStringLiteral("模组");
}

std::optional<QStringList> LatinCaseSpellings(const QString &name, qsizetype most) {
    QStringList spellings{name};
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (!isLatinLetter(name[i]))
            continue;
        // The check comes before doubling. With most 8, "abc" yields 8 spellings, but a fourth
        // letter would need 16, so the result is std::nullopt.
        if (spellings.size() * 2 > most)
            return std::nullopt;
        const qsizetype had = spellings.size();
        for (qsizetype s = 0; s < had; ++s) {
            QString other = spellings[s];
            // XOR with 0x20 flips the case bit. This holds only because isLatinLetter admits just
            // A–Z and a–z.
            other[i] = QChar(other[i].unicode() ^ 0x20); // the other case of a Latin letter
            spellings << other;
        }
    }
    return spellings;
}

QList<PriceEntry> PricesFor(const QList<PriceEntry> &entries, const QStringList &moduleNames) {
    const QString moduleKind = ModulePriceKind();
    QHash<QString, QList<qsizetype>> byComparedName;
    QHash<QString, qsizetype> byName;
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (entries[i].kind == moduleKind) {
            // The compared form keeps every matching index. The exact map keeps one index per
            // name, the later duplicate overwriting the earlier.
            byComparedName[NameAsCompared(entries[i].name)] << i;
            byName.insert(entries[i].name, i);
        }
    QList<bool> taken(entries.size(), false);
    for (qsizetype i = 0; i < entries.size(); ++i)
        taken[i] = entries[i].kind != moduleKind;
    for (const QString &name : moduleNames) {
        // An exact name match wins, and the entries matching only the compared form are then not
        // taken.
        if (const auto exact = byName.constFind(name); exact != byName.cend()) {
            taken[*exact] = true;
            continue;
        }
        for (const qsizetype i : byComparedName.value(NameAsCompared(name)))
            taken[i] = true;
    }
    QList<PriceEntry> picked;
    // Picked entries keep the input's order, so a list sorted by 类别 and 名称 stays sorted.
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (taken[i])
            picked << entries[i];
    return picked;
}

Result<std::optional<QList<PriceEntry>>>
StoreEngine::readPricesFor(const QStringList &moduleNames) const {
    auto entries = readPrices();
    // A failure, or a catalogue with no price table, passes through unchanged.
    if (!entries || !entries->has_value())
        return entries;
    return std::optional<QList<PriceEntry>>(PricesFor(**entries, moduleNames));
}

std::unique_ptr<StoreEngine> MakeStoreEngine(const CatalogueLocation &location) {
    if (location.isServer)
        return std::make_unique<ReconnectingServerTable>(location.server);
    return std::make_unique<FileEngine>(location.filePath, location.cacheFolder,
                                        location.readOnlyReason);
}
