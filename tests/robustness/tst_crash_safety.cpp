// The module table after a writer dies mid-change. A separate process writes through the store
// (insert, update, delete, each its own transaction) and is killed with SIGKILL at a random
// moment; the table must then hold every change the writer saw committed, the one in flight
// either whole or not at all, and never a row whose columns disagree. Two writers at once must
// lose nothing, neither on rows of their own nor on the same rows. Each case runs on a Varno.dat
// and on the test server.

#include "FixtureCatalogue.h"
#include "FixtureTable.h"
#include "ModuleStore.h"
#include "ServerConnection.h"
#include "SqlConnection.h"
#include "TableFiles.h"
#include "WrittenRows.h"

#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <optional>

namespace {

// One change as the writer announced it.
struct Change {
    QString kind; // insert, update or delete
    int row = 0;
    int version = 0;
};

// What one writer's output says about the table: its rows with their versions as committed,
// the change it was making when it died, and what the store refused.
struct WriterLog {
    QMap<int, int> committed;
    std::optional<Change> inFlight;
    QStringList refusals;
};

void apply(QMap<int, int> &rows, const Change &change) {
    if (change.kind == QLatin1String("delete"))
        rows.remove(change.row);
    else
        rows.insert(change.row, change.version);
}

WriterLog readLog(const QByteArray &output) {
    WriterLog log;
    for (const QByteArray &line : output.split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.value(0) == "begin" && words.size() == 4)
            log.inFlight = Change{QString::fromUtf8(words[1]), words[2].toInt(), words[3].toInt()};
        else if (words.value(0) == "done" && log.inFlight)
            apply(log.committed, *std::exchange(log.inFlight, std::nullopt));
        else if (words.value(0) == "fail") {
            log.refusals << QString::fromUtf8(line);
            log.inFlight.reset();
        }
    }
    return log;
}

const QList<ModuleRecord> &fixtureRows() {
    static const QList<ModuleRecord> rows{FixtureModule("室内", "全彩", "P4", 4),
                                          FixtureModule("室外", "单色", "P10", 10)};
    return rows;
}

// The table's rows through the store: the fixture's rows untouched, every written row whole,
// and for each writer its rows with their versions.
QMap<int, QMap<int, int>> readWrittenRows(const CatalogueLocation &catalogue) {
    ModuleStore store(catalogue);
    if (const auto opened = store.openStore(); !opened) {
        QTest::qFail(qPrintable(opened.notice().text), __FILE__, __LINE__);
        return {};
    }
    QMap<int, QMap<int, int>> byWriter;
    QList<ModuleRecord> others;
    const auto listed = store.listRows(RowOrder::EditorOrder);
    if (!listed) {
        QTest::qFail(qPrintable(listed.notice().text), __FILE__, __LINE__);
        return {};
    }
    RowCursor rows = *listed;
    for (rows.moveFirst(); !rows.atEnd(); rows.moveNext()) {
        const auto read = rows.current();
        if (!read) {
            QTest::qFail(qPrintable(read.notice().text), __FILE__, __LINE__);
            return {};
        }
        const ModuleRecord &record = *read;
        const auto key = ParseWrittenRowName(record.显示屏名称);
        if (!key) {
            others << record;
            continue;
        }
        const int version = int(record.代码.value_or(-1));
        if (record != WrittenRow(key->writer, key->row, version))
            QTest::qFail(qPrintable("torn row " + record.显示屏名称), __FILE__, __LINE__);
        if (byWriter[key->writer].contains(key->row))
            QTest::qFail(qPrintable("row twice: " + record.显示屏名称), __FILE__, __LINE__);
        byWriter[key->writer].insert(key->row, version);
    }
    if (others.size() != fixtureRows().size() || !others.contains(fixtureRows()[0]) ||
        !others.contains(fixtureRows()[1]))
        QTest::qFail("the rows no writer touched changed", __FILE__, __LINE__);
    return byWriter;
}

// The file passes the engine's own check; the server keeps its pages itself.
void verifyIntegrity(const FixtureCatalogue &catalogue) {
    if (catalogue.onServer())
        return;
    QCOMPARE(QueryOnFile(catalogue.location().filePath, QStringLiteral("pragma integrity_check")),
             QStringList{"ok"});
}

// A killed client's statement may still be running on the server, and may yet commit: the
// rows are read once its session has ended, so they do not change under the reading.
bool serverSessionsEnded(const FixtureCatalogue &catalogue) {
    if (!catalogue.onServer())
        return true;
    const QString connection = QStringLiteral("sessions");
    bool ended = false;
    {
        auto db = OpenServerConnection(catalogue.location().server, connection);
        QSqlQuery others(db ? db->database() : QSqlDatabase());
        for (int attempt = 0; db && attempt < 200 && !ended; ++attempt) {
            if (attempt > 0)
                QTest::qSleep(50);
            ended = others.exec(QStringLiteral(
                        "select count(*) from pg_stat_activity where datname = "
                        "current_database() and pid <> pg_backend_pid() and backend_type = "
                        "'client backend'")) &&
                    others.next() && others.value(0).toInt() == 0;
        }
    }
    return ended;
}

QProcess *startWriter(QObject *parent, const QString &catalogue, int writer, quint32 seed,
                      int count) {
    auto *process = new QProcess(parent);
    process->start(QStringLiteral(LEDESTIMATE_TABLE_WRITER),
                   {"write", catalogue, QString::number(writer), QString::number(seed),
                    QString::number(count)});
    return process;
}

void catalogueKinds() {
    QTest::addColumn<bool>("onServer");
    QTest::newRow("Varno.dat") << false;
    QTest::newRow("server") << true;
}

FixtureCatalogue::Kind kindOf(bool onServer) {
    return onServer ? FixtureCatalogue::Kind::Server : FixtureCatalogue::Kind::File;
}

// What one desk's run of bumps did.
struct DeskRun {
    int saved = 0;
    int refused = 0;
    QString failure;
};

// One desk at work on rows another desk works on too: each round reads every shared row as an
// editor shows it and saves it with 代码 one higher. A save the other desk got in before is
// refused; the desk reads the row again and tries once more, as a user would.
DeskRun bumpSharedRows(const CatalogueLocation &catalogue, const QStringList &names, int rounds,
                       std::atomic<int> &desksReady) {
    DeskRun run;
    ModuleStore store(catalogue);
    const auto opened = store.openStore();
    // Both desks start their bumps together, or one may be done before the other begins.
    ++desksReady;
    while (desksReady.load() < 2)
        QThread::yieldCurrentThread();
    if (!opened) {
        run.failure = opened.notice().text;
        return run;
    }
    for (int round = 0; round < rounds; ++round) {
        for (const QString &name : names) {
            for (;;) {
                const auto found = store.findByName(name);
                if (!found) {
                    run.failure = found.notice().text;
                    return run;
                }
                RowCursor cursor = *found;
                cursor.moveFirst();
                const auto read = cursor.current();
                if (!read) {
                    run.failure = read.notice().text;
                    return run;
                }
                ModuleRecord bumped = *read;
                bumped.代码 = read->代码.value_or(0) + 1;
                const auto saved = store.updateRow(cursor, bumped);
                if (saved) {
                    ++run.saved;
                    break;
                }
                if (saved.notice().text != StoreRefusal::changedByOthers) {
                    run.failure = saved.notice().text;
                    return run;
                }
                ++run.refused;
            }
        }
    }
    return run;
}

} // namespace

class CrashSafetyTest : public QObject {
    Q_OBJECT

private slots:
    void killedWriterLeavesWholeRows_data() { catalogueKinds(); }
    void killedWriterLeavesWholeRows();
    void twoWritersLoseNothing_data() { catalogueKinds(); }
    void twoWritersLoseNothing();
    void twoDesksOnTheSameRowsLoseNoSave_data() { catalogueKinds(); }
    void twoDesksOnTheSameRowsLoseNoSave();
    void aSaveWaitingForAnotherDeskSeesItsChange();
};

void CrashSafetyTest::killedWriterLeavesWholeRows() {
    QFETCH(bool, onServer);
    QRandomGenerator random(2026);
    for (int round = 1; round <= 20; ++round) {
        QTemporaryDir dir;
        const FixtureCatalogue catalogue(kindOf(onServer), dir.path(), fixtureRows());
        QVERIFY(catalogue.isValid());

        QObject owner;
        QProcess *writer = startWriter(&owner, catalogue.text(), 1, quint32(round), 0);
        QVERIFY(writer->waitForReadyRead(10000)); // the writer has opened the table
        QTest::qSleep(int(random.bounded(5, 120)));
        writer->kill();
        QVERIFY(writer->waitForFinished(10000));
        QCOMPARE(writer->exitStatus(), QProcess::CrashExit);

        const WriterLog log = readLog(writer->readAllStandardOutput());
        QVERIFY2(log.refusals.isEmpty(), qPrintable(log.refusals.join(u'\n')));
        QVERIFY(serverSessionsEnded(catalogue));
        const QMap<int, int> found = readWrittenRows(catalogue.location()).value(1);
        if (QTest::currentTestFailed())
            qWarning("round %d", round);
        QVERIFY(!QTest::currentTestFailed());
        QMap<int, int> landed = log.committed;
        if (log.inFlight)
            apply(landed, *log.inFlight);
        QVERIFY2(found == log.committed || found == landed,
                 qPrintable(QStringLiteral("round %1: %2 rows found, %3 committed")
                                .arg(round)
                                .arg(found.size())
                                .arg(log.committed.size())));
        verifyIntegrity(catalogue);
    }
}

void CrashSafetyTest::twoWritersLoseNothing() {
    QFETCH(bool, onServer);
    QTemporaryDir dir;
    const FixtureCatalogue catalogue(kindOf(onServer), dir.path(), fixtureRows());
    QVERIFY(catalogue.isValid());
    QObject owner;
    QProcess *first = startWriter(&owner, catalogue.text(), 1, 11, 60);
    QProcess *second = startWriter(&owner, catalogue.text(), 2, 22, 60);
    for (QProcess *writer : {first, second}) {
        QVERIFY(writer->waitForFinished(60000));
        QCOMPARE(writer->exitStatus(), QProcess::NormalExit);
        QCOMPARE(writer->exitCode(), 0);
    }
    const WriterLog firstLog = readLog(first->readAllStandardOutput());
    const WriterLog secondLog = readLog(second->readAllStandardOutput());
    QVERIFY2(firstLog.refusals.isEmpty(), qPrintable(firstLog.refusals.join(u'\n')));
    QVERIFY2(secondLog.refusals.isEmpty(), qPrintable(secondLog.refusals.join(u'\n')));
    const auto found = readWrittenRows(catalogue.location());
    QCOMPARE(found.value(1), firstLog.committed);
    QCOMPARE(found.value(2), secondLog.committed);
    verifyIntegrity(catalogue);
}

// Each save is checked against the row as read under the write lock: were the check and the
// write two steps, both desks could find the row as they read it, and one bump would vanish.
void CrashSafetyTest::twoDesksOnTheSameRowsLoseNoSave() {
    QFETCH(bool, onServer);
    QTemporaryDir dir;
    const FixtureCatalogue catalogue(kindOf(onServer), dir.path(), fixtureRows());
    QVERIFY(catalogue.isValid());
    const QStringList names{fixtureRows()[0].显示屏名称, fixtureRows()[1].显示屏名称};
    QMap<QString, qint64> before;
    {
        ModuleStore store(catalogue.location());
        QVERIFY(store.openStore());
        for (const QString &name : names) {
            auto found = store.findByName(name);
            QVERIFY(found);
            found->moveFirst();
            const auto read = found->current();
            QVERIFY(read);
            before.insert(name, read->代码.value_or(0));
        }
    }

    const int rounds = 40;
    DeskRun runs[2];
    std::atomic<int> desksReady = 0;
    QList<QThread *> desks;
    for (DeskRun &run : runs)
        desks << QThread::create(
            [&] { run = bumpSharedRows(catalogue.location(), names, rounds, desksReady); });
    for (QThread *desk : desks)
        desk->start();
    for (QThread *desk : desks) {
        QVERIFY(desk->wait(120000));
        delete desk;
    }
    for (const DeskRun &run : runs) {
        QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure));
        QCOMPARE(run.saved, rounds * int(names.size()));
    }
    qInfo("refused and tried again: %d and %d", runs[0].refused, runs[1].refused);

    ModuleStore store(catalogue.location());
    QVERIFY(store.openStore());
    for (const QString &name : names) {
        auto found = store.findByName(name);
        QVERIFY(found);
        found->moveFirst();
        const auto read = found->current();
        QVERIFY(read);
        QCOMPARE(read->代码.value_or(0), before.value(name) + 2 * rounds);
    }
    verifyIntegrity(catalogue);
}

// The moment two saves of one row meet, held open: another desk's save of the row is under way
// (its write lock taken, its change made, not yet committed) when this desk saves what it read
// before. This desk's save must wait for the other's and then find the row changed; a save
// that checked the row before taking the lock would find it as read, and write over the other
// desk's change once the lock came free.
void CrashSafetyTest::aSaveWaitingForAnotherDeskSeesItsChange() {
    QTemporaryDir dir;
    const FixtureCatalogue catalogue(FixtureCatalogue::Kind::File, dir.path(), fixtureRows());
    QVERIFY(catalogue.isValid());
    const QString name = fixtureRows()[0].显示屏名称;

    QSemaphore deskRead;
    QSemaphore deskMaySave;
    std::optional<qint64> readCode;
    Result<void> saved = NoticeText(QStringLiteral("没有保存"));
    QThread *desk = QThread::create([&] {
        ModuleStore store(catalogue.location());
        std::optional<RowCursor> cursor;
        if (store.openStore())
            if (auto found = store.findByName(name)) {
                cursor = *found;
                cursor->moveFirst();
                if (const auto read = cursor->current())
                    readCode = read->代码.value_or(0);
            }
        deskRead.release();
        deskMaySave.acquire();
        if (!readCode)
            return;
        ModuleRecord bumped = *cursor->current();
        bumped.代码 = *readCode + 1;
        saved = store.updateRow(*cursor, bumped);
    });
    desk->start();
    deskRead.acquire();

    {
        SqlConnection other(QStringLiteral("QSQLITE"), QStringLiteral("other-desk"));
        other->setDatabaseName(catalogue.location().filePath);
        QVERIFY(other->open());
        QSqlQuery query(other.database());
        QVERIFY(query.exec(QStringLiteral("begin immediate")));
        QVERIFY(query.exec(QStringLiteral("update %1 set 代码 = 代码 + 100 where 显示屏名称 = '%2'")
                               .arg(ModuleTableName, name)));
        deskMaySave.release();
        // Long enough for the desk's save to reach the lock and wait there.
        QTest::qSleep(500);
        QVERIFY(query.exec(QStringLiteral("commit")));
    }
    QVERIFY(desk->wait(30000));
    delete desk;
    QVERIFY(readCode);
    QVERIFY2(!saved, "a save reported done over another desk's change");
    QCOMPARE(saved.notice().text, StoreRefusal::changedByOthers);
    QCOMPARE(QueryOnFile(catalogue.location().filePath,
                         QStringLiteral("select 代码 from %1 where 显示屏名称 = '%2'")
                             .arg(ModuleTableName, name)),
             QStringList{QString::number(*readCode + 100)});
}

QTEST_MAIN(CrashSafetyTest)
#include "tst_crash_safety.moc"
