#pragma once

#include "Result.h"

#include <QByteArray>
#include <QString>
#include <functional>

// The one way a file is written: under a temporary name in the target's folder, every write,
// the sync and the close checked, then renamed into place and the folder synced. A failed save
// leaves neither a half file nor a damaged older one, and a save reported done survives a power
// cut. New files get the user's umask; a replaced file keeps its permissions.

// Writes `bytes` to `path`.
Result<void> SaveBytes(const QString &path, const QByteArray &bytes);

// How a save names its temporary file.
enum class TemporaryName {
    Hidden, // a hidden name of its own, for a save that takes a moment
    // "<name>.part-<process id>", for a long save that may be killed midway (a pulled
    // catalogue): each such save first removes what a process that no longer runs left under
    // that name, with the files its writer kept beside it (a journal). A save of a process
    // still running elsewhere is left alone.
    OfThisProcess,
};

// For a writer that only takes a file name (the xlsx library, SQLite): `write` fills the empty
// temporary file it is given; the file is then synced and renamed to `path`. A failed write
// takes the temporary file with it, and the files its writer kept beside it under its name.
Result<void> SaveThrough(const QString &path,
                         const std::function<Result<void>(const QString &temporaryPath)> &write,
                         TemporaryName naming = TemporaryName::Hidden);

// The message for a write to `path` that failed with the system's error number `error`: a full
// disk gets its own, every other cause its text.
Notice SaveFailure(const QString &path, int error);

// Whether `error` means the disk (or the user's share of it, or the allowed file size) is full.
bool IsOutOfSpace(int error);
