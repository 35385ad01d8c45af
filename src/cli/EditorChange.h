#pragma once

#include "CatalogueLocation.h"
#include "CliOptions.h"
#include "CliRun.h"

#include <QString>

// What every command that changes the catalogue's tables does before it reads its input: the
// editor's business, behind the same password as the window's 参数设置.

// Why the catalogue could take no change at all: a read-only copy, or a table file or folder
// that cannot be written (the journal beside the table needs the folder). Said before the
// password is asked for, so nobody types it for nothing. The server checks its own rights.
QString WhyCatalogueCannotBeSaved(const CatalogueLocation &catalogue);

// Asks for the editor's password on the terminal; true only when the right one was typed.
// The settings file is --settings, or the program's own.
bool EditorPasswordGiven(const ParsedOptions &options, CliStreams &io, const CliEnvironment &env);
