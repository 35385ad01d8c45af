#pragma once

#include <QMap>
#include <QString>
#include <array>
#include <optional>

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

// The price list (单价表). A missing price is no price, never 0: the quote shows the quantity
// and leaves its price and amount empty.
struct PriceList {
    QMap<QString, ModulePrice> modules; // by 显示屏名称 as typed
    QMap<QString, Fen> supplies;        // by 电源类型, 元/个
    std::array<std::optional<Fen>, fixedItemCount> fixed{};
    BasisPoints spareRate = 300; // 备件率 3 %
    BasisPoints markupRate = 0;  // 利润率
    BasisPoints taxRate = 0;     // 税率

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
