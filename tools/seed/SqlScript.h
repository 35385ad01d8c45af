#pragma once

#include <QString>
#include <QStringList>

// Splits an SQL script into its statements at the semicolons that stand outside quotes and
// comments, so a text value may hold a semicolon. Comments are dropped; empty statements too.
QStringList SplitSqlStatements(const QString &script);

// Reads a script file as UTF-8 and splits it; false with *error set when it cannot be read.
bool ReadSqlScript(const QString &scriptPath, QStringList *statements, QString *error);

enum class TableFileResult { Created, AlreadyThere, Failed };

// Writes a new SQLite file at `target` holding what `statements` create. An existing target is
// left untouched (it may hold the user's edits). The file is built under a temporary name and
// renamed into place only when complete, so an interrupted run never leaves a half-written
// table that a later run would then refuse to replace.
TableFileResult CreateTableFile(const QString &target, const QStringList &statements,
                                QString *error);
