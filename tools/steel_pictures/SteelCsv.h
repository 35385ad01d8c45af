#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The rows of one of the steel figure files: comma-separated, "#" lines are notes, the first
// other line names the columns.
struct SteelCsv {
    QStringList columns;
    QList<QStringList> rows;

    // The cell of `row` under `column`; empty when the row is short.
    QString cell(const QStringList &row, const QString &column) const;
};

// Reads the file; on failure returns false with *error set.
bool ReadSteelCsv(const QString &path, SteelCsv *csv, QString *error);
