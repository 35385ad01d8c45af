// Prints how many estimates per second `ledestimate-cli batch` makes, run in-process over the
// shipped seed table: a quick figure of the command's own cost while profiling. What a user
// meets (whole-process CPU and wall time, peak memory, `| head -1`) is measured by
// bench/whole_process.sh.
//
//   bench_cli_batch [rows [rounds]]
//
// Smaller counts suit `valgrind --tool=callgrind`.

#include "CliRun.h"
#include "FixtureTable.h"
#include "ModuleStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

int rowCount = 10000;
int rounds = 5;

QStringList moduleNames(const QString &tablePath) {
    ModuleStore store(tablePath);
    QStringList names;
    if (!store.openStore())
        return names;
    const auto rows = store.listRows(RowOrder::EstimateOrder);
    return rows ? rows->names() : names;
}

// A varied list of screens: every module, all three ways of giving the size, edging and cards
// on some rows, as an estimator's spreadsheet would hold them.
QString batchInput(const QStringList &names) {
    QString csv = QStringLiteral("module,metres,pixels,modules,edging,back-cover,card,cabinet\n");
    for (int i = 0; i < rowCount; ++i) {
        const QString &name = names[i % names.size()];
        const int size = 2 + i % 17;
        QString metres, pixels, modules, edging, backCover, card, cabinet;
        switch (i % 3) {
        case 0:
            metres = QStringLiteral("%1 %2").arg(size).arg(size * 0.6);
            break;
        case 1:
            pixels = QStringLiteral("%1 %2").arg(size * 160).arg(size * 90);
            break;
        default:
            modules = QStringLiteral("%1 %2").arg(size * 3).arg(size * 2);
            break;
        }
        if (i % 4 == 0)
            edging = QStringLiteral("50 60 100");
        if (i % 8 == 0)
            backCover = QStringLiteral("1");
        if (i % 5 == 0)
            card = QStringLiteral("NOVA");
        if (i % 7 == 0)
            cabinet = QStringLiteral("640 480");
        csv += QStringList{name, metres, pixels, modules, edging, backCover, card, cabinet}.join(
                   QLatin1Char(',')) +
               QLatin1Char('\n');
    }
    return csv;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    if (argc > 1)
        rowCount = std::max(1, std::atoi(argv[1]));
    if (argc > 2)
        rounds = std::max(1, std::atoi(argv[2]));
    QTemporaryDir dir;
    const QString tablePath = CopySeedTable(dir.path());
    const QStringList names = moduleNames(tablePath);
    if (tablePath.isEmpty() || names.isEmpty()) {
        std::fprintf(stderr, "bench_cli_batch: no seed table\n");
        return 1;
    }
    QString input = batchInput(names);
    std::printf("batch of %d rows over %lld modules, best and median of %d rounds\n", rowCount,
                static_cast<long long>(names.size()), rounds);
    // One thread shows the cost of an estimate; the default shows what a user gets.
    for (const int threads : {1, 0}) {
        const CliEnvironment environment{tablePath, dir.filePath(QStringLiteral("ledestimate.ini")),
                                         nullptr, threads};
        QList<double> perSecond;
        int exitCode = 0;
        for (int round = 0; round < rounds; ++round) {
            QString in = input;
            QString out;
            QString err;
            QTextStream inStream(&in, QIODevice::ReadOnly);
            QTextStream outStream(&out, QIODevice::WriteOnly);
            QTextStream errStream(&err, QIODevice::WriteOnly);
            QElapsedTimer timer;
            timer.start();
            exitCode = RunCli({QStringLiteral("batch"), QStringLiteral("-")},
                              {inStream, outStream, errStream}, environment);
            outStream.flush();
            perSecond << rowCount / (timer.nsecsElapsed() / 1e9);
        }
        std::sort(perSecond.begin(), perSecond.end());
        std::printf(
            "  %-22s best %8.0f  median %8.0f estimates/s  (exit code %d)\n",
            threads == 1
                ? "one thread:"
                : qPrintable(
                      QStringLiteral("%1 threads (default):").arg(QThread::idealThreadCount())),
            perSecond.last(), perSecond[rounds / 2], exitCode);
    }
    return 0;
}
