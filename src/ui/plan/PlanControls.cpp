/*
 * Describes the layout of the plan window and of the sender list window as tables of control
 * descriptions in twips. Each public accessor builds its table once, on the first call, and
 * returns that same object from then on. A child names its parent frame by object name, so a frame
 * is listed before the controls placed inside it. The plan table holds a settings frame with
 * pickers and numeric fields, a drawing frame beside a figures grid, and a row of buttons. The
 * sender table holds one grid and four buttons.
 */
#include "PlanControls.h"

namespace {

constexpr QSize borderTwips = plainWindowBorderTwips;

QList<ControlDescription> buildControls() {
    using K = ControlKind;
    QList<ControlDescription> c;
    // The crew's choices, one row.
    c << PlainControl(K::Frame, "Frame1", "", "走线与供电", QRect(120, 60, 16500, 1110));
    const struct {
        const char *label;
        const char *name;
        int left;
        int labelWidth;
        int width;
    } pickers[] = {{"走线", "Combo1", 120, 540, 1380},
                   {"起始角", "Combo2", 2100, 780, 900},
                   {"断路器", "Combo3", 3840, 780, 960},
                   {"网口规则", "Combo4", 5640, 1020, 1740},
                   {"发送器", "Combo5", 10380, 780, 3300}};
    // Each picker puts its caption label at `left` and its combo box directly to the right. For
    // example, the 起始角 label spans 2100–2880, and Combo2 starts at 2880 and is 900 wide, so it
    // ends at 3780, just before 断路器 at 3840.
    for (const auto &picker : pickers) {
        c << PlainControl(K::Label, "", "Frame1", picker.label,
                          QRect(picker.left, 330, picker.labelWidth, 345));
        c << PlainControl(K::Picker, picker.name, "Frame1", "",
                          QRect(picker.left + picker.labelWidth, 315, picker.width, 375));
    }
    // The numeric fields are named Text1(0) to Text1(3), and the plan window looks them up by
    // these exact names, so renaming one here breaks that lookup.
    c << PlainControl(K::Label, "", "Frame1", "帧率", QRect(8460, 330, 540, 345));
    c << PlainControl(K::Field, "Text1(0)", "Frame1", "", QRect(9000, 315, 600, 375), NumberInput);
    c << PlainControl(K::Label, "", "Frame1", "Hz", QRect(9630, 330, 420, 345));
    c << PlainControl(K::Label, "", "Frame1", "网口上限", QRect(5640, 720, 1020, 345));
    c << PlainControl(K::Field, "Text1(1)", "Frame1", "", QRect(6660, 705, 600, 375), NumberInput);
    c << PlainControl(K::Label, "", "Frame1", "%", QRect(7290, 720, 300, 345));
    c << PlainControl(K::Label, "", "Frame1", "钢结构", QRect(120, 720, 780, 345));
    c << PlainControl(K::Field, "Text1(2)", "Frame1", "", QRect(900, 705, 1080, 375), NumberInput);
    c << PlainControl(K::Label, "", "Frame1", "公斤", QRect(2010, 720, 600, 345));
    c << PlainControl(K::Label, "", "Frame1", "模组重量", QRect(2700, 720, 1020, 345));
    c << PlainControl(K::Field, "Text1(3)", "Frame1", "", QRect(3720, 705, 900, 375), NumberInput);
    c << PlainControl(K::Label, "", "Frame1", "公斤/块", QRect(4650, 720, 900, 345));
    // Label1 is the plan window's message line. It is built as a separate value so its text colour
    // can be set before it is added.
    ControlDescription message =
        PlainControl(K::Label, "Label1", "Frame1", "", QRect(7680, 720, 8700, 345));
    message.textColour = QColor(200, 0, 0);
    c << message;

    // The drawing, and the figures beside it.
    c << PlainControl(K::Frame, "Frame2", "", "后视图（滚轮缩放，拖动平移）",
                      QRect(120, 1230, 10980, 8220));
    ControlDescription grid =
        PlainControl(K::Grid, "Grid1", "", "项目|数值", QRect(11220, 1290, 5400, 8160));
    c << grid;

    const struct {
        const char *name;
        const char *caption;
    } buttons[] = {{"Command1", "适合窗口"}, {"Command2", "保存PNG"}, {"Command3", "保存SVG"},
                   {"Command4", "保存PDF"},  {"Command5", "复制"},    {"Command6", "发送器表…"}};
    // The buttons step 1290 twips apart, leaving a 60-twip gap after each 1230-wide button:
    // Command1 sits at 120, Command2 at 1410, and so on to Command6 at 6570.
    int left = 120;
    for (const auto &button : buttons) {
        c << PlainControl(K::Button, button.name, "", button.caption, QRect(left, 9600, 1230, 375));
        left += 1290;
    }
    // Command9 sits alone at the right. Its right edge, 15390 + 1230 = 16620, lines up with the
    // grid's and Frame1's right edges.
    c << PlainControl(K::Button, "Command9", "", "关闭", QRect(15390, 9600, 1230, 375));
    return c;
}

// The senders (发送器表): one row each; the buttons that change it show only in the editor.
QList<ControlDescription> buildSenderControls() {
    using K = ControlKind;
    QList<ControlDescription> c;
    c << PlainControl(K::Grid, "Grid1", "", "名称|网口数|带载像素上限",
                      QRect(120, 120, 6720, 3900));
    // SenderListWindow relabels Command1 and Command2 and hides Command3 and Command4 when it is
    // in view mode.
    c << PlainControl(K::Button, "Command3", "", "添加行", QRect(120, 4200, 1140, 375));
    c << PlainControl(K::Button, "Command4", "", "删除行", QRect(1380, 4200, 1140, 375));
    c << PlainControl(K::Button, "Command1", "", "保存", QRect(4440, 4200, 1140, 375));
    c << PlainControl(K::Button, "Command2", "", "取消", QRect(5700, 4200, 1140, 375));
    return c;
}

} // namespace

const WindowTable &SenderListWindowTable() {
    // This function-local static is initialised once, on the first call, and every window that
    // asks afterwards gets the same table.
    static const WindowTable table{borderTwips, buildSenderControls()};
    return table;
}

const WindowTable &PlanWindowTable() {
    static const WindowTable table{borderTwips, buildControls()};
    return table;
}
