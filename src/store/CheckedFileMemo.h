#pragma once

#include <QString>
#include <optional>

// What identifies one state of a table file without reading it: where it is, its size, when it
// was last written, and SQLite's own change counter from the file header, which every committed
// write moves on. Two equal fingerprints mean the file holds what it held when the first was
// taken, as far as the file system and SQLite can tell.
struct FileFingerprint {
    QString absolutePath;
    qint64 sizeBytes = 0;
    qint64 modifiedMs = 0;
    quint32 changeCounter = 0;

    bool operator==(const FileFingerprint &other) const = default;

    // No fingerprint for a file that cannot be read, is no SQLite file, or has a write-ahead
    // log beside it: committed writes can sit in the log without touching the file itself.
    static std::optional<FileFingerprint> of(const QString &filePath);

    QString toLine() const;
    static std::optional<FileFingerprint> fromLine(const QString &line);
};

// The table files whose whole-file check passed, kept in a small file of one fingerprint a
// line, newest first. Remembering is best effort: a memo that cannot be read or written only
// means the check runs again.
class CheckedFileMemo {
public:
    explicit CheckedFileMemo(QString memoPath) : memoPath_(std::move(memoPath)) {}

    bool remembers(const FileFingerprint &fingerprint) const;
    void remember(const FileFingerprint &fingerprint) const;
    // The file at `absolutePath` is checked again at its next open, whatever state it is in.
    void forget(const QString &absolutePath) const;

    // Enough for every table one desk switches between; the oldest fall out.
    static constexpr int rememberedFiles = 16;
    // How long a file must have stood unchanged before its state is remembered.
    static constexpr qint64 settleMs = 2000;

private:
    QString memoPath_;
};
