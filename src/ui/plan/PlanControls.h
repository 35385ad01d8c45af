#pragma once

#include "ControlTable.h"

// The controls of PlanWindow as a table, parents before their children.
const WindowTable &PlanWindowTable();

// The outer window size, in twips (caption bar and borders included).
inline constexpr QSize planWindowOuter(16800, 10500);
