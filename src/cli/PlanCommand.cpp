#include "CliCommands.h"
#include "CsvText.h"
#include "InstallPlan.h"
#include "PlanReport.h"
#include "PriceStore.h"
#include "SafeSave.h"
#include "ScreenCommand.h"
#include "SenderStore.h"

#include <QTextStream>

namespace {

const QString command = QStringLiteral("plan");

enum class PlanFormat { Text, Json, Csv, Svg, Png };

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

// A whole number option within bounds, or the usage fault naming it.
Result<int> wholeOption(const ParsedOptions &options, const QString &name, int least, int most,
                        int fallback) {
    if (!options.has(name))
        return fallback;
    bool ok = false;
    const double value = options.value(name).toDouble(&ok);
    if (!ok || value != qint64(value) || value < least || value > most)
        return NoticeText(
            QStringLiteral("选项 --%1 要一个 %2 到 %3 之间的整数").arg(name).arg(least).arg(most));
    return int(value);
}

Result<PlanOptions> planOptions(const ParsedOptions &options) {
    PlanOptions plan;
    const bool byDepth =
        options.has(QStringLiteral("colour-depth")) || options.has(QStringLiteral("hz"));
    if (options.has(QStringLiteral("port-pixels")) && byDepth)
        return NoticeText(QStringLiteral("--port-pixels 与 --colour-depth/--hz 只能用一种"));
    if (options.has(QStringLiteral("port-pixels"))) {
        const auto pixels = wholeOption(options, QStringLiteral("port-pixels"), 1, 2147483647, 0);
        if (!pixels)
            return pixels.notice();
        plan.portRule.pixelsPerPort = *pixels;
    }
    if (byDepth) {
        if (!options.has(QStringLiteral("colour-depth")) || !options.has(QStringLiteral("hz")))
            return NoticeText(QStringLiteral("--colour-depth 和 --hz 要一起给"));
        const QString depth = options.value(QStringLiteral("colour-depth"));
        if (depth != QLatin1String("8") && depth != QLatin1String("10") &&
            depth != QLatin1String("12"))
            return NoticeText(QStringLiteral("选项 --colour-depth 只接受 8、10 或 12"));
        const auto hz = wholeOption(options, QStringLiteral("hz"), 1, 1000, 60);
        if (!hz)
            return hz.notice();
        plan.portRule.colourDepthBits = depth.toInt();
        plan.portRule.frameRateHz = *hz;
    }
    const auto fill = wholeOption(options, QStringLiteral("fill"), 1, 100, 100);
    if (!fill)
        return fill.notice();
    plan.fillPercent = *fill;
    if (options.has(QStringLiteral("pattern"))) {
        const auto pattern = PatternFromWord(options.value(QStringLiteral("pattern")));
        if (!pattern)
            return NoticeText(QStringLiteral("选项 --pattern 只接受 rows、columns 或 u-turn"));
        plan.pattern = *pattern;
    }
    if (options.has(QStringLiteral("start"))) {
        const auto corner = CornerFromWord(options.value(QStringLiteral("start")));
        if (!corner)
            return NoticeText(QStringLiteral(
                "选项 --start 只接受 top-left、top-right、bottom-left 或 bottom-right"));
        plan.start = *corner;
    }
    const auto breaker = wholeOption(options, QStringLiteral("breaker"), 1, 630, 16);
    if (!breaker)
        return breaker.notice();
    if (!BranchBreakerRatings().contains(*breaker))
        return NoticeText(
            QStringLiteral("选项 --breaker 只接受 6、10、16、20、25、32、40、50 或 63"));
    plan.breakerAmps = *breaker;
    for (const auto &[name, value] :
         {std::pair{QStringLiteral("module-kg"), &plan.kilogramsPerModule},
          std::pair{QStringLiteral("steel-kg"), &plan.steelKilograms}})
        if (options.has(name)) {
            const double kg = options.value(name).toDouble();
            if (kg < 0)
                return NoticeText(QStringLiteral("选项 --%1 不能是负数").arg(name));
            *value = kg;
        }
    return plan;
}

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
    static const QList<KnownOption> known = ScreenCommandOptions({
        KnownOption{QStringLiteral("format"), 1, OptionValues::Text},
        KnownOption{QStringLiteral("output"), 1, OptionValues::Text},
        KnownOption{QStringLiteral("port-pixels"), 1, OptionValues::Number},
        KnownOption{QStringLiteral("colour-depth"), 1, OptionValues::Number},
        KnownOption{QStringLiteral("hz"), 1, OptionValues::Number},
        KnownOption{QStringLiteral("fill"), 1, OptionValues::Number},
        KnownOption{QStringLiteral("pattern"), 1, OptionValues::Text},
        KnownOption{QStringLiteral("start"), 1, OptionValues::Text},
        KnownOption{QStringLiteral("breaker"), 1, OptionValues::Number},
        KnownOption{QStringLiteral("sender"), 1, OptionValues::Text},
        KnownOption{QStringLiteral("module-kg"), 1, OptionValues::Number},
        KnownOption{QStringLiteral("steel-kg"), 1, OptionValues::Number},
    });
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
    if (*format == PlanFormat::Png && output.isEmpty())
        return ReportUsageError(io, command, QStringLiteral("png 要用 -o 文件 指定输出"));
    auto chosen = planOptions(options);
    if (!chosen)
        return ReportUsageError(io, command, chosen.notice().text);

    const auto screen = EstimateScreen(read, env);
    if (!screen)
        return ReportFailure(io, command, screen.notice().text);
    const EstimateResult &estimate = screen->result;
    if (estimate.failed())
        return ReportFailure(io, command, estimate.finished.notice().text);

    const auto catalogue = CommandCatalogue(options, env);
    if (!catalogue)
        return ReportFailure(io, command, catalogue.notice().text);
    // The sender and the module's weight come from the catalogue beside the module table.
    SenderStore senders(*catalogue);
    if (auto opened = senders.open(); !opened)
        return ReportFailure(io, command, opened.notice().text);
    const auto senderList = senders.load();
    if (!senderList)
        return ReportFailure(io, command, senderList.notice().text);
    if (options.has(QStringLiteral("sender"))) {
        const auto sender = FindSender(*senderList, options.value(QStringLiteral("sender")));
        if (!sender)
            return ReportUsageError(
                io, command,
                QStringLiteral("发送器表里没有“%1”").arg(options.value(QStringLiteral("sender"))));
        chosen->sender = *sender;
    } else if (!senderList->isEmpty()) {
        chosen->sender = senderList->front();
    }
    if (!chosen->kilogramsPerModule) {
        PriceStore prices(*catalogue);
        if (prices.open())
            if (const auto priceList = prices.load())
                if (const auto price = priceList->modulePrice(read.request.moduleName))
                    if (price->gramsPerModule)
                        chosen->kilogramsPerModule = double(*price->gramsPerModule) / 1000;
    }

    EstimateForm form;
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
