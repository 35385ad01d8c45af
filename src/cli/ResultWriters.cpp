/*
 * Turns a list of fields, their texts and the notices into a column-aligned text table, a JSON
 * document or CSV header and cell rows. Widths are counted in terminal columns, not in characters.
 * The cable section field adds an extra over-limit column right after itself in JSON and CSV, so
 * the header and cells stay aligned.
 */
#include "ResultWriters.h"

#include <algorithm>

// The title and text are joined with a full-width colon.
QString NoticeLine(const Notice &notice) {
    return notice.title + QStringLiteral("：") + notice.text;
}

namespace {

// Code points in these ranges take two terminal columns and all others take one.
bool isWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
           (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

} // namespace

int DisplayWidth(const QString &text) {
    int width = 0;
    // toUcs4 merges surrogate pairs, so a character outside the BMP counts once. For example,
    // "ab中" is 1 + 1 + 2 = 4 columns.
    for (const char32_t c : text.toUcs4())
        width += isWide(c) ? 2 : 1;
    return width;
}

QString PadToWidth(const QString &text, int width) {
    // Text already wider than the target is returned unchanged and is never cut.
    return text + QString(std::max(0, width - DisplayWidth(text)), QLatin1Char(' '));
}

QString TextTable(const QList<FieldInfo> &fields, const FieldTexts &texts,
                  const QList<Notice> &notices) {
    QList<QString> values;
    int labelWidth = 0;
    int valueWidth = 0;
    // The first pass measures the widest label and value. The second pass pads each to that width
    // plus 2 spaces of gap, and the control name goes last.
    for (const auto &field : fields) {
        QString value = texts.value(field.control);
        // The unit is only added to a non-empty value, so a blank field does not show a lone unit.
        if (!field.unit.isEmpty() && !value.isEmpty())
            value += QLatin1Char(' ') + field.unit;
        labelWidth = std::max(labelWidth, DisplayWidth(field.label));
        valueWidth = std::max(valueWidth, DisplayWidth(value));
        values << value;
    }
    QString table;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        table += PadToWidth(fields[i].label, labelWidth + 2);
        table += PadToWidth(values[i], valueWidth + 2);
        table += fields[i].control;
        table += QLatin1Char('\n');
    }
    // The messages block is only added when there are notices.
    if (!notices.isEmpty()) {
        table += QStringLiteral("\n消息：\n");
        for (const auto &notice : notices)
            table += QStringLiteral("  ") + NoticeLine(notice) + QLatin1Char('\n');
    }
    return table;
}

void AppendJsonString(QString &out, QStringView text) {
    out += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
}

QString JsonString(const QString &text) {
    QString quoted;
    quoted.reserve(text.size() + 2);
    AppendJsonString(quoted, text);
    return quoted;
}

// Gives a tri-state result: no value becomes an empty cell, and otherwise "true" or "false".
QString CableOverLimitCell(std::optional<bool> overLimit) {
    if (!overLimit)
        return {};
    return *overLimit ? QStringLiteral("true") : QStringLiteral("false");
}

QString JsonResult(const QList<FieldInfo> &fields, const FieldTexts &texts,
                   const QList<Notice> &notices, std::optional<bool> cableOverLimit) {
    QString json = QStringLiteral("{\n  \"fields\": [");
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const FieldInfo &field = fields[i];
        json += i == 0 ? QStringLiteral("\n    {") : QStringLiteral(",\n    {");
        json += QStringLiteral("\"name\": ") + JsonString(field.name);
        json += QStringLiteral(", \"control\": ") + JsonString(field.control);
        json += QStringLiteral(", \"label\": ") + JsonString(field.label);
        json += QStringLiteral(", \"unit\": ") + JsonString(field.unit);
        json += QStringLiteral(", \"text\": ") + JsonString(texts.value(field.control));
        if (field.name == cableSectionField) {
            const QString flag = CableOverLimitCell(cableOverLimit);
            json += QStringLiteral(", \"%1\": ").arg(cableOverLimitColumn);
            // An empty flag is written as JSON null, not as an empty string.
            json += flag.isEmpty() ? QStringLiteral("null") : flag;
        }
        json += QLatin1Char('}');
    }
    json += QStringLiteral("\n  ],\n  \"messages\": [");
    for (qsizetype i = 0; i < notices.size(); ++i) {
        json += i == 0 ? QStringLiteral("\n    {") : QStringLiteral(",\n    {");
        json += QStringLiteral("\"title\": ") + JsonString(notices[i].title);
        json += QStringLiteral(", \"text\": ") + JsonString(notices[i].text);
        json += QLatin1Char('}');
    }
    // With no notices the array closes on the same line, as "[]".
    json += notices.isEmpty() ? QStringLiteral("]\n}\n") : QStringLiteral("\n  ]\n}\n");
    return json;
}

// The columns must match CsvCells one for one, so both add the over-limit column right after the
// cable section field.
QStringList CsvHeader(const QList<FieldInfo> &fields) {
    QStringList header;
    header.reserve(fields.size() + 2);
    for (const auto &field : fields) {
        header << field.name;
        if (field.name == cableSectionField)
            header << cableOverLimitColumn.toString();
    }
    header << QStringLiteral("messages");
    return header;
}

QStringList CsvCells(const QList<FieldInfo> &fields, const FieldTexts &texts,
                     const QList<Notice> &notices, std::optional<bool> cableOverLimit) {
    QStringList cells;
    cells.reserve(fields.size() + 2);
    for (const auto &field : fields) {
        cells << texts.value(field.control);
        if (field.name == cableSectionField)
            cells << CableOverLimitCell(cableOverLimit);
    }
    cells << MessagesCell(notices);
    return cells;
}

QString MessagesCell(const QList<Notice> &notices) {
    QStringList lines;
    for (const auto &notice : notices)
        lines << NoticeLine(notice);
    // All notices are joined into one cell with " | ", so a CSV row always ends with exactly one
    // messages column.
    return lines.join(QStringLiteral(" | "));
}
