#include "CliCommands.h"
#include "CsvText.h"
#include "ModuleStore.h"

#include <QTextStream>

namespace {

const QString command = QStringLiteral("modules");

// A number column as a JSON number (FormatNumber's texts, the exponent form included, are valid
// JSON numbers), a missing number as null, a text as a string.
QString jsonValue(const ModuleRecord &record, const QString &column) {
    const QString text = ColumnText(record, column);
    if (!IsNumberColumn(column))
        return JsonString(text);
    return text.isEmpty() ? QStringLiteral("null") : text;
}

} // namespace

int RunModulesCommand(const QStringList &args, CliStreams &io, const CliEnvironment &env) {
    static const QList<KnownOption> known =
        QList<KnownOption>{{QStringLiteral("order"), 1, OptionValues::Text},
                           {QStringLiteral("format"), 1, OptionValues::Text}} +
        CatalogueOptions();
    ParsedOptions options;
    if (auto done = ParseCommandOptions(args, known, command, io, options))
        return *done;

    const QString orderWord = options.value(QStringLiteral("order"), QStringLiteral("estimate"));
    RowOrder order;
    if (orderWord == QLatin1String("estimate"))
        order = RowOrder::EstimateOrder;
    else if (orderWord == QLatin1String("editor"))
        order = RowOrder::EditorOrder;
    else
        return ReportUsageError(io, command,
                                QStringLiteral("选项 --order 只接受 estimate 或 editor"));
    const auto format = FormatFromOption(options.value(QStringLiteral("format"), "text"));
    if (!format)
        return ReportUsageError(io, command,
                                QStringLiteral("选项 --format 只接受 text、json 或 csv"));

    const auto catalogue = CommandCatalogue(options, env);
    if (!catalogue)
        return ReportFailure(io, command, catalogue.notice().text);
    ModuleStore store(*catalogue);
    if (!OpenModuleTable(store, io, command))
        return ExitCode::Failure;
    const auto unreadable = [&](const Notice &notice) {
        return ReportFailure(io, command, QStringLiteral("读不出模组参数表：%1").arg(notice.text));
    };
    // One pass, written as it is read: a listing of any length takes no more memory than a row.
    if (*format == OutputFormat::Text) {
        const auto walked = store.walkNames(order, [&](const QString &name) {
            io.out << name << '\n';
            return true;
        });
        return walked ? ExitCode::Success : unreadable(walked.notice());
    }

    const QStringList &columns = ModuleColumnNames();
    if (*format == OutputFormat::Csv)
        io.out << CsvRow(columns);
    if (*format == OutputFormat::Json)
        io.out << '[';
    bool first = true;
    const auto walked = store.walkRows(order, [&](const ModuleRecord &record) {
        if (*format == OutputFormat::Csv) {
            QStringList cells;
            for (const auto &column : columns)
                cells << ColumnText(record, column);
            io.out << CsvRow(cells);
        } else {
            io.out << (first ? "\n  {" : ",\n  {");
            for (qsizetype i = 0; i < columns.size(); ++i)
                io.out << (i == 0 ? "" : ", ") << JsonString(columns[i]) << ": "
                       << jsonValue(record, columns[i]);
            io.out << '}';
        }
        first = false;
        return true;
    });
    if (!walked)
        return unreadable(walked.notice());
    if (*format == OutputFormat::Json)
        io.out << (first ? "]\n" : "\n]\n");
    return ExitCode::Success;
}
