/*
 * Keeps module prices in two structures held in step. byName_ maps each name exactly as typed to
 * its price, and spellings_ maps the case-folded name to the sorted list of typed spellings that
 * fold to it. insert adds to both, and replace removes one matching spelling before it inserts.
 * find falls back from the exact name to the first spelling.
 */
#include "PriceList.h"

#include <algorithm>

QString NameAsCompared(const QString &moduleName) {
    QString folded = moduleName;
    for (QChar &c : folded)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() - u'A' + u'a');
    return folded;
}

ModulePrices::ModulePrices(std::initializer_list<std::pair<QString, ModulePrice>> entries) {
    for (const auto &[name, price] : entries)
        insert(name, price);
}

void ModulePrices::insert(const QString &moduleName, const ModulePrice &price) {
    if (!byName_.contains(moduleName)) {
        QStringList &names = spellings_[NameAsCompared(moduleName)];
        // lower_bound keeps the list sorted, so its first item is the least spelling in QString
        // order; of "p10" and "P10", that is "P10".
        names.insert(std::lower_bound(names.begin(), names.end(), moduleName), moduleName);
    }
    byName_.insert(moduleName, price);
}

void ModulePrices::replace(const QString &moduleName, const ModulePrice &price) {
    const QString compared = NameAsCompared(moduleName);
    if (const auto found = spellings_.find(compared); found != spellings_.end()) {
        // The first spelling in name order is the one a walk through the list would meet.
        byName_.remove(found->takeFirst());
        if (found->isEmpty())
            spellings_.erase(found);
    }
    insert(moduleName, price);
}

std::optional<ModulePrice> ModulePrices::find(const QString &moduleName) const {
    const auto exact = byName_.constFind(moduleName);
    if (exact != byName_.cend())
        return *exact;
    const auto found = spellings_.constFind(NameAsCompared(moduleName));
    if (found == spellings_.cend())
        return std::nullopt;
    return byName_.value(found->constFirst());
}

std::optional<ModulePrice> PriceList::modulePrice(const QString &moduleName) const {
    return modules.find(moduleName);
}

void PriceList::setModulePrice(const QString &moduleName, const ModulePrice &price) {
    modules.replace(moduleName, price);
}

std::optional<Fen> PriceList::supplyPrice(const QString &supplyType) const {
    const auto it = supplies.constFind(supplyType);
    if (it == supplies.cend())
        return std::nullopt;
    return *it;
}

QString FixedItemName(FixedItem item) {
    switch (item) {
    case FixedItem::ReceivingCard:
        return QStringLiteral("接收卡");
    case FixedItem::SendingCard:
        return QStringLiteral("发送卡");
    case FixedItem::Edging:
        return QStringLiteral("包边");
    case FixedItem::Steel:
        return QStringLiteral("钢结构");
    case FixedItem::Installation:
        return QStringLiteral("安装");
    case FixedItem::Transport:
        // Transport leaves the switch, so every path ends in a return.
        break;
    }
    return QStringLiteral("运输");
}
