/*
 * Runs the `plan` command. It reads the screen and sheet options, estimates the screen, takes the
 * sender and module weight from the catalogue, builds the installation plan and writes it as text,
 * JSON, CSV, SVG or PNG, either to the terminal or to --output. Each stage returns early with a
 * usage error or a failure report, so nothing is written until a plan exists. Pictures come from
 * env.drawPlan, which may be absent.
 */
#include "CliCommands.h"
#include "CsvText.h"
#include "InstallPlan.h"
#include "PlanReport.h"
#include "PlanSheetOptions.h"
#include "SafeSave.h"
#include "ScreenCommand.h"

#include <QTextStream>

namespace {

const QString command = QStringLiteral("plan");

enum class PlanFormat { Text, Json, Csv, Svg, Png };

// Maps the --format word to a format by exact match; any other word, including a capitalised one,
// gives nullopt.
std::optional<PlanFormat> planFormat(const QString &word) {
    static const QList<std::pair<QString, PlanFormat>> formats{
        {QStringLiteral("text"), PlanFormat::Text}, {QStringLiteral("json"), PlanFormat::Json},
        {QStringLiteral("csv"), PlanFormat::Csv},   {QStringLiteral("svg"), PlanFormat::Svg},
        {QStringLiteral("png"), PlanFormat::Png},
    };
    for (const auto &[name, format] : formats)
        if (word == name)
            return format;
    return std::nullopt;
}

// Builds three CSV tables in one text, each with its own header and separated by an empty line:
// the plan's figures as label and value with headings skipped, then one row per receiving card,
// then one row per branch circuit.
QString planCsv(const InstallPlan &plan) {
    QString csv = CsvRow({QStringLiteral("项目"), QStringLiteral("数值")});
    for (const PlanFigure &figure : PlanFigures(plan))
        if (!figure.heading)
            csv += CsvRow({figure.label, figure.value});
    csv += QStringLiteral("\n") +
           CsvRow({QStringLiteral("接收卡"), QStringLiteral("网口"), QStringLiteral("网口内序号"),
                   QStringLiteral("后视行"), QStringLiteral("后视列"), QStringLiteral("宽度点数"),
                   QStringLiteral("高度点数"), QStringLiteral("点数")});
    for (const PlanCard &card : plan.packing.cards)
        csv += CsvRow({QStringLiteral("R%1").arg(card.number), QString::number(card.port),
                       QString::number(card.placeOnPort), QString::number(card.row + 1),
                       QString::number(card.column + 1), QString::number(card.width),
                       QString::number(card.height), QString::number(card.pixels())});
    csv += QStringLiteral("\n") +
           CsvRow({QStringLiteral("回路"), QStringLiteral("相"), QStringLiteral("首个电源"),
                   QStringLiteral("电源数"), QStringLiteral("功率W")});
    for (const BranchCircuit &circuit : plan.circuits.circuits)
        csv += CsvRow({QString::number(circuit.number), PhaseName(circuit.phase),
                       QString::number(circuit.firstSupply + 1), QString::number(circuit.supplies),
                       QString::number(circuit.watts)});
    return csv;
}

} // namespace

int RunPlanCommand(const QStringList &givenArgs, CliStreams &io, const CliEnvironment &env) {
    static const QList<KnownOption> known =
        ScreenCommandOptions(QList<KnownOption>{
                                 KnownOption{QStringLiteral("format"), 1, OptionValues::Text},
                                 KnownOption{QStringLiteral("output"), 1, OptionValues::Text},
                                 KnownOption{QStringLiteral("steel-kg"), 1, OptionValues::Number},
                             } +
                             PlanSheetOptions());
    // The arguments are copied so that -o can be rewritten to --output before parsing, since only
    // --output is among the known options; every argument equal to -o is rewritten, wherever it
    // stands.
    QStringList args = givenArgs;
    for (QString &arg : args)
        if (arg == QLatin1String("-o"))
            arg = QStringLiteral("--output");

    ScreenOptions read;
    if (auto done = ReadScreenOptions(args, known, command, io, read))
        return *done;
    const ParsedOptions &options = read.options;
    const auto format = planFormat(options.value(QStringLiteral("format"), "text"));
    if (!format)
        return ReportUsageError(io, command,
                                QStringLiteral("选项 --format 只接受 text、json、csv、svg 或 png"));
    const QString output = options.value(QStringLiteral("output"));
    // A PNG needs a file: unlike SVG, it is never printed to the terminal.
    if (*format == PlanFormat::Png && output.isEmpty())
        return ReportUsageError(io, command, QStringLiteral("png 要用 -o 文件 指定输出"));
    // The sheet options are checked before the estimate runs, so a bad one is reported without any
    // catalogue work.
    auto chosen = ReadPlanSheetOptions(options);
    if (!chosen)
        return ReportUsageError(io, command, chosen.notice().text);

    const auto screen = EstimateScreen(read, env);
    if (!screen)
        return ReportFailure(io, command, screen.notice().text);
    const EstimateResult &estimate = screen->result;
    // Unlike `estimate`, a refused press stops here with nothing written, since a plan is built
    // from the finished results.
    if (estimate.failed())
        return ReportFailure(io, command, estimate.finished.notice().text);

    const auto catalogue = CommandCatalogue(options, env);
    if (!catalogue)
        return ReportFailure(io, command, catalogue.notice().text);
    // The sender and the module's weight come from the catalogue beside the module table.
    if (const auto failed = TakePlanChoicesFromCatalogue(*chosen, options, *catalogue,
                                                         read.request.moduleName, io, command))
        return *failed;

    // --two-phase chooses the two-phase supply; without it the plan uses three-phase.
    const auto plan = MakeInstallPlan(
        estimate.texts, read.request.twoPhase ? SupplySystem::TwoPhase : SupplySystem::ThreePhase,
        *chosen);
    if (!plan)
        return ReportFailure(io, command, plan.notice().text);

    Result<void> saved;
    switch (*format) {
    case PlanFormat::Text:
        saved = PrintOrSave(io, output, PlanPlainText(*plan).toUtf8());
        break;
    case PlanFormat::Json:
        saved = PrintOrSave(io, output, PlanJson(*plan));
        break;
    case PlanFormat::Csv:
        if (output.isEmpty())
            io.out << planCsv(*plan);
        else
            saved = SaveBytes(output, QByteArray("\xEF\xBB\xBF") + planCsv(*plan).toUtf8());
        break;
    case PlanFormat::Svg:
    case PlanFormat::Png: {
        // Without a drawing function neither SVG nor PNG can be made; this is reported as a
        // failure, not as a usage error.
        if (!env.drawPlan) {
            saved = NoticeText(QStringLiteral("此程序不能画配置图"));
            break;
        }
        const auto picture = env.drawPlan(*plan, *format == PlanFormat::Svg ? PlanPictureKind::Svg
                                                                            : PlanPictureKind::Png);
        if (!picture)
            saved = picture.notice();
        else if (output.isEmpty())
            io.out << QString::fromUtf8(*picture);
        else
            saved = SaveBytes(output, *picture);
        break;
    }
    }
    if (!saved)
        return ReportFailure(io, command, saved.notice().text);
    return ExitCode::Success;
}
