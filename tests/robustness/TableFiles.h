#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// Looking at table files from outside the program, for the tests that damage them.

// Every file under `dir` (recursively, symlinks not followed) with its bytes, so a test can
// show that nothing was created and nothing refused was changed.
QMap<QString, QByteArray> FolderContents(const QString &dir);

// Runs plain SQL statements on a table file outside the store; false (and a warning) on failure.
bool ExecOnFile(const QString &path, const QStringList &statements);

// The first value of each row a plain query gives, outside the store.
QStringList QueryOnFile(const QString &path, const QString &sql);
