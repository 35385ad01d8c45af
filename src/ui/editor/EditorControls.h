#pragma once

#include "ControlTable.h"

// The controls of the parameter editor frm_Varnob as one table, parents before their children:
// the animation strip, the unseen fields behind the parameter frame, the frame "单元模组参数表"
// (from the parameter fields' own table), the browse and edit buttons, and the older estimate
// part beyond the right edge. 宋体 12 pt for boxes, labels and frame captions (captions bold),
// 10.5 pt for buttons, unit labels in dark red.
const WindowTable &EditorWindowTable();

// The outer sizes of the window, in twips: as it opens, and without and with the estimate part
// that "参数编辑" brings into view.
inline constexpr int editorWindowHeight = 7650;
inline constexpr int editorOpeningWidth = 6870;
inline constexpr int editorNarrowWidth = 6825;
inline constexpr int editorWideWidth = 13470;
