#include "ModulePick.h"

#include "FormatNumber.h"
#include "Power.h"

namespace {

QString numberText(const std::optional<double> &value) {
    return value ? FormatNumber(*value) : QString();
}

} // namespace

ModulePick PickedModuleTexts(const ModuleRecord &module) {
    // The factors are one character and at most three characters, so the product is finite.
    return ModulePick{numberText(module.宽度),
                      numberText(module.高度),
                      numberText(module.扫描方式),
                      numberText(module.电源带载),
                      module.电源类型,
                      FormatNumber(SupplyWattageProduct(module.电源类型))};
}
