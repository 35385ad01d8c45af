// A power cut at any moment of a save: the writers run under a shim that logs every write, sync,
// unlink and rename on the table's folder and what they reported, and every state of the disk
// that POSIX allows after a cut at each logged moment is opened with the store. Each must open
// whole, hold only whole rows, and hold every change reported as saved before the cut.
#include "AppSettings.h"
#include "FixtureTable.h"
#include "ModuleStore.h"
#include "PowerCutReplay.h"
#include "PriceStore.h"
#include "WrittenRows.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>
#include <random>
#include <sys/stat.h>

namespace {

const QString editorPassword = QStringLiteral("口令 1");

enum class Writer { TableWriter, PricesImport };

// What one replay found, as counted in the note on the store's durability.
struct Findings {
    int crashStates = 0;
    int damaged = 0;  // the store refused the table, or the engine found it damaged
    int tornRows = 0; // states holding a row no save ever wrote whole
    int lost = 0;     // a change reported as saved missing, or half of one change there
    QStringList examples;
};

// A state of the table as the store sees it: refused with a reason, or every row of every table.
struct ReplayedTable {
    QString refused;
    QStringList rows;
    bool tornRow = false;
};

QStringList everyRow(const QString &path, QString *problem) {
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "replay");
        db.setDatabaseName(path);
        QSqlQuery query(db);
        if (!db.open() || !query.exec(QStringLiteral("pragma integrity_check")) || !query.next() ||
            query.value(0).toString() != QLatin1String("ok")) {
            *problem = QStringLiteral("integrity check: ") + query.value(0).toString();
        } else {
            QStringList tables;
            query.exec(QStringLiteral("select name from sqlite_master where type = 'table'"));
            while (query.next())
                tables << query.value(0).toString();
            for (const QString &table : tables) {
                QSqlQuery select(db);
                if (!select.exec(QStringLiteral("select * from \"%1\"").arg(table))) {
                    *problem = table + QStringLiteral(" unreadable");
                    break;
                }
                while (select.next()) {
                    QStringList values{table};
                    for (int i = 0; i < select.record().count(); ++i) {
                        const QVariant value = select.value(i);
                        values << (value.isNull() ? QStringLiteral("<null>")
                                                  : QStringLiteral("%1:%2").arg(value.typeName(),
                                                                                value.toString()));
                    }
                    rows << values.join(u'|');
                }
            }
        }
    }
    QSqlDatabase::removeDatabase("replay");
    rows.sort();
    return rows;
}

// Opens the table as the program does (a hot journal is rolled back here), reads every module
// row (and the price list, when `withPrices`) through the store, then every row of every table
// beside it.
ReplayedTable readTable(const QString &path, bool withPrices) {
    ReplayedTable state;
    {
        ModuleStore modules(CatalogueLocation::file(path));
        if (const auto opened = modules.openStore(); !opened)
            return {opened.notice().text, {}, false};
        auto cursor = modules.listRows(RowOrder::EditorOrder);
        if (!cursor)
            return {cursor.notice().text, {}, false};
        for (cursor->moveFirst(); !cursor->atEnd(); cursor->moveNext()) {
            const auto record = cursor->current();
            if (!record)
                return {record.notice().text, {}, false};
            // The writer's rows follow from their name and version: anything else is torn.
            if (const auto key = ParseWrittenRowName(record->显示屏名称))
                if (*record != WrittenRow(key->writer, key->row, int(record->代码.value_or(-1))))
                    state.tornRow = true;
        }
    }
    if (withPrices) {
        PriceStore prices(CatalogueLocation::file(path));
        if (const auto opened = prices.open(); !opened)
            return {opened.notice().text, {}, false};
        if (const auto loaded = prices.load(); !loaded)
            return {loaded.notice().text, {}, false};
    }
    state.rows = everyRow(path, &state.refused);
    return state;
}

QByteArray digestOf(const FolderFiles &files) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (auto it = files.begin(); it != files.end(); ++it) {
        hash.addData(it.key());
        hash.addData(QByteArray::number(it.value().size()));
        hash.addData(it.value());
    }
    return hash.result();
}

bool writeFolder(const QString &folder, const FolderFiles &files) {
    QDir dir(folder);
    if (!QDir().mkpath(folder))
        return false;
    for (const QString &left : dir.entryList(QDir::Files | QDir::Hidden))
        if (!dir.remove(left))
            return false;
    for (auto it = files.begin(); it != files.end(); ++it) {
        QFile file(dir.filePath(QString::fromUtf8(it.key())));
        if (!file.open(QIODevice::WriteOnly) || file.write(it.value()) != it.value().size())
            return false;
    }
    return true;
}

// The cuts tried at one moment: with few operations in flight every combination, otherwise
// none, all, a few cuts in their order and a few random choices, from a fixed seed.
QList<std::function<bool(qint64)>> cutsToTry(const QList<qint64> &pending, std::mt19937 &random) {
    QList<std::function<bool(qint64)>> cuts;
    if (pending.size() <= 4) {
        for (int mask = 0; mask < (1 << pending.size()); ++mask)
            cuts << [pending, mask](qint64 number) {
                return ((mask >> pending.indexOf(number)) & 1) != 0;
            };
        return cuts;
    }
    cuts << [](qint64) { return false; } << [](qint64) { return true; };
    for (int i = 0; i < 3; ++i) {
        const qint64 last = pending[qsizetype(random() % pending.size())];
        cuts << [last](qint64 number) { return number < last; };
    }
    for (int i = 0; i < 5; ++i) {
        QSet<qint64> kept;
        for (const qint64 number : pending)
            if (random() % 2 == 0)
                kept.insert(number);
        cuts << [kept](qint64 number) { return kept.contains(number); };
    }
    return cuts;
}

} // namespace

class PowerCutTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void reportedSavesSurvive_data();
    void reportedSavesSurvive();

private:
    // Runs the writer under the shim; its log goes to `log`.
    bool runWriter(Writer writer, const QString &plant, int changes, const QString &table,
                   const QString &log);
    bool runUnderShim(const QString &program, const QStringList &arguments, const QByteArray &input,
                      const QProcessEnvironment &extra, const QString &table, const QString &log,
                      QString *output);
    Findings replay(const QMap<QByteArray, StartingFile> &start, const QList<PowerCutEntry> &log,
                    const std::function<bool(const QString &)> &reportsSave, bool withPrices,
                    const QString &scratch);

    QTemporaryDir dir_;
    QString settingsPath_;
};

void PowerCutTest::initTestCase() {
    QVERIFY(dir_.isValid());
    settingsPath_ = dir_.filePath(QStringLiteral("ledestimate.ini"));
    const auto stored = AppSettings(settingsPath_).setPassword(GateId::Editor, editorPassword);
    QVERIFY2(stored, qPrintable(stored.ok() ? QString() : stored.notice().text));
}

bool PowerCutTest::runUnderShim(const QString &program, const QStringList &arguments,
                                const QByteArray &input, const QProcessEnvironment &extra,
                                const QString &table, const QString &log, QString *output) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(extra);
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(LEDESTIMATE_POWER_CUT_SHIM));
    environment.insert(QStringLiteral("LEDESTIMATE_POWER_CUT_LOG"), log);
    environment.insert(QStringLiteral("LEDESTIMATE_POWER_CUT_FOLDER"),
                       QFileInfo(table).absolutePath());
    environment.insert(QStringLiteral("LEDESTIMATE_HOME"), dir_.filePath(QStringLiteral("home")));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return false;
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(120000))
        return false;
    *output = QString::fromUtf8(process.readAllStandardOutput());
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning().noquote() << program << arguments << "failed:" << *output
                             << process.readAllStandardError();
        return false;
    }
    return true;
}

bool PowerCutTest::runWriter(Writer writer, const QString &plant, int changes, const QString &table,
                             const QString &log) {
    QString output;
    if (writer == Writer::TableWriter) {
        QProcessEnvironment extra;
        if (!plant.isEmpty())
            extra.insert(QStringLiteral("LEDESTIMATE_TABLE_WRITER_PLANT"), plant);
        return runUnderShim(QStringLiteral(LEDESTIMATE_TABLE_WRITER),
                            {"write", table, "1", "29", QString::number(changes)}, {}, extra, table,
                            log, &output) &&
               output.count(QStringLiteral("done\n")) == changes;
    }
    // Two imports: the first makes the price table, the second changes every price in it while
    // the first one's prices are reported as saved.
    for (int round = 1; round <= 2; ++round) {
        QByteArray csv = "类别,名称,单价,重量\n";
        for (int i = 1; i <= 30; ++i)
            csv += QStringLiteral("模组,室内全彩P%1,%2.%3,0.%4\n")
                       .arg(i)
                       .arg(100 * round + i)
                       .arg(round * 10 + i % 10)
                       .arg(round + i)
                       .toUtf8();
        for (int i = 1; i <= 400; ++i)
            csv += QStringLiteral("电源,5V%1A,%2,\n").arg(i).arg(round * 1000 + i).toUtf8();
        QFile file(dir_.filePath(QStringLiteral("prices.csv")));
        if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size())
            return false;
        file.close();
        if (!runUnderShim(QStringLiteral(LEDESTIMATE_CLI_PATH),
                          {"prices", "--import", file.fileName(), "--data", table, "--settings",
                           settingsPath_},
                          editorPassword.toUtf8() + "\n", {}, table, log, &output) ||
            !output.startsWith(QStringLiteral("已导入 430 行单价")))
            return false;
    }
    return true;
}

Findings PowerCutTest::replay(const QMap<QByteArray, StartingFile> &start,
                              const QList<PowerCutEntry> &log,
                              const std::function<bool(const QString &)> &reportsSave,
                              bool withPrices, const QString &scratch) {
    const QString scratchTable = QDir(scratch).filePath(QStringLiteral("Varno.dat"));
    QHash<QByteArray, ReplayedTable> checked; // by the disk's bytes
    auto check = [&](const FolderFiles &files) -> const ReplayedTable & {
        const QByteArray digest = digestOf(files);
        if (!checked.contains(digest)) {
            if (!writeFolder(scratch, files))
                qFatal("cannot write the scratch folder");
            checked.insert(digest, readTable(scratchTable, withPrices));
        }
        return checked[digest];
    };

    // First pass: the table as the writer saw it whenever it was between changes (after a line
    // it printed, after a journal was deleted, at the start and at the end), and where each
    // reported save happened.
    struct Quiet {
        qsizetype at = 0; // entries applied
        QStringList rows;
    };
    QList<Quiet> quiet;
    QList<qsizetype> reportedAt{0}; // entries applied when the n-th save was reported
    QList<int> reportedBy;          // saves reported after n entries applied
    QSet<QString> everWhole;
    {
        PowerCutReplay seen(start);
        QString error;
        QByteArray line;
        auto noteQuiet = [&](qsizetype at) {
            const ReplayedTable &state = check(seen.seenByWriter());
            if (!state.refused.isEmpty() || state.tornRow)
                qFatal("the writer's own view is damaged: %s", qPrintable(state.refused));
            quiet << Quiet{at, state.rows};
            for (const QString &row : state.rows)
                everWhole.insert(row);
        };
        noteQuiet(0);
        reportedBy << 0;
        for (qsizetype i = 0; i < log.size(); ++i) {
            const PowerCutEntry &entry = log[i];
            if (!seen.apply(entry, &error))
                qFatal("replay: %s", qPrintable(error));
            if (entry.kind == PowerCutOutput) {
                for (const char c : entry.data) {
                    if (c != '\n') {
                        line += c;
                        continue;
                    }
                    if (reportsSave(QString::fromUtf8(line)))
                        reportedAt << i + 1;
                    line.clear();
                }
            }
            reportedBy << int(reportedAt.size() - 1);
            if (entry.kind == PowerCutOutput ||
                (entry.kind == PowerCutUnlink && entry.name.endsWith("-journal")) ||
                i + 1 == log.size())
                noteQuiet(i + 1);
        }
    }

    // Second pass: the disk after a cut at every moment.
    Findings found;
    QSet<QByteArray> statesSeen;
    std::mt19937 random(20261214);
    PowerCutReplay disk(start);
    QString error;
    for (qsizetype applied = 0; applied <= log.size(); ++applied) {
        if (applied > 0 && !disk.apply(log[applied - 1], &error))
            qFatal("replay: %s", qPrintable(error));
        // Acceptable: the table as of the last reported save, or any later state the writer
        // passed through up to the first one after the cut.
        const qsizetype floor = reportedAt[reportedBy[applied]];
        QList<QStringList> acceptable;
        for (const Quiet &q : quiet) {
            if (q.at < floor)
                continue;
            acceptable << q.rows;
            if (q.at >= applied)
                break;
        }
        for (const auto &survives : cutsToTry(disk.pendingOperations(), random)) {
            const FolderFiles files = disk.afterPowerCut(survives);
            const QByteArray key = digestOf(files) + QByteArray::number(floor) + '/' +
                                   QByteArray::number(acceptable.size());
            if (statesSeen.contains(key))
                continue;
            statesSeen.insert(key);
            ++found.crashStates;
            const ReplayedTable &state = check(files);
            QString fault;
            bool torn = state.tornRow;
            for (const QString &row : state.rows)
                torn = torn || !everWhole.contains(row);
            if (!state.refused.isEmpty()) {
                ++found.damaged;
                fault = QStringLiteral("damaged or refused: ") + state.refused;
            } else if (torn) {
                ++found.tornRows;
                fault = QStringLiteral("a torn row");
            } else if (!acceptable.contains(state.rows)) {
                ++found.lost;
                fault = QStringLiteral("%1 saves reported, their changes not all there")
                            .arg(reportedBy[applied]);
            }
            if (!fault.isEmpty() && found.examples.size() < 5)
                found.examples << QStringLiteral("cut after %1 of %2 operations: %3")
                                      .arg(applied)
                                      .arg(log.size())
                                      .arg(fault);
        }
    }
    return found;
}

void PowerCutTest::reportedSavesSurvive_data() {
    QTest::addColumn<Writer>("writer");
    QTest::addColumn<QString>("plant");
    QTest::addColumn<int>("changes");
    QTest::addRow("table writer") << Writer::TableWriter << QString() << 24;
    QTest::addRow("prices --import") << Writer::PricesImport << QString() << 2;
    // Weakened on purpose, to show the replay finds what each setting guards against.
    QTest::addRow("journal off planted") << Writer::TableWriter << "journal-off" << 12;
    QTest::addRow("sync off planted") << Writer::TableWriter << "sync-off" << 6;
    QTest::addRow("folder sync missing planted") << Writer::TableWriter << "no-folder-sync" << 8;
}

void PowerCutTest::reportedSavesSurvive() {
    QFETCH(Writer, writer);
    QFETCH(QString, plant);
    QFETCH(int, changes);

    // The table alone in its folder, as its journal will be beside it; a path without symlinks,
    // as the engine names it.
    const QString folder = dir_.filePath(QString::fromUtf8(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(folder));
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    QList<ModuleRecord> rows;
    for (int i = 1; i <= 30; ++i)
        rows << FixtureModule(QStringLiteral("室内"), QStringLiteral("全彩"),
                              QStringLiteral("P%1").arg(i), i);
    const QString table = CreateFixtureTable(canonical, rows);
    QVERIFY(!table.isEmpty());
    QMap<QByteArray, StartingFile> start;
    for (const QFileInfo &info : QDir(canonical).entryInfoList(QDir::Files | QDir::Hidden)) {
        QFile file(info.filePath());
        struct stat status {};
        QVERIFY(file.open(QIODevice::ReadOnly) &&
                ::stat(QFile::encodeName(info.filePath()).constData(), &status) == 0);
        start.insert(info.fileName().toUtf8(), {quint64(status.st_ino), file.readAll()});
    }

    const QString logPath = folder + QStringLiteral(".log");
    QVERIFY(runWriter(writer, plant, changes, table, logPath));
    QString error;
    const auto log = ReadPowerCutLog(logPath, &error);
    QVERIFY2(log, qPrintable(error));

    const auto reportsSave = [writer](const QString &line) {
        return writer == Writer::TableWriter ? line == QLatin1String("done")
                                             : line.startsWith(QStringLiteral("已导入"));
    };
    const Findings found = replay(start, *log, reportsSave, writer == Writer::PricesImport,
                                  folder + QStringLiteral(".state"));
    qInfo("%s: %lld operations logged, %d crash states, %d damaged or refused, %d with torn rows, "
          "%d with a change reported saved then lost",
          QTest::currentDataTag(), qlonglong(log->size()), found.crashStates, found.damaged,
          found.tornRows, found.lost);
    for (const QString &example : found.examples)
        qInfo("  %s", qPrintable(example));
    QVERIFY(found.crashStates > 0);
    const int faults = found.damaged + found.tornRows + found.lost;
    if (plant.isEmpty())
        QCOMPARE(faults, 0);
    else if (plant == QLatin1String("no-folder-sync"))
        QVERIFY2(found.lost > 0, "a missing folder sync must lose a reported save");
    else
        QVERIFY2(faults > 0, "a planted fault must show in some crash state");
}

QTEST_GUILESS_MAIN(PowerCutTest)
#include "tst_power_cut.moc"
