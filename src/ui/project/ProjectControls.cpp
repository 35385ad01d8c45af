/*
 * Describes the project window's controls as one table in twips: the screen grid on the left, a
 * word-wrapped notes label beneath it, and a column of buttons down the right edge. Each control
 * goes through the file-local `control` helper with an empty parent. `ProjectWindowTable` builds
 * the table once and hands out the same instance on every call.
 */
#include "ProjectControls.h"

#include <string_view>

namespace {

constexpr QSize borderTwips = plainWindowBorderTwips;

// Every control sits on the window itself.
ControlDescription control(ControlKind kind, const char *name, const char *caption, QRect rect,
                           ControlTraits traits = NoTrait) {
    return PlainControl(kind, name, "", caption, rect, traits);
}

QList<ControlDescription> buildControls() {
    using K = ControlKind;
    QList<ControlDescription> c;
    c << control(K::Grid, "Grid1", "名称|模组|尺寸（长×高 米）|数量|显示面积|总功率|小计（元）",
                 QRect(120, 120, 9150, 4500));
    // What each screen's estimate said, and what moved under the project when it opened.
    ControlDescription notes =
        control(K::Label, "Label1", "", QRect(120, 4710, 9150, 1440), WordWrap);
    notes.alignment = Qt::AlignLeft | Qt::AlignTop;
    c << notes;

    const struct {
        const char *name;
        const char *caption;
    } buttons[] = {{"Command1", "新建"},    {"Command2", "打开"},  {"Command3", "保存"},
                   {"Command4", "另存为"},  {"Command5", "最近"},  {"Command6", "添加当前屏"},
                   {"Command7", "编辑"},    {"Command8", "复制"},  {"Command9", "删除"},
                   {"Command10", "上移"},   {"Command11", "下移"}, {"Command13", "施工配置…"},
                   {"Command12", "报价单…"}};
    // Buttons start level with the grid's top, at x 9420, just right of the grid's right edge at
    // 9270.
    int top = 120;
    for (const auto &button : buttons) {
        c << control(K::Button, button.name, button.caption, QRect(9420, top, 1500, 375),
                     NotDefault);
        // Gaps between the file's buttons, the screens' buttons and the quote.
        const std::string_view name = button.name;
        // Each button is 375 tall and normally the next starts 450 lower. Command5 and Command13
        // get a 600 step instead: Command5 sits at 1920, Command6 at 2520, and Command13 at 5220.
        // Command12 therefore lands at 5820, and the last button ends at 6195.
        top += name == "Command5" || name == "Command13" ? 600 : 450;
    }
    return c;
}

} // namespace

const WindowTable &ProjectWindowTable() {
    // A function-local static, so the table is built on the first call and every later call
    // returns the same object.
    static const WindowTable table{borderTwips, buildControls()};
    return table;
}
