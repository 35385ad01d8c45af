#include "CsvRecordReader.h"

#include "CsvText.h"

#include <QIODevice>
#include <QTextStream>

CsvRecordReader::CsvRecordReader(QTextStream &text) : text_(&text) {}

CsvRecordReader::CsvRecordReader(QIODevice &file, QString shownName)
    : file_(&file), shownName_(std::move(shownName)) {}

bool CsvRecordReader::readLine(QString &line) {
    ++lineNumber_;
    if (text_ != nullptr)
        return text_->readLineInto(&line);
    if (file_->atEnd())
        return false;
    QByteArray bytes = file_->readLine();
    while (bytes.endsWith('\n') || bytes.endsWith('\r'))
        bytes.chop(1);
    line = decoder_.decode(bytes);
    return true;
}

Result<std::optional<QStringList>> CsvRecordReader::next() {
    const qsizetype firstLine = lineNumber_ + 1;
    if (!readLine(line_))
        return std::optional<QStringList>();
    QString record = line_;
    // An odd count of quotes leaves a quoted cell open; doubled quotes inside it count as two.
    while (record.count(QLatin1Char('"')) % 2 != 0) {
        if (!readLine(line_))
            return NoticeText(QStringLiteral("第 %1 行的引号没有结束").arg(firstLine));
        record += QLatin1Char('\n');
        record += line_;
    }
    if (decoder_.hasError())
        return NoticeText(
            QStringLiteral("“%1”不是 UTF-8 文本；请在表格软件里另存为“CSV UTF-8”").arg(shownName_));
    if (record.isEmpty())
        return std::optional<QStringList>(QStringList{QString()});
    const auto rows = ParseCsv(record);
    if (!rows)
        return rows.notice();
    return std::optional<QStringList>(rows->value(0));
}
