/*
 * Runs the `estimate` command: it reads the screen options, checks --format, estimates the screen,
 * then prints the window's fields as a text table, a JSON object, or a CSV header followed by one
 * row. A press refused after some fields were written still prints those fields and then reports
 * the refusal, so the exit code shows the failure.
 */
#include "CsvText.h"
#include "ScreenCommand.h"

#include <QTextStream>

namespace {
const QString command = QStringLiteral("estimate");
} // namespace

int RunEstimateCommand(const QStringList &args, CliStreams &io, const CliEnvironment &env) {
    static const QList<KnownOption> known =
        ScreenCommandOptions({KnownOption{QStringLiteral("format"), 1, OptionValues::Text}});
    ScreenOptions read;
    if (auto done = ReadScreenOptions(args, known, command, io, read))
        return *done;
    // --format defaults to text; any word other than text, json or csv is a usage error, raised
    // before any estimate runs.
    const auto format = FormatFromOption(read.options.value(QStringLiteral("format"), "text"));
    if (!format)
        return ReportUsageError(io, command,
                                QStringLiteral("选项 --format 只接受 text、json 或 csv"));

    const auto estimate = EstimateScreen(read, env);
    if (!estimate)
        return ReportFailure(io, command, estimate.notice().text);
    const EstimateResult &result = estimate->result;
    // A refused press still shows what its finished steps wrote, as the window does.
    if (result.texts.isEmpty())
        return ReportFailure(io, command,
                             result.failed() ? result.finished.notice().text : QString());

    const QList<FieldInfo> &fields = EstimateWindowFields();
    const FieldTexts texts = result.texts.byControl();
    switch (*format) {
    case OutputFormat::Text:
        io.out << TextTable(fields, texts, result.notices);
        break;
    case OutputFormat::Json:
        io.out << JsonResult(fields, texts, result.notices, result.cableOverLimit);
        break;
    case OutputFormat::Csv:
        io.out << CsvRow(CsvHeader(fields))
               << CsvRow(CsvCells(fields, texts, result.notices, result.cableOverLimit));
        break;
    }
    // The output is already written by now; the refusal is still reported so that the exit code
    // says the run failed.
    if (result.failed())
        return ReportFailure(io, command, result.finished.notice().text);
    return ExitCode::Success;
}
