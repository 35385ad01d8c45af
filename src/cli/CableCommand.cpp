/*
 * Runs the cable command: it reads a total power, works out the feed current for a three-phase
 * supply or, with --two-phase, a two-phase one, and picks the cable section from that current as
 * it will be shown. The three results go into a FieldTexts map keyed by the panel's control names
 * and are handed, with any notices, to the text, JSON or CSV writer. Options must parse and
 * --power must be present before any calculation. A current that is not finite ends the run with a
 * failure instead of output.
 */
#include "Cable.h"
#include "CliCommands.h"
#include "CsvText.h"
#include "FormatNumber.h"
#include "ParseNumber.h"

#include <QTextStream>
#include <cmath>

namespace {

const QString command = QStringLiteral("cable");

// The fields of the power-to-cable panel.
const QList<FieldInfo> &cablePanelFields() {
    // Built once on first use. Each entry pairs a name with the control name that the texts below
    // are keyed by, plus a label and a unit, and all three writers get this same list.
    static const QList<FieldInfo> fields{
        {QStringLiteral("totalPower"), QStringLiteral("Text7(0)"), QStringLiteral("总功率"),
         QStringLiteral("千瓦")},
        {QStringLiteral("current"), QStringLiteral("Text7(1)"), QStringLiteral("电流"),
         QStringLiteral("安")},
        {QStringLiteral("cableSection"), QStringLiteral("Text7(2)"), QStringLiteral("线截面"),
         QStringLiteral("平方")},
    };
    return fields;
}

} // namespace

int RunCableCommand(const QStringList &args, CliStreams &io, const CliEnvironment &) {
    // power and format each take one value, and power is declared numeric for the strict check;
    // two-phase and as-typed are switches with no value.
    static const QList<KnownOption> known{{QStringLiteral("power"), 1, OptionValues::Number},
                                          {QStringLiteral("two-phase"), 0, OptionValues::Text},
                                          {QStringLiteral("format"), 1, OptionValues::Text},
                                          {QStringLiteral("as-typed"), 0, OptionValues::Text}};
    // --as-typed replays what someone typed into the panel: the power goes in as given and is
    // read by the window's number rule, where the strict check would refuse it.
    const bool asTyped = args.contains(QStringLiteral("--as-typed"));
    ParsedOptions options;
    // A value here is an exit code to stop with at once: either a usage error, or success after
    // the help was printed.
    if (auto done = ParseCommandOptions(args, asTyped ? AsTypedOptions(known) : known, command, io,
                                        options))
        return *done;
    if (!options.has(QStringLiteral("power")))
        return ReportUsageError(io, command, QStringLiteral("缺少 --power（总功率，千瓦）"));
    const auto format = FormatFromOption(options.value(QStringLiteral("format"), "text"));
    if (!format)
        return ReportUsageError(io, command,
                                QStringLiteral("选项 --format 只接受 text、json 或 csv"));

    // The raw text, not a reformatted number, fills the power field, so the output echoes what was
    // given.
    const QString powerText = options.value(QStringLiteral("power"));
    const SupplySystem supply = options.has(QStringLiteral("two-phase")) ? SupplySystem::TwoPhase
                                                                         : SupplySystem::ThreePhase;
    const double current = FeedCurrent(ParseNumber(powerText), supply);
    if (!std::isfinite(current))
        return ReportFailure(io, command, QStringLiteral("总功率太大，算不出电流"));

    FieldTexts texts;
    texts.insert(QStringLiteral("Text7(0)"), powerText);
    const QString currentText = FormatNumber(current);
    texts.insert(QStringLiteral("Text7(1)"), currentText);
    QList<Notice> notices;
    // The rule reads the current as shown, so a current that shows as a limit takes that row.
    const auto section = CableSection(ParseNumber(currentText));
    // With no section, the field stays absent from texts and the over-limit notice is added
    // instead; the help text places that limit at a current above 600 amperes.
    if (section)
        texts.insert(QStringLiteral("Text7(2)"), *section);
    else
        notices << CableOverLimitNotice();
    const bool overLimit = !section;

    const QList<FieldInfo> &fields = cablePanelFields();
    switch (*format) {
    case OutputFormat::Text:
        io.out << TextTable(fields, texts, notices);
        break;
    case OutputFormat::Json:
        io.out << JsonResult(fields, texts, notices, overLimit);
        break;
    case OutputFormat::Csv:
        io.out << CsvRow(CsvHeader(fields)) << CsvRow(CsvCells(fields, texts, notices, overLimit));
        break;
    }
    return ExitCode::Success;
}
