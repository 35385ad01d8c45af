// A second process on the module table, for the tests that need one.
//
//   table_writer write CATALOGUE WRITER SEED COUNT
//       CATALOGUE is a Varno.dat path or a postgresql:// URI, as --catalogue takes it.
//       Inserts, updates and deletes rows through ModuleStore, each change its own transaction,
//       COUNT changes or (COUNT 0) until killed. Before each change it prints
//       "begin insert|update|delete ROW VERSION", after it "done", or "fail TEXT" when the store
//       refused, each line flushed, so whoever kills it knows which change was in flight.
//       LEDESTIMATE_TABLE_WRITER_PLANT (journal-off, sync-off, no-folder-sync) weakens the
//       writer's own connections after the open, for the power-cut replay to show that it finds
//       the fault. Only this test program knows the variable; the product has no such switch.
//   table_writer hold FILE
//       Holds an EXCLUSIVE write transaction on the file, prints "held", and lets go when its
//       standard input closes.

#include "ModuleStore.h"
#include "WrittenRows.h"

#include <QCoreApplication>
#include <QMap>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

namespace {

void say(const QString &line) {
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

int holdExclusive(const QString &path) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "hold");
        db.setDatabaseName(path);
        QSqlQuery query(db);
        if (!db.open() || !query.exec(QStringLiteral("begin exclusive"))) {
            say(QStringLiteral("fail ") + query.lastError().text());
            return 1;
        }
        say(QStringLiteral("held"));
        while (std::fgetc(stdin) != EOF) {
        }
        query.exec(QStringLiteral("rollback"));
    }
    QSqlDatabase::removeDatabase("hold");
    return 0;
}

// The engine settings a planted fault puts on every connection the store opened.
const QMap<QString, QString> plantedFaults = {
    {QStringLiteral("journal-off"), QStringLiteral("pragma journal_mode = off")},
    {QStringLiteral("sync-off"), QStringLiteral("pragma synchronous = off")},
    {QStringLiteral("no-folder-sync"), QStringLiteral("pragma synchronous = full")},
};

bool plantFault() {
    const QString fault = qEnvironmentVariable("LEDESTIMATE_TABLE_WRITER_PLANT");
    if (fault.isEmpty())
        return true;
    if (!plantedFaults.contains(fault))
        return false;
    for (const QString &name : QSqlDatabase::connectionNames()) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        QSqlQuery query(db);
        if (db.isOpen() && !query.exec(plantedFaults.value(fault)))
            return false;
    }
    return true;
}

int writeRows(const QString &catalogue, int writer, quint32 seed, int count) {
    const auto location = CatalogueLocation::fromText(catalogue);
    if (!location) {
        say(QStringLiteral("fail ") + location.notice().text);
        return 1;
    }
    ModuleStore store(*location);
    if (const auto opened = store.openStore(); !opened) {
        say(QStringLiteral("fail ") + opened.notice().text);
        return 1;
    }
    if (!plantFault()) {
        say(QStringLiteral("fail cannot plant ") +
            qEnvironmentVariable("LEDESTIMATE_TABLE_WRITER_PLANT"));
        return 1;
    }
    QRandomGenerator random(seed);
    QMap<int, int> versions; // this writer's rows still in the table, by row, with their version
    int nextRow = 1;
    for (int done = 0; count == 0 || done < count; ++done) {
        const int choice = int(random.bounded(10));
        Result<void> change = NoticeText(QStringLiteral("没有写"));
        if (versions.isEmpty() || choice < 5) {
            const int row = nextRow++;
            say(QStringLiteral("begin insert %1 0").arg(row));
            change = store.insertRow(WrittenRow(writer, row, 0));
            if (change)
                versions.insert(row, 0);
        } else {
            const int row = versions.keys().at(int(random.bounded(versions.size())));
            const auto found = store.findByName(WrittenRowName(writer, row));
            const RowCursor cursor = found ? *found : RowCursor();
            if (choice < 8) {
                const int version = versions.value(row) + 1;
                say(QStringLiteral("begin update %1 %2").arg(row).arg(version));
                change = store.updateRow(cursor, WrittenRow(writer, row, version));
                if (change)
                    versions.insert(row, version);
            } else {
                say(QStringLiteral("begin delete %1 0").arg(row));
                change = store.deleteRow(cursor);
                if (change)
                    versions.remove(row);
            }
        }
        say(change ? QStringLiteral("done") : QStringLiteral("fail ") + change.notice().text);
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("hold"))
        return holdExclusive(args[2]);
    if (args.size() == 6 && args[1] == QLatin1String("write"))
        return writeRows(args[2], args[3].toInt(), args[4].toUInt(), args[5].toInt());
    std::fputs("usage: table_writer write CATALOGUE WRITER SEED COUNT | hold FILE\n", stderr);
    return 2;
}
