#pragma once

#include <QtGlobal>

class QWidget;

// The opacity byte (0 invisible .. 255 opaque) for a transparency percent: floor((100 - percent)
// * 2.55) in double precision. 2.55 is not exact in binary, so the products fall just below the
// decimal values and the floor loses one unit: 0 % gives 254, 10 % 229, 15 % 216, 100 % 0.
// A percent outside 0..100 is clamped, so the byte always stays within 0..255.
int OpacityByte(qint16 percent);

// Makes a top-level window partly transparent with a constant opacity of OpacityByte / 255.
void FadeWindow(QWidget *window, qint16 percent);
