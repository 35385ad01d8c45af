#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where a window's frame of `frame` size goes to stand centred in a screen's `available` area
// (the screen less its panels) and wholly inside it. A frame larger than the area keeps its
// top-left corner, and so the caption bar, on the screen.
QPoint CentredFrameOnScreen(const QSize &frame, const QRect &available);

// Where a window's frame goes beside another window's frame `other`, so both stay in view:
// to its right where it fits, else to its left, else as far right as the area allows; level
// with its top, and wholly inside `available` as far as its size allows (caption bar first).
QPoint FrameBeside(const QSize &frame, const QRect &other, const QRect &available);
