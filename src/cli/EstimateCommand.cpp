#include "CliCommands.h"
#include "CsvText.h"
#include "EstimateRun.h"
#include "ModuleLookup.h"
#include "ModuleStore.h"

#include <QTextStream>

namespace {
const QString command = QStringLiteral("estimate");
const QString asTyped = QStringLiteral("as-typed");
} // namespace

int RunEstimateCommand(const QStringList &args, CliStreams &io, const CliEnvironment &env) {
    static const QList<KnownOption> known = [] {
        QList<KnownOption> list = EstimateOptions();
        list << KnownOption{QStringLiteral("format"), 1, OptionValues::Text}
             << KnownOption{QStringLiteral("data"), 1, OptionValues::Text}
             << KnownOption{asTyped, 0, OptionValues::Text};
        return list;
    }();
    // --as-typed replays what someone typed into the window: every text goes to its field as
    // given and is read by the window's number rule, where the strict check would refuse it.
    static const QList<KnownOption> knownAsTyped = AsTypedOptions(known);
    const bool replay = args.contains(QStringLiteral("--") + asTyped);
    ParsedOptions options;
    if (auto done = ParseCommandOptions(args, replay ? knownAsTyped : known, command, io, options))
        return *done;
    EstimateRequest request;
    if (auto fault = RequestFromOptions(options, request))
        return ReportUsageError(io, command, *fault);
    const auto format = FormatFromOption(options.value(QStringLiteral("format"), "text"));
    if (!format)
        return ReportUsageError(io, command,
                                QStringLiteral("选项 --format 只接受 text、json 或 csv"));

    ModuleStore store(options.value(QStringLiteral("data"), env.dataPath));
    if (!OpenModuleTable(store, io, command))
        return ExitCode::Failure;
    ModuleLookup lookup(store);
    const EstimateResult result = RunEstimate(request, lookup.finder());
    if (!lookup.lastError().isEmpty())
        return ReportFailure(io, command,
                             QStringLiteral("读不出模组参数表：%1").arg(lookup.lastError()));
    // A refused press still shows what its finished steps wrote, as the window does.
    if (result.texts.isEmpty())
        return ReportFailure(io, command, result.failure.value_or(QString()));

    const QList<FieldInfo> &fields = EstimateWindowFields();
    switch (*format) {
    case OutputFormat::Text:
        io.out << TextTable(fields, result.texts, result.notices);
        break;
    case OutputFormat::Json:
        io.out << JsonResult(fields, result.texts, result.notices, result.cableOverLimit);
        break;
    case OutputFormat::Csv:
        io.out << CsvRow(CsvHeader(fields))
               << CsvRow(CsvCells(fields, result.texts, result.notices, result.cableOverLimit));
        break;
    }
    if (result.failed())
        return ReportFailure(io, command, *result.failure);
    return ExitCode::Success;
}
