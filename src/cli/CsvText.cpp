#include "CsvText.h"

#include <algorithm>

namespace {

// The characters with a meaning of their own in CSV: they end a run of an unquoted cell's
// characters when read, and a cell that holds one is written in quotes.
bool isCsvSpecial(QChar c) {
    return c == u'"' || c == u',' || c == u'\r' || c == u'\n';
}

} // namespace

Result<QList<QStringList>> ParseCsv(const QString &text) {
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    bool rowHasContent = false;
    int line = 1;
    int quoteStartLine = 0;

    qsizetype i = text.startsWith(QChar(0xFEFF)) ? 1 : 0;
    const qsizetype size = text.size();
    auto endRow = [&] {
        row << cell;
        cell.clear();
        rows << row;
        row.clear();
        rowHasContent = false;
    };
    for (; i < size; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < size && text[i + 1] == QLatin1Char('"')) {
                    cell += QLatin1Char('"');
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == QLatin1Char('\n'))
                    ++line;
                cell += c;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
            quoteStartLine = line;
            rowHasContent = true;
        } else if (c == QLatin1Char(',')) {
            row << cell;
            cell.clear();
            rowHasContent = true;
        } else if (c == QLatin1Char('\r') && i + 1 < size && text[i + 1] == QLatin1Char('\n')) {
            // CR LF ends the row at the LF.
        } else if (c == QLatin1Char('\n')) {
            endRow();
            ++line;
        } else {
            // A run of ordinary characters is taken at once rather than character by character:
            // a batch reads every cell of every row here.
            qsizetype runEnd = i + 1;
            while (runEnd < size && !isCsvSpecial(text[runEnd]))
                ++runEnd;
            cell.append(text.constData() + i, runEnd - i);
            i = runEnd - 1;
            rowHasContent = true;
        }
    }
    if (quoted)
        return NoticeText(QStringLiteral("第 %1 行的引号没有结束").arg(quoteStartLine));
    if (rowHasContent || !cell.isEmpty())
        endRow();
    return rows;
}

QChar *PutCsvCell(QChar *out, QStringView cell) {
    // Copied as it stands while no character needs quotes, so a plain cell is read only once;
    // the rare cell that needs them is written again from the start.
    QChar *end = out;
    for (const QChar c : cell) {
        if (isCsvSpecial(c)) {
            end = out;
            *end++ = u'"';
            for (const QChar q : cell) {
                if (q == u'"')
                    *end++ = u'"';
                *end++ = q;
            }
            *end++ = u'"';
            return end;
        }
        *end++ = c;
    }
    return end;
}

void AppendCsvCell(QString &line, const QString &cell) {
    const qsizetype start = line.size();
    line.resize(start + CsvCellRoom(cell));
    QChar *const end = PutCsvCell(line.data() + start, cell);
    line.resize(end - line.constData());
}

QString CsvRow(const QStringList &cells) {
    qsizetype length = cells.size() + 1;
    for (const QString &cell : cells)
        length += cell.size() + 2;
    QString line;
    line.reserve(length);
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            line += QLatin1Char(',');
        AppendCsvCell(line, cells[i]);
    }
    line += QLatin1Char('\n');
    return line;
}
