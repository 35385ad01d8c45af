// The batch command's CSV reader and writer. Any input, through `ledestimate-cli batch -` over
// the shipped seed table, gives output that parses as CSV with every row as wide as its header;
// and any cells written as a CSV row read back as the same cells.

#include "CliRun.h"
#include "CsvText.h"
#include "FuzzCheck.h"
#include "SqlScript.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// The seed table, made once per run in a folder of its own.
const QString &seedTablePath() {
    static QTemporaryDir folder;
    static const QString path = [] {
        FuzzStartQt();
        const QString target = folder.filePath(QStringLiteral("Varno.dat"));
        QStringList statements;
        QString error;
        if (!ReadSqlScript(QStringLiteral(LEDESTIMATE_SEED_SQL_PATH), &statements, &error) ||
            CreateTableFile(target, statements, &error) != TableFileResult::Created)
            FuzzFailed("the seed table can be made", error);
        return target;
    }();
    return path;
}

void checkWrittenCellsReadBack(FuzzedDataProvider &input) {
    QList<QStringList> rows;
    QString text;
    const int rowCount = input.ConsumeIntegralInRange(1, 4);
    const int width = input.ConsumeIntegralInRange(1, 5);
    for (int r = 0; r < rowCount; ++r) {
        QStringList cells;
        for (int c = 0; c < width; ++c)
            cells << QString::fromUtf8(input.ConsumeRandomLengthString(16));
        text += CsvRow(cells);
        rows << cells;
    }
    const auto parsed = ParseCsv(text);
    FuzzRequire(parsed.ok(), "a written CSV text parses",
                parsed ? QString() : parsed.notice().text);
    // A row of one empty cell is an empty line, which a reader may take for no row at all; a
    // byte-order mark at the very start is taken for the encoding's, not the cell's.
    if (width > 1 && !rows.first().first().startsWith(QChar(0xFEFF)))
        FuzzRequire(*parsed == rows, "CSV cells read back as written", text);
}

// The messages and error cells quote what the user typed ("“inf”不是数字"), so only they may
// hold those letters; any other cell showing them is a number gone wrong.
bool isFreeTextColumn(const QString &name) {
    return name == QLatin1String("messages") || name == QLatin1String("error");
}

bool readsAsInfOrNan(const QString &cell) {
    static const QRegularExpression number(
        QStringLiteral("^\\s*[-+]?(inf(inity)?|nan)\\s*$|1\\.#(inf|ind|qnan)"),
        QRegularExpression::CaseInsensitiveOption);
    return number.match(cell).hasMatch();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString &table = seedTablePath();
    QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QString out;
    QString err;
    {
        QTextStream in(&input, QIODevice::ReadOnly);
        QTextStream outStream(&out, QIODevice::WriteOnly);
        QTextStream errStream(&err, QIODevice::WriteOnly);
        const int exitCode =
            RunCli({QStringLiteral("batch"), QStringLiteral("-")}, {in, outStream, errStream},
                   {table, QStringLiteral("/nonexistent/ledestimate.ini"), nullptr, 1});
        FuzzRequire(exitCode == 0 || exitCode == 1, "batch ends with 0 or 1", err);
    }
    if (!out.isEmpty()) {
        const auto rows = ParseCsv(out);
        FuzzRequire(rows.ok(), "batch output parses as CSV",
                    (rows ? QString() : rows.notice().text) + u'\n' + out);
        const QStringList &header = rows->first();
        for (const QStringList &row : *rows) {
            FuzzRequire(row.size() == header.size(), "every row as wide as the header", out);
            for (qsizetype i = 0; i < row.size(); ++i)
                FuzzRequire(isFreeTextColumn(header[i]) || !readsAsInfOrNan(row[i]),
                            "no inf or nan in the output", out);
        }
    }
    FuzzedDataProvider cells(data, size);
    checkWrittenCellsReadBack(cells);
    return 0;
}
