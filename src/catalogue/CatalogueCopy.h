#pragma once

#include "CatalogueLocation.h"
#include "Result.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

// Moving a whole catalogue between a Varno.dat file and a server. Each side sees the copy
// whole or not at all: the server in one transaction, the file under a temporary name renamed
// into place when complete.

struct CopiedRows {
    qsizetype modules = 0;
    qsizetype prices = 0;  // rows of the price table
    qsizetype senders = 0; // rows of the senders table
};

// Told what a long copy is doing, such as that it holds the catalogue locked.
using CopyProgress = std::function<void(const QString &)>;

// Copies every module row, the price table and the senders table of the SQLite file to the server
// in one transaction, under a lock taken first (and reported through `progress`). A server table
// that already holds rows is refused unless `replace`, which then takes their place; the server's
// prices and senders become the file's (none, for a file without any). A text the server could not
// store stops the push before anything is sent, naming the row.
Result<CopiedRows> PushCatalogue(const QString &filePath, const ServerAddress &server, bool replace,
                                 const CopyProgress &progress = {});

// Writes every module row, the price table and the senders table of the server into a new SQLite
// file at `filePath` (replacing one that is there), in the server's row order. Its temporary files
// are removed when it fails, and those a killed pull left beside the file at the next pull.
Result<CopiedRows> PullCatalogue(const ServerAddress &server, const QString &filePath);

// The same from a connection already open: the offline copy a window writes after its start.
Result<CopiedRows> WriteCatalogueFile(QSqlDatabase &server, const QString &filePath);
