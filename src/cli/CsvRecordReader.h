#pragma once

#include "Result.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <functional>
#include <optional>

class QIODevice;
class QTextStream;

// Reads comma-separated text one record at a time, so a batch of any length is never held
// whole: from text already decoded (standard input) or from a file's UTF-8 bytes. A record whose
// quoted cell holds line breaks is read across its lines; the cells follow ParseCsv.
class CsvRecordReader {
public:
    explicit CsvRecordReader(QTextStream &text);
    CsvRecordReader(QIODevice &file, QString shownName);

    // The next record's cells, or std::nullopt after the last one. A blank line is a record of
    // one empty cell, so record numbers count every line the way a spreadsheet shows them.
    // Fails on a quote that never ends and on bytes that are no UTF-8.
    Result<std::optional<QStringList>> next();

    // A line, or a record of several lines, longer than this is refused: the input's memory
    // stays bounded whatever is fed in (/dev/zero has no line ends).
    static constexpr qsizetype longestLine = 1024 * 1024;

private:
    bool readLine(QString &line);
    Notice notUtf8() const;
    Notice tooLong(qsizetype firstLine, const QString &start) const;

    QTextStream *text_ = nullptr;
    QIODevice *file_ = nullptr;
    QString shownName_;
    QStringDecoder decoder_{QStringDecoder::Utf8};
    QByteArray bytes_;
    QString line_;
    qsizetype lineNumber_ = 0;
    bool tooLong_ = false;
};

// The rows of an import file, one at a time, each with the words that name it to the user
// ("第 3 行"): blank lines, and a first line that `isHeader` takes for the column names, are
// passed over. The first fault, of the file or of `take`, ends the reading and is returned;
// otherwise the number of rows taken.
Result<int>
ReadImportRows(CsvRecordReader &reader, const std::function<bool(const QStringList &)> &isHeader,
               const std::function<Result<void>(const QStringList &row, const QString &at)> &take);
