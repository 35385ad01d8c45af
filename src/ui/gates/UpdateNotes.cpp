/*
 * Supplies the text of the update-notes window: a version heading line and the fixed list of
 * change notes. Both are built fresh on each call, with no shared state.
 */
#include "UpdateNotes.h"

QString VersionLine(const QString &version) {
    return QStringLiteral("版本：") + version + QLatin1Char('\n');
}

// Each dated note is a plain concatenation, so its date follows the text with no space or
// separator.
QStringList UpdateNotes() {
    return {
        QStringLiteral("1、包边计算方法；"),
        QStringLiteral("2、更改功率计算方式；"),
        QStringLiteral("3、修改Bug；"),
        QStringLiteral("4、更改窗口布局，添加更新内容说明；"),
        QStringLiteral("5、添加电源功率的计算；"),
        QStringLiteral("6、修改Bug；") + QStringLiteral("2014.9.24"),
        QStringLiteral("7、添加按单元板数量计算方法；") + QStringLiteral("2014.10.30"),
        QStringLiteral("8、添加电源带载显示；") + QStringLiteral("2015.1.9"),
        QStringLiteral("9、控制卡默认宽度带点128；") + QStringLiteral("2015.1.10"),
        QStringLiteral("10、控制卡高度模组带载可以选16口了；") + QStringLiteral("2015.4.3"),
    };
}
