#pragma once

#include "ControlTable.h"

// The controls of PlanWindow and of SenderListWindow as tables, parents before their children.
const WindowTable &PlanWindowTable();
const WindowTable &SenderListWindowTable();

// The outer window size, in twips (caption bar and borders included).
inline constexpr QSize planWindowOuter(16800, 10500);
inline constexpr QSize senderListWindowOuter(7050, 5130);

// The widths of the senders grid's first two columns, in twips; 带载像素上限 takes the rest.
inline constexpr int senderGridColumns[] = {3300, 1200};
