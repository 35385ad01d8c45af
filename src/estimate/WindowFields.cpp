#include "EstimateForm.h"

namespace {

FieldInfo field(const char16_t *name, const char16_t *control, const char16_t *label,
                const char16_t *unit) {
    return FieldInfo{QString::fromUtf16(name), QString::fromUtf16(control),
                     QString::fromUtf16(label), QString::fromUtf16(unit)};
}

} // namespace

const QList<FieldInfo> &EstimateWindowFields() {
    static const QList<FieldInfo> fields{
        // "预算数值": the picker, then the rows "屏长：" and "屏高：" left to right.
        field(u"pickedModule", u"Combo1", u"类型：", u""),
        field(u"wantedLengthMetres", u"Text1(1)", u"屏长：", u"米"),
        field(u"wantedLengthPixels", u"Text1(3)", u"屏长：", u"点"),
        field(u"wantedLengthModules", u"Text1(5)", u"屏长：", u"块"),
        field(u"wantedHeightMetres", u"Text1(2)", u"屏高：", u"米"),
        field(u"wantedHeightPixels", u"Text1(4)", u"屏高：", u"点"),
        field(u"wantedHeightModules", u"Text1(6)", u"屏高：", u"块"),
        // "框架包边参数".
        field(u"sideWidth", u"Text8(1)", u"左右宽度", u"mm"),
        field(u"topBottomHeight", u"Text8(2)", u"上下高度", u"mm"),
        field(u"frameThickness", u"Text8(3)", u"框架厚度", u"mm"),
        // "控制卡计算", its choices and the optional cabinet size.
        field(u"cardModel", u"Combo6(0)", u"控制卡型号", u""),
        field(u"cabinetsPerCard", u"Combo6(2)", u"接收卡类", u"箱一卡"),
        field(u"cardPixelsAcross", u"Combo6(3)", u"卡宽度控点", u"点"),
        field(u"cardModulesDown", u"Combo6(4)", u"卡高度模组", u"块"),
        field(u"cabinetWidth", u"Text6(4)", u"箱体宽度", u"mm"),
        field(u"cabinetHeight", u"Text6(5)", u"箱体高度", u"mm"),
        // "屏体参数表", left column top to bottom.
        field(u"moduleName", u"Combo2", u"规格：", u""),
        field(u"displayLength", u"Text2(0)", u"显示长度", u"米"),
        field(u"displayHeight", u"Text2(1)", u"显示高度", u"米"),
        field(u"displayArea", u"Text2(2)", u"显示面积", u"平米"),
        field(u"overallLength", u"Text2(3)", u"整屏长度", u"米"),
        field(u"overallHeight", u"Text2(4)", u"整屏高度", u"米"),
        field(u"overallArea", u"Text2(5)", u"整屏面积", u"平米"),
        field(u"pixelsAcross", u"Text2(6)", u"长度点数", u"点"),
        field(u"pixelsDown", u"Text2(7)", u"高度点数", u"点"),
        field(u"pixelTotal", u"Text2(8)", u"整屏点数", u"点"),
        field(u"modulesAcross", u"Text2(9)", u"长度模组", u"个"),
        field(u"modulesDown", u"Text2(10)", u"高度模组", u"个"),
        // Right column top to bottom. The "W" box has no label of its own: it sits in the row
        // of "电源类型".
        field(u"moduleTotal", u"Text2(11)", u"模组数量", u"个"),
        field(u"supplyType", u"Text2(12)", u"电源类型", u""),
        field(u"supplyWattage", u"Text3", u"", u"W"),
        field(u"supplyCount", u"Text2(13)", u"电源数量", u"个"),
        field(u"moduleWidth", u"Text5(0)", u"模组宽度", u"mm"),
        field(u"moduleHeight", u"Text5(1)", u"模组高度", u"mm"),
        field(u"scanMode", u"Text5(2)", u"扫描方式", u"分之一"),
        field(u"supplyLoad", u"Text2(17)", u"电源带载", u"块单元板"),
        // "总功率" is computed by "确定" and may also be typed for "功率计算".
        field(u"totalPower", u"Text2(14)", u"总功率", u"千瓦"),
        field(u"totalCurrent", u"Text2(15)", u"总电流", u"安"),
        field(u"cableSection", u"Text2(16)", u"线截面", u"平方"),
        // The edging result, then the card counts.
        field(u"edgingArea", u"Text8(4)", u"包边面积", u"平米"),
        field(u"cabinetKinds", u"Combo6(1)", u"箱体种类", u"类"),
        field(u"sendingCards", u"Text6(0)", u"发送卡数量", u"块"),
        field(u"receivingCardsAcross", u"Text6(1)", u"接收卡宽度", u"块"),
        field(u"receivingCardsDown", u"Text6(2)", u"接收卡高度", u"块"),
        field(u"receivingCardsTotal", u"Text6(3)", u"接收卡共计", u"块"),
    };
    return fields;
}
