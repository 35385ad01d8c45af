/*
 * Builds the editor window's control table once per process; CreateControls then turns it into
 * widgets. A private EditorBuilder appends ControlDescription entries in call order and remembers
 * the current parent frame. buildControls calls the helpers in a fixed order, so each frame entry
 * comes before its children: pictures, unseen fields, parameter frame, buttons, estimate part.
 * EditorWindowTable keeps the result in a function-local static, so every opening of the editor
 * reuses the same table.
 */
#include "EditorControls.h"

#include "EditorFields.h"

#include <array>

namespace {

using K = ControlKind;

// The frame and caption bar the outer sizes were measured with.
constexpr QSize borderTwips(120, 480);

constexpr double fieldPoints = 12;
constexpr double buttonPoints = 10.5;
const QColor unitColour(128, 64, 64);

// Collects descriptions in table_. parent_ is the frame name stamped on every later label, unit,
// field, picker, button and option, so those calls must follow the frame they belong to. frame()
// adds a frame with no parent and makes it the current parent. inFrame({}) returns to top level,
// where rectangles are in window coordinates.
class EditorBuilder {
public:
    void inFrame(const QString &frame) { parent_ = frame; }
    void frame(const QString &name, const QString &caption, QRect rect) {
        // A frame's parent is always empty, so frames sit at top level. FillBackground makes a
        // frame cover whatever was created beneath it.
        table_.append({K::Frame, name, {}, caption, rect, Song(fieldPoints, true), FillBackground});
        parent_ = name;
    }
    void label(const QString &text, QRect rect) {
        table_.append({K::Label, {}, parent_, text, rect, Song(fieldPoints)});
    }
    void unit(const QString &text, QRect rect) {
        // A unit label differs from a plain label only in its text colour.
        ControlDescription d{K::Label, {}, parent_, text, rect, Song(fieldPoints)};
        d.textColour = unitColour;
        table_.append(d);
    }
    void field(const QString &name, QRect rect, ControlTraits traits = NoTrait) {
        table_.append({K::Field, name, parent_, {}, rect, Song(fieldPoints), traits});
    }
    // A drop-down whose list only suggests values: a typed text is never completed into an
    // item nor added to the list, and a typed name does not count as a pick.
    void picker(const QString &name, QRect rect) {
        table_.append({K::Picker, name, parent_, {}, rect, Song(fieldPoints), SuggestOnly});
    }
    // In a dialog every button would otherwise be pressed by Enter in any text field.
    void button(const QString &name, const QString &caption, QRect rect,
                ControlTraits traits = NoTrait) {
        // NotDefault is ORed into every button's traits, so no caller can leave it out.
        table_.append(
            {K::Button, name, parent_, caption, rect, Song(buttonPoints), NotDefault | traits});
    }
    void option(const QString &name, const QString &caption, QRect rect) {
        table_.append({K::Option, name, parent_, caption, rect, Song(fieldPoints)});
    }
    void add(const ControlDescription &d) { table_.append(d); }
    // Moves the list out rather than copying it; call it once, at the end of building.
    QList<ControlDescription> take() { return std::move(table_); }

private:
    QString parent_;
    QList<ControlDescription> table_;
};

// Six pictures, Image1(0) to Image1(5), all at the origin with the same size; each resource file's
// number matches its array index. They are added before any frame, so the filled frames added
// later cover them.
void addPictures(EditorBuilder &b) {
    for (int i = 0; i < 6; ++i)
        b.add({K::Picture,
               IndexedName(QStringLiteral("Image1"), i),
               {},
               QStringLiteral(":/editor/Image1_%1.png").arg(i),
               {0, 0, 2775, 2055}});
}

// Text3(7) to Text3(10) stand behind the parameter frame, where nobody sees or reads them;
// they only follow the editing state and "添加" like the rest of their array. Tab must never
// carry the typing into a field nobody can see.
void addUnseenFields(EditorBuilder &b) {
    // Caption i-7 belongs to Text3(i): "点间距：" to Text3(7), through "接口类型" to Text3(10).
    const std::array<const char16_t *, 4> captions{u"点间距：", u"宽度：", u"高度：", u"接口类型"};
    for (int i = 7; i <= 10; ++i) {
        // Same 387-twip step as the visible parameter fields: Text3(7) at 1821, Text3(10) at
        // 1821+3*387 = 2982.
        const int top = 1821 + (i - 7) * 387;
        b.label(QString::fromUtf16(captions[i - 7]), {240, top, 1200, 360});
        // parent_ is still empty here, so these fields are top-level. They are created before
        // Frame2, which then covers them, and NoFocus keeps Tab out of them.
        b.field(IndexedName(QStringLiteral("Text3"), i), {1440, top, 1095, 360}, NoFocus);
    }
}

void addParameterFrame(EditorBuilder &b) {
    b.frame(QStringLiteral("Frame2"), QStringLiteral("单元模组参数表"), {120, 240, 6495, 5535});
    for (const ParameterField &field : EditorParameterFields()) {
        const QRect &r = field.rect;
        // The Combo3 controls become suggest-only pickers. Every other control is a text field,
        // marked NumberInput when IsNumberColumn says its column holds a number.
        if (field.control.startsWith(u"Combo3"))
            b.picker(field.control, r);
        else
            b.field(field.control, r, IsNumberColumn(field.column) ? NumberInput : NoTrait);
        // The label runs from labelLeft up to the field's left edge: for 规格, from 120 to 1320, a
        // width of 1200.
        b.label(field.label, {field.labelLeft, r.y(), r.x() - field.labelLeft, r.height()});
        // The unit sits 60 twips right of the field; for Text3(0) that is 1320+1095+60 = 2475.
        if (!field.unit.isEmpty())
            b.unit(field.unit, {r.x() + r.width() + 60, r.y(), 900, r.height()});
    }
}

void addButtons(EditorBuilder &b) {
    // The four browse buttons use coordinates relative to Frame1. After inFrame({}), the edit
    // buttons are placed in window coordinates.
    b.frame(QStringLiteral("Frame1"), QStringLiteral("参数信息"), {960, 5880, 5055, 795});
    b.button(QStringLiteral("CmdFirst"), QStringLiteral("第一条"), {195, 330, 1155, 330});
    b.button(QStringLiteral("CmdPrevious"), QStringLiteral("上一条"), {1380, 330, 1155, 330});
    b.button(QStringLiteral("CmdNext"), QStringLiteral("下一条"), {2565, 330, 1155, 330});
    b.button(QStringLiteral("CmdLast"), QStringLiteral("末一条"), {3750, 330, 1155, 330});
    b.inFrame({});
    b.button(QStringLiteral("cmdAdd"), QStringLiteral("添加"), {1140, 6705, 960, 360});
    b.button(QStringLiteral("cmdModify"), QStringLiteral("修改"), {2100, 6705, 960, 360});
    // 保存 starts disabled; SetEditing turns it on only while editing.
    b.button(QStringLiteral("cmdSave"), QStringLiteral("保存"), {3060, 6705, 960, 360}, Disabled);
    b.button(QStringLiteral("cmdDel"), QStringLiteral("删除"), {4005, 6705, 960, 360});
    b.button(QStringLiteral("cmdCancel"), QStringLiteral("取消"), {4965, 6705, 960, 360});
}

struct ResultField {
    int index; // Text2(index)
    const char16_t *label;
    const char16_t *unit;
};

// Two columns of the frame "屏体参数表": "规格：" (Combo2) heads the first, then the results.
constexpr std::array<ResultField, 17> resultFields{{
    {0, u"显示长度", u"米"},
    {1, u"显示高度", u"米"},
    {2, u"显示面积", u"平米"},
    {3, u"整屏长度", u"米"},
    {4, u"整屏高度", u"米"},
    {5, u"整屏面积", u"平米"},
    {6, u"长度点数", u"点"},
    {7, u"高度点数", u"点"},
    {8, u"整屏点数", u"点"},
    {9, u"长度模组", u"个"},
    {10, u"高度模组", u"个"},
    {11, u"模组数量", u"个"},
    {12, u"电源类型", u""},
    {13, u"电源数量", u"个"},
    {14, u"总功率", u"千瓦"},
    {15, u"总电流", u"安"},
    {16, u"线截面", u"平方"},
}};

// Slots fill rows 0 to 8 of column 0, then column 1. Slot 0 holds 规格 (Combo2), so Text2(i) takes
// slot i+1.
constexpr int rowsPerColumn = 9;
constexpr int firstRowTop = 360;
constexpr int rowStep = 420;

// Columns are 3120 twips apart. Within a column the label starts at 120, the field at 1140 and the
// unit at 2595.
QRect labelRect(int column, int row) {
    return {120 + column * 3120, firstRowTop + row * rowStep, 1000, 360};
}
QRect fieldRect(int column, int row) {
    return {1140 + column * 3120, firstRowTop + row * rowStep, 1395, 360};
}
QRect unitRect(int column, int row) {
    return {2595 + column * 3120, firstRowTop + row * rowStep, 600, 360};
}

// The older estimate beyond the right edge (x >= 7080 twips).
void addEstimatePart(EditorBuilder &b) {
    b.frame(QStringLiteral("Frame4"), QStringLiteral("预算数值"), {7080, 360, 3135, 1935});
    b.label(QStringLiteral("类型："), {120, 360, 720, 360});
    b.picker(QStringLiteral("Combo1"), {840, 360, 2175, 360});
    const std::array<const char16_t *, 3> sizeCaptions{u"", u"屏长：", u"屏高："};
    for (int i = 1; i <= 2; ++i) {
        const int top = 840 + (i - 1) * 480;
        b.label(QString::fromUtf16(sizeCaptions[i]), {120, top, 720, 360});
        b.field(IndexedName(QStringLiteral("Text1"), i), {840, top, 1095, 360}, NumberInput);
        b.unit(QStringLiteral("米"), {1995, top, 300, 360});
    }
    b.button(QStringLiteral("Command1"), QStringLiteral("确定"), {2355, 840, 660, 840});

    b.frame(QStringLiteral("Frame3"), QStringLiteral("屏体参数表"), {7080, 2280, 6375, 4935});
    b.label(QStringLiteral("规格："), labelRect(0, 0));
    b.picker(QStringLiteral("Combo2"), fieldRect(0, 0));
    for (const auto &result : resultFields) {
        const int slot = result.index + 1;
        // Example: Text2(7) is slot 8, column 0, row 8. Text2(8) is slot 9, column 1, row 0, at
        // top 360. Text2(16) is slot 17, column 1, row 8.
        const int column = slot / rowsPerColumn;
        const int row = slot % rowsPerColumn;
        b.label(QString::fromUtf16(result.label), labelRect(column, row));
        // The supply type is a name ("5V40A"); every other result a number.
        b.field(IndexedName(QStringLiteral("Text2"), result.index), fieldRect(column, row),
                result.index == 12 ? NoTrait : NumberInput);
        // Tests the first character, so 电源类型 (index 12), whose unit is empty, gets no unit label.
        if (*result.unit)
            b.unit(QString::fromUtf16(result.unit), unitRect(column, row));
    }
    // 360 + 9*420 + 60 = 4200: just below row 8, which spans 3720 to 4080.
    const int lastTop = firstRowTop + rowsPerColumn * rowStep + 60;
    b.option(QStringLiteral("Option1"), QStringLiteral("三项制"), {1080, lastTop, 1200, 360});
    b.option(QStringLiteral("Option2"), QStringLiteral("两项制"), {2400, lastTop, 1200, 360});
    b.button(QStringLiteral("Command3"), QStringLiteral("功率计算"),
             {4200, lastTop - 60, 1455, 495});

    // Command2 and Command4 are top-level and start hidden. They sit at x=12360, beyond the narrow
    // window width.
    b.inFrame({});
    b.button(QStringLiteral("Command2"), QStringLiteral("参数编辑"), {12360, 1440, 1335, 495},
             Hidden);
    b.button(QStringLiteral("Command4"), QStringLiteral("参数"), {12360, 1920, 1335, 495}, Hidden);
}

// The call order is the table's order; a helper that puts controls in a frame must run after that
// frame is added.
QList<ControlDescription> buildControls() {
    EditorBuilder b;
    addPictures(b);
    addUnseenFields(b);
    addParameterFrame(b);
    addButtons(b);
    addEstimatePart(b);
    return b.take();
}

} // namespace

const WindowTable &EditorWindowTable() {
    // Built on first call and shared from then on. borderTwips travels with the controls so
    // callers can turn outer window sizes into client sizes.
    static const WindowTable table{borderTwips, buildControls()};
    return table;
}
