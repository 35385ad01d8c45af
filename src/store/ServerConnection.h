#pragma once

#include "CatalogueLocation.h"
#include "Result.h"

#include <QSqlDatabase>
#include <QString>

class QSqlError;

// Opens a QPSQL connection under `connectionName` (the caller removes it when done). The
// password, if the server wants one, is libpq's business: ~/.pgpass, the service file or
// PGPASSWORD. A server that does not answer fails after the address's connect timeout.
Result<QSqlDatabase> OpenServerConnection(const ServerAddress &server,
                                          const QString &connectionName);

// The schema of the server catalogue this program writes and reads.
inline constexpr int ServerSchemaVersion = 1;

// Refuses a database that has no module table, or one written by a later version.
Result<void> CheckServerSchema(QSqlDatabase &db);

// The SQLSTATE codes the program tells apart.
namespace ServerErrorCode {
inline const QString insufficientPrivilege = QStringLiteral("42501");
inline const QString undefinedTable = QStringLiteral("42P01");
} // namespace ServerErrorCode

// True when the server refused because the role may not do this.
bool IsPermissionError(const QSqlError &error);

// The server's own words for an error, without Qt's prefixes.
QString ServerErrorText(const QSqlError &error);
