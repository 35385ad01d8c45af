#pragma once

#include "Result.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include <functional>

// Reads the rows of one select a page at a time through a cursor on the server, so a long
// result is one statement whose rows arrive `pageRows` at a time: the client holds one page,
// never the whole result, and no statement is prepared, run and dropped for each row. Runs
// inside a transaction the caller began (a snapshot, for a read) and ends.
//
// `eachRow` is called for every row in order, standing on it, and says whether to read on; its
// failure stops the read and is returned as it is. A read stopped early leaves its cursor to the
// end of the caller's transaction. A failure of the server is worded by `failure` from the
// driver's error.
using ServerRowVisitor = std::function<Result<bool>(const QSqlQuery &row)>;
using ServerReadFailure = std::function<Notice(const QSqlError &error)>;

Result<void> ReadServerPages(QSqlDatabase &db, const QString &select, int pageRows,
                             const ServerRowVisitor &eachRow, const ServerReadFailure &failure);
