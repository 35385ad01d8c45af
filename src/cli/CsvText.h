#pragma once

#include "Result.h"

#include <QList>
#include <QString>
#include <QStringList>

// Comma-separated text as spreadsheets write it: cells in double quotes may hold commas, quotes
// (doubled) and line breaks; lines end in LF or CR LF; a leading byte-order mark is dropped.
// Returns the rows, or the reason when a quoted cell never ends.
Result<QList<QStringList>> ParseCsv(const QString &text);

// One row, quoting only the cells that need it, ended by a line feed.
QString CsvRow(const QStringList &cells);

// Appends one cell, quoted only when it needs it, without a separator.
void AppendCsvCell(QString &line, const QString &cell);
