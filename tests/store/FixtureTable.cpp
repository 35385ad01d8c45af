/*
 * Builds throwaway SQLite module tables for tests, and reads or changes them from outside the
 * store. CreateFixtureTable keeps only the create statements of the seed script and writes an
 * empty table file at the first free Varno path through CreateTableFile. It then fills that file
 * with one prepared insert per record, all in one transaction. CopySeedTable runs the whole script
 * instead. Each helper opens a named connection and removes it by name once its QSqlDatabase
 * handle has left scope: insertRows numbers its names, while TableFileRows and ExecOnTableFile use
 * fixed ones.
 */
#include "FixtureTable.h"

#include "FormatNumber.h"
#include "SqlScript.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtDebug>

namespace {

// Tries Varno.dat, then Varno-2.dat, Varno-3.dat and so on, and returns the first name no file
// holds yet; with Varno.dat and Varno-2.dat present it returns Varno-3.dat.
QString nextFreePath(const QString &dir) {
    QDir folder(dir);
    QString path = folder.filePath(QStringLiteral("Varno.dat"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = folder.filePath(QStringLiteral("Varno-%1.dat").arg(n));
    return path;
}

// A read failure is only logged and the caller gets the list as ReadSqlScript left it;
// CreateFixtureTable treats a list with no create statement as a failure.
QStringList seedStatements() {
    QStringList statements;
    QString error;
    if (!ReadSqlScript(SeedScriptPath(), &statements, &error))
        qWarning("fixture table: %s", qPrintable(error));
    return statements;
}

bool insertRows(const QString &path, const QList<ModuleRecord> &rows) {
    if (rows.isEmpty())
        return true;
    // The atomic counter gives every call its own connection name, even across threads, so one
    // call never replaces another's open connection.
    static QAtomicInt counter;
    const QString connection = QStringLiteral("FixtureTable-%1").arg(counter.fetchAndAddRelaxed(1));
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        // All rows go into one transaction so they commit together; a failed open or begin leaves
        // ok false, so the prepare and every insert are skipped.
        ok = db.open() && db.transaction();
        const QStringList &columns = ModuleColumnNames();
        QStringList marks;
        // One placeholder per column: columns a,b,c give "insert into T (a,b,c) values (?,?,?)".
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        QSqlQuery query(db);
        ok = ok && query.prepare(QStringLiteral("insert into %1 (%2) values (%3)")
                                     .arg(ModuleTableName, columns.join(u','), marks.join(u',')));
        // Values bind by position in ModuleColumnNames order, matching the prepared column list;
        // the loop stops at the first failed insert.
        for (const auto &row : rows) {
            if (!ok)
                break;
            for (const auto &column : columns) {
                const QString text = ColumnText(row, column);
                // A text column stores a null text as an empty string, never NULL; a number column
                // with empty text binds a null double, stored as NULL, and other text binds the
                // number StrictNumber reads from it.
                if (!IsNumberColumn(column))
                    query.addBindValue(text.isNull() ? QStringLiteral("") : text);
                else if (text.isEmpty())
                    query.addBindValue(QVariant(QMetaType::fromType<double>()));
                else
                    query.addBindValue(*StrictNumber(text));
            }
            ok = query.exec();
        }
        if (!ok)
            qWarning("fixture table: %s / %s", qPrintable(query.lastError().text()),
                     qPrintable(db.lastError().text()));
        query.finish();
        // A failed insert skips the commit, so the open transaction is dropped when the connection
        // closes and no row is kept.
        ok = ok && db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

} // namespace

// The path is fixed at build time by the LEDESTIMATE_SEED_SQL_PATH macro.
QString SeedScriptPath() {
    return QStringLiteral(LEDESTIMATE_SEED_SQL_PATH);
}

// Keeping only statements that begin with "create" (in any case) gives the script's tables and
// indexes but none of its seeded rows. An empty schema, a file that cannot be created or a failed
// insert each return the empty path.
QString CreateFixtureTable(const QString &dir, const QList<ModuleRecord> &rows) {
    QStringList schema;
    for (const auto &statement : seedStatements())
        if (statement.startsWith(QStringLiteral("create"), Qt::CaseInsensitive))
            schema << statement;
    const QString path = nextFreePath(dir);
    QString error;
    if (schema.isEmpty() || CreateTableFile(path, schema, &error) != TableFileResult::Created) {
        qWarning("fixture table: cannot create %s: %s", qPrintable(path), qPrintable(error));
        return {};
    }
    return insertRows(path, rows) ? path : QString();
}

QString CopySeedTable(const QString &dir) {
    const QString path = nextFreePath(dir);
    QString error;
    if (CreateTableFile(path, seedStatements(), &error) != TableFileResult::Created) {
        qWarning("fixture table: cannot create %s: %s", qPrintable(path), qPrintable(error));
        return {};
    }
    return path;
}

// Every other field gets a fixed value. A code of 0 passes an empty text as the name's code part,
// while any other code is written by FormatNumber.
ModuleRecord FixtureModule(const QString &displayType, const QString &displayColour,
                           const QString &designation, double pitch, double code) {
    ModuleRecord record;
    record.显示类型 = displayType;
    record.显示颜色 = displayColour;
    record.规格 = designation;
    record.点间距 = pitch;
    record.宽度 = 320;
    record.高度 = 160;
    record.接口类型 = QStringLiteral("HUB75");
    record.电源类型 = QStringLiteral("5V40A");
    record.电源带载 = 12;
    record.边框宽度 = 10;
    record.边框厚度 = 50;
    record.扫描方式 = 4;
    record.最大功率 = 500;
    record.平均功率 = 170;
    record.可视距离 = 30;
    record.代码 = code;
    record.显示屏名称 = ComposeModuleName(displayType, displayColour, designation,
                                          code == 0 ? QString() : FormatNumber(code));
    return record;
}

// Every value of every row of a Varno.dat in row order, NULLs shown as such, so two files
// compare row by row and column by column.
QStringList TableFileRows(const QString &path) {
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "dump");
        db.setDatabaseName(path);
        if (!db.open())
            return {QStringLiteral("cannot open")};
        // Ordering by rowid gives insertion order, so a table from CreateFixtureTable dumps in the
        // order its rows were passed.
        QSqlQuery query(QStringLiteral("select * from %1 order by rowid").arg(ModuleTableName), db);
        while (query.next()) {
            QStringList values;
            // Reads the first 17 columns by position, each as type:value; a double 4 becomes
            // "double:4", and the values are joined with '|'.
            for (int i = 0; i < 17; ++i) {
                const QVariant value = query.value(i);
                values << (value.isNull()
                               ? QStringLiteral("<null>")
                               : QStringLiteral("%1:%2").arg(value.typeName(), value.toString()));
            }
            rows << values.join(u'|');
        }
    }
    QSqlDatabase::removeDatabase("dump");
    return rows;
}

// Uses its own "raw" connection, so the statement runs beside any store connection; a failed open
// or statement logs the SQL with both error texts.
bool ExecOnTableFile(const QString &path, const QString &sql) {
    bool done = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "raw");
        db.setDatabaseName(path);
        QSqlQuery query(db);
        done = db.open() && query.exec(sql);
        if (!done)
            qWarning() << sql << query.lastError().text() << db.lastError().text();
    }
    QSqlDatabase::removeDatabase("raw");
    return done;
}
