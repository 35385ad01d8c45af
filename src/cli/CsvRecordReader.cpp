/*
 * Reads CSV records one at a time, either from a decoded text stream or from a device's bytes
 * decoded as UTF-8. The decoder is kept across lines. next calls readLine and hands a line without
 * quotes to plainCells. While a quoted cell stays open it joins further lines, then passes the
 * whole record to ParseCsv. ReadImportRows drives next for imports and passes over blank and
 * header records.
 */
#include "CsvRecordReader.h"

#include "CsvText.h"

#include <QIODevice>
#include <QTextStream>
#include <algorithm>

CsvRecordReader::CsvRecordReader(QTextStream &text) : text_(&text) {}

CsvRecordReader::CsvRecordReader(QIODevice &file, QString shownName)
    : file_(&file), shownName_(std::move(shownName)) {}

namespace {

// A line without quotes is its cells between the commas, as ParseCsv reads it, without the
// character-by-character walk: nearly every line of a batch is such a line.
QStringList plainCells(QStringView line) {
    // A byte order mark before the first cell is dropped so that it does not join the cell's text.
    if (line.startsWith(QChar(0xFEFF)))
        line = line.mid(1);
    QStringList cells;
    if (line.isEmpty())
        return cells;
    cells.reserve(line.count(u',') + 1);
    for (;;) {
        const qsizetype comma = line.indexOf(u',');
        const QStringView cell = comma < 0 ? line : line.first(comma);
        // For example, "a,,b" gives "a", an empty cell and "b", and a trailing comma gives a final
        // empty cell.
        cells.append(cell.isEmpty() ? QString() : cell.toString());
        if (comma < 0)
            return cells;
        line = line.sliced(comma + 1);
    }
}

} // namespace

bool CsvRecordReader::readLine(QString &line) {
    ++lineNumber_;
    if (text_ != nullptr) {
        // Asking for one character past the cap makes an over-long line show as longer than
        // longestLine.
        if (!text_->readLineInto(&line, longestLine + 1))
            return false;
        tooLong_ = line.size() > longestLine;
        return true;
    }
    if (file_->atEnd())
        return false;
    // Into the same bytes and the same text every time, so a line costs no allocation.
    qsizetype length = 0;
    for (;;) {
        // QIODevice::readLine reads at most one byte less than it is given and writes a
        // terminating zero, so fewer than two free bytes would read nothing. The buffer therefore
        // grows, starting at 256 bytes and then doubling.
        if (bytes_.size() - length < 2)
            bytes_.resize(std::max<qsizetype>(256, 2 * bytes_.size()));
        const qint64 read = file_->readLine(bytes_.data() + length, bytes_.size() - length);
        if (read <= 0)
            break;
        length += read;
        // Stops reading past the cap even where the line goes on, so memory stays bounded.
        if (bytes_[length - 1] == '\n' || file_->atEnd() || length > longestLine)
            break;
    }
    tooLong_ = length > longestLine;
    // Drops the line end, whether "\n" or "\r\n".
    while (length > 0 && (bytes_[length - 1] == '\n' || bytes_[length - 1] == '\r'))
        --length;
    const QByteArrayView bytes(bytes_.constData(), length);
    // The decoder keeps its state and its error flag across calls, which is why next asks hasError
    // rather than this function.
    line.resize(decoder_.requiredSpace(length));
    line.truncate(decoder_.appendToBuffer(line.data(), bytes) - line.constData());
    return true;
}

Result<std::optional<QStringList>> CsvRecordReader::next() {
    const qsizetype firstLine = lineNumber_ + 1;
    if (!readLine(line_))
        return std::optional<QStringList>();
    if (tooLong_)
        return tooLong(firstLine, line_);
    qsizetype quotes = line_.count(QLatin1Char('"'));
    if (quotes == 0) {
        if (decoder_.hasError())
            return notUtf8();
        return std::optional<QStringList>(line_.isEmpty() ? QStringList{QString()}
                                                          : plainCells(line_));
    }
    // For example, 'a,"b' followed by 'c",d' has one quote and then two, so the loop stops and
    // ParseCsv reads 'a,"b', a line break and 'c",d' as one record.
    QString record = line_;
    // An odd count of quotes leaves a quoted cell open; doubled quotes inside it count as two.
    while (quotes % 2 != 0) {
        if (!readLine(line_))
            return NoticeText(QStringLiteral("第 %1 行的引号没有结束").arg(firstLine));
        record += QLatin1Char('\n');
        record += line_;
        if (tooLong_ || record.size() > longestLine)
            return tooLong(firstLine, record);
        quotes += line_.count(QLatin1Char('"'));
    }
    if (decoder_.hasError())
        return notUtf8();
    const auto rows = ParseCsv(record);
    if (!rows)
        return rows.notice();
    return std::optional<QStringList>(rows->value(0));
}

Notice CsvRecordReader::tooLong(qsizetype firstLine, const QString &start) const {
    constexpr qsizetype quoted = 80;
    return NoticeText(
        QStringLiteral("第 %1 行超过 1 MB，没有读：“%2…”").arg(firstLine).arg(start.left(quoted)));
}

Notice CsvRecordReader::notUtf8() const {
    return NoticeText(QStringLiteral("“%1”这个文件不是 UTF-8 编码；请在表格程序里另存为“CSV UTF-8”")
                          .arg(shownName_));
}

Result<int>
ReadImportRows(CsvRecordReader &reader, const std::function<bool(const QStringList &)> &isHeader,
               const std::function<Result<void>(const QStringList &row, const QString &at)> &take) {
    int taken = 0;
    // r counts records read, blank ones and the header included, so the name given to take is the
    // record's position in the file. Only the very first record can be taken for a header.
    for (qsizetype r = 0;; ++r) {
        const auto record = reader.next();
        if (!record)
            return record.notice();
        if (!*record)
            return taken;
        const QStringList &row = **record;
        if (row.size() == 1 && row.first().trimmed().isEmpty())
            continue;
        if (r == 0 && isHeader(row))
            continue;
        if (const auto taking = take(row, QStringLiteral("第 %1 行").arg(r + 1)); !taking)
            return taking.notice();
        ++taken;
    }
}
