#pragma once

#include "StoreEngine.h"

#include <QSqlDatabase>
#include <QSqlError>

// The statements of the senders table 发送器表, plain SQL that both engines run on their own
// connection. Each engine begins and ends the transaction its own way and words a failure its
// own way (`failure`: what did not happen, and the driver's error).
using SenderTableFailure = Notice (*)(const QString &what, const QSqlError &error);

QString SenderTableName();
QString SenderTableDefinition();

Result<std::optional<QList<SenderRow>>> ReadSenderTable(const QSqlDatabase &database,
                                                        SenderTableFailure failure);
// Inside a write transaction the caller began and, on failure, rolls back.
Result<void> WriteSenderTable(QSqlDatabase &database, const QList<SenderRow> &senders,
                              SenderTableFailure failure);
