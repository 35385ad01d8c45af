/*
 * Builds, once, the ordered table of control descriptions for the calculator window Form1 and
 * returns it with the window's border size. Form1Builder appends descriptions in call order.
 * panel() sets the name that later fields, buttons and choices take as their parent, and
 * onWindow() clears it so the controls after it sit on the window itself. row() appends a field
 * and then its caption and unit labels, which name that field as their anchor, so each field comes
 * before the labels placed against it.
 */
#include "Form1Controls.h"

#include "SteelWeights.h"

namespace {

using K = ControlKind;

// A fixed single frame on each side and the caption bar, as the outer size counts them.
constexpr QSize borderTwips(2 * 45, 330 + 2 * 45);

// Text colour of the hidden reference label Label4, set near the end of buildControls.
const QColor referenceRed(128, 0, 0);

// Output adds Disabled to a row's field traits; Input adds nothing.
enum class FieldRole { Input, Output };

// What sets a few rows apart: names for their caption and unit, a unit that fills the rest of
// the row (it grows to "总公斤" + length + "米" after a total), hidden rows, a field that keeps
// the window's small face.
struct RowExtras {
    // An empty name leaves the caption label unnamed, so CreateControls registers no name for it
    // and nothing can look it up later.
    QString captionName = {};
    // Set only where code must reach the unit label, as for the pipe weight row's "Label1(5)".
    QString unitName = {};
    // AfterAnchor makes the label as wide as its text, because the label's given rect is empty;
    // AfterAnchorToFrameEdge stretches it to near the panel's right edge.
    Placement unitPlacement = Placement::AfterAnchor;
    // Applied in full to the field. The labels get only the Hidden bit, so a hidden row hides all
    // three controls together.
    ControlTraits traits = NoTrait;
    // The length row passes {}, a default-constructed ControlFont, in place of Song(12).
    ControlFont fieldFont = Song(12);
};

// Collects ControlDescription entries in the order CreateControls will create them. panel_ is the
// parent name given to every field, label, button and choice added after the latest panel() call.
class Form1Builder {
public:
    // The frame itself gets an empty parent, so it lies on the window; the entries added after it
    // become its children until the next panel() or onWindow().
    void panel(const QString &name, const QString &title, QRect rect) {
        panel_ = name;
        add({K::Frame, name, {}, title, rect});
    }
    // A field at its given place, the caption before it and the unit after it, each as wide as
    // its text. Output fields are disabled: they show results and take no typing.
    void row(const QString &array, int index, QRect rect, const QString &caption,
             const QString &unit, FieldRole role, const RowExtras &extras = {}) {
        // For example IndexedName("Text1", 2) gives "Text1(2)", the name that later lookups use.
        const QString field = IndexedName(array, index);
        ControlDescription d{K::Field, field, panel_, {}, rect, extras.fieldFont};
        // Every field of this window holds a number.
        d.traits = extras.traits | NumberInput | (role == FieldRole::Output ? Disabled : NoTrait);
        // The field goes in before its labels: CreateControls looks the anchor up among controls
        // already created, so a label ahead of its field would find nothing.
        add(d);
        // An empty caption or unit adds no label at all.
        if (!caption.isEmpty())
            add(label(extras.captionName, caption, Qt::AlignRight, Placement::BeforeAnchor, field,
                      extras.traits));
        if (!unit.isEmpty())
            add(label(extras.unitName, unit, Qt::AlignLeft, extras.unitPlacement, field,
                      extras.traits));
    }
    void button(const QString &name, const QString &caption, QRect rect) {
        // NotDefault makes applyTraits clear the button's default and auto-default flags.
        add({K::Button, name, panel_, caption, rect, {}, NotDefault});
    }
    // Option and check boxes keep their given place and width; the height grows to what the
    // indicator and the text need where the given one is smaller.
    void choice(ControlKind kind, const QString &name, const QString &caption, QRect rect) {
        add({kind, name, panel_, caption, rect, {}, GrowToFit});
    }
    // Must be called before the window-level controls; without it they would become children of
    // the last panel, "Frame2(5)".
    void onWindow() { panel_.clear(); }
    void add(const ControlDescription &d) { table_.append(d); }
    // Moves the list out and leaves the builder's table empty, so it is called once, at the end.
    QList<ControlDescription> take() { return std::move(table_); }

private:
    // The label's rect stays empty. Its place and width come from the anchor field and from its
    // own text when CreateControls runs placedRect, measured in the Song(9) face set here.
    ControlDescription label(const QString &name, const QString &text, Qt::Alignment side,
                             Placement placement, const QString &field, ControlTraits traits) {
        ControlDescription d{K::Label, name, panel_, text, {}, Song(9), traits & Hidden};
        // Captions sit right-aligned against the field's left side and units left-aligned against
        // its right; both are centred on the field's height.
        d.alignment = side | Qt::AlignVCenter;
        d.placement = placement;
        d.anchor = field;
        return d;
    }

    QString panel_;
    QList<ControlDescription> table_;
};

// Lays out seven panels, Frame1 and Frame2(0) to Frame2(5), each followed by its own rows, choices
// and calculate button. After them come the window-level buttons, the banner pictures and the
// reference label. Every rect is in twips and relative to its parent.
QList<ControlDescription> buildControls() {
    Form1Builder b;
    const QString calculate = QStringLiteral("计算");
    const QString mm = QStringLiteral("毫米");
    const QString metres = QStringLiteral("米");
    const QString squareMetres = QStringLiteral("平米");
    const QString perMetre = QStringLiteral("公斤/米");
    const auto In = FieldRole::Input;
    const auto Out = FieldRole::Output;

    b.panel(QStringLiteral("Frame1"), QStringLiteral("钢管重量计算"), {120, 240, 4335, 2175});
    const QString pipe = QStringLiteral("Text1");
    b.row(pipe, 0, {840, 240, 975, 390}, QStringLiteral("直径："), mm, In);
    b.row(pipe, 1, {840, 720, 975, 390}, QStringLiteral("壁厚："), mm, In);
    // The unit label is named so its text can be replaced later. AfterAnchorToFrameEdge gives it
    // the width from the field to near the frame's edge, room for a text longer than the first
    // unit.
    b.row(pipe, 2, {840, 1200, 1335, 390}, QStringLiteral("重量："), PipeWeightPerMetreUnit(), Out,
          {.unitName = QStringLiteral("Label1(5)"),
           .unitPlacement = Placement::AfterAnchorToFrameEdge});
    // The length of a total shows only while "总计算" waits for it.
    b.row(pipe, 3, {840, 1680, 615, 375}, QStringLiteral("长度："), metres, In,
          {.captionName = QStringLiteral("Label2"),
           .unitName = QStringLiteral("Label3"),
           .traits = Hidden,
           .fieldFont = {}});
    b.button(QStringLiteral("Command1"), calculate, {2760, 1680, 975, 375});

    // IndexedName gives "Frame2(0)"; the next five panels take indexes 1 to 5 of the same array
    // name.
    b.panel(IndexedName(QStringLiteral("Frame2"), 0), QStringLiteral("方管重量计算"),
            {4560, 240, 3855, 2175});
    const QString square = QStringLiteral("Text2");
    b.row(square, 0, {840, 240, 975, 390}, QStringLiteral("边长："), mm, In);
    b.row(square, 1, {840, 720, 975, 390}, QStringLiteral("壁厚："), mm, In);
    b.row(square, 2, {840, 1200, 1335, 390}, QStringLiteral("重量："), perMetre, Out);
    b.button(QStringLiteral("Command2"), calculate, {2520, 1680, 975, 375});

    b.panel(IndexedName(QStringLiteral("Frame2"), 1), QStringLiteral("钢板重量计算"),
            {8520, 240, 3855, 2175});
    const QString plate = QStringLiteral("Text3");
    b.row(plate, 0, {840, 240, 975, 390}, QStringLiteral("长："), metres, In);
    b.row(plate, 1, {2520, 240, 975, 390}, QStringLiteral("宽："), metres, In);
    b.row(plate, 2, {840, 720, 975, 390}, QStringLiteral("壁厚："), mm, In);
    b.row(plate, 3, {840, 1200, 1335, 390}, QStringLiteral("重量："), QStringLiteral("公斤"), Out);
    b.button(QStringLiteral("Command3"), calculate, {2760, 1680, 975, 375});

    b.panel(IndexedName(QStringLiteral("Frame2"), 2), QStringLiteral("矩形管重量计算"),
            {120, 2520, 4335, 2175});
    const QString tube = QStringLiteral("Text4");
    b.row(tube, 0, {840, 240, 975, 390}, QStringLiteral("长："), mm, In);
    b.row(tube, 1, {2760, 240, 975, 390}, QStringLiteral("宽："), mm, In);
    b.row(tube, 2, {840, 720, 975, 390}, QStringLiteral("壁厚："), mm, In);
    b.row(tube, 3, {840, 1200, 1335, 390}, QStringLiteral("重量："), perMetre, Out);
    b.button(QStringLiteral("Command4"), calculate, {2760, 1680, 975, 375});

    b.panel(IndexedName(QStringLiteral("Frame2"), 3), QStringLiteral("面积求长高"),
            {4560, 2520, 3855, 2175});
    const QString fromArea = QStringLiteral("Text5");
    // The area field is Text5(2) although it sits on the top row: names keep their indexes while
    // the table follows the layout order.
    b.row(fromArea, 2, {840, 240, 975, 390}, QStringLiteral("面积："), squareMetres, In);
    b.row(fromArea, 0, {840, 705, 975, 390}, QStringLiteral("长："), metres, Out);
    b.row(fromArea, 1, {2520, 705, 975, 390}, QStringLiteral("高："), metres, Out);
    b.choice(K::Option, QStringLiteral("Option1"), QStringLiteral("4:3"), {480, 1200, 975, 255});
    b.choice(K::Option, QStringLiteral("Option2"), QStringLiteral("16:9"), {1320, 1200, 975, 255});
    b.button(QStringLiteral("Command5"), calculate, {2760, 1200, 975, 375});

    b.panel(IndexedName(QStringLiteral("Frame2"), 4), QStringLiteral("长、高求面积"),
            {8520, 2520, 3855, 2175});
    const QString fromSides = QStringLiteral("Text6");
    b.row(fromSides, 0, {840, 225, 975, 390}, QStringLiteral("长："), metres, In);
    b.row(fromSides, 1, {2520, 225, 975, 390}, QStringLiteral("高："), metres, In);
    b.row(fromSides, 2, {840, 720, 975, 390}, QStringLiteral("面积："), squareMetres, In);
    b.choice(K::Option, QStringLiteral("Option3"), QStringLiteral("已知长"), {360, 1200, 855, 255});
    b.choice(K::Option, QStringLiteral("Option4"), QStringLiteral("已知高"),
             {1320, 1200, 975, 255});
    // A check box's 180-twip height is raised to its size hint by GrowToFit wherever the hint is
    // taller.
    b.choice(K::Check, QStringLiteral("Check1"), QStringLiteral("4:3"), {360, 1560, 975, 180});
    b.choice(K::Check, QStringLiteral("Check2"), QStringLiteral("16:9"), {1320, 1560, 975, 180});
    b.button(QStringLiteral("Command6"), calculate, {2760, 1200, 975, 375});

    b.panel(IndexedName(QStringLiteral("Frame2"), 5), QStringLiteral("功率 电源线直接计算"),
            {120, 4800, 4335, 1815});
    const QString cable = QStringLiteral("Text7");
    b.row(cable, 0, {1080, 300, 1095, 390}, QStringLiteral("总功率："), QStringLiteral("千瓦"), In);
    b.row(cable, 1, {1080, 780, 1335, 390}, QStringLiteral("电流："), QStringLiteral("安"), Out);
    b.row(cable, 2, {1080, 1260, 1095, 390}, QStringLiteral("线截面："), QStringLiteral("平方"),
          Out);
    b.choice(K::Option, QStringLiteral("Option5"), QStringLiteral("三相制"),
             {3000, 300, 1095, 255});
    b.choice(K::Option, QStringLiteral("Option6"), QStringLiteral("两相制"),
             {3000, 660, 1095, 255});
    b.button(QStringLiteral("Command7"), calculate, {3000, 1260, 975, 375});

    // From here on, entries have an empty parent and sit on the window.
    b.onWindow();
    b.button(QStringLiteral("Command8"), QStringLiteral("槽钢参数表"), {4680, 4800, 1215, 375});
    b.button(QStringLiteral("Command9"), QStringLiteral("角铁参数表"), {6000, 4800, 1215, 375});
    b.button(QStringLiteral("Command10"), QStringLiteral("圆管常用规格"), {7320, 4800, 1335, 375});
    // The banner's frames take their place when the window loads.
    for (int frame = 0; frame < 5; ++frame)
        b.add({K::Picture,
               IndexedName(QStringLiteral("Image1"), frame),
               {},
               QStringLiteral(":/auxiliary/banner%1.png").arg(frame),
               {0, 0, 3200, 375}});
    // The table's columns are made of blanks: they line up only in a face of 宋体's pitch.
    ControlDescription reference{K::Label, QStringLiteral("Label4"), {},
                                 {},       {4560, 5280, 8655, 1215}, SongColumns(9),
                                 Hidden};
    // Top-left alignment starts the text at the box's corner instead of centring it in the
    // 1215-twip height.
    reference.alignment = Qt::AlignLeft | Qt::AlignTop;
    reference.textColour = referenceRed;
    b.add(reference);
    return b.take();
}

} // namespace

const WindowTable &Form1Table() {
    // Built on the first call only. C++ guarantees a single initialisation even with concurrent
    // first calls, and every later call returns the same table.
    static const WindowTable table{borderTwips, buildControls()};
    return table;
}
