#pragma once

#include "Quote.h"
#include "Result.h"

#include <QString>

// An Excel workbook of the quote: the same rows as the CSV, with live formulas for every
// amount (ROUND(发货数量*单价,2)) and the sums, each stored with its computed value so a reader
// that does not compute still shows the figures. The book recalculates when opened, so a price
// changed in the sheet carries through to the totals.
Result<void> SaveQuoteWorkbook(const Quote &quote, const QString &path);
