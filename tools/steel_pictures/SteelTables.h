#pragma once

#include "SteelCsv.h"

#include <QImage>

// The reference tables of the steel viewers, each at the pixel size its viewer shows it.
QImage DrawChannelTable(const SteelCsv &channels); // 658 x 611
QImage DrawAngleTable(const SteelCsv &angles);     // 372 x 1040
QImage DrawPipeList(const SteelCsv &pipes);        // 684 x 1096
QImage DrawPipeTable(const SteelCsv &pipes);       // 685 x 723
