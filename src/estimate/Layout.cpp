#include "Layout.h"

#include "FormatNumber.h"
#include "ParseNumber.h"
#include "Power.h"
#include "Rounding.h"
#include "Units.h"

#include <cmath>

namespace {

EstimateField across(SizeMode mode) {
    constexpr EstimateField fields[] = {EstimateField::wantedLengthMetres,
                                        EstimateField::wantedLengthPixels,
                                        EstimateField::wantedLengthModules};
    return fields[int(mode)];
}

EstimateField down(SizeMode mode) {
    constexpr EstimateField fields[] = {EstimateField::wantedHeightMetres,
                                        EstimateField::wantedHeightPixels,
                                        EstimateField::wantedHeightModules};
    return fields[int(mode)];
}

qint16 gridCount(double modules, const QString &label) {
    const std::optional<qint16> count = RoundToInt16(modules);
    if (!count)
        refuse::GridOutOfRange(label);
    return *count;
}

// The whole number of modules nearest to the wanted size, neither floor nor ceiling.
qint16 modulesFor(double wanted, SizeMode mode, double moduleSize, double pitch,
                  const QString &label) {
    switch (mode) {
    case SizeMode::ByMetres:
        // The metres-per-module quotient is kept to 15 digits before it becomes millimetres.
        return gridCount(PassThroughField(wanted / moduleSize, label) * millimetresPerMetre, label);
    case SizeMode::ByPixels:
        return gridCount(wanted * pitch / moduleSize, label);
    case SizeMode::ByModules:
        break;
    }
    return gridCount(wanted, label);
}

QString columnText(const std::optional<double> &value) {
    return value ? FormatNumber(*value) : QString();
}

ScreenEstimate estimateLayout(const ModuleRecord &module, const QString &moduleName,
                              const SizeRequest &size, const LayoutOptions &options) {
    const bool gridDivides = size.mode != SizeMode::ByModules;
    const double width = gridDivides ? RequireModuleDivisor(module.宽度, QStringLiteral("宽度"))
                                     : RequireModuleValue(module.宽度, QStringLiteral("宽度"));
    const double height = gridDivides ? RequireModuleDivisor(module.高度, QStringLiteral("高度"))
                                      : RequireModuleValue(module.高度, QStringLiteral("高度"));
    const double pitch = RequireModuleDivisor(module.点间距, QStringLiteral("点间距"));
    const double supplyLoad = RequireModuleDivisor(module.电源带载, QStringLiteral("电源带载"));

    const qint16 modulesAcross =
        modulesFor(size.across, size.mode, width, pitch, QStringLiteral("屏长"));
    const qint16 modulesDown =
        modulesFor(size.down, size.mode, height, pitch, QStringLiteral("屏高"));

    ScreenEstimate s;
    s.moduleName = moduleName;
    s.displayLength =
        ShowNumber(modulesAcross * width / millimetresPerMetre, QStringLiteral("显示长度"));
    s.displayHeight =
        ShowNumber(modulesDown * height / millimetresPerMetre, QStringLiteral("显示高度"));
    const double displayLength = ParseNumber(s.displayLength);
    const double displayHeight = ParseNumber(s.displayHeight);
    s.displayArea = ShowNumber(displayLength * displayHeight, QStringLiteral("显示面积"));

    // Edging widths, when both are entered, replace the module border; a frame depth alone
    // does not.
    double sideAddition = 0;
    double topBottomAddition = 0;
    if (options.edging && options.edging->widthsEntered) {
        sideAddition = options.edging->sideWidth;
        topBottomAddition = options.edging->topBottomHeight;
    } else {
        sideAddition = topBottomAddition =
            RequireModuleValue(module.边框宽度, QStringLiteral("边框宽度"));
    }
    s.overallLength = ShowNumber(displayLength + sideAddition * 2 / millimetresPerMetre,
                                 QStringLiteral("整屏长度"));
    s.overallHeight = ShowNumber(displayHeight + topBottomAddition * 2 / millimetresPerMetre,
                                 QStringLiteral("整屏高度"));
    s.overallArea = ShowNumber(ParseNumber(s.overallLength) * ParseNumber(s.overallHeight),
                               QStringLiteral("整屏面积"));
    if (options.edging)
        s.edgingArea =
            Unwrap(EdgingArea(*options.edging, s.overallLength, s.overallHeight, s.overallArea));

    s.pixelsAcross =
        ShowNumber(displayLength / pitch * millimetresPerMetre, QStringLiteral("长度点数"));
    s.pixelsDown =
        ShowNumber(displayHeight / pitch * millimetresPerMetre, QStringLiteral("高度点数"));
    s.pixelTotal = ShowNumber(ParseNumber(s.pixelsAcross) * ParseNumber(s.pixelsDown),
                              QStringLiteral("整屏点数"));
    s.modulesAcross = QString::number(modulesAcross);
    s.modulesDown = QString::number(modulesDown);
    s.moduleTotal = ShowNumber(ParseNumber(s.modulesAcross) * ParseNumber(s.modulesDown),
                               QStringLiteral("模组数量"));

    // The ceiling of the quotient as shown to 15 digits: a quotient that misses a whole number
    // only beyond the 15th digit needs no extra supply.
    s.supplyType = module.电源类型;
    const QString supplyQuotient =
        ShowNumber(ParseNumber(s.moduleTotal) / supplyLoad, QStringLiteral("电源数量"));
    const double quotient = ParseNumber(supplyQuotient);
    s.supplyCount = quotient == std::floor(quotient)
                        ? supplyQuotient
                        : ShowNumber(std::floor(quotient) + 1, QStringLiteral("电源数量"));

    if (options.power == PowerRule::FromSupplies) {
        const SupplyPower power = Unwrap(PowerFromSupplies(s.supplyType, s.supplyCount));
        s.totalPower = power.totalPower;
        s.supplyWattage = power.supplyWattage;
    } else {
        const double maxPower = RequireModuleValue(module.最大功率, QStringLiteral("最大功率"));
        s.totalPower = ShowNumber(TotalPowerFromArea(ParseNumber(s.displayArea), maxPower),
                                  QStringLiteral("总功率"));
    }

    s.moduleWidth = columnText(module.宽度);
    s.moduleHeight = columnText(module.高度);
    s.scanMode = columnText(module.扫描方式);
    return s;
}

} // namespace

SizeRequest SizeRequestFrom(const EstimateTexts &texts, SizeMode mode) {
    return SizeRequest{mode, ParseNumber(texts[across(mode)]), ParseNumber(texts[down(mode)])};
}

Result<ScreenEstimate> EstimateLayout(const ModuleRecord &module, const QString &moduleName,
                                      const SizeRequest &size, const LayoutOptions &options) {
    return RunRefusable([&] { return estimateLayout(module, moduleName, size, options); });
}
