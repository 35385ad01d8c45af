#include "CliCommands.h"
#include "CsvText.h"
#include "FormatNumber.h"
#include "ModuleStore.h"
#include "RecordColumns.h"
#include "ResultWriters.h"

#include <QTextStream>

namespace {

const QString command = QStringLiteral("modules");

// Rows are gathered into a page of about this many characters before the stream takes them: a
// call on the stream for every cell cost more than the cell itself.
constexpr qsizetype pageCharacters = 16 * 1024;

// Makes room for `room` more characters at the end of `page` and returns where they start; the
// writer gives the end of what it wrote to doneWriting, which drops the room it did not use.
QChar *roomFor(QString &page, qsizetype room) {
    const qsizetype start = page.size();
    page.resize(start + room);
    return page.data() + start;
}

void doneWriting(QString &page, const QChar *end) {
    page.resize(end - page.constData());
}

// One CSV line, cell by cell in the table's column order: a text as CsvRow quotes it, a number
// as FormatNumber writes it, a missing number empty.
void appendCsvRow(QString &page, const ModuleRecord &record) {
    const auto &columns = RecordColumns();
    qsizetype room = qsizetype(columns.size());
    for (const auto &column : columns)
        room += column.text != nullptr ? CsvCellRoom(record.*(column.text)) : FormatNumberRoom;
    QChar *out = roomFor(page, room);
    for (const auto &column : columns) {
        if (&column != &columns.front())
            *out++ = u',';
        if (column.text != nullptr)
            out = PutCsvCell(out, record.*(column.text));
        else if (const auto &value = record.*(column.number))
            out = PutNumber(out, *value);
    }
    *out++ = u'\n';
    doneWriting(page, out);
}

// One JSON object: a number column as a JSON number (FormatNumber's texts, the exponent form
// included, are valid JSON numbers), a missing number as null, a text as a string.
void appendJsonRow(QString &page, const ModuleRecord &record, bool first) {
    // Each key with its separators, made once.
    static const QStringList keys = [] {
        QStringList made;
        for (const auto &column : RecordColumns())
            made << (made.isEmpty() ? QString() : QStringLiteral(", ")) + JsonString(column.name) +
                        QStringLiteral(": ");
        return made;
    }();
    page += first ? QLatin1String("\n  {") : QLatin1String(",\n  {");
    qsizetype i = 0;
    for (const auto &column : RecordColumns()) {
        page += keys[i++];
        if (column.text != nullptr)
            AppendJsonString(page, record.*(column.text));
        else if (const auto &value = record.*(column.number))
            doneWriting(page, PutNumber(roomFor(page, FormatNumberRoom), *value));
        else
            page += QLatin1String("null");
    }
    page += u'}';
}

// Hands a full page to the stream and starts the next in the same memory.
void writePage(QTextStream &out, QString &page, qsizetype atLeast) {
    if (page.size() < atLeast)
        return;
    out << page;
    page.resize(0);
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
    // One pass, written as it is read: a listing of any length takes no more memory than a row
    // and a page of output. What was read before a failure is written before its message.
    QString page;
    page.reserve(pageCharacters + 1024);
    if (*format == OutputFormat::Text) {
        const auto walked = store.walkNames(order, [&](const QString &name) {
            page += name;
            page += u'\n';
            writePage(io.out, page, pageCharacters);
            return true;
        });
        writePage(io.out, page, 1);
        return walked ? ExitCode::Success : unreadable(walked.notice());
    }

    if (*format == OutputFormat::Csv)
        io.out << CsvRow(ModuleColumnNames());
    if (*format == OutputFormat::Json)
        io.out << '[';
    bool first = true;
    const auto walked = store.walkRows(order, [&](const ModuleRecord &record) {
        if (*format == OutputFormat::Csv)
            appendCsvRow(page, record);
        else
            appendJsonRow(page, record, first);
        first = false;
        writePage(io.out, page, pageCharacters);
        return true;
    });
    writePage(io.out, page, 1);
    if (!walked)
        return unreadable(walked.notice());
    if (*format == OutputFormat::Json)
        io.out << (first ? "]\n" : "\n]\n");
    return ExitCode::Success;
}
