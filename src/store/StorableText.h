#pragma once

#include "ModuleRecord.h"
#include "Result.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

// What either catalogue can store as a text value. The server refuses a NUL and anything that is
// not UTF-8, and indexes names only up to a size; the file would take all three, and a table
// made on a file must push whole. So both refuse them alike, before anything is sent.

// The longest name in UTF-8 bytes: well below what the server's name index can hold.
inline constexpr qsizetype LongestNameBytes = 2000;

// Why a text cannot be stored, or nothing. `isName` adds the size limit of names.
std::optional<QString> UnstorableText(const QString &text, bool isName);
// The same for the bytes of a text as a file holds them, which need not be UTF-8 at all.
std::optional<QString> UnstorableBytes(QByteArrayView bytes, bool isName);

// Refuses a record whose texts cannot be stored, naming the column.
Result<void> CheckStorableTexts(const ModuleRecord &record);
