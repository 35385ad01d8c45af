/*
 * Parses a quote's CSV into rows of cell texts, so the floor programs write the same texts the
 * quote holds. An unreadable file gives no rows and a leading byte-order mark is dropped. Rows
 * split only at CRLF, and empty lines are skipped.
 */
#pragma once

#include <QFile>
#include <QList>
#include <QStringList>

// The rows of a quote's CSV, read plainly: the floors write the same texts the quote holds.
inline QList<QStringList> ReadQuoteRows(const QString &path) {
    QFile file(path);
    QList<QStringList> rows;
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    for (const QString &line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        QStringList cells;
        QString cell;
        bool quoted = false;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line[i];
            // A doubled quote inside quotes adds one quote and skips the second; any other quote
            // toggles quoting, so commas stay in the cell. For example, a,"b,""c" gives a and
            // b,"c.
            if (quoted && c == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
                cell += c;
                ++i;
            } else if (c == u'"') {
                quoted = !quoted;
            } else if (c == u',' && !quoted) {
                cells << cell;
                cell.clear();
            } else {
                cell += c;
            }
        }
        cells << cell;
        rows << cells;
    }
    return rows;
}
