#pragma once

#include <QFont>

// The windows ask for "宋体". Where that face is missing (any machine but a Chinese Windows),
// the installed Song face takes its place; call once at start, before the first window.
void InstallSongSubstitution();

// "宋体" at the given point size.
QFont SongFont(double pointSize, bool bold = false);
