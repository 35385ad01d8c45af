#pragma once

#include <QStringList>

// The statements that create the module table of a Varno.dat: the columns, name collation and
// indexes of the shipped seed table (data/varno-seed.sql), so a file written from a server
// behaves exactly like one the build wrote. The table comes first, its indexes after it.
const QStringList &SqliteModuleTableStatements();
