#pragma once

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <array>
#include <initializer_list>
#include <optional>
#include <utility>

// A module name as the module table's NOCASE compares it: only the 26 Latin letters fold, so
// "p10" and "P10" are one name and "Ｐ10" is another.
QString NameAsCompared(const QString &moduleName);

// Money is whole fen (分) and rates are whole basis points (万分之一), so every sum is exact.
using Fen = qint64;
using BasisPoints = qint64;

// The priced items that are neither a module nor a power supply.
enum class FixedItem { ReceivingCard, SendingCard, Edging, Steel, Installation, Transport };
inline constexpr int fixedItemCount = 6;

// What one module type costs and weighs; either may be unknown.
struct ModulePrice {
    std::optional<Fen> unitPrice;         // 元/块, in fen
    std::optional<qint64> gramsPerModule; // kg/块, in grams

    friend bool operator==(const ModulePrice &, const ModulePrice &) = default;
};

// The module prices by 显示屏名称 as typed, in that order, with an index by the name as the
// module table compares it (Latin letters in either case), so finding or replacing a price
// costs the same at 100,000 entries as at ten.
class ModulePrices {
public:
    using const_iterator = QMap<QString, ModulePrice>::const_iterator;

    ModulePrices() = default;
    ModulePrices(std::initializer_list<std::pair<QString, ModulePrice>> entries);

    // Sets the entry of exactly this name, beside any other spelling of it.
    void insert(const QString &moduleName, const ModulePrice &price);
    // Sets the price of a module, replacing an entry whose name matches it in any spelling.
    void replace(const QString &moduleName, const ModulePrice &price);
    // The entry of exactly this name, else the first (in name order) that matches it.
    std::optional<ModulePrice> find(const QString &moduleName) const;

    // The names as typed, in name order; the entry of exactly this name, else no prices.
    QStringList keys() const { return byName_.keys(); }
    ModulePrice value(const QString &moduleName) const { return byName_.value(moduleName); }

    void clear() {
        byName_.clear();
        spellings_.clear();
    }
    qsizetype size() const { return byName_.size(); }
    bool isEmpty() const { return byName_.isEmpty(); }
    const_iterator cbegin() const { return byName_.cbegin(); }
    const_iterator cend() const { return byName_.cend(); }
    const_iterator begin() const { return byName_.cbegin(); }
    const_iterator end() const { return byName_.cend(); }

    friend bool operator==(const ModulePrices &a, const ModulePrices &b) {
        return a.byName_ == b.byName_;
    }

private:
    QMap<QString, ModulePrice> byName_;
    // The spellings of each compared name, first in name order.
    QHash<QString, QStringList> spellings_;
};

// The price list (单价表). A missing price is no price, never 0: the quote shows the quantity
// and leaves its price and amount empty.
struct PriceList {
    ModulePrices modules;        // by 显示屏名称 as typed
    QMap<QString, Fen> supplies; // by 电源类型, 元/个
    std::array<std::optional<Fen>, fixedItemCount> fixed{};
    BasisPoints spareRate = 300; // 备件率 3 %
    BasisPoints markupRate = 0;  // 利润率
    BasisPoints taxRate = 0;     // 税率
    // Read for a quote: only the modules it names, so never to be stored as the whole list.
    bool someModulesOnly = false;

    // Module names match like the module table's name column: Latin letters ignore case.
    std::optional<ModulePrice> modulePrice(const QString &moduleName) const;
    // Sets the price of a module, replacing an entry whose name matches it.
    void setModulePrice(const QString &moduleName, const ModulePrice &price);
    std::optional<Fen> supplyPrice(const QString &supplyType) const;
    std::optional<Fen> fixedPrice(FixedItem item) const { return fixed[int(item)]; }

    friend bool operator==(const PriceList &, const PriceList &) = default;
};

// "接收卡", "发送卡", "包边", "钢结构", "安装", "运输": the names the price list keeps them by.
QString FixedItemName(FixedItem item);
