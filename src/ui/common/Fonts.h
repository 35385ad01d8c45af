#pragma once

#include <QFont>

// The windows ask for "宋体". Where that face is missing (any machine but a Chinese Windows),
// the installed Song face takes its place; call once at start, before the first window.
void InstallSongSubstitution();

// "宋体" at the given point size.
QFont SongFont(double pointSize, bool bold = false);

// "宋体" for texts laid out in columns with blanks. 宋体's Latin letters and digits are half
// as wide as its Chinese characters, all alike, and such texts rely on that; where 宋体 is
// missing, Noto Sans Mono CJK SC keeps the same proportions (the Song substitute's digits are
// proportional, so the columns would drift).
QFont SongColumnsFont(double pointSize);
