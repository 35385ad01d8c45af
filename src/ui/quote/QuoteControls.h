#pragma once

#include "ControlTable.h"

// The controls of QuoteWindow and of PriceListWindow as tables, parents before their children.

const WindowTable &QuoteWindowTable();
const WindowTable &PriceListWindowTable();
const WindowTable &QuoteProfileDialogTable();

// The outer window sizes, in twips (caption bar and borders included).
inline constexpr QSize quoteWindowOuter(11130, 10860);
inline constexpr QSize priceListWindowOuter(9090, 8790);
inline constexpr QSize quoteProfileDialogOuter(8250, 6600);

// The widths of the line-item grid's columns, in twips, in the order of DocumentColumnTitles();
// 备注 takes the rest.
inline constexpr int quoteGridColumns[] = {480, 1140, 1560, 1050, 600, 1050, 540, 1080, 1320};
