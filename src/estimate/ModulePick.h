#pragma once

#include "ModuleRecord.h"

#include <QString>

// What a pick in the module picker shows of the picked module at once, before any estimate.
struct ModulePick {
    QString moduleWidth;  // Text5(0), 宽度
    QString moduleHeight; // Text5(1), 高度
    QString scanMode;     // Text5(2), 扫描方式
    QString supplyLoad;   // Text2(17), 电源带载
    QString supplyType;   // Text2(12), 电源类型
    // Text3: the supply wattage's two factors multiplied but not yet rounded to whole watts;
    // the next estimate replaces it with the rounded wattage.
    QString supplyWattage;
};

// Column values as the window shows them; a number column without a value shows empty text.
// Nothing here divides, so no module row is refused.
ModulePick PickedModuleTexts(const ModuleRecord &module);
