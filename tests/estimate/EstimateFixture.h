#pragma once

#include "EstimateForm.h"
#include "ModuleRecord.h"

#include <QMap>

// A module as the worked example of the estimate uses it: 320 mm x 160 mm, pitch 10 mm, a 10 mm
// border, 12 modules per 5V40A supply.
inline ModuleRecord ExampleModule() {
    ModuleRecord module;
    module.显示屏名称 = QStringLiteral("户内全彩P10");
    module.显示类型 = QStringLiteral("户内");
    module.显示颜色 = QStringLiteral("全彩");
    module.规格 = QStringLiteral("P10");
    module.点间距 = 10;
    module.宽度 = 320;
    module.高度 = 160;
    module.电源类型 = QStringLiteral("5V40A");
    module.电源带载 = 12;
    module.边框宽度 = 10;
    module.边框厚度 = 30;
    module.扫描方式 = 16;
    module.最大功率 = 800;
    module.平均功率 = 400;
    module.可视距离 = 10;
    return module;
}

// Finds `module` by its exact name, like a table holding that one row.
inline ModuleFinder FinderFor(const ModuleRecord &module) {
    return [module](const QString &name) -> std::optional<ModuleRecord> {
        if (name == module.显示屏名称)
            return module;
        return std::nullopt;
    };
}

// The estimate window right after start with `module` picked and the card panel at its
// initial choices.
inline EstimateForm FormFor(const ModuleRecord &module) {
    EstimateForm form;
    form.texts.insert(QStringLiteral("Combo1"), module.显示屏名称);
    form.texts.insert(QStringLiteral("Combo6(0)"), QStringLiteral("LXY"));
    form.texts.insert(QStringLiteral("Combo6(1)"), QStringLiteral("1"));
    form.texts.insert(QStringLiteral("Combo6(2)"), QStringLiteral("1"));
    form.texts.insert(QStringLiteral("Combo6(3)"), QStringLiteral("128"));
    form.texts.insert(QStringLiteral("Combo6(4)"), QStringLiteral("8"));
    return form;
}

using TextMap = QMap<QString, QString>;
