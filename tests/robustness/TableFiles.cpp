/*
 * Gives tests a path-to-bytes snapshot of a folder tree and runs SQL on an SQLite file outside the
 * store. Both SQL helpers go through withConnection, which opens a fresh named connection, runs
 * the work, warns on failure and removes the connection afterwards.
 */
#include "TableFiles.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

QMap<QString, QByteArray> FolderContents(const QString &dir) {
    QMap<QString, QByteArray> contents;
    // Hidden and System take in dotfiles and special entries; without FollowSymlinks a linked
    // folder is listed as a link and not entered.
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        QByteArray bytes;
        // Checked before isFile, which would follow the link; the target text stands in for its
        // bytes, so a retargeted link compares as changed.
        if (info.isSymLink()) {
            bytes = "-> " + info.symLinkTarget().toUtf8();
        } else if (info.isFile()) {
            QFile file(path);
            bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
        } else {
            bytes = "folder";
        }
        contents.insert(path, bytes);
    }
    return contents;
}

namespace {

template <typename Work> bool withConnection(const QString &path, Work work) {
    static int counter = 0;
    // Each call gets its own connection name, so no call replaces a connection still in use.
    const QString name = QStringLiteral("table-files-%1").arg(++counter);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ok = db.open() && work(db);
        if (!ok)
            qWarning("%s: %s", qPrintable(path), qPrintable(db.lastError().text()));
    }
    // Removed only after the inner block has destroyed db, so no handle still refers to the
    // connection.
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace

bool ExecOnFile(const QString &path, const QStringList &statements) {
    return withConnection(path, [&](QSqlDatabase &db) {
        QSqlQuery query(db);
        for (const QString &sql : statements)
            if (!query.exec(sql)) {
                qWarning("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
                return false;
            }
        return true;
    });
}

QStringList QueryOnFile(const QString &path, const QString &sql) {
    QStringList values;
    withConnection(path, [&](QSqlDatabase &db) {
        QSqlQuery query(db);
        if (!query.exec(sql))
            return false;
        while (query.next())
            values << query.value(0).toString();
        return true;
    });
    // An empty list means either no rows or a failed query; only the warning tells them apart.
    return values;
}
