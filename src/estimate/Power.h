#pragma once

#include "Refusal.h"

#include <QString>
#include <QtGlobal>
#include <optional>

// Wattage of one power supply from its type text such as "5V40A": the first character read as
// the voltage times the three characters from the third on read as the current, rounded half
// to even. Only one voltage digit counts, so "12V10A" gives 0. std::nullopt when the product
// lies outside the 16-bit range (only an exponent in the current part gets there).
std::optional<qint16> SupplyWattage(const QString &supplyType);

// The same product unrounded, as the module pick shows it in the "W" box.
double SupplyWattageProduct(const QString &supplyType);

// Total power in kW of `supplyCount` supplies of `wattage` W each. The watt total is kept to the
// shown 15 digits before it is scaled to kilowatts. A product that is not finite is returned
// as it is, for the caller to refuse.
double TotalPowerFromSupplies(double supplyCount, int wattage);

// Total power in kW from the display area in m² and the module's 最大功率 in W per m² (the
// parameter editor's rule).
double TotalPowerFromArea(double displayArea, double maxPowerPerSquareMetre);

// The estimate window's power step: "总功率" and the whole-watt "W" box.
struct SupplyPower {
    QString totalPower;    // Text2(14), kW
    QString supplyWattage; // Text3, whole watts
};

// From the module's 电源类型 and the value of the supply count just shown; refuses a wattage
// beyond 16 bits.
Result<SupplyPower> PowerFromSupplies(const QString &supplyType, double supplyCount);
