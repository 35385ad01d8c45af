/*
 * Turns an SQL script into separate statements and builds a new SQLite file from them, without
 * leaving a half-built file under the target name. SplitSqlStatements scans the text once: it
 * copies quoted texts whole, drops "--" comments and cuts at each remaining semicolon.
 * ReadSqlScript feeds it a file's UTF-8 contents. CreateTableFile has runStatements run the list
 * in one transaction on a private connection to a ".partial" file beside the target, then renames
 * that file into place.
 */
#include "SqlScript.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

QStringList SplitSqlStatements(const QString &script) {
    QStringList statements;
    QString current;
    const auto flush = [&] {
        const QString statement = current.trimmed();
        if (!statement.isEmpty())
            statements << statement;
        current.clear();
    };
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script.at(i);
        // Everything up to the next identical quote is copied as it stands, so a semicolon or "--"
        // inside it stays; for 'a;b' the scan jumps from the first quote straight to the one after
        // b.
        if (c == u'\'' || c == u'"') {
            // A doubled quote inside a quoted text closes and reopens it, which this handles
            // without a case of its own.
            const qsizetype close = script.indexOf(c, i + 1);
            // When no closing quote follows, the rest of the script becomes part of the current
            // statement.
            const qsizetype end = close < 0 ? script.size() - 1 : close;
            current += script.mid(i, end - i + 1);
            i = end;
        } else if (c == u'-' && i + 1 < script.size() && script.at(i + 1) == u'-') {
            const qsizetype lineEnd = script.indexOf(u'\n', i);
            // i lands on the newline, which the loop's ++i then steps past; the newline put in the
            // comment's place keeps the tokens on either side apart.
            i = lineEnd < 0 ? script.size() : lineEnd;
            current += u'\n';
        } else if (c == u';') {
            flush();
        } else {
            current += c;
        }
    }
    flush();
    return statements;
}

bool ReadSqlScript(const QString &scriptPath, QStringList *statements, QString *error) {
    QFile file(scriptPath);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(scriptPath, file.errorString());
        return false;
    }
    *statements = SplitSqlStatements(QString::fromUtf8(file.readAll()));
    return true;
}

namespace {

bool runStatements(const QString &path, const QStringList &statements, QString *error) {
    // QSqlDatabase keeps connections in one registry keyed by name, so each call takes a new name
    // (TableFileWriter-0, then -1, and so on).
    static QAtomicInt counter;
    const QString connection =
        QStringLiteral("TableFileWriter-%1").arg(counter.fetchAndAddRelaxed(1));
    bool ok = true;
    {
        // The surrounding block lets db and query go out of scope before removeDatabase, which
        // expects nothing still to be using the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        ok = db.open();
        if (!ok)
            *error = db.lastError().text();
        if (ok)
            ok = db.transaction();
        QSqlQuery query(db);
        // The first failing statement ends the loop; its message carries at most 200 characters of
        // that statement.
        for (qsizetype i = 0; ok && i < statements.size(); ++i) {
            ok = query.exec(statements.at(i));
            if (!ok)
                *error = QStringLiteral("%1\n  in: %2")
                             .arg(query.lastError().text(), statements.at(i).left(200));
        }
        query.finish();
        if (ok) {
            ok = db.commit();
            if (!ok)
                *error = db.lastError().text();
        } else if (db.isOpen()) {
            db.rollback();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

} // namespace

TableFileResult CreateTableFile(const QString &target, const QStringList &statements,
                                QString *error) {
    if (QFileInfo::exists(target))
        return TableFileResult::AlreadyThere;
    const QString partial = target + QStringLiteral(".partial");
    // A file left by an interrupted earlier run is removed first, so the statements start on an
    // empty database.
    QFile::remove(partial);
    if (!runStatements(partial, statements, error)) {
        QFile::remove(partial);
        return TableFileResult::Failed;
    }
    // rename() never replaces an existing file: should the target have appeared meanwhile, it
    // stays as it is.
    if (!QFile::rename(partial, target)) {
        QFile::remove(partial);
        if (QFileInfo::exists(target))
            return TableFileResult::AlreadyThere;
        *error = QStringLiteral("cannot create %1").arg(target);
        return TableFileResult::Failed;
    }
    return TableFileResult::Created;
}
