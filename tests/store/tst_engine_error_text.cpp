// The file engine's failures as an estimator reads them: each common cause in Chinese first, the
// engine's English text only after it, as the engine really reports them through Qt's driver
// and through its own interface.
#include "EngineErrorText.h"
#include "FixtureTable.h"
#include "SqlConnection.h"
#include "SqliteRows.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

// Opens `path` on a connection of its own, with Qt's connect options.
std::optional<SqlConnection> openOn(const QString &path, const QString &options = {}) {
    // The options are Qt's SQLite connect options, such as QSQLITE_OPEN_READONLY or
    // QSQLITE_BUSY_TIMEOUT; a failed open gives nullopt so callers can QVERIFY the result.
    SqlConnection connection(QStringLiteral("QSQLITE"), QStringLiteral("error-text"));
    connection->setDatabaseName(path);
    connection->setConnectOptions(options);
    if (!connection->open())
        return std::nullopt;
    return connection;
}

} // namespace

// Each data row pairs a way of making the engine fail with the Chinese meaning the error text must
// start with and the engine's English text that must follow it.
class EngineErrorTextTest : public QObject {
    Q_OBJECT

private slots:
    void eachCommonCauseIsSaidInChinese_data() {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("meaning");
        QTest::addColumn<QString>("engineText");
        QTest::newRow("read-only") << "read-only"
                                   << "参数表是只读的"
                                   << "attempt to write a readonly database";
        QTest::newRow("locked by another desk") << "locked"
                                                << "参数表正被另一个程序使用"
                                                << "database is locked";
        // Writing 8192 'x' bytes through WriteOnly truncates the table first, so no valid header
        // is left and the first read is refused.
        QTest::newRow("not a database") << "garbage"
                                        << "参数表已损坏"
                                        << "file is not a database";
        // Keeps the first 4096-byte page and overwrites the rest with the same count of bytes, so
        // the header still reads but later pages do not.
        QTest::newRow("damaged page") << "damaged"
                                      << "参数表已损坏"
                                      << "malformed";
        // The named folder does not exist, so open itself fails and the error comes from the
        // connection, not from a query.
        QTest::newRow("cannot open") << "missing folder"
                                     << "无法打开参数表文件"
                                     << "unable to open database file";
    }
    void eachCommonCauseIsSaidInChinese() {
        QFETCH(QString, cause);
        QFETCH(QString, meaning);
        QFETCH(QString, engineText);
        QTemporaryDir dir;
        // A single row is enough, because each cause acts on the file or its lock and not on the
        // data.
        const QString table =
            CreateFixtureTable(dir.path(), {FixtureModule("室内", "全彩", "P4", 4)});
        QVERIFY(!table.isEmpty());
        // Damage shows on a read, while a read-only or locked file shows only on a write, which
        // needs write access and the lock.
        const QString read = QStringLiteral("select * from %1").arg(ModuleTableName);
        const QString write = QStringLiteral("update %1 set 代码 = 2").arg(ModuleTableName);

        QSqlError error;
        // The holder stays in scope until the test ends, so its exclusive lock lasts through the
        // second connection's write.
        std::optional<SqlConnection> holder; // another desk in the middle of a save
        if (cause == QLatin1String("missing folder")) {
            SqlConnection connection(QStringLiteral("QSQLITE"), QStringLiteral("error-text"));
            connection->setDatabaseName(dir.filePath(QStringLiteral("没有/Varno.dat")));
            QVERIFY(!connection->open());
            error = connection->lastError();
        } else {
            if (cause == QLatin1String("garbage")) {
                QFile file(table);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(QByteArray(8192, 'x'));
            } else if (cause == QLatin1String("damaged")) {
                QFile file(table);
                QVERIFY(file.open(QIODevice::ReadWrite));
                QVERIFY(file.seek(4096));
                file.write(QByteArray(file.size() - 4096, '\xa5'));
            } else if (cause == QLatin1String("locked")) {
                holder = openOn(table);
                QVERIFY(holder);
                // "begin exclusive" takes the write lock and keeps it, because the transaction is
                // left open.
                QVERIFY(QSqlQuery(holder->database()).exec(QStringLiteral("begin exclusive")));
            }
            // A busy timeout of 0 makes the blocked write fail at once with "database is locked"
            // instead of waiting for the lock.
            auto connection = openOn(
                table, cause == QLatin1String("read-only") ? QStringLiteral("QSQLITE_OPEN_READONLY")
                       : cause == QLatin1String("locked") ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=0")
                                                          : QString());
            QVERIFY(connection);
            QSqlQuery query(connection->database());
            // A select may exec without error and show damage only on next, so both steps must
            // succeed for done to be true.
            const bool done =
                query.exec(cause == QLatin1String("read-only") || cause == QLatin1String("locked")
                               ? write
                               : read) &&
                query.next();
            QVERIFY(!done || query.lastError().isValid());
            error = query.lastError();
            // The engine's own interface on the same handle says the same.
            if (error.isValid()) {
                // Reads the message from the engine's own handle rather than from Qt's QSqlError;
                // it must still open with the same Chinese meaning.
                const QString direct = EngineErrorText(SqliteHandle(connection->database()));
                QVERIFY2(direct.startsWith(meaning), qPrintable(direct));
            }
        }
        QVERIFY(error.isValid());
        const QString text = EngineErrorText(error);
        // The meaning must lead and the engine's text must come after it, e.g. "参数表已损坏" before
        // "malformed".
        QVERIFY2(text.startsWith(meaning), qPrintable(text));
        QVERIFY2(text.contains(engineText), qPrintable(text));
        QVERIFY2(text.indexOf(engineText) > text.indexOf(meaning), qPrintable(text));
    }
};

QTEST_GUILESS_MAIN(EngineErrorTextTest)
#include "tst_engine_error_text.moc"
