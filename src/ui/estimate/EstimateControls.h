#pragma once

#include "ControlTable.h"

// The controls of frm_modifydata as one table, parents before their children. Captions are
// named Label1(0), Label1(1), ... in table order.
const WindowTable &EstimateWindowTable();

// The resource of banner Image1(index). The table gives the banners no picture: they are hidden
// at start, and the window decodes them on its timer's first tick, off the way to the first paint.
QString EstimateBannerPicture(int index);

// The outer window sizes, in twips: narrow shows the left part, wide the control-card panel.
inline constexpr int narrowWindowWidth = 6825;
inline constexpr int wideWindowWidth = 13440;
inline constexpr int windowHeight = 8100;
