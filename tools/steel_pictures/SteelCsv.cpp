/*
 * Loads a comma-separated file into a SteelCsv and looks cells up by column name. Blank lines and
 * lines that start with # are skipped; the first remaining line becomes the column names and every
 * later line a row.
 */
#include "SteelCsv.h"

#include <QFile>
#include <QTextStream>

QString SteelCsv::cell(const QStringList &row, const QString &column) const {
    const qsizetype index = columns.indexOf(column);
    // An unknown column and a row too short to reach it both give an empty string.
    return index >= 0 && index < row.size() ? row[index].trimmed() : QString();
}

bool ReadSteelCsv(const QString &path, SteelCsv *csv, QString *error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    QTextStream in(&file);
    csv->columns.clear();
    csv->rows.clear();
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // The split is at every comma, with no quoting, so a cell cannot itself hold a comma.
        const QStringList cells = line.split(QLatin1Char(','));
        if (csv->columns.isEmpty())
            csv->columns = cells;
        else
            csv->rows.append(cells);
    }
    if (csv->columns.isEmpty()) {
        *error = path + QStringLiteral(": no column line");
        return false;
    }
    return true;
}
