#include "CliCommands.h"
#include "CsvText.h"
#include "EstimateRequest.h"
#include "EstimateRun.h"
#include "ModuleLookup.h"
#include "ModuleStore.h"

#include <QFile>
#include <QStringDecoder>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <thread>
#include <vector>

namespace {

const QString command = QStringLiteral("batch");

std::optional<QString> readInput(const QString &fileName, CliStreams &io, QString *text) {
    if (fileName == QLatin1String("-")) {
        *text = io.in.readAll();
        return std::nullopt;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("打不开“%1”：%2").arg(fileName, file.errorString());
    QStringDecoder decoder(QStringDecoder::Utf8);
    *text = decoder.decode(file.readAll());
    if (decoder.hasError())
        return QStringLiteral("“%1”不是 UTF-8 文本；请在表格软件里另存为“CSV UTF-8”").arg(fileName);
    return std::nullopt;
}

// The columns of the input: each one an option of `estimate`, named without its dashes.
std::optional<QString> readHeader(const QStringList &cells, QList<const KnownOption *> &columns) {
    const QList<KnownOption> &known = EstimateOptions();
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const QString name = cells[i].trimmed();
        if (name.isEmpty())
            return QStringLiteral("表头第 %1 列没有名字").arg(i + 1);
        const KnownOption *found = nullptr;
        for (const auto &option : known)
            if (option.name == name)
                found = &option;
        if (!found)
            return QStringLiteral("表头里的“%1”不是 estimate 的选项").arg(name);
        for (const KnownOption *column : columns)
            if (column == found)
                return QStringLiteral("表头里“%1”出现了两次").arg(name);
        columns << found;
    }
    for (const KnownOption *column : columns)
        if (column->name == QLatin1String("module"))
            return std::nullopt;
    return QStringLiteral("表头里没有 module 列");
}

std::optional<bool> switchCell(const QString &cell) {
    static const QStringList on{"1", "yes", "y", "true", "是"};
    static const QStringList off{"0", "no", "n", "false", "否"};
    if (on.contains(cell, Qt::CaseInsensitive))
        return true;
    if (off.contains(cell, Qt::CaseInsensitive))
        return false;
    return std::nullopt;
}

QStringList splitAtBlanks(const QString &cell) {
    QStringList parts;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= cell.size(); ++i) {
        const bool blank = i == cell.size() || cell[i].isSpace();
        if (!blank && start < 0)
            start = i;
        if (blank && start >= 0) {
            parts << cell.mid(start, i - start);
            start = -1;
        }
    }
    return parts;
}

// One row's cells as the options they stand for. An empty cell leaves its option out; a cell of
// an option with several values holds them separated by blanks, as on the command line.
std::optional<QString> optionsFromCells(const QList<const KnownOption *> &columns,
                                        const QStringList &cells, ParsedOptions &options) {
    if (cells.size() > columns.size())
        return QStringLiteral("这一行有 %1 格，表头只有 %2 列")
            .arg(cells.size())
            .arg(columns.size());
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const KnownOption &option = *columns[i];
        const QString cell = cells[i].trimmed();
        if (cell.isEmpty())
            continue;
        if (option.valueCount == 0) {
            const auto on = switchCell(cell);
            if (!on)
                return QStringLiteral("%1 列只接受 1 或 0（是或否），不接受“%2”")
                    .arg(option.name, cell);
            if (*on)
                options.values.insert(option.name, {});
            continue;
        }
        const QStringList values = option.valueCount == 1 ? QStringList{cell} : splitAtBlanks(cell);
        if (values.size() != option.valueCount)
            return QStringLiteral("%1 列要 %2 个用空格分开的数，“%3”不是")
                .arg(option.name)
                .arg(option.valueCount)
                .arg(cell);
        if (option.kind == OptionValues::Number)
            for (const auto &value : values)
                if (!IsPlainNumber(value))
                    return QStringLiteral("%1 列需要数字，“%2”不是数字").arg(option.name, value);
        options.values.insert(option.name, values);
    }
    return std::nullopt;
}

bool allBlank(const QStringList &cells) {
    for (const auto &cell : cells)
        if (!cell.trimmed().isEmpty())
            return false;
    return true;
}

// A data row of the input and where it stood.
struct PendingRow {
    qsizetype number = 0;
    const QStringList *cells = nullptr;
};

// Estimates the rows into their output lines, in input order. The store stays on this thread:
// every module is picked once before the work is shared out, and the threads only read the
// answers. Reading a row's cells is pure, so the threads do that as well.
class BatchRun {
public:
    BatchRun(const QList<PendingRow> &rows, const QList<const KnownOption *> &columns,
             ModuleLookup &lookup)
        : rows_(rows), columns_(columns), lookup_(lookup) {}

    void pickModules() {
        qsizetype moduleColumn = 0;
        while (columns_[moduleColumn]->name != QLatin1String("module"))
            ++moduleColumn;
        for (const PendingRow &row : rows_) {
            const QString name = row.cells->value(moduleColumn).trimmed();
            if (name.isEmpty() || picks_.contains(name))
                continue;
            PickedWindow picked = PickModuleFromList(name, lookup_.finder());
            if (!lookup_.lastError().isEmpty())
                picked.failure = QStringLiteral("读不出模组参数表：%1").arg(lookup_.lastError());
            picks_.insert(name, std::move(picked));
        }
    }

    void estimate(int threadCount) {
        lines_.resize(rows_.size());
        failed_.assign(rows_.size(), false);
        const qsizetype count = rows_.size();
        // Small batches are not worth a thread.
        threadCount = int(std::clamp<qsizetype>(count / 256, 1, std::max(1, threadCount)));
        std::vector<std::thread> threads;
        for (int t = 1; t < threadCount; ++t)
            threads.emplace_back([this, t, threadCount, count] {
                estimateRange(count * t / threadCount, count * (t + 1) / threadCount);
            });
        estimateRange(0, count / threadCount);
        for (auto &thread : threads)
            thread.join();
    }

    const std::vector<QString> &lines() const { return lines_; }
    int failedRows() const { return int(std::count(failed_.begin(), failed_.end(), char(true))); }

private:
    // The estimate of one row, or why it has none.
    std::optional<QString> estimateRow(const PendingRow &row, const ModuleFinder &finder,
                                       EstimateResult &result) const {
        ParsedOptions options;
        EstimateRequest request;
        if (auto fault = optionsFromCells(columns_, *row.cells, options))
            return fault;
        if (auto fault = RequestFromOptions(options, request))
            return fault;
        const auto picked = picks_.constFind(request.moduleName);
        if (picked == picks_.constEnd()) // every named module was picked above
            return QStringLiteral("没有名为“%1”的模组").arg(request.moduleName);
        if (picked->failure)
            return picked->failure;
        result = RunEstimateOn(picked->texts, request, finder);
        return result.failure;
    }

    void estimateRange(qsizetype first, qsizetype end) {
        const auto &answers = lookup_.answers();
        const ModuleFinder finder = [&answers](const QString &name) {
            const auto found = answers.constFind(name);
            return found == answers.constEnd() ? std::optional<ModuleRecord>() : *found;
        };
        const QList<FieldInfo> &fields = EstimateWindowFields();
        for (qsizetype i = first; i < end; ++i) {
            EstimateResult result;
            const std::optional<QString> fault = estimateRow(rows_[i], finder, result);
            failed_[i] = fault.has_value();
            // Written straight into the line: a batch writes tens of cells for every row.
            QString line = QString::number(rows_[i].number);
            for (const auto &field : fields) {
                line += QLatin1Char(',');
                if (!fault)
                    AppendCsvCell(line, result.texts.value(field.control));
            }
            line += QLatin1Char(',');
            AppendCsvCell(line, MessagesCell(result.notices));
            line += QLatin1Char(',');
            AppendCsvCell(line, fault.value_or(QString()));
            line += QLatin1Char('\n');
            lines_[i] = std::move(line);
        }
    }

    const QList<PendingRow> &rows_;
    const QList<const KnownOption *> &columns_;
    ModuleLookup &lookup_;
    QHash<QString, PickedWindow> picks_;
    std::vector<QString> lines_;
    // Not vector<bool>: two threads cannot write neighbouring bits of one word.
    std::vector<char> failed_;
};

} // namespace

int RunBatchCommand(const QStringList &args, CliStreams &io, const CliEnvironment &env) {
    static const QList<KnownOption> known{{QStringLiteral("data"), 1, OptionValues::Text}};
    ParsedOptions options;
    if (auto done = ParseCommandOptions(args, known, command, io, options, 1,
                                        QStringLiteral("要给一个 CSV 文件（或 - 表示标准输入）")))
        return *done;

    QString text;
    if (auto fault = readInput(options.positionals.first(), io, &text))
        return ReportFailure(io, command, *fault);
    QString csvError;
    const auto rows = ParseCsv(text, &csvError);
    if (!rows)
        return ReportFailure(io, command, csvError);
    if (rows->isEmpty())
        return ReportFailure(io, command, QStringLiteral("输入是空的，连表头也没有"));
    QList<const KnownOption *> columns;
    if (auto fault = readHeader(rows->first(), columns))
        return ReportFailure(io, command, *fault);

    QList<PendingRow> pending;
    pending.reserve(rows->size() - 1);
    for (qsizetype i = 1; i < rows->size(); ++i)
        if (!allBlank(rows->at(i)))
            pending << PendingRow{i, &rows->at(i)};

    ModuleStore store(options.value(QStringLiteral("data"), env.dataPath));
    if (!OpenModuleTable(store, io, command))
        return ExitCode::Failure;
    ModuleLookup lookup(store);
    BatchRun run(pending, columns, lookup);
    run.pickModules();
    run.estimate(env.batchThreads > 0 ? env.batchThreads : QThread::idealThreadCount());

    io.out << CsvRow(QStringList{QStringLiteral("row")} + CsvHeader(EstimateWindowFields()) +
                     QStringList{QStringLiteral("error")});
    for (const QString &line : run.lines())
        io.out << line;
    if (run.failedRows() > 0)
        return ReportFailure(
            io, command, QStringLiteral("%1 行没有结果，原因见 error 列").arg(run.failedRows()));
    return ExitCode::Success;
}
