/*
 * Puts a folder into one of four failure states for a save test and takes it back out. For
 * FullDisk and ReadOnlyFolder, when running as root, the constructor mounts a 1 MiB tmpfs over the
 * folder inside a private mount namespace. begin() then fills that tmpfs, remounts it read-only,
 * chmods the folder, or drops the file-size soft limit to zero. end() undoes the limit and the
 * mode, and the destructor calls end() before detaching the mount.
 */
#include "DiskTrouble.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Once per process: mounts made afterwards are seen by this process alone.
bool ownMountNamespace() {
    // The chain stops at the first failure, so a non-root process never calls unshare; the
    // outcome, true or false, is kept for every later instance.
    static const bool own = ::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0 &&
                            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return own;
}

QByteArray encoded(const QString &path) {
    return QFile::encodeName(path);
}

} // namespace

DiskTrouble::DiskTrouble(Kind kind, const QString &folder) : kind_(kind), base_(folder) {
    // Nothing ever creates the child, so a base of "a" gives a target "a/missing" that stays
    // absent.
    target_ = kind == Kind::MissingFolder ? base_ + QStringLiteral("/missing") : base_;
    // The old files go in before begin(); a tmpfs must already be there to receive them.
    if ((kind == Kind::FullDisk || kind == Kind::ReadOnlyFolder) && ownMountNamespace())
        mounted_ = ::mount("tmpfs", encoded(base_).constData(), "tmpfs", 0, "size=1m") == 0;
}

DiskTrouble::~DiskTrouble() {
    end();
    if (mounted_)
        ::umount2(encoded(base_).constData(), MNT_DETACH);
}

QString DiskTrouble::begin() {
    switch (kind_) {
    case Kind::MissingFolder:
        return {};
    case Kind::ReadOnlyFolder:
        if (mounted_)
            return ::mount(nullptr, encoded(base_).constData(), nullptr, MS_REMOUNT | MS_RDONLY,
                           nullptr) == 0
                       ? QString()
                       : QStringLiteral("the tmpfs cannot be made read-only");
        // Without a mount only chmod is left, and root's writes ignore mode bits, so the case is
        // reported as one that cannot be made.
        if (::geteuid() == 0)
            return QStringLiteral("root writes into a read-only folder and cannot mount here");
        ::chmod(encoded(base_).constData(), 0555);
        return {};
    case Kind::FullDisk:
        if (mounted_) {
            const int fd = ::open(encoded(base_ + QStringLiteral("/.filler")).constData(),
                                  O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const QByteArray block(4096, 'f');
            // Whole blocks go in until a write returns zero or fails; writes then go one byte at a
            // time to use up what no whole block fits.
            while (::write(fd, block.constData(), size_t(block.size())) > 0) {
            }
            // The last partial pages too.
            while (::write(fd, block.constData(), 1) > 0) {
            }
            ::close(fd);
            return {};
        }
        return QStringLiteral("no tmpfs can be mounted here; the file-size limit stands in");
    case Kind::FileSizeLimit: {
        // SIGXFSZ is ignored so that a write past the limit fails with EFBIG instead of killing
        // the test; only the soft limit drops, so end() can raise it back to the hard limit.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        limited_ = true;
        return {};
    }
    }
    return {};
}

void DiskTrouble::end() {
    if (limited_) {
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        limited_ = false;
    }
    // Only the unmounted case changed the mode; a read-only tmpfs stays as it is until the
    // destructor detaches it.
    if (kind_ == Kind::ReadOnlyFolder && !mounted_)
        ::chmod(encoded(base_).constData(), 0755);
}
