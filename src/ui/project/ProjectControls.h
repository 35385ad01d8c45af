#pragma once

#include "ControlTable.h"

// The controls of ProjectWindow as a table, parents before their children.
const WindowTable &ProjectWindowTable();

// The outer window size, in twips (caption bar and borders included).
inline constexpr QSize projectWindowOuter(11130, 6705);

// The columns of the screen list, in twips: 名称, 模组, 尺寸, 数量, 显示面积, 总功率, 小计.
inline constexpr int projectGridColumns[] = {1200, 2250, 1650, 600, 1000, 900, 1200};
