#pragma once

#include "Result.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <functional>

// Rows in PostgreSQL's COPY text format, built while a push checks them: a whole table goes to
// the server as one COPY instead of a statement a row. Only checked values go in (texts as
// valid UTF-8 without NUL, finite numbers); each row ends with endRow().
class CopyRows {
public:
    void addText(const QByteArray &utf8);
    void addNull();
    void addNumber(double number);
    void addWhole(qint64 number);
    void endRow();

    const QByteArray &data() const { return data_; }
    qsizetype rows() const { return rows_; }

private:
    void startField();

    QByteArray data_;
    bool inRow_ = false;
    qsizetype rows_ = 0;
};

// Sends the rows into `table` (`columns`, comma-separated, in the rows' order) with one COPY on
// the server session's own connection, inside the transaction the caller began and, on failure,
// rolls back. A failure is worded by `failure` from the server's error.
Result<void> CopyIntoServer(QSqlDatabase &db, const QString &table, const QString &columns,
                            const CopyRows &rows,
                            const std::function<Notice(const QSqlError &)> &failure);
