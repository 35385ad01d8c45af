#pragma once

#include "Project.h"
#include "Result.h"

#include <QByteArray>
#include <QString>

// The .ledproj file: UTF-8 JSON, {"format": "ledestimate-project", "version": 1, ...}. The
// README describes every member.

inline constexpr int projectFormatVersion = 1;
// A project file is a few kilobytes a screen; anything this large is no project and is refused
// before a byte of it is read.
inline constexpr qint64 maxProjectFileBytes = 16 * 1024 * 1024;

QByteArray ProjectJson(const Project &project);

// Reads a document; a Notice naming the fault: not JSON (with where it broke off), not a project,
// a newer version (naming both), a member of the wrong type (naming it).
Result<Project> ProjectFromJson(const QByteArray &json);

// Reads the file at `path`. An empty, oversized or unreadable file is refused with its name.
Result<Project> LoadProjectFile(const QString &path);

// Writes the file through a temporary name and a rename: a failed save leaves the old file as
// it was.
Result<void> SaveProjectFile(const QString &path, const Project &project);
