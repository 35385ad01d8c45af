#pragma once

#include "EstimateForm.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// How results are printed: a table for people, JSON for programs, CSV for spreadsheets.
enum class OutputFormat { Text, Json, Csv };

// A message box as one line: "title：text".
QString NoticeLine(const Notice &notice);

// A table of label, text with its unit, and control, one field a line, then the messages.
QString TextTable(const QList<FieldInfo> &fields, const FieldTexts &texts,
                  const QList<Notice> &notices);

// Above 600 A the window keeps the old 线截面 text; printed results carry a flag beside it,
// so nobody takes that text for the cable of the current shown. The flag's column and member
// follow the field named this.
inline constexpr QStringView cableSectionField = u"cableSection";
inline constexpr QStringView cableOverLimitColumn = u"cableOverLimit";
// The flag as a CSV cell or JSON value: true, false, or nothing when no current was worked out.
QString CableOverLimitCell(std::optional<bool> overLimit);

// {"fields": [{"name", "control", "label", "unit", "text"}, ...], "messages": [{"title",
// "text"}, ...]}, fields in the window's order; the cableSection entry also has
// "cableOverLimit" (true, false or null).
QString JsonResult(const QList<FieldInfo> &fields, const FieldTexts &texts,
                   const QList<Notice> &notices, std::optional<bool> cableOverLimit);

// A JSON string literal, quotes included.
QString JsonString(const QString &text);
// The same literal appended to `out`.
void AppendJsonString(QString &out, QStringView text);

// The columns of a CSV result: one per field (named like the field), "cableOverLimit" right
// after "cableSection", then "messages".
QStringList CsvHeader(const QList<FieldInfo> &fields);
QStringList CsvCells(const QList<FieldInfo> &fields, const FieldTexts &texts,
                     const QList<Notice> &notices, std::optional<bool> cableOverLimit);
// The "messages" cell: every message as NoticeLine, joined by " | ".
QString MessagesCell(const QList<Notice> &notices);

// Columns as wide as a terminal shows them: CJK characters take two cells.
int DisplayWidth(const QString &text);
QString PadToWidth(const QString &text, int width);
