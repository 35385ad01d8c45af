/*
 * Turns a module record and a wanted size into the texts of the layout results. estimateLayout
 * first reads the module values and refuses any that are missing, or 0 where they divide. It then
 * rounds the wanted size to a grid of modules. From that grid it derives the display, overall,
 * pixel, module and supply figures, each from the value the previous text reads back as.
 * EstimateLayout turns a refusal thrown at any of these points into its Result.
 */
#include "Layout.h"

#include "FormatNumber.h"
#include "ParseNumber.h"
#include "Power.h"
#include "Rounding.h"
#include "Units.h"

#include <cmath>

namespace {

// The array is indexed by the mode's integer value, so its order must follow SizeMode's.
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

// RoundToInt16 gives nothing outside 16 bits; the refusal throws, so the dereference below runs
// only on success.
qint16 gridCount(double modules, const QString &label) {
    const std::optional<qint16> count = RoundToInt16(modules);
    if (!count)
        refuse::GridOutOfRange(label);
    return *count;
}

// The whole number of modules nearest to the wanted size, neither floor nor ceiling.
qint16 modulesFor(double wanted, SizeMode mode, double moduleSize, double pitch,
                  const QString &label) {
    // Example: by pixels, 1920 wanted at a 2.5 mm pitch on 320 mm modules gives 1920*2.5/320 = 15.
    // By metres, 5 m on 320 mm modules gives 5/320*1000 = 15.625, which rounds to 16.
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
    // By modules, width and height are only multiplied, so 0 is allowed there. The other modes
    // divide by them in modulesFor. Pitch divides the pixel counts and supply load divides the
    // supply count in every mode.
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

    // Each result is shown and goes on as the value its field reads back, kept beside its text.
    ScreenEstimate s;
    s.moduleName = moduleName;
    // Millimetres to metres: 16 modules of 320 mm give 5120/1000 = 5.12.
    const ShownNumber displayLength =
        ShowNumberRead(modulesAcross * width / millimetresPerMetre, QStringLiteral("显示长度"));
    const ShownNumber displayHeight =
        ShowNumberRead(modulesDown * height / millimetresPerMetre, QStringLiteral("显示高度"));
    s.displayLength = displayLength.text;
    s.displayHeight = displayHeight.text;
    // The area multiplies the read-back values, not the raw products, so it matches what the two
    // shown texts give.
    const ShownNumber displayArea =
        ShowNumberRead(displayLength.value * displayHeight.value, QStringLiteral("显示面积"));
    s.displayArea = displayArea.text;

    // Edging widths, when both are entered, replace the module border; a frame depth alone
    // does not.
    double sideAddition = 0;
    double topBottomAddition = 0;
    // An edging panel without both widths entered falls back to the module border, the same as
    // having no panel at all.
    if (options.edging && options.edging->widthsEntered) {
        sideAddition = options.edging->sideWidth;
        topBottomAddition = options.edging->topBottomHeight;
    } else {
        sideAddition = topBottomAddition =
            RequireModuleValue(module.边框宽度, QStringLiteral("边框宽度"));
    }
    // The addition is in millimetres and counts once per side: 5.12 + 20*2/1000 = 5.16.
    const ShownNumber overallLength = ShowNumberRead(
        displayLength.value + sideAddition * 2 / millimetresPerMetre, QStringLiteral("整屏长度"));
    const ShownNumber overallHeight =
        ShowNumberRead(displayHeight.value + topBottomAddition * 2 / millimetresPerMetre,
                       QStringLiteral("整屏高度"));
    s.overallLength = overallLength.text;
    s.overallHeight = overallHeight.text;
    s.overallArea =
        ShowNumber(overallLength.value * overallHeight.value, QStringLiteral("整屏面积"));
    // EdgingArea reads the overall texts just formatted. Unwrap rethrows its refusal, so the whole
    // layout is refused.
    if (options.edging)
        s.edgingArea =
            Unwrap(EdgingArea(*options.edging, s.overallLength, s.overallHeight, s.overallArea));

    // Metres over a millimetre pitch: 5.12/2.5*1000 = 2048 pixels across.
    const ShownNumber pixelsAcross = ShowNumberRead(
        displayLength.value / pitch * millimetresPerMetre, QStringLiteral("长度点数"));
    const ShownNumber pixelsDown = ShowNumberRead(displayHeight.value / pitch * millimetresPerMetre,
                                                  QStringLiteral("高度点数"));
    s.pixelsAcross = pixelsAcross.text;
    s.pixelsDown = pixelsDown.text;
    s.pixelTotal = ShowNumber(pixelsAcross.value * pixelsDown.value, QStringLiteral("整屏点数"));
    s.modulesAcross = QString::number(modulesAcross);
    s.modulesDown = QString::number(modulesDown);
    // The counts are whole numbers within 16 bits: their texts read back as themselves.
    const ShownNumber moduleTotal =
        ShowNumberRead(double(modulesAcross) * double(modulesDown), QStringLiteral("模组数量"));
    s.moduleTotal = moduleTotal.text;

    // The ceiling of the quotient as shown to 15 digits: a quotient that misses a whole number
    // only beyond the 15th digit needs no extra supply.
    s.supplyType = module.电源类型;
    // Example: 240 modules at a load of 8 give exactly 30. 250 modules give 31.25, so the floor of
    // 31 plus 1 gives 32 supplies.
    ShownNumber supplyCount =
        ShowNumberRead(moduleTotal.value / supplyLoad, QStringLiteral("电源数量"));
    if (supplyCount.value != std::floor(supplyCount.value))
        supplyCount = ShowNumberRead(std::floor(supplyCount.value) + 1, QStringLiteral("电源数量"));
    s.supplyCount = supplyCount.text;

    // Only the supply rule fills supplyWattage. The area rule needs 最大功率 instead and leaves
    // supplyWattage empty.
    if (options.power == PowerRule::FromSupplies) {
        const SupplyPower power = Unwrap(PowerFromSupplies(s.supplyType, supplyCount.value));
        s.totalPower = power.totalPower;
        s.supplyWattage = power.supplyWattage;
    } else {
        const double maxPower = RequireModuleValue(module.最大功率, QStringLiteral("最大功率"));
        s.totalPower =
            ShowNumber(TotalPowerFromArea(displayArea.value, maxPower), QStringLiteral("总功率"));
    }

    // These columns only echo the module, so a missing value shows as empty text and is not
    // refused.
    s.moduleWidth = columnText(module.宽度);
    s.moduleHeight = columnText(module.高度);
    s.scanMode = columnText(module.扫描方式);
    return s;
}

} // namespace

// Only the two inputs of the chosen mode are read; the other modes' fields are ignored.
SizeRequest SizeRequestFrom(const EstimateTexts &texts, SizeMode mode) {
    return SizeRequest{mode, ParseNumber(texts[across(mode)]), ParseNumber(texts[down(mode)])};
}

Result<ScreenEstimate> EstimateLayout(const ModuleRecord &module, const QString &moduleName,
                                      const SizeRequest &size, const LayoutOptions &options) {
    // Every refuse call inside throws EstimateRefused, and RunRefusable catches it here. Nothing
    // is written for a refused layout.
    return RunRefusable([&] { return estimateLayout(module, moduleName, size, options); });
}
