#pragma once

#include <QImage>

// The program's icon: a small LED screen on a stand, drawn at any square size (the window's
// own icon at 256, the desktop menu's hicolor sizes from the same drawing).
QImage DrawAppIcon(int size);
