#include "CliRun.h"
#include "DataPlaces.h"
#include "PlanPictureLoader.h"
#include "QuotePdfLoader.h"
#include "SecretReader.h"
#include "UserPlaces.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>

namespace {

// A quote's PDF page is drawn with QtGui's painter, which needs the font database of a GUI
// application; every other command stays a plain core application, without QtGui loaded, that
// starts faster.
bool drawsPages(int argc, char *argv[]) {
    // `quote ...` and `project quote ...`
    int first = 2;
    if (argc > 2 && std::strcmp(argv[1], "project") == 0 && std::strcmp(argv[2], "quote") == 0)
        first = 3;
    else if (argc < 2 || std::strcmp(argv[1], "quote") != 0)
        return false;
    for (int i = first; i < argc; ++i)
        if (std::strcmp(argv[i], "pdf") == 0 || std::strcmp(argv[i], "--format=pdf") == 0)
            return true;
    return false;
}

// The sheet's pictures too: `plan` with one of the formats.
bool asksFor(int argc, char *argv[], const char *command,
             std::initializer_list<const char *> formats) {
    if (argc < 2 || std::strcmp(argv[1], command) != 0)
        return false;
    for (int i = 2; i < argc; ++i)
        for (const char *format : formats)
            if (std::strcmp(argv[i], format) == 0 || (std::strncmp(argv[i], "--format=", 9) == 0 &&
                                                      std::strcmp(argv[i] + 9, format) == 0))
                return true;
    return false;
}

} // namespace

int main(int argc, char *argv[]) {
    std::unique_ptr<QCoreApplication> application;
    QuotePdfWriter writeQuotePdf;
    ProjectPdfWriter writeProjectPdf;
    QuotePlanPdfWriter writeQuotePlanPdf;
    PlanPictureDrawer drawPlan;
    if (asksFor(argc, argv, "plan", {"svg", "png"})) {
        if (const auto module = LoadPlanPictureModule()) {
            application.reset((*module)->makeApplication(argc, argv));
            drawPlan = [entry = *module](const InstallPlan &plan, PlanPictureKind kind) {
                return kind == PlanPictureKind::Svg ? entry->svg(plan) : entry->png(plan);
            };
        } else {
            drawPlan = [notice = module.notice()](const InstallPlan &, PlanPictureKind) {
                return Result<QByteArray>(notice);
            };
        }
    }
    if (drawsPages(argc, argv)) {
        if (const auto module = LoadQuotePdfModule()) {
            application.reset((*module)->makeApplication(argc, argv));
            writeQuotePdf = (*module)->savePdf;
            writeProjectPdf = (*module)->saveProjectPdf;
            writeQuotePlanPdf = (*module)->savePdfWithPlan;
        } else {
            // Said when the PDF is to be written, after the command's own checks.
            writeQuotePdf = [notice = module.notice()](const Quote &, const QString &) {
                return Result<void>(notice);
            };
            writeProjectPdf = [notice = module.notice()](const ProjectQuote &, const QString &) {
                return Result<void>(notice);
            };
            writeQuotePlanPdf = [notice = module.notice()](const Quote &, const InstallPlan &,
                                                           const QString &) {
                return Result<void>(notice);
            };
        }
    }
    if (!application)
        application = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication &app = *application;
    // The same name as the window program, so both find the same per-user folder.
    QCoreApplication::setApplicationName(QStringLiteral("ledestimate"));
    QTextStream in(stdin);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const DataPlaceFacts facts = CurrentDataPlaceFacts();
    const DataPlaces places = LocateDataPlaces(facts);
    TerminalSecretReader secrets;
    CliEnvironment environment{places.moduleTablePath, places.settingsPath, &secrets};
    environment.cacheFolder = CurrentUserPlaces().memoFolder();
    environment.writeQuotePdf = writeQuotePdf;
    environment.writeProjectPdf = writeProjectPdf;
    environment.writeQuotePlanPdf = writeQuotePlanPdf;
    environment.drawPlan = drawPlan;
    // A table that could not be copied is said only by a command that needs it: --data may
    // name another table.
    if (const auto copied = CopyShippedTable(places); !copied)
        environment.dataPathProblem = copied.notice().text;
    int exitCode = RunCli(app.arguments().mid(1), {in, out, err}, environment);
    // Results that never reached their reader are a failure, whatever the command thought: a
    // full disk or a closed pipe behind standard output shows only here, at the last flush.
    out.flush();
    errno = 0;
    const bool delivered =
        out.status() == QTextStream::Ok && std::fflush(stdout) == 0 && !std::ferror(stdout);
    if (!delivered) {
        const int cause = errno;
        err << "ledestimate-cli：结果没有写出"
            << (cause != 0 ? QStringLiteral("：") + QString::fromLocal8Bit(std::strerror(cause))
                           : QString())
            << "\n";
        exitCode = ExitCode::Failure;
    }
    err.flush();
    return exitCode;
}
