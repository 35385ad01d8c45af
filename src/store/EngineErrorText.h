#pragma once

#include <QString>

class QSqlError;
struct sqlite3;

// What a failure of the file engine means to an estimator, in the program's own words: the
// engine's text is English and says "attempt to write a readonly database". The common causes
// (read-only, in use, disk full, disk error, damaged, cannot open, no right) each get a short
// Chinese text; the engine's own text follows it in brackets, for whoever reads it out to
// support.
QString EngineErrorText(int resultCode, const QString &engineText);
// A failure reported by Qt's SQLite driver, whose native code is the engine's result code.
QString EngineErrorText(const QSqlError &error);
// The last failure on an engine handle.
QString EngineErrorText(sqlite3 *handle);
