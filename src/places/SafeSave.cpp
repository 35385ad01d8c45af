#include "SafeSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString shown(const QString &path) {
    return QDir::toNativeSeparators(path);
}

QString errorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray encoded(const QString &path) {
    return QFile::encodeName(path);
}

Notice folderNotice(const QString &path, int error) {
    const QFileInfo target(path);
    const QString folder = shown(target.absolutePath());
    if (error == ENOENT || error == ENOTDIR)
        return NoticeText(
            QStringLiteral("文件夹「%1」不存在，「%2」没有保存。").arg(folder, target.fileName()));
    if (IsOutOfSpace(error))
        return SaveFailure(path, error);
    return NoticeText(
        QStringLiteral("无法在文件夹「%1」中写文件：%2").arg(folder, errorText(error)));
}

int retried(const std::function<int()> &call) {
    int result;
    do
        result = call();
    while (result < 0 && errno == EINTR);
    return result;
}

// A file of our own under a name nobody else uses, beside the target so the rename stays on one
// file system.
struct Temporary {
    QString path;
    int fd = -1;
};

// Removes a temporary file and what its writer kept beside it under its name ("…-journal").
void removeWithCompanions(const QString &path) {
    const QFileInfo file(path);
    ::unlink(encoded(path).constData());
    const QStringList companions = file.absoluteDir().entryList(
        {file.fileName() + QStringLiteral("-*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : companions)
        ::unlink(encoded(file.absoluteDir().filePath(name)).constData());
}

QString partPrefix(const QFileInfo &target) {
    return target.fileName() + QStringLiteral(".part-");
}

// The temporary files of saves killed before they could remove them: named after a process that
// no longer runs.
void removeStaleParts(const QFileInfo &target) {
    const QString prefix = partPrefix(target);
    const QDir folder = target.absoluteDir();
    const QStringList found =
        folder.entryList({prefix + u'*'}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : found) {
        bool isNumber = false;
        const qint64 pid = name.mid(prefix.size()).toLongLong(&isNumber);
        if (!isNumber || pid <= 0 || pid == ::getpid())
            continue; // a companion (…-journal) goes with its own file
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;
        removeWithCompanions(folder.filePath(name));
    }
}

Result<Temporary> createTemporary(const QString &target, TemporaryName naming) {
    const QFileInfo info(target);
    // A file being replaced keeps who may read it; a new one gets the umask.
    struct stat existing {};
    const bool replaces =
        ::stat(encoded(target).constData(), &existing) == 0 && S_ISREG(existing.st_mode);
    const bool ofThisProcess = naming == TemporaryName::OfThisProcess;
    if (ofThisProcess && info.absoluteDir().exists()) {
        removeStaleParts(info);
        removeWithCompanions(info.absolutePath() + u'/' + partPrefix(info) +
                             QString::number(::getpid()));
    }
    for (int attempt = 0; attempt < (ofThisProcess ? 1 : 100); ++attempt) {
        const QString path =
            ofThisProcess
                ? info.absolutePath() + u'/' + partPrefix(info) + QString::number(::getpid())
                : info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                      QStringLiteral(".%1").arg(QRandomGenerator::global()->generate() & 0xffffff,
                                                6, 16, QChar(u'0'));
        const int fd = retried([&] {
            return ::open(encoded(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        });
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return folderNotice(target, errno);
        if (replaces && ::fchmod(fd, existing.st_mode & 07777) != 0) {
            const int error = errno;
            ::close(fd);
            ::unlink(encoded(path).constData());
            return SaveFailure(target, error);
        }
        return Temporary{path, fd};
    }
    return folderNotice(target, EEXIST);
}

Result<void> writeAll(int fd, const QByteArray &bytes, const QString &target) {
    const char *next = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return SaveFailure(target, errno);
        if (written == 0)
            return SaveFailure(target, ENOSPC);
        next += written;
        left -= written;
    }
    return {};
}

// Syncs and closes the temporary file, renames it over the target and syncs the folder so the
// new name itself is on the disk. The temporary file is gone afterwards whatever happened.
Result<void> finish(Temporary &temporary, const QString &target, const QString &path) {
    const auto failed = [&](int error) {
        if (temporary.fd >= 0)
            ::close(temporary.fd);
        ::unlink(encoded(temporary.path).constData());
        return Result<void>(SaveFailure(path, error));
    };
    if (::fsync(temporary.fd) != 0)
        return failed(errno);
    const int fd = temporary.fd;
    temporary.fd = -1;
    // A close can report a write the file system delayed (NFS); the file must not be used then.
    if (::close(fd) != 0 && errno != EINTR)
        return failed(errno);
    if (::rename(encoded(temporary.path).constData(), encoded(target).constData()) != 0)
        return failed(errno);
    const int folder = retried([&] {
        return ::open(encoded(QFileInfo(target).absolutePath()).constData(),
                      O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    });
    if (folder < 0)
        return NoticeText(QStringLiteral("「%1」已写入，但无法确认已存到磁盘：%2")
                              .arg(shown(path), errorText(errno)));
    // Some file systems cannot sync a folder (EINVAL); they order the rename themselves.
    const bool synced = ::fsync(folder) == 0 || errno == EINVAL;
    const int syncError = errno;
    ::close(folder);
    if (!synced)
        return NoticeText(QStringLiteral("「%1」已写入，但无法确认已存到磁盘：%2")
                              .arg(shown(path), errorText(syncError)));
    return {};
}

} // namespace

bool IsOutOfSpace(int error) {
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

Notice SaveFailure(const QString &path, int error) {
    if (IsOutOfSpace(error))
        return NoticeText(
            QStringLiteral("磁盘空间不足，「%1」没有保存；原有的文件未改动。").arg(shown(path)));
    return NoticeText(QStringLiteral("「%1」没有保存：%2；原有的文件未改动。")
                          .arg(shown(path), errorText(error)));
}

Result<void> SaveBytes(const QString &path, const QByteArray &bytes) {
    const QString target = QFileInfo(path).absoluteFilePath();
    auto temporary = createTemporary(target, TemporaryName::Hidden);
    if (!temporary)
        return temporary.notice();
    if (auto written = writeAll(temporary->fd, bytes, path); !written) {
        ::close(temporary->fd);
        ::unlink(encoded(temporary->path).constData());
        return written;
    }
    return finish(*temporary, target, path);
}

Result<void> SaveThrough(const QString &path,
                         const std::function<Result<void>(const QString &temporaryPath)> &write,
                         TemporaryName naming) {
    const QString target = QFileInfo(path).absoluteFilePath();
    auto temporary = createTemporary(target, naming);
    if (!temporary)
        return temporary.notice();
    ::close(temporary->fd);
    temporary->fd = -1;
    const auto discard = [&] { removeWithCompanions(temporary->path); };
    if (auto written = write(temporary->path); !written) {
        discard();
        return written;
    }
    // The writer closed its own handle; the sync needs one of ours on the same file.
    temporary->fd = retried([&] {
        return ::open(encoded(temporary->path).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    });
    if (temporary->fd < 0) {
        const int error = errno;
        discard();
        return SaveFailure(path, error);
    }
    return finish(*temporary, target, path);
}
