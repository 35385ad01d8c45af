#pragma once

#include "Result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// Comma-separated text as spreadsheets write it: cells in double quotes may hold commas, quotes
// (doubled) and line breaks; lines end in LF or CR LF; a leading byte-order mark is dropped.
// Returns the rows, or the reason when a quoted cell never ends.
Result<QList<QStringList>> ParseCsv(const QString &text);

// One row, quoting only the cells that need it, ended by a line feed.
QString CsvRow(const QStringList &cells);

// Appends one cell, quoted only when it needs it, without a separator.
void AppendCsvCell(QString &line, const QString &cell);

// The most characters a cell can take in a line: every character a doubled quote, and the
// quotes around it.
inline qsizetype CsvCellRoom(QStringView cell) {
    return 2 * cell.size() + 2;
}
// Writes the cell as AppendCsvCell does into `out`, which has CsvCellRoom(cell) characters of
// room, and returns the end of what it wrote. For writers that fill a line in place.
QChar *PutCsvCell(QChar *out, QStringView cell);
