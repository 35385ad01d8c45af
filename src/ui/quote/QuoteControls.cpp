/*
 * Describes three windows as static tables of controls: the quote window, the seller-profile
 * dialog and the price list. Each build function appends ControlDescription entries in order,
 * naming a parent frame before the controls placed in it, with positions and sizes in twips. Each
 * accessor builds its table once, on first call, into a function-local static and returns it by
 * reference, all three with the same border. The windows fetch controls by these names, so
 * renaming an entry means renaming it where it is fetched too.
 */
#include "QuoteControls.h"

#include "QuoteDocument.h"

namespace {

// All three windows share the plain-window border, which the windows use to turn their outer sizes
// into client sizes.
constexpr QSize borderTwips = plainWindowBorderTwips;

QList<ControlDescription> buildControls() {
    using K = ControlKind;
    QList<ControlDescription> c;
    // Frame1 holds the header fields (customer, number, project, date), with the seller button and
    // the language picker at its right.
    c << PlainControl(K::Frame, "Frame1", "", "报价信息", QRect(120, 120, 10800, 1110));
    c << PlainControl(K::Label, "", "Frame1", "客户：", QRect(120, 330, 900, 345));
    c << PlainControl(K::Field, "Text1(0)", "Frame1", "", QRect(1020, 330, 4200, 345));
    c << PlainControl(K::Label, "", "Frame1", "报价编号：", QRect(5520, 330, 1200, 345));
    c << PlainControl(K::Field, "Text1(2)", "Frame1", "", QRect(6720, 330, 2400, 345));
    c << PlainControl(K::Label, "", "Frame1", "项目：", QRect(120, 720, 900, 345));
    c << PlainControl(K::Field, "Text1(1)", "Frame1", "", QRect(1020, 720, 4200, 345));
    c << PlainControl(K::Label, "", "Frame1", "日期：", QRect(5520, 720, 1200, 345));
    // The date field is disabled; QuoteWindow fills it with today's date.
    c << PlainControl(K::Field, "Text1(3)", "Frame1", "", QRect(6720, 720, 2400, 345), Disabled);
    c << PlainControl(K::Button, "Command10", "Frame1", "卖方信息…", QRect(9240, 300, 1440, 375));
    // The language of the document the customer gets.
    c << PlainControl(K::Picker, "Combo2", "Frame1", "", QRect(9240, 720, 1440, 345));

    c << PlainControl(K::Frame, "Frame2", "", "费率与钢结构", QRect(120, 1320, 10800, 1110));
    // Each rate row has three controls: a 900-twip label at left, its field right after it, and a
    // unit label 30 twips past the field. For 钢结构, at 6480 with width 1200, the field runs from
    // 7380 to 8580 and the unit starts at 8610.
    const struct {
        const char *label;
        const char *field;
        int left;
        int width;
        const char *unit;
    } rates[] = {{"备件率", "Text2(0)", 120, 720, "%"},
                 {"利润率", "Text2(1)", 2160, 720, "%"},
                 {"税率", "Text2(2)", 4200, 720, "%"},
                 {"钢结构", "Text2(3)", 6480, 1200, "公斤"}};
    for (const auto &rate : rates) {
        c << PlainControl(K::Label, "", "Frame2", rate.label, QRect(rate.left, 330, 900, 345));
        c << PlainControl(K::Field, rate.field, "Frame2", "",
                          QRect(rate.left + 900, 330, rate.width, 345), NumberInput);
        c << PlainControl(K::Label, "", "Frame2", rate.unit,
                          QRect(rate.left + 930 + rate.width, 330, 600, 345));
    }
    // The steel helper: the auxiliary window's profile weights, times a length.
    c << PlainControl(K::Label, "", "Frame2", "型材", QRect(120, 720, 900, 345));
    // Combo1 lists the profiles; QuoteWindow rewrites Label4's caption when the profile changes.
    c << PlainControl(K::Picker, "Combo1", "Frame2", "", QRect(1020, 720, 1200, 345));
    c << PlainControl(K::Label, "Label4", "Frame2", "直径 壁厚(mm)", QRect(2280, 720, 1500, 345));
    c << PlainControl(K::Field, "Text2(4)", "Frame2", "", QRect(3780, 720, 660, 345), NumberInput);
    c << PlainControl(K::Field, "Text2(5)", "Frame2", "", QRect(4500, 720, 660, 345), NumberInput);
    // The third size field starts hidden and is shown only for a profile that needs three sizes.
    c << PlainControl(K::Field, "Text2(6)", "Frame2", "", QRect(5220, 720, 660, 345),
                      Hidden | NumberInput);
    c << PlainControl(K::Label, "", "Frame2", "长度(米)", QRect(6000, 720, 900, 345));
    c << PlainControl(K::Field, "Text2(7)", "Frame2", "", QRect(6900, 720, 780, 345), NumberInput);
    c << PlainControl(K::Button, "Command8", "Frame2", "计算钢重", QRect(7800, 690, 1200, 375));
    // The installer's sheet as a further page of the PDF and the print.
    c << PlainControl(K::Check, "Check1", "Frame2", "附施工配置", QRect(9180, 705, 1560, 345));

    c << PlainControl(K::Frame, "Frame3", "", "屏体参数", QRect(120, 2520, 10800, 1800));
    ControlDescription summary =
        PlainControl(K::Label, "Label1", "Frame3", "", QRect(120, 330, 10560, 1410), WordWrap);
    summary.alignment = Qt::AlignLeft | Qt::AlignTop;
    c << summary;

    ControlDescription grid = PlainControl(K::Grid, "Grid1", "", "", QRect(120, 4410, 10800, 3360));
    // The grid's column titles travel in its caption, joined by '|'.
    grid.caption = DocumentColumnTitles().join(u'|');
    c << grid;

    // The warnings and the totals start under the grid, so five lines of totals keep clear of
    // the buttons.
    ControlDescription warnings =
        PlainControl(K::Label, "Label3", "", "", QRect(120, 7890, 5700, 1950), WordWrap);
    warnings.alignment = Qt::AlignLeft | Qt::AlignTop;
    // The totals sit right-aligned beside the warnings, with the same top and height.
    ControlDescription totals =
        PlainControl(K::Label, "Label2", "", "", QRect(6000, 7890, 4920, 1950));
    totals.alignment = Qt::AlignRight | Qt::AlignTop;
    c << warnings << totals;

    const struct {
        const char *name;
        const char *caption;
    } buttons[] = {{"Command1", "打印预览"},  {"Command2", "打印"},    {"Command3", "保存PDF"},
                   {"Command4", "保存Excel"}, {"Command5", "保存CSV"}, {"Command6", "复制"},
                   {"Command7", "单价表"}};
    // Seven buttons start at 120, each 1230 wide with 60 between, so Command7 ends at 9090; the
    // close button stands apart at 9690.
    int left = 120;
    for (const auto &button : buttons) {
        c << PlainControl(K::Button, button.name, "", button.caption, QRect(left, 9960, 1230, 375));
        left += 1290;
    }
    c << PlainControl(K::Button, "Command9", "", "关闭", QRect(9690, 9960, 1230, 375));
    return c;
}

QList<ControlDescription> buildProfileControls() {
    using K = ControlKind;
    QList<ControlDescription> c;
    // Eleven labelled rows. Field Text1(i) belongs to label i, and QuoteProfileDialog maps the
    // fields back by these same names.
    const char *labels[] = {"公司名称",   "地址",     "电话",   "联系人", "开户行", "账号",
                            "报价有效期", "付款方式", "交货期", "质保期", "备注"};
    int top = 120;
    for (int i = 0; i < int(std::size(labels)); ++i) {
        c << PlainControl(K::Label, "", "", labels[i], QRect(120, top, 1200, 345));
        const QByteArray name = "Text1(" + QByteArray::number(i) + ")";
        // Row 6 is the validity: a short number field followed by a days label. Every other row
        // gets a wide text field.
        const bool days = i == 6;
        c << PlainControl(K::Field, name.constData(), "", "",
                          QRect(1380, top, days ? 900 : 6600, 345), days ? NumberInput : NoTrait);
        if (days)
            c << PlainControl(K::Label, "", "", "天", QRect(2340, top, 600, 345));
        // Rows are 450 twips apart, so after eleven rows the logo row sits at 120 + 11 × 450 =
        // 5070, and the buttons at 5670.
        top += 450;
    }
    c << PlainControl(K::Label, "", "", "公司标志", QRect(120, top, 1200, 345));
    c << PlainControl(K::Label, "Label2", "", "", QRect(1380, top, 3600, 345));
    // Buttons start 15 twips above the row's labels because they are 375 tall against 345.
    c << PlainControl(K::Button, "Command1", "", "选择…", QRect(5100, top - 15, 1200, 375));
    c << PlainControl(K::Button, "Command2", "", "不用标志", QRect(6420, top - 15, 1560, 375));
    top += 600;
    c << PlainControl(K::Button, "Command3", "", "保存", QRect(5580, top, 1140, 375));
    c << PlainControl(K::Button, "Command4", "", "取消", QRect(6840, top, 1140, 375));
    return c;
}

QList<ControlDescription> buildPriceListControls() {
    using K = ControlKind;
    QList<ControlDescription> c;
    // The four column titles are joined by '|' as for the quote grid; the NumberInput trait goes
    // on the whole grid.
    ControlDescription grid =
        PlainControl(K::Grid, "Grid1", "", "类别|名称|单价(元)/费率(%)|重量(kg/块)",
                     QRect(120, 120, 8760, 7500), NumberInput);
    c << grid;
    c << PlainControl(K::Button, "Command1", "", "保存", QRect(6480, 7800, 1140, 375));
    c << PlainControl(K::Button, "Command2", "", "取消", QRect(7740, 7800, 1140, 375));
    return c;
}

} // namespace

const WindowTable &QuoteWindowTable() {
    // Built on first use and kept for the rest of the run; the two accessors below work the same
    // way.
    static const WindowTable table{borderTwips, buildControls()};
    return table;
}

const WindowTable &QuoteProfileDialogTable() {
    static const WindowTable table{borderTwips, buildProfileControls()};
    return table;
}

const WindowTable &PriceListWindowTable() {
    static const WindowTable table{borderTwips, buildPriceListControls()};
    return table;
}
