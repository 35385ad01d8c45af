#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// What the first bytes of a table file say: whether it is an SQLite database at all, whether
// it keeps a write-ahead log, and its change counter. The one place that reads them, for the
// open's signature check, the fingerprints of the memos, the cursors' cheap state check and the
// copy of the shipped table.
struct SqliteFileHeader {
    // Enough bytes for every field below.
    static constexpr qsizetype bytesNeeded = 28;

    // Commits in a write-ahead log leave the file's own header alone, so neither the counter
    // nor the file's size and time say that the table changed.
    bool writeAheadLog = false;
    quint32 changeCounter = 0;

    // std::nullopt for bytes that do not start with SQLite's signature or are too few.
    static std::optional<SqliteFileHeader> parse(const QByteArray &firstBytes);
    // The same from the file at `filePath`; `error` gets the reason a file could not be read.
    static std::optional<SqliteFileHeader> read(const QString &filePath, QString *error = nullptr);
    static bool hasSignature(const QByteArray &firstBytes);
};
