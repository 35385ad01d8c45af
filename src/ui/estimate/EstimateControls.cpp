#include "EstimateControls.h"

#include "EstimateForm.h"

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

// A row of label, field and unit; the words come from the field's own entry.
struct FieldRow {
    const FieldColumn &column;
    int row;
    const char *name;
    ControlKind kind;
};

// The caption and unit around a field are the ones the estimate lists for it, so the window,
// the command line and a copied text name each field alike.
const FieldInfo &fieldAt(const QString &control) {
    static const FieldInfo none;
    for (const FieldInfo &field : EstimateWindowFields())
        if (field.control == control)
            return field;
    Q_ASSERT_X(false, "fieldAt", "a control of the window that the estimate does not list");
    return none;
}

ControlDescription describe(ControlKind kind, const QString &name, const char *parent,
                            const QString &caption, QRect rect, FontRole font = FontRole::ByKind,
                            ControlTraits traits = NoTrait) {
    ControlDescription d{kind, name, QString::fromUtf8(parent), caption, rect};
    d.font = fontFor(kind, font);
    d.traits = traits | (kind == ControlKind::Label ? WordWrap : NoTrait);
    return d;
}

QString withoutColon(QString label) {
    if (label.endsWith(u'：'))
        label.chop(1);
    return label;
}

// Label, field and unit of one row; a field without a unit has no unit label.
void addRow(QList<ControlDescription> &descriptions, QList<CaptionedField> &captioned,
            const FieldRow &row) {
    const QString name = QString::fromUtf8(row.name);
    const FieldInfo &field = fieldAt(name);
    captioned.append({withoutColon(field.label), name, field.unit});
    const FieldColumn &c = row.column;
    const int top = c.top + row.row * c.rowStep;
    const int fieldLeft = c.left + c.labelWidth + gap;
    const int unitLeft = fieldLeft + c.fieldWidth + gap;
    descriptions.append(describe(ControlKind::Label, {}, c.frame, field.label,
                                 QRect(c.left, top, c.labelWidth, c.height)));
    descriptions.append(
        describe(row.kind, name, c.frame, {}, QRect(fieldLeft, top, c.fieldWidth, c.height)));
    if (!field.unit.isEmpty())
        descriptions.append(describe(ControlKind::Label, {}, c.frame, field.unit,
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
    // A field placed by hand: its caption as the reader meets it, under another field's label
    // where it shares that field's row.
    auto caption = [&](const char *name, const char *labelOf = nullptr) {
        const QString control = QString::fromUtf8(name);
        const FieldInfo &field = fieldAt(control);
        const QString label = labelOf ? fieldAt(QString::fromUtf8(labelOf)).label : field.label;
        captioned.append({withoutColon(label), control, field.unit});
    };
    auto add = [&](ControlKind kind, const QString &name, const char *parent,
                   const QString &caption, QRect rect, FontRole font = FontRole::ByKind,
                   ControlTraits traits = NoTrait) {
        descriptions.append(describe(kind, name, parent, caption, rect, font, traits));
    };
    auto labelOf = [](const char *name) { return fieldAt(QString::fromUtf8(name)).label; };
    auto unitOf = [](const QString &name) { return fieldAt(name).unit; };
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
    add(K::Label, "", "Frame4", labelOf("Combo1"), QRect(90, 360, 720, 360));
    // Typing a name never picks; only a choice from the list (and "确定"'s own lookup) does.
    add(K::Picker, "Combo1", "Frame4", "", QRect(810, 360, 2460, 360), FontRole::ByKind,
        SuggestOnly);
    caption("Combo1");
    // Length, then height; each in metres, pixels and modules.
    const char *sizeRows[] = {"Text1(1)", "Text1(2)"};
    for (int r = 0; r < 2; ++r) {
        const FieldColumn &c = estimateInputs;
        const int top = c.top + r * c.rowStep;
        add(K::Label, "", "Frame4", labelOf(sizeRows[r]),
            QRect(c.left, top, c.labelWidth, c.height));
        const int widths[] = {600, 600, 480};
        int left = c.left + c.labelWidth;
        for (int u = 0; u < 3; ++u) {
            const QString name = IndexedName(QStringLiteral("Text1"), 1 + r + 2 * u);
            add(K::Field, name, "Frame4", {}, QRect(left, top, widths[u], c.height));
            captioned.append({withoutColon(labelOf(sizeRows[r])), name, unitOf(name)});
            left += widths[u] + 15;
            add(K::Label, "", "Frame4", unitOf(name), QRect(left, top, c.unitWidth, c.height));
            left += c.unitWidth + 15;
        }
    }
    add(K::Option, "Option3", "Frame4", "按单位米", QRect(90, 1635, 1110, 255));
    add(K::Option, "Option4", "Frame4", "按像素点", QRect(1230, 1500, 1110, 255));
    add(K::Option, "Option7", "Frame4", "按单元板", QRect(1230, 1770, 1110, 255));
    add(K::Button, "Command1", "Frame4", "确定", QRect(2400, 1530, 870, 450), FontRole::SongBold);

    // "屏体参数表": the results of the layout, power and cable steps.
    const FieldRow resultRows[] = {
        {resultsLeft, 1, "Text2(0)", K::Field},   {resultsLeft, 2, "Text2(1)", K::Field},
        {resultsLeft, 3, "Text2(2)", K::Field},   {resultsLeft, 4, "Text2(3)", K::Field},
        {resultsLeft, 5, "Text2(4)", K::Field},   {resultsLeft, 6, "Text2(5)", K::Field},
        {resultsLeft, 7, "Text2(6)", K::Field},   {resultsLeft, 8, "Text2(7)", K::Field},
        {resultsLeft, 9, "Text2(8)", K::Field},   {resultsLeft, 10, "Text2(9)", K::Field},
        {resultsLeft, 11, "Text2(10)", K::Field}, {resultsRight, 0, "Text2(11)", K::Field},
        {resultsRight, 2, "Text2(13)", K::Field}, {resultsRight, 3, "Text5(0)", K::Field},
        {resultsRight, 4, "Text5(1)", K::Field},  {resultsRight, 5, "Text5(2)", K::Field},
        {resultsRight, 6, "Text2(17)", K::Field}, {resultsRight, 7, "Text2(14)", K::Field},
        {resultsRight, 8, "Text2(15)", K::Field}, {resultsRight, 9, "Text2(16)", K::Field},
    };
    // The module name is long, so its picker also takes the unit label's room.
    add(K::Label, "", "Frame3", labelOf("Combo2"), rowRect(resultsLeft, 0, 90, 720));
    add(K::Picker, "Combo2", "Frame3", {}, rowRect(resultsLeft, 0, 840, 2070));
    caption("Combo2");
    for (const FieldRow &row : resultRows) {
        addRow(descriptions, captioned, row);
        // The supply type and the wattage of one supply share the second row on the right,
        // under the type's label; they are read there.
        if (QLatin1String(row.name) == QLatin1String("Text2(11)")) {
            add(K::Label, "", "Frame3", labelOf("Text2(12)"), rowRect(resultsRight, 1, 3060, 1020));
            caption("Text2(12)");
            caption("Text3", "Text2(12)");
        }
    }
    add(K::Field, "Text2(12)", "Frame3", {}, rowRect(resultsRight, 1, 4110, 900));
    add(K::Field, "Text3", "Frame3", {}, rowRect(resultsRight, 1, 5040, 540));
    add(K::Label, "", "Frame3", unitOf(QStringLiteral("Text3")),
        rowRect(resultsRight, 1, 5610, 300));
    add(K::Option, "Option1", "Frame3", "三相制", rowRect(resultsRight, 10, 3060, 1200));
    add(K::Option, "Option2", "Frame3", "两相制", rowRect(resultsRight, 10, 4320, 1200));
    add(K::Button, "Command3", "Frame3", "功率计算",
        rowRect(resultsRight, 11, 4110, 1440).adjusted(0, -15, 0, 15));

    // "框架包边参数".
    const FieldRow edgingFields[] = {
        {edgingRows, 0, "Text8(1)", K::Field},
        {edgingRows, 1, "Text8(2)", K::Field},
        {edgingRows, 2, "Text8(3)", K::Field},
        {edgingRows, 3, "Text8(4)", K::Field},
    };
    for (const FieldRow &row : edgingFields)
        addRow(descriptions, captioned, row);
    add(K::Option, "Option5", "Frame5", "无后盖", QRect(90, 1800, 1200, 240));
    add(K::Option, "Option6", "Frame5", "有后盖", QRect(1440, 1800, 1200, 240));

    // "控制卡计算": the choices on the left, the counts and cabinet sizes on the right.
    const FieldRow cardFields[] = {
        {cardChoices, 0, "Combo6(0)", K::Picker}, {cardChoices, 1, "Combo6(1)", K::Picker},
        {cardChoices, 2, "Combo6(2)", K::Picker}, {cardChoices, 3, "Combo6(3)", K::Picker},
        {cardChoices, 4, "Combo6(4)", K::Picker}, {cardCounts, 0, "Text6(0)", K::Field},
        {cardCounts, 1, "Text6(1)", K::Field},    {cardCounts, 2, "Text6(2)", K::Field},
        {cardCounts, 3, "Text6(3)", K::Field},    {cardCounts, 4, "Text6(4)", K::Field},
        {cardCounts, 5, "Text6(5)", K::Field},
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
