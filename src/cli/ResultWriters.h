#pragma once

#include "EstimateForm.h"

#include <QList>
#include <QString>
#include <QStringList>

// How results are printed: a table for people, JSON for programs, CSV for spreadsheets.
enum class OutputFormat { Text, Json, Csv };

// A message box as one line: "title：text".
QString NoticeLine(const Notice &notice);

// A table of label, text with its unit, and control, one field a line, then the messages.
QString TextTable(const QList<FieldInfo> &fields, const FieldTexts &texts,
                  const QList<Notice> &notices);

// {"fields": [{"name", "control", "label", "unit", "text"}, ...], "messages": [{"title",
// "text"}, ...]}, fields in the window's order.
QString JsonResult(const QList<FieldInfo> &fields, const FieldTexts &texts,
                   const QList<Notice> &notices);

// A JSON string literal, quotes included.
QString JsonString(const QString &text);

// The columns of a CSV result: one per field (named like the field), then "messages".
QStringList CsvHeader(const QList<FieldInfo> &fields);
QStringList CsvCells(const QList<FieldInfo> &fields, const FieldTexts &texts,
                     const QList<Notice> &notices);
// The "messages" cell: every message as NoticeLine, joined by " | ".
QString MessagesCell(const QList<Notice> &notices);

// Columns as wide as a terminal shows them: CJK characters take two cells.
int DisplayWidth(const QString &text);
QString PadToWidth(const QString &text, int width);
