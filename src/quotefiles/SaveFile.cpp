/*
 * Writes quote files so that a failed save leaves any earlier file untouched. SaveBytes gives the
 * whole byte array to QSaveFile, which replaces the target only on commit. SaveThrough makes a
 * hidden temporary beside the target, lets a writer fill it by name, then renames it over the
 * target. Each failure becomes a notice naming the folder or the file.
 */
#include "SaveFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

QString shown(const QString &path) {
    return QDir::toNativeSeparators(path);
}

// Used when no file could be created; a missing folder gets its own message, and any other cause
// is passed on in Qt's words.
Notice folderNotice(const QString &path, const QString &reason) {
    const QString folder = shown(QFileInfo(path).absolutePath());
    if (!QFileInfo(folder).isDir())
        return NoticeText(QStringLiteral("文件夹「%1」不存在，「%2」没有保存。")
                              .arg(folder, QFileInfo(path).fileName()));
    return NoticeText(QStringLiteral("无法在文件夹「%1」中写文件：%2").arg(folder, reason));
}

Notice writeNotice(const QString &path, QFileDevice::FileError error, const QString &reason) {
    if (error == QFileDevice::ResourceError)
        return NoticeText(
            QStringLiteral("磁盘空间不足，「%1」没有保存；原有的文件未改动。").arg(shown(path)));
    return NoticeText(
        QStringLiteral("「%1」没有保存：%2；原有的文件未改动。").arg(shown(path), reason));
}

} // namespace

Result<void> SaveBytes(const QString &path, const QByteArray &bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return folderNotice(path, file.errorString());
    if (file.write(bytes) != bytes.size()) {
        // Read before cancelWriting, so the notice reports the failed write itself.
        const auto error = file.error();
        const QString reason = file.errorString();
        file.cancelWriting();
        return writeNotice(path, error, reason);
    }
    if (!file.commit())
        return writeNotice(path, file.error(), file.errorString());
    return {};
}

Result<void> SaveThrough(const QString &path,
                         const std::function<Result<void>(const QString &temporaryPath)> &write) {
    const QFileInfo target(path);
    // In the target's own folder, so the final rename stays on one file system.
    QTemporaryFile temporary(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                             QStringLiteral(".XXXXXX"));
    if (!temporary.open())
        return folderNotice(path, temporary.errorString());
    // Opening creates the file and reserves the name; closing it lets the writer open it by that
    // name. On any failure below, the temporary is removed when it goes out of scope.
    temporary.close();
    if (auto written = write(temporary.fileName()); !written)
        return written;
    // rename() replaces the target in one step on the same file system.
    if (std::rename(QFile::encodeName(temporary.fileName()).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        return writeNotice(path, QFileDevice::RenameError,
                           QString::fromLocal8Bit(std::strerror(errno)));
    // After the rename the file belongs to the target's name, so the temporary must not remove it.
    temporary.setAutoRemove(false);
    return {};
}
