// The build step that writes the shipped table: statements read from the seed script, and a
// target that is written once and never replaced.
#include "SqlScript.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class SeedScriptTest : public QObject {
    Q_OBJECT

private slots:
    void splitsStatements_data();
    void splitsStatements();
    void writesNewFileOnly();
    void leavesNothingBehindOnFailure();
};

// Each row pairs a raw script with the exact list SplitSqlStatements must return: each statement
// trimmed and without its terminating semicolon, in script order.
void SeedScriptTest::splitsStatements_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("two statements")
        << "create table t (a);\ninsert into t values (1);"
        << QStringList{"create table t (a)", "insert into t values (1)"};
    QTest::newRow("no final semicolon") << "select 1" << QStringList{"select 1"};
    // A semicolon, a doubled quote or a run of dashes inside a quoted literal is part of the text,
    // so each of these rows comes back as one statement with the literal intact.
    QTest::newRow("semicolon in text")
        << "insert into t values ('a;b');" << QStringList{"insert into t values ('a;b')"};
    QTest::newRow("doubled quote in text") << "insert into t values ('it''s; fine');"
                                           << QStringList{"insert into t values ('it''s; fine')"};
    QTest::newRow("dashes in text")
        << "insert into t values ('------');" << QStringList{"insert into t values ('------')"};
    // Comments are dropped even when they hold a semicolon, so only "select 1" survives.
    QTest::newRow("comments dropped")
        << "-- heading; with a semicolon\nselect 1; -- trailing\n-- only a comment;\n"
        << QStringList{"select 1"};
    // Blank pieces between semicolons give no entries, so a script of separators yields an empty
    // list.
    QTest::newRow("empty statements") << " ;;\n; " << QStringList{};
}

void SeedScriptTest::splitsStatements() {
    QFETCH(QString, script);
    QFETCH(QStringList, expected);
    QCOMPARE(SplitSqlStatements(script), expected);
}

void SeedScriptTest::writesNewFileOnly() {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Varno.dat"));
    const QStringList statements{"create table t (a TEXT)", "insert into t values ('x;y')"};
    QString error;
    QCOMPARE(CreateTableFile(target, statements, &error), TableFileResult::Created);
    QFile written(target);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // An SQLite database starts with "SQLite format 3" and a NUL, so this proves a real database
    // was written.
    QVERIFY(written.read(16) == QByteArray("SQLite format 3\0", 16));
    written.close();

    // A file that is there, the user's edited table or anything else, stays byte for byte.
    QFile existing(target);
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("the user's table");
    existing.close();
    // The second call finds the path taken and returns AlreadyThere; the read-back shows the bytes
    // were left as they were.
    QCOMPARE(CreateTableFile(target, statements, &error), TableFileResult::AlreadyThere);
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), QByteArray("the user's table"));
}

void SeedScriptTest::leavesNothingBehindOnFailure() {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Varno.dat"));
    QString error;
    // The second statement names a table never created, so execution fails after the first
    // statement has run.
    QCOMPARE(
        CreateTableFile(target, {"create table t (a)", "insert into missing values (1)"}, &error),
        TableFileResult::Failed);
    QVERIFY(error.contains(QStringLiteral("missing")));
    // Neither the target nor a side file with ".partial" appended may remain, so the next run
    // starts with no file at all.
    QVERIFY(!QFile::exists(target));
    QVERIFY(!QFile::exists(target + QStringLiteral(".partial")));
}

QTEST_GUILESS_MAIN(SeedScriptTest)
#include "tst_seed_script.moc"
