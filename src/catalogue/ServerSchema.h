#pragma once

#include "Result.h"
#include "ServerConnection.h"

#include <QSqlDatabase>

// The module table on a PostgreSQL server: the 17 columns of Varno.dat plus a generated key
// (row_id) and a row version (row_version) that every update raises, so a desk can tell that a
// row changed since it read it. Text columns compare bytewise (collation "C") and names
// through lower() folding ASCII letters only, which lists rows in exactly the order SQLite's
// BINARY and NOCASE give, whatever the database's own locale.

// Creates the schema in one transaction, only on a database that holds no table, view or
// sequence of its own yet; otherwise refuses and changes nothing.
Result<void> CreateServerSchema(QSqlDatabase &db);

// Brings a catalogue of an earlier schema version to this program's, in one transaction: all
// of it or nothing. Needs the owner's role. Gives the version it found (already the current
// one: nothing to do).
Result<int> UpgradeServerSchema(QSqlDatabase &db);
