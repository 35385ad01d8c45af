#pragma once

#include "Quote.h"

#include <QString>

// The quote as text: one table of rows (header, screen summary, line items, totals, notes)
// that the CSV, the clipboard and the command line's table all write, so they hold the same
// figures in the same order.

// Rows of cells; amounts without thousands separators when `separators` is false.
QList<QStringList> QuoteRows(const Quote &quote, bool separators);

// UTF-8 with a byte-order mark, so spreadsheet programs open it in Chinese; amounts without
// separators so they read as numbers.
QByteArray QuoteCsv(const Quote &quote);
// The same CSV of any rows of a quote (a project's too): texts a spreadsheet would run as
// formulas are kept inert.
QByteArray CsvOfQuoteRows(const QList<QStringList> &rows);

// Tab-separated lines for pasting into a spreadsheet.
QString QuoteTabText(const Quote &quote);

// A table for people, columns aligned for a terminal.
QString QuotePlainText(const Quote &quote);

// The quote for programs: header, summary, lines with numbers as JSON numbers (amounts in
// yuan with two decimals), totals, warnings.
QByteArray QuoteJson(const Quote &quote);
