#include "Power.h"

#include "FormatNumber.h"
#include "ParseNumber.h"
#include "Refusal.h"
#include "Rounding.h"
#include "Units.h"

#include <algorithm>
#include <cmath>

namespace {

// The supply type is read by position, not by its letters: the voltage is the first character,
// the current the three characters from the third on ("5V40A" -> 5 and "40A"). The parts are
// read in place, without copies of their own.
double voltagePart(const QString &supplyType) {
    return ParseNumber(
        QString::fromRawData(supplyType.constData(), std::min<qsizetype>(1, supplyType.size())));
}
double currentPart(const QString &supplyType) {
    const qsizetype from = std::min<qsizetype>(2, supplyType.size());
    return ParseNumber(QString::fromRawData(supplyType.constData() + from,
                                            std::min<qsizetype>(3, supplyType.size() - from)));
}

SupplyPower powerFromSupplies(const QString &supplyType, double supplyCount) {
    const std::optional<qint16> wattage = SupplyWattage(supplyType);
    if (!wattage)
        refuse::SupplyWattageOutOfRange();
    SupplyPower power;
    power.totalPower =
        ShowNumber(TotalPowerFromSupplies(supplyCount, *wattage), QStringLiteral("总功率"));
    power.supplyWattage = QString::number(*wattage);
    return power;
}

} // namespace

double SupplyWattageProduct(const QString &supplyType) {
    // A batch asks for the same few types on row after row: the last one read on this thread is
    // kept, so a module's type is read once for a run of its rows.
    // The empty type, whose product is 0, stands there first.
    thread_local QString lastType;
    thread_local double lastProduct = 0;
    if (supplyType == lastType)
        return lastProduct;
    lastProduct = voltagePart(supplyType) * currentPart(supplyType);
    lastType = supplyType;
    return lastProduct;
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

Result<SupplyPower> PowerFromSupplies(const QString &supplyType, double supplyCount) {
    return RunRefusable([&] { return powerFromSupplies(supplyType, supplyCount); });
}
