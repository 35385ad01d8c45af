#include "EstimateControls.h"

namespace {

// Frames are bold "宋体" 12 pt; labels, fields, pickers and pictures "宋体" 12 pt; options and
// buttons the window's default font, unless a control asks for its own.
enum class FontRole { ByKind, SongBold, SongSmall, WindowDefault };

ControlFont fontFor(ControlKind kind, FontRole role) {
    switch (role) {
    case FontRole::SongBold:
        return Song(12, true);
    case FontRole::SongSmall:
        return Song(10.5);
    case FontRole::WindowDefault:
        return windowDefaultFont;
    case FontRole::ByKind:
        break;
    }
    switch (kind) {
    case ControlKind::Frame:
        return Song(12, true);
    case ControlKind::Label:
    case ControlKind::Field:
    case ControlKind::Picker:
    case ControlKind::Picture:
        return Song(12);
    default:
        break;
    }
    return windowDefaultFont;
}

// The toolkit gives the outer size of a window; Qt sizes the client area. A caption bar and
// thin borders of this size separate the two on a usual desktop, so the frames keep the
// places they have inside the outer size.
constexpr QSize borderTwips(90, 390);

// The frames' insides carry no given positions; they are laid out as rows of label, field and
// unit label on a grid that fits "宋体" 12 pt at 96 DPI without cutting a glyph.
struct FieldColumn {
    const char *frame;
    int left;
    int labelWidth;
    int fieldWidth;
    int unitWidth;
    int top;     // of the first row
    int rowStep; // from one row's top to the next
    int height;  // of label, field and unit
};

constexpr int gap = 30;

constexpr FieldColumn estimateInputs{"Frame4", 90, 720, 600, 240, 750, 375, 345};
constexpr FieldColumn resultsLeft{"Frame3", 90, 1020, 1260, 480, 375, 390, 345};
constexpr FieldColumn resultsRight{"Frame3", 3060, 1020, 1440, 960, 375, 390, 345};
constexpr FieldColumn edgingRows{"Frame5", 90, 1020, 1200, 480, 360, 360, 345};
constexpr FieldColumn cardChoices{"Frame6", 90, 1290, 1080, 720, 360, 345, 330};
constexpr FieldColumn cardCounts{"Frame6", 3330, 1290, 1020, 480, 360, 345, 330};

struct FieldRow {
    const FieldColumn &column;
    int row;
    const char *label;
    const char *name;
    ControlKind kind;
    const char *unit;
};

// Label, field and unit of one row; a row without a name holds only its label, a row without
// a unit has none.
ControlDescription describe(ControlKind kind, const QString &name, const char *parent,
                            const char *caption, QRect rect, FontRole font = FontRole::ByKind,
                            ControlTraits traits = NoTrait) {
    ControlDescription d{kind, name, QString::fromUtf8(parent), QString::fromUtf8(caption), rect};
    d.font = fontFor(kind, font);
    d.traits = traits | (kind == ControlKind::Label ? WordWrap : NoTrait);
    return d;
}

QString withoutColon(const char *caption) {
    QString label = QString::fromUtf8(caption);
    if (label.endsWith(u'：'))
        label.chop(1);
    return label;
}

void addRow(QList<ControlDescription> &descriptions, QList<CaptionedField> &captioned,
            const FieldRow &row) {
    if (row.name)
        captioned.append({withoutColon(row.label), QString::fromUtf8(row.name),
                          QString::fromUtf8(row.unit ? row.unit : "")});
    const FieldColumn &c = row.column;
    const int top = c.top + row.row * c.rowStep;
    const int fieldLeft = c.left + c.labelWidth + gap;
    const int unitLeft = fieldLeft + c.fieldWidth + gap;
    descriptions.append(describe(ControlKind::Label, {}, c.frame, row.label,
                                 QRect(c.left, top, c.labelWidth, c.height)));
    if (row.name)
        descriptions.append(describe(row.kind, QString::fromUtf8(row.name), c.frame, "",
                                     QRect(fieldLeft, top, c.fieldWidth, c.height)));
    if (row.unit)
        descriptions.append(describe(ControlKind::Label, {}, c.frame, row.unit,
                                     QRect(unitLeft, top, c.unitWidth, c.height)));
}

QRect rowRect(const FieldColumn &c, int row, int left, int width) {
    return QRect(left, c.top + row * c.rowStep, width, c.height);
}

// Every field holds a number but the supply type ("5V40A"); of the pickers only the card
// panel's counts do, not the module names nor the card model.
bool takesNumber(const ControlDescription &d) {
    if (d.kind == ControlKind::Field)
        return d.name != QLatin1String("Text2(12)");
    return d.kind == ControlKind::Picker && d.name.startsWith(QLatin1String("Combo6(")) &&
           d.name != QLatin1String("Combo6(0)");
}

struct EstimateTables {
    WindowTable window;
    QList<CaptionedField> captioned;
};

EstimateTables buildTables() {
    QList<ControlDescription> descriptions;
    QList<CaptionedField> captioned;
    auto caption = [&](const char *label, const char *name, const char *unit = "") {
        captioned.append({withoutColon(label), QString::fromUtf8(name), QString::fromUtf8(unit)});
    };
    auto add = [&](ControlKind kind, const QString &name, const char *parent, const char *caption,
                   QRect rect, FontRole font = FontRole::ByKind, ControlTraits traits = NoTrait) {
        descriptions.append(describe(kind, name, parent, caption, rect, font, traits));
    };
    using K = ControlKind;

    // The window's own surface.
    add(K::Frame, "Frame4", "", "预算数值", QRect(120, 120, 3375, 2055));
    // The edging panel covers what lies beneath it when open, the quote button's caption too.
    add(K::Frame, "Frame5", "", "框架包边参数", QRect(3720, 480, 3015, 2055), FontRole::ByKind,
        FillBackground);
    add(K::Frame, "Frame3", "", "屏体参数表", QRect(120, 2640, 6615, 5055));
    add(K::Frame, "Frame6", "", "控制卡计算", QRect(6840, 120, 6375, 3135));
    // The button row stops where the edging panel begins, so showing the panel never covers
    // the button that hides it again.
    add(K::Button, "Command7", "", "其他参数", QRect(120, 2190, 870, 375), FontRole::WindowDefault,
        Hidden);
    add(K::Button, "Command4", "", "参数设置", QRect(1020, 2190, 870, 375), FontRole::WindowDefault,
        Hidden);
    add(K::Button, "Command8", "", "包边", QRect(1920, 2190, 720, 375));
    add(K::Button, "Command5", "", "控制卡", QRect(2670, 2190, 1050, 375), FontRole::SongSmall);
    // The quote sits under the edging panel's corner; Ctrl+P reaches it while the panel is open.
    add(K::Button, "Command9", "", "报价单", QRect(3750, 2190, 870, 375), FontRole::WindowDefault);
    // As wide as the narrow window; the window widens it with the card panel.
    add(K::StatusBar, "StatusBar1", "", "",
        QRect(0, statusBarTop, narrowWindowWidth - 90, statusBarHeight));
    add(K::Button, "Command2", "", "更新内容", QRect(6840, 3360, 975, 375));
    add(K::Picture, "Image2", "", ":/estimate/Image2.png", QRect(7560, 3840, 4695, 3615));
    // The banners get their pictures from the window later: EstimateBannerPicture.
    for (int i = 0; i < 5; ++i)
        add(K::Picture, IndexedName(QStringLiteral("Image1"), i), "", "", QRect(232, 3, 2985, 420),
            FontRole::ByKind, Hidden);

    // "预算数值": the picker, the wanted size in the three units, the mode options and "确定".
    add(K::Label, "", "Frame4", "类型：", QRect(90, 360, 720, 360));
    // Typing a name never picks; only a choice from the list (and "确定"'s own lookup) does.
    add(K::Picker, "Combo1", "Frame4", "", QRect(810, 360, 2460, 360), FontRole::ByKind,
        SuggestOnly);
    caption("类型：", "Combo1");
    const char *sizeRows[] = {"屏长：", "屏高："};
    for (int r = 0; r < 2; ++r) {
        const FieldColumn &c = estimateInputs;
        const int top = c.top + r * c.rowStep;
        add(K::Label, "", "Frame4", sizeRows[r], QRect(c.left, top, c.labelWidth, c.height));
        const char *units[] = {"米", "点", "块"};
        const int widths[] = {600, 600, 480};
        int left = c.left + c.labelWidth;
        for (int u = 0; u < 3; ++u) {
            const QString name = IndexedName(QStringLiteral("Text1"), 1 + r + 2 * u);
            add(K::Field, name, "Frame4", "", QRect(left, top, widths[u], c.height));
            captioned.append({withoutColon(sizeRows[r]), name, QString::fromUtf8(units[u])});
            left += widths[u] + 15;
            add(K::Label, "", "Frame4", units[u], QRect(left, top, c.unitWidth, c.height));
            left += c.unitWidth + 15;
        }
    }
    add(K::Option, "Option3", "Frame4", "按单位米", QRect(90, 1635, 1110, 255));
    add(K::Option, "Option4", "Frame4", "按像素点", QRect(1230, 1500, 1110, 255));
    add(K::Option, "Option7", "Frame4", "按单元板", QRect(1230, 1770, 1110, 255));
    add(K::Button, "Command1", "Frame4", "确定", QRect(2400, 1530, 870, 450), FontRole::SongBold);

    // "屏体参数表": the results of the layout, power and cable steps.
    const FieldRow resultRows[] = {
        {resultsLeft, 1, "显示长度", "Text2(0)", K::Field, "米"},
        {resultsLeft, 2, "显示高度", "Text2(1)", K::Field, "米"},
        {resultsLeft, 3, "显示面积", "Text2(2)", K::Field, "平米"},
        {resultsLeft, 4, "整屏长度", "Text2(3)", K::Field, "米"},
        {resultsLeft, 5, "整屏高度", "Text2(4)", K::Field, "米"},
        {resultsLeft, 6, "整屏面积", "Text2(5)", K::Field, "平米"},
        {resultsLeft, 7, "长度点数", "Text2(6)", K::Field, "点"},
        {resultsLeft, 8, "高度点数", "Text2(7)", K::Field, "点"},
        {resultsLeft, 9, "整屏点数", "Text2(8)", K::Field, "点"},
        {resultsLeft, 10, "长度模组", "Text2(9)", K::Field, "个"},
        {resultsLeft, 11, "高度模组", "Text2(10)", K::Field, "个"},
        {resultsRight, 0, "模组数量", "Text2(11)", K::Field, "个"},
        {resultsRight, 1, "电源类型", nullptr, K::Field, nullptr},
        {resultsRight, 2, "电源数量", "Text2(13)", K::Field, "个"},
        {resultsRight, 3, "模组宽度", "Text5(0)", K::Field, "mm"},
        {resultsRight, 4, "模组高度", "Text5(1)", K::Field, "mm"},
        {resultsRight, 5, "扫描方式", "Text5(2)", K::Field, "分之一"},
        {resultsRight, 6, "电源带载", "Text2(17)", K::Field, "块单元板"},
        {resultsRight, 7, "总功率", "Text2(14)", K::Field, "千瓦"},
        {resultsRight, 8, "总电流", "Text2(15)", K::Field, "安"},
        {resultsRight, 9, "线截面", "Text2(16)", K::Field, "平方"},
    };
    // The module name is long, so its picker also takes the unit label's room.
    add(K::Label, "", "Frame3", "规格：", rowRect(resultsLeft, 0, 90, 720));
    add(K::Picker, "Combo2", "Frame3", "", rowRect(resultsLeft, 0, 840, 2070));
    caption("规格：", "Combo2");
    for (const FieldRow &row : resultRows) {
        addRow(descriptions, captioned, row);
        // The supply type's two fields are placed below; they are read in their row.
        if (!row.name) {
            caption(row.label, "Text2(12)");
            caption(row.label, "Text3", "W");
        }
    }
    add(K::Field, "Text2(12)", "Frame3", "", rowRect(resultsRight, 1, 4110, 900));
    add(K::Field, "Text3", "Frame3", "", rowRect(resultsRight, 1, 5040, 540));
    add(K::Label, "", "Frame3", "W", rowRect(resultsRight, 1, 5610, 300));
    add(K::Option, "Option1", "Frame3", "三相制", rowRect(resultsRight, 10, 3060, 1200));
    add(K::Option, "Option2", "Frame3", "两相制", rowRect(resultsRight, 10, 4320, 1200));
    add(K::Button, "Command3", "Frame3", "功率计算",
        rowRect(resultsRight, 11, 4110, 1440).adjusted(0, -15, 0, 15));

    // "框架包边参数".
    const FieldRow edgingFields[] = {
        {edgingRows, 0, "左右宽度", "Text8(1)", K::Field, "mm"},
        {edgingRows, 1, "上下高度", "Text8(2)", K::Field, "mm"},
        {edgingRows, 2, "框架厚度", "Text8(3)", K::Field, "mm"},
        {edgingRows, 3, "包边面积", "Text8(4)", K::Field, "平米"},
    };
    for (const FieldRow &row : edgingFields)
        addRow(descriptions, captioned, row);
    add(K::Option, "Option5", "Frame5", "无后盖", QRect(90, 1800, 1200, 240));
    add(K::Option, "Option6", "Frame5", "有后盖", QRect(1440, 1800, 1200, 240));

    // "控制卡计算": the choices on the left, the counts and cabinet sizes on the right.
    const FieldRow cardFields[] = {
        {cardChoices, 0, "控制卡型号", "Combo6(0)", K::Picker, nullptr},
        {cardChoices, 1, "箱体种类", "Combo6(1)", K::Picker, "类"},
        {cardChoices, 2, "接收卡类", "Combo6(2)", K::Picker, "箱一卡"},
        {cardChoices, 3, "卡宽度控点", "Combo6(3)", K::Picker, "点"},
        {cardChoices, 4, "卡高度模组", "Combo6(4)", K::Picker, "块"},
        {cardCounts, 0, "发送卡数量", "Text6(0)", K::Field, "块"},
        {cardCounts, 1, "接收卡宽度", "Text6(1)", K::Field, "块"},
        {cardCounts, 2, "接收卡高度", "Text6(2)", K::Field, "块"},
        {cardCounts, 3, "接收卡共计", "Text6(3)", K::Field, "块"},
        {cardCounts, 4, "箱体宽度", "Text6(4)", K::Field, "mm"},
        {cardCounts, 5, "箱体高度", "Text6(5)", K::Field, "mm"},
    };
    for (const FieldRow &row : cardFields)
        addRow(descriptions, captioned, row);
    add(K::Button, "Command6", "Frame6", "计算", rowRect(cardChoices, 5, 1410, 1080));
    add(K::Label, "Label82", "Frame6", "", QRect(90, 2430, 6195, 690));

    int captionCount = 0;
    for (ControlDescription &d : descriptions) {
        if (d.name.isEmpty())
            d.name = IndexedName(QStringLiteral("Label1"), captionCount++);
        if (takesNumber(d))
            d.traits |= NumberInput;
    }
    return {WindowTable{borderTwips, descriptions}, captioned};
}

const EstimateTables &tables() {
    static const EstimateTables built = buildTables();
    return built;
}

} // namespace

const WindowTable &EstimateWindowTable() {
    return tables().window;
}

const QList<CaptionedField> &EstimateCaptionedFields() {
    return tables().captioned;
}

QString EstimateBannerPicture(int index) {
    return QStringLiteral(":/estimate/Image1_%1.png").arg(index);
}
