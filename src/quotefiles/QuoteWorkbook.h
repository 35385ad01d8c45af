#pragma once

#include "ProjectQuote.h"
#include "Quote.h"
#include "Result.h"

#include <QString>

// An Excel workbook of the quote: the same rows as the CSV, with live formulas for every
// amount (ROUND(发货数量*单价,2)) and the sums, each stored with its computed value so a reader
// that does not compute still shows the figures. The book recalculates when opened, so a price
// changed in the sheet carries through to the totals.
Result<void> SaveQuoteWorkbook(const Quote &quote, const QString &path);

// The project's quote: one sheet per screen ("n 名称") with its line items and 本屏小计, and a
// summary sheet "汇总" whose 小计 sums formulas that refer to those subtotals. A project of one
// screen of count 1 is the one-screen workbook.
Result<void> SaveProjectWorkbook(const ProjectQuote &quote, const QString &path);
