// `quote --format pdf` and `--format xlsx` as whole processes, as a user runs them, each beside
// a floor: a bare program writing the same texts with QPdfWriter, or the same cells with
// libxlsxwriter. Prints the CPU time (user + system, from the kernel's accounting of the child)
// and the wall time, median of several runs, and the ratios. Numbers only.
#include <QDir>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

// This is the parent's environment, handed to each child so that the variables main sets reach it.
extern char **environ;

namespace {

// One run's child CPU time and wall time, in milliseconds; -1 in both marks a failed run.
struct Times {
    double cpuMs;
    double wallMs;
};

// `bytes` keeps the encoded arguments alive while argv points into them. posix_spawn takes argv[0]
// as a path and does no PATH search. The wall clock spans the spawn and the wait.
Times runOnce(const QStringList &command) {
    std::vector<QByteArray> bytes;
    for (const QString &arg : command)
        bytes.push_back(arg.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &arg : bytes)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    QElapsedTimer wall;
    wall.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return {-1, -1};
    int status = 0;
    rusage usage{};
    // wait4 returns the child's own rusage, so the CPU figure is the child's user plus system time
    // only.
    wait4(pid, &status, 0, &usage);
    const double wallMs = double(wall.nsecsElapsed()) / 1e6;
    // A crash or any non-zero exit code counts as failure.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {-1, -1};
    const auto ms = [](const timeval &t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return {ms(usage.ru_utime) + ms(usage.ru_stime), wallMs};
}

// A single failed run fails the whole command, rather than taking a median over fewer runs. CPU
// and wall times are sorted separately, so the two medians may come from different runs.
Times median(const QStringList &command, int runs) {
    std::vector<double> cpu;
    std::vector<double> wall;
    for (int i = 0; i < runs; ++i) {
        const Times t = runOnce(command);
        if (t.cpuMs < 0) {
            std::fprintf(stderr, "failed: %s\n", qPrintable(command.join(u' ')));
            return {-1, -1};
        }
        cpu.push_back(t.cpuMs);
        wall.push_back(t.wallMs);
    }
    std::sort(cpu.begin(), cpu.end());
    std::sort(wall.begin(), wall.end());
    return {cpu[cpu.size() / 2], wall[wall.size() / 2]};
}

} // namespace

int main(int argc, char *argv[]) {
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    // These are set before any spawn so every child inherits them. XDG_DATA_HOME points into the
    // temporary directory, so the children's data lookups land there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toLocal8Bit());
    const QString cli = QStringLiteral(LEDESTIMATE_CLI_PATH);
    const QStringList quote{cli,
                            QStringLiteral("quote"),
                            QStringLiteral("--module"),
                            QStringLiteral("室内全彩P4"),
                            QStringLiteral("--metres"),
                            QStringLiteral("5"),
                            QStringLiteral("3"),
                            QStringLiteral("--customer"),
                            QStringLiteral("某某公司"),
                            QStringLiteral("--number"),
                            QStringLiteral("B-1"),
                            QStringLiteral("--data"),
                            QStringLiteral(LEDESTIMATE_TABLE)};
    const QString csv = dir.filePath(QStringLiteral("q.csv"));
    // The CSV is written once, untimed, and each floor reads it back to write the same texts.
    if (runOnce(quote + QStringList{"--format", "csv", "-o", csv}).cpuMs < 0) {
        std::fprintf(stderr, "the quote's CSV could not be written\n");
        return 1;
    }
    std::printf("whole processes, median of %d runs (CPU = user + system of the child)\n", runs);
    std::printf("%-8s %14s %14s %14s %14s %8s\n", "format", "quote CPU ms", "floor CPU ms",
                "quote wall ms", "floor wall ms", "CPU x");
    const struct {
        const char *format;
        const char *floor;
    } sides[] = {{"pdf", LEDESTIMATE_FLOOR_PDF}, {"xlsx", LEDESTIMATE_FLOOR_XLSX}};
    for (const auto &side : sides) {
        const QString out = dir.filePath(QStringLiteral("q.") + QLatin1String(side.format));
        const Times ours = median(quote + QStringList{"--format", side.format, "-o", out}, runs);
        const Times floor =
            median({QString::fromLocal8Bit(side.floor), csv,
                    dir.filePath(QStringLiteral("floor.") + QLatin1String(side.format))},
                   runs);
        // The guard prints a ratio of 0 when the floor failed (-1) or measured 0.
        std::printf("%-8s %14.1f %14.1f %14.1f %14.1f %8.2f\n", side.format, ours.cpuMs,
                    floor.cpuMs, ours.wallMs, floor.wallMs,
                    floor.cpuMs > 0 ? ours.cpuMs / floor.cpuMs : 0.0);
    }
    return 0;
}
