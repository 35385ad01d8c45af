/* Loaded with LD_PRELOAD into a program that writes a table file: logs every write, truncate,
 * sync, unlink and rename on the files of one folder and on the folder itself, and what the
 * program puts on its standard output, so that a replay can build every state a power cut may
 * leave behind and compare it with what the program had reported. See PowerCutLog.h.
 *
 * Every wrapped call holds one lock from the real call to the end of its log record, so the log's
 * order is the order in which the calls completed. Nothing here allocates: records go straight to
 * the log file with the real write(). */

#undef _FORTIFY_SOURCE
#define _GNU_SOURCE

#include "PowerCutLog.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

/* Default visibility keeps the wrappers exported even when the library is built with hidden
   symbols, so they can interpose on the program's calls. */
#define EXPORTED __attribute__((visibility("default")))

/* Descriptors at or above this are never tracked: their calls go to the real functions unlogged. */
enum { FdLimit = 65536 };
enum FdKind { NotWatched = 0, WatchedFile = 1, WatchedFolder = 2 };

/* One lock serialises every watched call together with its log record. */
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
/* Stays -1 unless the constructor opened the log; every wrapper checks it, so without both
   environment variables the library only forwards calls. */
static int logFd = -1;
static char folder[PATH_MAX];
static size_t folderLength;
/* Per-descriptor kind and inode, set at open; close clears the kind but leaves the inode, which is
   read only while the kind is watched. */
static unsigned char fdKind[FdLimit];
static uint64_t fdInode[FdLimit];

/* The next definitions of the wrapped functions, looked up on first use: a call may come before
 * this library's constructor has run. The pointer is copied out of dlsym's object pointer, as
 * ISO C has no conversion between the two. */
#define REAL(name)                                                                                 \
    static __typeof__(&name) real_##name;                                                          \
    __attribute__((unused)) static __typeof__(&name) next_##name(void) {                           \
        if (real_##name == NULL) {                                                                 \
            void *found = dlsym(RTLD_NEXT, #name);                                                 \
            memcpy(&real_##name, &found, sizeof found);                                            \
        }                                                                                          \
        return real_##name;                                                                        \
    }

/* Each line makes a cached pointer and its lookup; pwrite and ftruncate both forward through the
   64-bit variants. */
REAL(open)
REAL(open64)
REAL(openat)
REAL(openat64)
REAL(close)
REAL(write)
REAL(pwrite)
REAL(pwrite64)
REAL(fsync)
REAL(fdatasync)
REAL(ftruncate)
REAL(ftruncate64)
REAL(unlink)
REAL(unlinkat)
REAL(rename)
REAL(renameat)
REAL(fwrite)
REAL(fputs)

__attribute__((constructor)) static void startLog(void) {
    const char *logPath = getenv("LEDESTIMATE_POWER_CUT_LOG");
    const char *watched = getenv("LEDESTIMATE_POWER_CUT_FOLDER");
    /* Only an absolute folder path shorter than PATH_MAX is accepted; anything else leaves logging
       off. */
    if (logPath == NULL || watched == NULL || watched[0] != '/' || strlen(watched) >= PATH_MAX)
        return;
    strcpy(folder, watched);
    folderLength = strlen(folder);
    /* Trailing slashes are dropped so prefix matching works: "/data/t//" becomes "/data/t", while
       "/" keeps its one character. */
    while (folderLength > 1 && folder[folderLength - 1] == '/')
        folder[--folderLength] = '\0';
    /* Opened through next_open so the shim's own open is not entered; O_APPEND puts every record
       at the end, O_CLOEXEC keeps the log from programs the writer execs. A failed open leaves
       logFd at -1 and logging off. */
    logFd = next_open()(logPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
}

static void writeAll(const void *bytes, size_t length) {
    const char *at = bytes;
    while (length > 0) {
        /* Goes to the real write on logFd; EINTR retries, and a short write continues from where
           it stopped. */
        const ssize_t written = next_write()(logFd, at, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            abort(); /* a log with a hole would replay states that never existed */
        at += written;
        length -= (size_t)written;
    }
}

static void logRecord(enum PowerCutKind kind, const char *name, size_t nameLength, uint64_t inode,
                      int64_t offset, const void *data, size_t dataLength) {
    /* A fixed header carrying the kind and both lengths goes first, then the name bytes, then the
       data bytes, so a reader knows how much follows each header. */
    const struct PowerCutRecord record = {(uint32_t)kind, (uint32_t)nameLength, inode, offset,
                                          dataLength};
    writeAll(&record, sizeof record);
    if (nameLength > 0)
        writeAll(name, nameLength);
    if (dataLength > 0)
        writeAll(data, dataLength);
}

/* Whether `path` (read against `dirFd`) is the watched folder or an entry directly in it; the
 * entry's name goes to `name`. */
static enum FdKind watchedPath(int dirFd, const char *path, char name[PATH_MAX]) {
    char whole[PATH_MAX];
    if (logFd < 0 || path == NULL)
        return NotWatched;
    if (path[0] == '/') {
        if (strlen(path) >= sizeof whole)
            return NotWatched;
        strcpy(whole, path);
    } else {
        /* A relative path is joined to the current directory as it is at the time of the call, or,
           for a descriptor on the watched folder, to the folder; relative to any other directory
           it is not watched. */
        if (dirFd == AT_FDCWD) {
            if (getcwd(whole, sizeof whole) == NULL)
                return NotWatched;
        } else if (dirFd >= 0 && dirFd < FdLimit && fdKind[dirFd] == WatchedFolder) {
            strcpy(whole, folder);
        } else {
            return NotWatched;
        }
        /* A joined path that would not fit is treated as unwatched rather than cut short. */
        if (strlen(whole) + 1 + strlen(path) >= sizeof whole)
            return NotWatched;
        strcat(whole, "/");
        strcat(whole, path);
    }
    size_t length = strlen(whole);
    /* Only trailing slashes and one trailing "/." are normalised: "/data/t/." becomes "/data/t";
       ".." components and symbolic links are compared as written. */
    while (length > 1 && whole[length - 1] == '/')
        whole[--length] = '\0';
    if (length >= 2 && strcmp(whole + length - 2, "/.") == 0)
        whole[length -= 2] = '\0';
    if (strncmp(whole, folder, folderLength) != 0)
        return NotWatched;
    if (whole[folderLength] == '\0')
        return WatchedFolder;
    /* After the folder's prefix there must be a '/' and then one non-empty name without further
       slashes. With folder "/data/t", "/data/t/a.db" gives file "a.db", while "/data/tx/a.db" and
       "/data/t/sub/a.db" are not watched. */
    if (whole[folderLength] != '/' || strchr(whole + folderLength + 1, '/') != NULL ||
        whole[folderLength + 1] == '\0')
        return NotWatched;
    strcpy(name, whole + folderLength + 1);
    return WatchedFile;
}

static enum FdKind kindOf(int fd) {
    /* Out-of-range descriptors and a shim with logging off both read as unwatched. */
    return logFd >= 0 && fd >= 0 && fd < FdLimit ? (enum FdKind)fdKind[fd] : NotWatched;
}

static void noteOpened(int fd, enum FdKind kind, const char *name, int flags) {
    struct stat status;
    /* A failed open or fstat leaves the table as it was. */
    if (fd < 0 || fd >= FdLimit || fstat(fd, &status) != 0)
        return;
    fdKind[fd] = (unsigned char)kind;
    fdInode[fd] = (uint64_t)status.st_ino;
    if (kind != WatchedFile)
        return;
    /* Only files get an Open record, with the open flags in the offset field and the inode that
       later records name the file by; a folder descriptor is remembered only for its syncs and for
       relative paths. */
    logRecord(PowerCutOpen, name, strlen(name), fdInode[fd], flags, NULL, 0);
    /* Open with O_TRUNC has already emptied the file, so a truncate to length 0 is logged straight
       after the open. */
    if ((flags & O_TRUNC) != 0)
        logRecord(PowerCutTruncate, NULL, 0, fdInode[fd], 0, NULL, 0);
}

static mode_t modeOf(int flags, va_list arguments) {
    /* The mode argument exists only with O_CREAT or O_TMPFILE; O_TMPFILE shares bits with
       O_DIRECTORY, hence the test for all of its bits. */
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE
               ? (mode_t)va_arg(arguments, int)
               : 0;
}

static int openWatched(int dirFd, const char *path, int flags, mode_t mode, int at,
                       int (*opener)(const char *, int, ...),
                       int (*openerAt)(int, const char *, int, ...)) {
    char name[PATH_MAX];
    const enum FdKind kind = watchedPath(dirFd, path, name);
    /* Unwatched paths skip the lock entirely. */
    if (kind == NotWatched)
        return at ? openerAt(dirFd, path, flags, mode) : opener(path, flags, mode);
    pthread_mutex_lock(&lock);
    const int fd = at ? openerAt(dirFd, path, flags, mode) : opener(path, flags, mode);
    /* errno is saved after the real call and restored after unlocking, so fstat and the log writes
       cannot change what the caller sees. */
    const int saved = errno;
    noteOpened(fd, kind, name, flags);
    pthread_mutex_unlock(&lock);
    errno = saved;
    return fd;
}

EXPORTED int open(const char *path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return openWatched(AT_FDCWD, path, flags, mode, 0, next_open(), NULL);
}

EXPORTED int open64(const char *path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return openWatched(AT_FDCWD, path, flags, mode, 0, next_open64(), NULL);
}

EXPORTED int openat(int dirFd, const char *path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return openWatched(dirFd, path, flags, mode, 1, NULL, next_openat());
}

EXPORTED int openat64(int dirFd, const char *path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return openWatched(dirFd, path, flags, mode, 1, NULL, next_openat64());
}

EXPORTED int close(int fd) {
    if (kindOf(fd) == NotWatched)
        return next_close()(fd);
    pthread_mutex_lock(&lock);
    /* The kind is cleared before the descriptor is released, so once the kernel can hand the
       number out again it no longer reads as the old file. Close itself writes no record. */
    fdKind[fd] = NotWatched;
    const int result = next_close()(fd);
    const int saved = errno;
    pthread_mutex_unlock(&lock);
    errno = saved;
    return result;
}

/* What the writer reports: its standard output, however it gets there. */
static void logOutput(const void *bytes, size_t length) {
    /* Zero-length output is not logged. */
    if (logFd >= 0 && length > 0)
        logRecord(PowerCutOutput, NULL, 0, 0, 0, bytes, length);
}

static ssize_t writeAt(int fd, const void *bytes, size_t length, int64_t offset, int positioned) {
    const enum FdKind kind = kindOf(fd);
    /* Standard output is intercepted too while logging is on, wherever it points. */
    if (kind != WatchedFile && !(fd == STDOUT_FILENO && logFd >= 0))
        return positioned ? next_pwrite64()(fd, bytes, length, offset)
                          : next_write()(fd, bytes, length);
    pthread_mutex_lock(&lock);
    const ssize_t written =
        positioned ? next_pwrite64()(fd, bytes, length, offset) : next_write()(fd, bytes, length);
    const int saved = errno;
    /* Only what was actually written is logged: a short write records its prefix, a failed one
       nothing. */
    if (written > 0) {
        if (kind == WatchedFile) {
            /* For write() the offset is the position after the write minus the bytes written,
               which also gives where O_APPEND put them: at position 150 after a 50-byte write, the
               record says 100. */
            const int64_t at = positioned ? offset : lseek(fd, 0, SEEK_CUR) - written;
            logRecord(PowerCutWrite, NULL, 0, fdInode[fd], at, bytes, (size_t)written);
        } else {
            logOutput(bytes, (size_t)written);
        }
    }
    pthread_mutex_unlock(&lock);
    errno = saved;
    return written;
}

EXPORTED ssize_t write(int fd, const void *bytes, size_t length) {
    return writeAt(fd, bytes, length, 0, 0);
}

EXPORTED ssize_t pwrite(int fd, const void *bytes, size_t length, off_t offset) {
    return writeAt(fd, bytes, length, offset, 1);
}

EXPORTED ssize_t pwrite64(int fd, const void *bytes, size_t length, off64_t offset) {
    return writeAt(fd, bytes, length, offset, 1);
}

static int syncWatched(int fd, int (*sync)(int)) {
    const enum FdKind kind = kindOf(fd);
    if (kind == NotWatched)
        return sync(fd);
    pthread_mutex_lock(&lock);
    const int result = sync(fd);
    const int saved = errno;
    /* Only a successful sync is logged, a folder's as FolderSync and a file's as Sync; fdatasync
       is recorded exactly like fsync. */
    if (result == 0)
        logRecord(kind == WatchedFolder ? PowerCutFolderSync : PowerCutSync, NULL, 0, fdInode[fd],
                  0, NULL, 0);
    pthread_mutex_unlock(&lock);
    errno = saved;
    return result;
}

EXPORTED int fsync(int fd) {
    return syncWatched(fd, next_fsync());
}

EXPORTED int fdatasync(int fd) {
    return syncWatched(fd, next_fdatasync());
}

static int truncateWatched(int fd, int64_t length) {
    if (kindOf(fd) != WatchedFile)
        return next_ftruncate64()(fd, length);
    pthread_mutex_lock(&lock);
    const int result = next_ftruncate64()(fd, length);
    const int saved = errno;
    /* The new length travels in the offset field; a failed truncate is not logged. */
    if (result == 0)
        logRecord(PowerCutTruncate, NULL, 0, fdInode[fd], length, NULL, 0);
    pthread_mutex_unlock(&lock);
    errno = saved;
    return result;
}

EXPORTED int ftruncate(int fd, off_t length) {
    return truncateWatched(fd, length);
}

EXPORTED int ftruncate64(int fd, off64_t length) {
    return truncateWatched(fd, length);
}

static int unlinkWatched(int dirFd, const char *path, int flags, int at) {
    char name[PATH_MAX];
    /* Only an entry directly in the folder is logged, by name with inode 0; removing the folder
       itself or anything outside it goes straight through. */
    if (watchedPath(dirFd, path, name) != WatchedFile)
        return at ? next_unlinkat()(dirFd, path, flags) : next_unlink()(path);
    pthread_mutex_lock(&lock);
    const int result = at ? next_unlinkat()(dirFd, path, flags) : next_unlink()(path);
    const int saved = errno;
    if (result == 0)
        logRecord(PowerCutUnlink, name, strlen(name), 0, 0, NULL, 0);
    pthread_mutex_unlock(&lock);
    errno = saved;
    return result;
}

EXPORTED int unlink(const char *path) {
    return unlinkWatched(AT_FDCWD, path, 0, 0);
}

EXPORTED int unlinkat(int dirFd, const char *path, int flags) {
    return unlinkWatched(dirFd, path, flags, 1);
}

static int renameWatched(int fromDir, const char *from, int toDir, const char *to, int at) {
    char fromName[PATH_MAX];
    char toName[PATH_MAX];
    const int watched = watchedPath(fromDir, from, fromName) == WatchedFile;
    /* Both names must be entries directly in the watched folder; a move into or out of it is
       passed through unlogged. */
    if (watchedPath(toDir, to, toName) != WatchedFile || !watched)
        return at ? next_renameat()(fromDir, from, toDir, to) : next_rename()(from, to);
    pthread_mutex_lock(&lock);
    const int result = at ? next_renameat()(fromDir, from, toDir, to) : next_rename()(from, to);
    const int saved = errno;
    if (result == 0) {
        /* "old\0new" */
        const size_t fromLength = strlen(fromName);
        const size_t toLength = strlen(toName);
        char both[2 * PATH_MAX];
        /* The name field holds the old name with its terminating zero, then the new name without
           one: "a.tmp" to "a.db" gives 5 + 1 + 4 = 10 bytes. Each name is under PATH_MAX, so both
           fit. */
        memcpy(both, fromName, fromLength + 1);
        memcpy(both + fromLength + 1, toName, toLength);
        logRecord(PowerCutRename, both, fromLength + 1 + toLength, 0, 0, NULL, 0);
    }
    pthread_mutex_unlock(&lock);
    errno = saved;
    return result;
}

EXPORTED int rename(const char *from, const char *to) {
    return renameWatched(AT_FDCWD, from, AT_FDCWD, to, 0);
}

EXPORTED int renameat(int fromDir, const char *from, int toDir, const char *to) {
    return renameWatched(fromDir, from, toDir, to, 1);
}

/* Standard output through stdio: logged when handed over, which is no later than the reader
 * could see it. */
EXPORTED size_t fwrite(const void *bytes, size_t size, size_t count, FILE *stream) {
    /* Only a stream whose descriptor is standard output is logged, under the same lock as the file
       records. */
    if (logFd < 0 || fileno(stream) != STDOUT_FILENO)
        return next_fwrite()(bytes, size, count, stream);
    pthread_mutex_lock(&lock);
    const size_t written = next_fwrite()(bytes, size, count, stream);
    /* Logs written * size bytes, the whole items fwrite reports, even when the stream has only
       buffered them. */
    logOutput(bytes, written * size);
    pthread_mutex_unlock(&lock);
    return written;
}

EXPORTED int fputs(const char *text, FILE *stream) {
    if (logFd < 0 || fileno(stream) != STDOUT_FILENO)
        return next_fputs()(text, stream);
    pthread_mutex_lock(&lock);
    const int result = next_fputs()(text, stream);
    /* On success the whole string is logged; a negative result logs nothing. */
    if (result >= 0)
        logOutput(text, strlen(text));
    pthread_mutex_unlock(&lock);
    return result;
}
