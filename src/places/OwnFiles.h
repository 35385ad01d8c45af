#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Files the program keeps for itself (the memos of checked tables and listings) live where
// nobody else can put or change one, and are read as what they are: small regular files. A
// memo that is a symbolic link, a FIFO, a device or larger than any memo can be is not read, so
// a planted one cannot make the program follow a link, wait forever or fill its memory.

// Makes `folder` as MakePrivateFolder does, then says whether it is fit to hold such files: a
// real folder (no symbolic link) of this user that no one else may enter. A folder of this user
// that others may enter, left by an older version, is closed to them first.
bool UsePrivateFolder(const QString &folder);
// The same test for reading, making and changing nothing.
bool IsPrivateFolder(const QString &folder);

// The whole of the regular file at `path`, when it is no larger than `maxBytes`; std::nullopt
// for a symbolic link, anything that is not a regular file, a larger file or a failed read.
// Never blocks on a FIFO.
std::optional<QByteArray> ReadOwnFile(const QString &path, qint64 maxBytes);
