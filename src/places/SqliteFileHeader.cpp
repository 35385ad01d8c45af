/*
 * Reads the fixed header at the start of a table file. read opens the file and takes its first
 * bytesNeeded bytes. parse checks that there are enough bytes and that they start with the SQLite
 * signature, then reads the journal mode from the two version bytes and the change counter. A file
 * that is too short or is not SQLite yields std::nullopt by either route.
 */
#include "SqliteFileHeader.h"

#include <QFile>
#include <QtEndian>

namespace {

const QByteArray signature("SQLite format 3\0", 16);
// Bytes 18 and 19 are the versions a reader and a writer need: 1 for the rollback journal,
// 2 for the write-ahead log.
constexpr qsizetype readVersionOffset = 18;
constexpr qsizetype writeVersionOffset = 19;
constexpr qsizetype changeCounterOffset = 24;

} // namespace

bool SqliteFileHeader::hasSignature(const QByteArray &firstBytes) {
    return firstBytes.startsWith(signature);
}

std::optional<SqliteFileHeader> SqliteFileHeader::parse(const QByteArray &firstBytes) {
    if (firstBytes.size() < bytesNeeded || !hasSignature(firstBytes))
        return std::nullopt;
    SqliteFileHeader header;
    // Either version byte set to 2 is enough to treat the file as using a write-ahead log.
    header.writeAheadLog =
        firstBytes[readVersionOffset] == 2 || firstBytes[writeVersionOffset] == 2;
    // The counter is the four bytes from offset 24 to 27, stored big-endian, which is why
    // bytesNeeded is 28.
    header.changeCounter = qFromBigEndian<quint32>(firstBytes.constData() + changeCounterOffset);
    return header;
}

std::optional<SqliteFileHeader> SqliteFileHeader::read(const QString &filePath, QString *error) {
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error != nullptr)
            *error = file.errorString();
        return std::nullopt;
    }
    // A file shorter than 28 bytes still opens, but its short read is refused by parse, and
    // `error` is left untouched in that case.
    return parse(file.read(bytesNeeded));
}
