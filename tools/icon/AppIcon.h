#pragma once

#include <QImage>

// The program's icon: a small LED screen on a stand, drawn at any square size (the window's
// own icon at 48, the largest a window's icon is shown at, since decoding a 256 px picture was
// a measurable part of every start; the desktop menu's hicolor sizes from the same drawing).
QImage DrawAppIcon(int size);
