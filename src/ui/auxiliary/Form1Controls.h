#pragma once

#include "ControlTable.h"

// The controls of the auxiliary calculator window Form1 as one table, parents before their
// children: six steel and ratio panels and the cable panel, each a column of labelled fields
// with its options and "计算", then the viewer buttons, the banner and the cable reference.
const WindowTable &Form1Table();

// The outer size of the window, in twips.
inline constexpr QSize form1OuterTwips(12555, 7185);
