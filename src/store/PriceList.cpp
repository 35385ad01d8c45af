#include "PriceList.h"

namespace {

// The module table compares names with NOCASE, which folds only the 26 Latin letters.
bool sameModuleName(const QString &a, const QString &b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        const auto fold = [](char16_t c) {
            return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
        };
        if (fold(x) != fold(y))
            return false;
    }
    return true;
}

} // namespace

std::optional<ModulePrice> PriceList::modulePrice(const QString &moduleName) const {
    const auto exact = modules.constFind(moduleName);
    if (exact != modules.cend())
        return *exact;
    for (auto it = modules.cbegin(); it != modules.cend(); ++it)
        if (sameModuleName(it.key(), moduleName))
            return it.value();
    return std::nullopt;
}

void PriceList::setModulePrice(const QString &moduleName, const ModulePrice &price) {
    for (auto it = modules.begin(); it != modules.end(); ++it)
        if (sameModuleName(it.key(), moduleName)) {
            modules.erase(it);
            break;
        }
    modules.insert(moduleName, price);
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
        break;
    }
    return QStringLiteral("运输");
}
