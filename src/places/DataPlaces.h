#pragma once

#include "Result.h"

#include <QString>

// Where the module table (Varno.dat) and the settings file (ledestimate.ini) live. A program
// run from its build folder keeps both beside itself. An installed program's folder belongs to
// the system, so each user keeps their own files in their per-user data folder, and the first
// start there receives a copy of the table installed with the program. A file beside the
// program always wins, so a copied-in table or settings file is never shadowed.

struct DataPlaces {
    QString moduleTablePath;
    QString settingsPath;
    // The shipped table still to be copied to moduleTablePath; empty when nothing is to copy.
    QString seedToCopy;
};

// What the choice depends on, gathered in one place so that each situation can be stated.
struct DataPlaceFacts {
    QString programFolder;
    bool programFolderWritable = true;
    QString userFolder;   // UserPlaces::dataFolder
    QString shippedTable; // the seed table installed read-only under share/ledestimate
};

// The running program's facts. Both programs name themselves "ledestimate" first, so the
// window and the command line share one per-user folder.
DataPlaceFacts CurrentDataPlaceFacts();

// Chooses the paths; reads nothing but whether files exist.
DataPlaces LocateDataPlaces(const DataPlaceFacts &facts);

// Copies the shipped table into place when LocateDataPlaces asked for it: a complete copy
// under a temporary name, renamed into place, so a failed copy leaves no table at all rather
// than a partial one. Never creates an empty table.
Result<void> CopyShippedTable(const DataPlaces &places);

// Both steps: the paths to use, with the per-user table in place.
Result<DataPlaces> PrepareDataPlaces(const DataPlaceFacts &facts);
