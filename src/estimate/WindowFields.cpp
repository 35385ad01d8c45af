/*
 * Builds, once, the table describing every estimate-window field: its slot, a name, the control
 * holding it, its label and its unit. Rows are written in the window's reading order. A one-time
 * lambda then moves each row to the index of its EstimateField value, so callers index the
 * returned list by slot. Both arrays are function-local statics, so later calls return the same
 * list without rebuilding it.
 */
#include "EstimateForm.h"

namespace {

// Pairs a slot with its info so the rows can be listed in screen order and placed by slot
// afterwards.
struct FieldRow {
    EstimateField field;
    FieldInfo info;
};

// Converts the four UTF-16 literals to QStrings. An empty literal yields an empty string, as used
// for the pickers' units and the wattage box's label.
FieldRow field(EstimateField slot, const char16_t *name, const char16_t *control,
               const char16_t *label, const char16_t *unit) {
    return FieldRow{slot, FieldInfo{QString::fromUtf16(name), QString::fromUtf16(control),
                                    QString::fromUtf16(label), QString::fromUtf16(unit)}};
}

} // namespace

// The result is in slot order, not row order. For example, wantedLengthPixels is the third row
// written but sits at its enum value's index.
const QList<FieldInfo> &EstimateWindowFields() {
    using F = EstimateField;
    // Rows follow the window's layout, such as the three length boxes before the three height
    // boxes. RememberedFields instead pairs length and height per unit. The list built below does
    // not depend on this row order.
    static const FieldRow rows[] = {
        // "预算数值": the picker, then the rows "屏长：" and "屏高：" left to right.
        field(F::pickedModule, u"pickedModule", u"Combo1", u"类型：", u""),
        field(F::wantedLengthMetres, u"wantedLengthMetres", u"Text1(1)", u"屏长：", u"米"),
        field(F::wantedLengthPixels, u"wantedLengthPixels", u"Text1(3)", u"屏长：", u"点"),
        field(F::wantedLengthModules, u"wantedLengthModules", u"Text1(5)", u"屏长：", u"块"),
        field(F::wantedHeightMetres, u"wantedHeightMetres", u"Text1(2)", u"屏高：", u"米"),
        field(F::wantedHeightPixels, u"wantedHeightPixels", u"Text1(4)", u"屏高：", u"点"),
        field(F::wantedHeightModules, u"wantedHeightModules", u"Text1(6)", u"屏高：", u"块"),
        // "框架包边参数".
        field(F::sideWidth, u"sideWidth", u"Text8(1)", u"左右宽度", u"mm"),
        field(F::topBottomHeight, u"topBottomHeight", u"Text8(2)", u"上下高度", u"mm"),
        field(F::frameThickness, u"frameThickness", u"Text8(3)", u"框架厚度", u"mm"),
        // "控制卡计算", its choices and the optional cabinet size.
        field(F::cardModel, u"cardModel", u"Combo6(0)", u"控制卡型号", u""),
        field(F::cabinetsPerCard, u"cabinetsPerCard", u"Combo6(2)", u"接收卡类", u"箱一卡"),
        field(F::cardPixelsAcross, u"cardPixelsAcross", u"Combo6(3)", u"卡宽度控点", u"点"),
        field(F::cardModulesDown, u"cardModulesDown", u"Combo6(4)", u"卡高度模组", u"块"),
        field(F::cabinetWidth, u"cabinetWidth", u"Text6(4)", u"箱体宽度", u"mm"),
        field(F::cabinetHeight, u"cabinetHeight", u"Text6(5)", u"箱体高度", u"mm"),
        // "屏体参数表", left column top to bottom.
        field(F::moduleName, u"moduleName", u"Combo2", u"规格：", u""),
        field(F::displayLength, u"displayLength", u"Text2(0)", u"显示长度", u"米"),
        field(F::displayHeight, u"displayHeight", u"Text2(1)", u"显示高度", u"米"),
        field(F::displayArea, u"displayArea", u"Text2(2)", u"显示面积", u"平米"),
        field(F::overallLength, u"overallLength", u"Text2(3)", u"整屏长度", u"米"),
        field(F::overallHeight, u"overallHeight", u"Text2(4)", u"整屏高度", u"米"),
        field(F::overallArea, u"overallArea", u"Text2(5)", u"整屏面积", u"平米"),
        field(F::pixelsAcross, u"pixelsAcross", u"Text2(6)", u"长度点数", u"点"),
        field(F::pixelsDown, u"pixelsDown", u"Text2(7)", u"高度点数", u"点"),
        field(F::pixelTotal, u"pixelTotal", u"Text2(8)", u"整屏点数", u"点"),
        field(F::modulesAcross, u"modulesAcross", u"Text2(9)", u"长度模组", u"个"),
        field(F::modulesDown, u"modulesDown", u"Text2(10)", u"高度模组", u"个"),
        // Right column top to bottom. The "W" box has no label of its own: it sits in the row
        // of "电源类型".
        field(F::moduleTotal, u"moduleTotal", u"Text2(11)", u"模组数量", u"个"),
        field(F::supplyType, u"supplyType", u"Text2(12)", u"电源类型", u""),
        field(F::supplyWattage, u"supplyWattage", u"Text3", u"", u"W"),
        field(F::supplyCount, u"supplyCount", u"Text2(13)", u"电源数量", u"个"),
        field(F::moduleWidth, u"moduleWidth", u"Text5(0)", u"模组宽度", u"mm"),
        field(F::moduleHeight, u"moduleHeight", u"Text5(1)", u"模组高度", u"mm"),
        field(F::scanMode, u"scanMode", u"Text5(2)", u"扫描方式", u"分之一"),
        field(F::supplyLoad, u"supplyLoad", u"Text2(17)", u"电源带载", u"块单元板"),
        // "总功率" is computed by "确定" and may also be typed for "功率计算".
        field(F::totalPower, u"totalPower", u"Text2(14)", u"总功率", u"千瓦"),
        field(F::totalCurrent, u"totalCurrent", u"Text2(15)", u"总电流", u"安"),
        field(F::cableSection, u"cableSection", u"Text2(16)", u"线截面", u"平方"),
        // The edging result, then the card counts.
        field(F::edgingArea, u"edgingArea", u"Text8(4)", u"包边面积", u"平米"),
        field(F::cabinetKinds, u"cabinetKinds", u"Combo6(1)", u"箱体种类", u"类"),
        field(F::sendingCards, u"sendingCards", u"Text6(0)", u"发送卡数量", u"块"),
        field(F::receivingCardsAcross, u"receivingCardsAcross", u"Text6(1)", u"接收卡宽度", u"块"),
        field(F::receivingCardsDown, u"receivingCardsDown", u"Text6(2)", u"接收卡高度", u"块"),
        field(F::receivingCardsTotal, u"receivingCardsTotal", u"Text6(3)", u"接收卡共计", u"块"),
    };
    // Each field at its slot's place, so the list and the slots keep one order.
    static const QList<FieldInfo> fields = [] {
        // Starts with estimateFieldCount default FieldInfo values. A slot with no row stays
        // default-constructed, and a slot listed twice keeps the later row.
        QList<FieldInfo> inSlotOrder(estimateFieldCount);
        for (const FieldRow &row : rows)
            inSlotOrder[qsizetype(row.field)] = row.info;
        return inSlotOrder;
    }();
    return fields;
}
