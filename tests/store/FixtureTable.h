#pragma once

#include "ModuleRecord.h"

#include <QList>
#include <QString>

// Temporary module tables for tests; never the shipped Varno.dat. Pass the path of a
// QTemporaryDir so the files go away with it. Each call makes a new file in `dir` (Varno.dat
// first, then Varno-2.dat, ...) and returns its path, or the empty text when it failed (the
// reason goes to qWarning, so QVERIFY(!path.isEmpty()) is enough in a test).

// A table with the shipped columns, index and collation, holding `rows` in the given order, so
// their row ids follow that order. A number field left std::nullopt is stored as NULL: tests use
// it for a row whose value is missing.
QString CreateFixtureTable(const QString &dir, const QList<ModuleRecord> &rows);

// A fresh table built from the shipped seed script (data/varno-seed.sql).
QString CopySeedTable(const QString &dir);

// A complete row, named by ComposeModuleName; tests change the fields they care about.
ModuleRecord FixtureModule(const QString &displayType, const QString &displayColour,
                           const QString &designation, double pitch, double code = 0);

// The seed script's path, for a test that wants to read it.
QString SeedScriptPath();

// Every value of every row of a table file in row order, each with its type, NULLs shown as
// such, so two files compare row by row and column by column. Opens its own connection.
QStringList TableFileRows(const QString &path);

// Runs one plain SQL statement on a table file, outside the store, as another program would;
// false (with the engine's reason on the test log) when it could not.
bool ExecOnTableFile(const QString &path, const QString &sql);
