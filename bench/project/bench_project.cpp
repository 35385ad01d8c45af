// Opening a 200-screen project inside a running program (read, check, compare with the table,
// estimate every screen again) and its quote as a workbook and as a PDF, each beside a floor
// that does the same work the plainest way: the 200 requests estimated straight from memory, and
// one screen's quote written the same way. CPU time of this process (user + system), median of
// several runs. Numbers only.
#include "FixtureTable.h"
#include "ProjectFile.h"
#include "ProjectQuoting.h"
#include "QuotePdf.h"
#include "QuoteWorkbook.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

// Reads the CPU time used so far by every thread of this process, user plus system, in
// milliseconds; time spent waiting on the disk for a workbook or PDF does not count. Seconds scale
// by 1e3 and nanoseconds divide by 1e6.
double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// There is no warm-up run: each of the `runs` runs is timed, and the middle of the sorted times is
// returned. With the default 9 runs that is index 4, the fifth fastest. With an even count it is
// the upper of the two middle values. `runs` must be at least 1, which main ensures, or times[0]
// would index an empty vector.
double median(int runs, const std::function<void()> &work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double start = cpuMs();
        work();
        times.push_back(cpuMs() - start);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The rows are captured by value, so the finder outlives the list it was built from. A name
// matches 显示屏名称 ignoring case, and the first match wins. An unknown name gives std::nullopt.
ModuleFinder finderOf(const QList<ModuleRecord> &rows) {
    return [rows](const QString &name) -> std::optional<ModuleRecord> {
        for (const ModuleRecord &row : rows)
            if (QString::compare(row.显示屏名称, name, Qt::CaseInsensitive) == 0)
                return row;
        return std::nullopt;
    };
}

} // namespace

int main(int argc, char *argv[]) {
    // The PDF's painter needs a GUI application's fonts, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // A non-numeric argument makes atoi return 0, which std::max lifts to 1.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    const int screens = 200;
    QTemporaryDir dir;
    // The screens alternate between these two modules, so every screen names a module the finder
    // can serve.
    const QList<ModuleRecord> rows{FixtureModule("室内", "全彩", "P4", 4),
                                   FixtureModule("户外", "全彩", "P10", 10)};
    const ModuleFinder table = finderOf(rows);
    Project project;
    PriceList prices;
    // The open runs abort unless CompareWithTable reports no moves, so these prices and the
    // finder's rows must agree with what the project is saved with below.
    for (const ModuleRecord &row : rows)
        prices.modules.insert(row.显示屏名称, ModulePrice{12345, 450});
    prices.supplies.insert(rows[0].电源类型, 3500);
    prices.fixed = {15000, 90000, 100, 850, 2000, 50000};
    // The screens are varied by index: the count cycles 1 to 3, the module alternates, across runs
    // 3 to 9 and down runs 2 to 4. For example, i = 5 gives count 3, rows[1], across 8 and down 4.
    for (int i = 0; i < screens; ++i) {
        ProjectScreen screen;
        screen.name = QStringLiteral("屏 %1").arg(i + 1);
        screen.count = 1 + i % 3;
        screen.module = rows[i % 2];
        screen.inputs.moduleName = screen.module.显示屏名称;
        screen.inputs.across = QString::number(3 + i % 7);
        screen.inputs.down = QString::number(2 + i % 3);
        screen.inputs.cardModel = QStringLiteral("NOVA");
        screen.steelKilograms = QStringLiteral("120");
        project.screens.append(screen);
    }
    project.quotedWith = prices;
    const QString path = dir.filePath(QStringLiteral("p.ledproj"));
    // The project is saved once, outside any timing, so every open run reads the same file.
    if (!SaveProjectFile(path, project)) {
        std::fprintf(stderr, "cannot save the project\n");
        return 1;
    }

    // Each run reads, compares and recomputes. It aborts on any move or a wrong number of
    // estimates, so a broken run cannot pass for a fast one.
    const double open = median(runs, [&] {
        const auto loaded = LoadProjectFile(path);
        const TableMoves moves = CompareWithTable(*loaded, table, prices);
        const auto estimates = RecomputeProject(*loaded, table, TableChoice::SavedValues);
        if (!moves.isEmpty() || estimates.size() != screens)
            std::abort();
    });
    // The floor estimates the 200 in-memory requests directly, with no file read and no
    // comparison.
    const double openFloor = median(runs, [&] {
        for (const ProjectScreen &screen : project.screens)
            if (RunEstimate(screen.inputs, table).failed())
                std::abort();
    });

    // Estimates are computed once here and shared by every quote run, so the quote times cover
    // only quoting and writing.
    const auto estimates = RecomputeProject(project, table, TableChoice::SavedValues);
    const QString book = dir.filePath(QStringLiteral("p.xlsx"));
    const double quote = median(runs, [&] {
        const auto quoted = QuoteProject(project, estimates, prices, QuoteHeader{});
        if (!quoted || !SaveProjectWorkbook(*quoted, book))
            std::abort();
    });
    // One screen's quote, as the quote window writes it.
    Project one = project;
    one.screens = {project.screens.first()};
    one.screens[0].count = 1;
    const double single = median(runs, [&] {
        const auto quoted = QuoteProject(one, {estimates.first()}, prices, QuoteHeader{});
        if (!quoted || !SaveProjectWorkbook(*quoted, book))
            std::abort();
    });

    const QString pdf = dir.filePath(QStringLiteral("p.pdf"));
    int pages = 0;
    const double quotePdf = median(runs, [&] {
        const auto quoted = QuoteProject(project, estimates, prices, QuoteHeader{});
        if (!quoted || !SaveProjectQuotePdf(*quoted, pdf))
            std::abort();
    });
    {
        // The pages are counted in the last PDF written by the runs above. "/Type /Pages" does not
        // match, because the pattern needs a newline right after "Page". If the file cannot be
        // opened, pages stays 0.
        QFile written(pdf);
        if (written.open(QIODevice::ReadOnly))
            pages = int(written.readAll().count("/Type /Page\n"));
    }
    // These runs overwrite the same PDF path, which is why the pages were counted first.
    const double singlePdf = median(runs, [&] {
        const auto quoted = QuoteProject(one, {estimates.first()}, prices, QuoteHeader{});
        if (!quoted || !SaveProjectQuotePdf(*quoted, pdf))
            std::abort();
    });

    std::printf("project of %d screens, CPU ms, median of %d runs\n", screens, runs);
    std::printf("open (read, check, compare, recompute)  %8.2f   floor (recompute only) %8.2f   "
                "ratio %.2f   target <= 100 ms\n",
                open, openFloor, open / openFloor);
    // The target is 1.5 times the one-screen time plus 5 ms per screen; a 20 ms single quote gives
    // 30 + 1000 = 1030 ms for 200 screens.
    std::printf("quote as xlsx                           %8.2f   one screen             %8.2f   "
                "ratio %.1f   target <= %.2f (1.5 x one + 5 ms per screen)\n",
                quote, single, quote / single, 1.5 * single + 5.0 * screens);
    std::printf("quote as PDF (%4d pages)                %8.2f   one screen             %8.2f   "
                "ratio %.1f   target <= %.2f (1.5 x one + 5 ms per screen)\n",
                pages, quotePdf, singlePdf, quotePdf / singlePdf, 1.5 * singlePdf + 5.0 * screens);
    return 0;
}
