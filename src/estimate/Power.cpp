#include "Power.h"

#include "FormatNumber.h"
#include "ParseNumber.h"
#include "Refusal.h"
#include "Rounding.h"
#include "Units.h"

#include <cmath>

namespace {

// The supply type is read by position, not by its letters: the voltage is the first character,
// the current the three characters from the third on ("5V40A" -> 5 and "40A").
double voltagePart(const QString &supplyType) {
    return ParseNumber(supplyType.left(1));
}
double currentPart(const QString &supplyType) {
    return ParseNumber(supplyType.mid(2, 3));
}

SupplyPower powerFromSupplies(const QString &supplyType, const QString &supplyCount) {
    const std::optional<qint16> wattage = SupplyWattage(supplyType);
    if (!wattage)
        refuse::SupplyWattageOutOfRange();
    SupplyPower power;
    power.totalPower = ShowNumber(TotalPowerFromSupplies(ParseNumber(supplyCount), *wattage),
                                  QStringLiteral("总功率"));
    power.supplyWattage = QString::number(*wattage);
    return power;
}

} // namespace

double SupplyWattageProduct(const QString &supplyType) {
    return voltagePart(supplyType) * currentPart(supplyType);
}

std::optional<qint16> SupplyWattage(const QString &supplyType) {
    return RoundToInt16(SupplyWattageProduct(supplyType));
}

double TotalPowerFromSupplies(double supplyCount, int wattage) {
    const double watts = supplyCount * wattage;
    if (!std::isfinite(watts))
        return watts;
    return ThroughField(watts) / wattsPerKilowatt;
}

double TotalPowerFromArea(double displayArea, double maxPowerPerSquareMetre) {
    return maxPowerPerSquareMetre * displayArea / wattsPerKilowatt;
}

Result<SupplyPower> PowerFromSupplies(const QString &supplyType, const QString &supplyCount) {
    return RunRefusable([&] { return powerFromSupplies(supplyType, supplyCount); });
}
