#include "CheckedFileMemo.h"

#include "OwnFiles.h"
#include "SafeSave.h"
#include "SqliteFileHeader.h"
#include "UserPlaces.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {

constexpr QChar separator = u'\t';

QStringList readLines(const QString &memoPath) {
    if (!IsPrivateFolder(QFileInfo(memoPath).absolutePath()))
        return {};
    // A memo is a few hundred bytes a table; anything much larger is not ours.
    const auto content = ReadOwnFile(memoPath, 64 * 1024);
    if (!content)
        return {};
    return QString::fromUtf8(*content).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

std::optional<FileFingerprint> FileFingerprint::of(const QString &filePath) {
    const QFileInfo info(filePath);
    // A log beside the file may hold commits that the file itself does not show yet.
    if (!info.isFile() || QFileInfo::exists(filePath + QStringLiteral("-wal")))
        return std::nullopt;
    const auto header = SqliteFileHeader::read(filePath);
    if (!header || header->writeAheadLog)
        return std::nullopt;
    FileFingerprint fingerprint;
    fingerprint.absolutePath = info.absoluteFilePath();
    fingerprint.sizeBytes = info.size();
    fingerprint.modifiedMs = info.lastModified().toMSecsSinceEpoch();
    fingerprint.changeCounter = header->changeCounter;
    return fingerprint;
}

QString FileFingerprint::toLine() const {
    return QStringList{QString::number(sizeBytes), QString::number(modifiedMs),
                       QString::number(changeCounter), absolutePath}
        .join(separator);
}

std::optional<FileFingerprint> FileFingerprint::fromLine(const QString &line) {
    // The path comes last, so a tab inside it cannot shift the numbers.
    const QStringList parts = line.split(separator);
    if (parts.size() < 4)
        return std::nullopt;
    bool sizeOk = false, modifiedOk = false, counterOk = false;
    FileFingerprint fingerprint;
    fingerprint.sizeBytes = parts[0].toLongLong(&sizeOk);
    fingerprint.modifiedMs = parts[1].toLongLong(&modifiedOk);
    fingerprint.changeCounter = parts[2].toUInt(&counterOk);
    fingerprint.absolutePath = parts.mid(3).join(separator);
    if (!sizeOk || !modifiedOk || !counterOk || fingerprint.absolutePath.isEmpty())
        return std::nullopt;
    return fingerprint;
}

bool CheckedFileMemo::remembers(const FileFingerprint &fingerprint) const {
    for (const QString &line : readLines(memoPath_))
        if (FileFingerprint::fromLine(line) == fingerprint)
            return true;
    return false;
}

void CheckedFileMemo::remember(const FileFingerprint &fingerprint) const {
    // A file written in the last moments may be written again within the same timestamp, size
    // and (between two commits) change counter; such a state is not worth remembering.
    if (QDateTime::currentMSecsSinceEpoch() - fingerprint.modifiedMs < settleMs)
        return;
    QStringList lines{fingerprint.toLine()};
    for (const QString &line : readLines(memoPath_)) {
        const auto known = FileFingerprint::fromLine(line);
        // One line a file: its older states can never match again.
        if (known && known->absolutePath != fingerprint.absolutePath &&
            lines.size() < rememberedFiles)
            lines << line;
    }
    // A memo that cannot be written is only a slower next open.
    if (UsePrivateFolder(QFileInfo(memoPath_).absolutePath()))
        (void)SaveBytes(memoPath_, lines.join(u'\n').toUtf8() + '\n');
}

void CheckedFileMemo::forget(const QString &absolutePath) const {
    QStringList lines;
    bool found = false;
    for (const QString &line : readLines(memoPath_)) {
        const auto known = FileFingerprint::fromLine(line);
        if (known && known->absolutePath == absolutePath)
            found = true;
        else
            lines << line;
    }
    if (!found)
        return;
    // A memo that cannot be rewritten must not go on vouching for the file.
    if (!UsePrivateFolder(QFileInfo(memoPath_).absolutePath()) ||
        !SaveBytes(memoPath_, lines.isEmpty() ? QByteArray() : lines.join(u'\n').toUtf8() + '\n'))
        QFile::remove(memoPath_);
}
