#include "OwnFiles.h"

#include "UserPlaces.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens nothing through a symbolic link at its last step; a link higher up is the user's own
// choice of where the cache lives.
bool privateFolder(const QString &folder, bool closeToOthers) {
    const QByteArray path = QFile::encodeName(QDir::cleanPath(QDir(folder).absolutePath()));
    int fd = -1;
    do
        fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    struct stat status {};
    bool fit = ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid();
    if (fit && (status.st_mode & 077) != 0)
        fit = closeToOthers && ::fchmod(fd, status.st_mode & 0700) == 0;
    ::close(fd);
    return fit;
}

} // namespace

bool UsePrivateFolder(const QString &folder) {
    return !folder.isEmpty() && MakePrivateFolder(folder) && privateFolder(folder, true);
}

bool IsPrivateFolder(const QString &folder) {
    return !folder.isEmpty() && privateFolder(folder, false);
}

std::optional<QByteArray> ReadOwnFile(const QString &path, qint64 maxBytes) {
    int fd = -1;
    do
        fd = ::open(QFile::encodeName(path).constData(),
                    O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return std::nullopt;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > maxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    // Read up to one byte past the size found, so a file that grew meanwhile is refused too.
    QByteArray content(qsizetype(status.st_size) + 1, Qt::Uninitialized);
    qsizetype read = 0;
    while (read < content.size()) {
        const ssize_t got = ::read(fd, content.data() + read, size_t(content.size() - read));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            if (got < 0)
                read = -1;
            break;
        }
        read += got;
    }
    ::close(fd);
    if (read < 0 || read > status.st_size)
        return std::nullopt;
    content.truncate(read);
    return content;
}
