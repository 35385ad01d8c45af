#pragma once

#include "ControlTable.h"

// The controls of frm_modifydata as one table, parents before their children. Captions are
// named Label1(0), Label1(1), ... in table order.
const WindowTable &EstimateWindowTable();

// A field or picker with the words a reader sees around it: the caption before it (without its
// "："), its control's name and the unit after it (may be empty).
struct CaptionedField {
    QString label;
    QString name;
    QString unit;
};
// Every field and picker of the window, panel by panel, row by row, as they are read.
const QList<CaptionedField> &EstimateCaptionedFields();

// The resource of banner Image1(index). The table gives the banners no picture: they are hidden
// at start, and the window decodes them on its timer's first tick, off the way to the first paint.
QString EstimateBannerPicture(int index);

// The outer window sizes, in twips: narrow shows the left part, wide the control-card panel.
inline constexpr int narrowWindowWidth = 6825;
inline constexpr int wideWindowWidth = 13440;
// The status bar runs along the bottom, below 屏体参数表; the window is taller by it, so no
// control above it moves.
inline constexpr int statusBarTop = 7710;
inline constexpr int statusBarHeight = 300;
inline constexpr int windowHeight = 8100 + statusBarHeight;
// Where the part that only the wide window shows begins, in twips from the client area's left.
inline constexpr int widePartLeft = 6840;
