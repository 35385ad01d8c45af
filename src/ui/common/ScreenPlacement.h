#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where a window's frame of `frame` size goes to stand centred in a screen's `available` area
// (the screen less its panels) and wholly inside it. A frame larger than the area keeps its
// top-left corner, and so the caption bar, on the screen.
QPoint CentredFrameOnScreen(const QSize &frame, const QRect &available);
