#pragma once

#include "Result.h"

#include <QByteArray>
#include <QString>
#include <functional>

// Files of the quote are written under a temporary name in the target's folder and renamed
// into place, so a failed save leaves neither a half file nor a damaged older one.

// Writes `bytes` to `path`.
Result<void> SaveBytes(const QString &path, const QByteArray &bytes);

// For a writer that only takes a file name: `write` fills the temporary file it is given, then
// the file is renamed to `path`.
Result<void> SaveThrough(const QString &path,
                         const std::function<Result<void>(const QString &temporaryPath)> &write);
