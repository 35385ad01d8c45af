#include "BatchColumns.h"
#include "CliCommands.h"
#include "CsvRecordReader.h"
#include "CsvText.h"
#include "EstimateOptions.h"
#include "EstimateRun.h"
#include "ModuleLookup.h"
#include "ModuleStore.h"
#include "RecentCache.h"

#include <QFile>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

namespace {

const QString command = QStringLiteral("batch");
const QString outputGone = QStringLiteral("输出写不进去了（管道已关闭？），已停止");

bool allBlank(const QStringList &cells) {
    for (const auto &cell : cells)
        if (!cell.trimmed().isEmpty())
            return false;
    return true;
}

// Appends one row's output line: the row number, the fields in the order of their slots (as
// the header names them), the cable flag after 线截面, the messages and the row's error. A
// refused press keeps what its finished steps wrote; a row that never reached a press has no
// texts. The room for the whole line is made at once and the cells are written in place, so a
// row costs no growing of the text cell by cell.
void appendRowLine(QString &text, qsizetype rowNumber, const EstimateResult &result,
                   const QString &error) {
    const QString number = QString::number(rowNumber);
    const QString cableFlag = CableOverLimitCell(result.cableOverLimit);
    // The messages and the error may quote the input; a control character in them is written
    // as its escape, never raw into the file.
    const QString messages = EscapedForOneLine(MessagesCell(result.notices));
    const QString escapedError = EscapedForOneLine(error);
    // A comma before every cell after the number, and the line feed.
    qsizetype room = number.size() + CsvCellRoom(cableFlag) + CsvCellRoom(messages) +
                     CsvCellRoom(escapedError) + 4;
    for (int slot = 0; slot < estimateFieldCount; ++slot)
        room += CsvCellRoom(result.texts[EstimateField(slot)]) + 1;

    const qsizetype start = text.size();
    text.resize(start + room);
    QChar *out = std::copy(number.begin(), number.end(), text.data() + start);
    for (int slot = 0; slot < estimateFieldCount; ++slot) {
        *out++ = u',';
        out = PutCsvCell(out, result.texts[EstimateField(slot)]);
        if (EstimateField(slot) == EstimateField::cableSection) {
            *out++ = u',';
            out = PutCsvCell(out, cableFlag);
        }
    }
    *out++ = u',';
    out = PutCsvCell(out, messages);
    *out++ = u',';
    out = PutCsvCell(out, escapedError);
    *out++ = u'\n';
    text.resize(out - text.constData());
}

// A data row of the input and where it stood.
struct PendingRow {
    qsizetype number = 0;
    QStringList cells;
};

// Rows are read, estimated and written at most this many at a time, so memory stays the same
// at any length of input. The first chunk is small and each next one twice as large, so the
// first lines come out at once and a reader that stops early (`| head`) stops the batch early.
constexpr qsizetype firstChunkRows = 256;
constexpr qsizetype rowsPerChunk = 4096;

// A module as a batch row uses it: the window's texts right after its pick (or why there are
// none) and its row, for the press's own lookup.
struct PickedModule {
    Result<EstimateTexts> texts;
    std::optional<ModuleRecord> record;
};
using SharedPick = std::shared_ptr<const PickedModule>;

// A chunk of rows, the modules they name and, once estimated, their output lines in input
// order: one text for each thread's share, kept with its room for the next chunk read into the
// same place.
struct Chunk {
    QList<PendingRow> rows;
    QHash<QString, SharedPick> modules; // every name the rows give, picked before the start
    std::vector<QString> outputs;
    int shares = 0;
};

// Estimates chunks of rows on threads of their own while the caller reads the next chunk and
// writes the last one, so reading and writing cost no wall time beside the estimating. The
// store stays on the caller's thread, which picks the modules of the next chunk meanwhile; the
// threads read only the picks their chunk holds. Picks are kept for the most recent few
// thousand names, so a batch naming a whole large catalogue holds no more than that.
class BatchRun {
public:
    static constexpr std::size_t keptPicks = 4096;

    BatchRun(const QList<const KnownOption *> &columns, ModuleLookup &lookup, int threadCount)
        : columns_(columns), rowReader_(columns), lookup_(lookup),
          threadCount_(std::max(1, threadCount)) {
        while (columns_[moduleColumn_]->name != QLatin1String("module"))
            ++moduleColumn_;
    }
    BatchRun(const BatchRun &) = delete;
    BatchRun &operator=(const BatchRun &) = delete;
    ~BatchRun() { finish(); }

    // Gives the chunk the pick of every module its rows name. Runs on the store's thread, also
    // while another chunk is in flight.
    void pickModules(Chunk &chunk) {
        chunk.modules.clear();
        for (const PendingRow &row : chunk.rows) {
            const QString name = row.cells.value(moduleColumn_).trimmed();
            if (name.isEmpty() || chunk.modules.contains(name))
                continue;
            const SharedPick *kept = picks_.find(name);
            chunk.modules.insert(name, kept ? *kept : picks_.insert(name, pick(name)));
        }
    }

    // Starts estimating the chunk, whose modules were picked; it must stay as it is until
    // finish().
    void start(Chunk &chunk) {
        finish();
        const qsizetype count = chunk.rows.size();
        // Small chunks are not worth more than one thread.
        const int threadCount =
            int(std::clamp<qsizetype>(count / 256, 1, std::max(1, threadCount_)));
        chunk.outputs.resize(std::max<size_t>(chunk.outputs.size(), size_t(threadCount)));
        chunk.shares = threadCount;
        failures_.assign(size_t(threadCount), 0);
        for (int t = 0; t < threadCount; ++t)
            threads_.emplace_back([this, &chunk, t, threadCount, count] {
                estimateRange(chunk, count * t / threadCount, count * (t + 1) / threadCount,
                              size_t(t));
            });
    }

    // Waits until the chunk in flight, if any, is estimated.
    void finish() {
        if (threads_.empty())
            return;
        for (auto &thread : threads_)
            thread.join();
        threads_.clear();
        for (const int failed : failures_)
            failedRows_ += failed;
    }

    int failedRows() const { return failedRows_; }

private:
    SharedPick pick(const QString &name) {
        const auto found = lookup_.find(name);
        if (!found)
            return std::make_shared<const PickedModule>(
                PickedModule{Result<EstimateTexts>(found.notice()), std::nullopt});
        // The pick asks for the module it was given: it gets the row just found, without
        // asking the lookup again.
        const ModuleFinder finder = [&](const QString &asked) {
            if (asked == name)
                return *found;
            const auto other = lookup_.find(asked);
            return other ? *other : std::nullopt;
        };
        return std::make_shared<const PickedModule>(
            PickedModule{PickModuleFromList(name, finder), *found});
    }

    // The estimate of one row, or why it has none.
    Result<void> estimateRow(const PendingRow &row, const Chunk &chunk, const ModuleFinder &finder,
                             EstimateResult &result) const {
        const Result<EstimateRequest> request = rowReader_.read(row.cells);
        if (!request)
            return request.notice();
        const auto picked = chunk.modules.constFind(request->moduleName);
        if (picked == chunk.modules.constEnd()) // every named module was picked before the start
            return NoticeText(QStringLiteral("没有名为“%1”的模组").arg(request->moduleName));
        const PickedModule &module = **picked;
        if (!module.texts.ok())
            return module.texts.notice();
        result = RunEstimateOn(module.texts.value(), *request, finder);
        return result.finished;
    }

    void estimateRange(Chunk &chunk, qsizetype first, qsizetype end, size_t share) {
        const ModuleFinder finder = [&chunk](const QString &name) {
            const auto found = chunk.modules.constFind(name);
            return found == chunk.modules.constEnd() ? std::optional<ModuleRecord>()
                                                     : (*found)->record;
        };
        QString &text = chunk.outputs[share];
        text.resize(0); // keeps its room from the last chunk
        int failed = 0;
        for (qsizetype i = first; i < end; ++i) {
            const PendingRow &row = chunk.rows[i];
            EstimateResult result;
            const Result<void> estimated = estimateRow(row, chunk, finder, result);
            failed += estimated ? 0 : 1;
            appendRowLine(text, row.number, result,
                          estimated ? QString() : estimated.notice().text);
        }
        failures_[share] = failed;
    }

    const QList<const KnownOption *> &columns_;
    const BatchRowReader rowReader_;
    ModuleLookup &lookup_;
    const int threadCount_;
    qsizetype moduleColumn_ = 0;
    RecentCache<QString, SharedPick> picks_{keptPicks}; // on the store's thread only
    std::vector<std::thread> threads_;
    std::vector<int> failures_;
    int failedRows_ = 0;
};

// Writes the header once, then each chunk as soon as it is estimated. False when the output is
// gone (a closed pipe, such as `| head`), so the batch stops instead of estimating for no one.
class BatchOutput {
public:
    explicit BatchOutput(QTextStream &out) : out_(out) {}

    bool write(const Chunk *chunk) {
        if (!headerWritten_) {
            out_ << CsvRow(QStringList{QStringLiteral("row")} + CsvHeader(EstimateWindowFields()) +
                           QStringList{QStringLiteral("error")});
            headerWritten_ = true;
        }
        if (chunk != nullptr)
            for (int t = 0; t < chunk->shares; ++t)
                out_ << chunk->outputs[size_t(t)];
        out_.flush();
        return out_.status() == QTextStream::Ok;
    }

private:
    QTextStream &out_;
    bool headerWritten_ = false;
};

} // namespace

int RunBatchCommand(const QStringList &args, CliStreams &io, const CliEnvironment &env) {
    static const QList<KnownOption> known = CatalogueOptions();
    ParsedOptions options;
    if (auto done = ParseCommandOptions(args, known, command, io, options, 1,
                                        QStringLiteral("要给一个 CSV 文件（或 - 表示标准输入）")))
        return *done;

    const QString fileName = options.positionals.first();
    QFile file(fileName);
    std::optional<CsvRecordReader> reader;
    if (fileName == QLatin1String("-")) {
        reader.emplace(io.in);
    } else {
        if (const QString refused = NotARegularFile(fileName); !refused.isEmpty())
            return ReportFailure(io, command, refused);
        if (!file.open(QIODevice::ReadOnly))
            return ReportFailure(
                io, command, QStringLiteral("打不开“%1”：%2").arg(fileName, file.errorString()));
        reader.emplace(file, fileName);
    }
    auto header = reader->next();
    if (!header)
        return ReportFailure(io, command, header.notice().text);
    if (!*header)
        return ReportFailure(io, command, QStringLiteral("输入是空的，连表头也没有"));
    const Result<QList<const KnownOption *>> columns = ReadBatchHeader(**header, EstimateOptions());
    if (!columns)
        return ReportFailure(io, command, columns.notice().text);

    const auto catalogue = CommandCatalogue(options, env);
    if (!catalogue)
        return ReportFailure(io, command, catalogue.notice().text);
    ModuleStore store(*catalogue);
    if (!OpenModuleTable(store, io, command))
        return ExitCode::Failure;
    ModuleLookup lookup(store);
    // While one chunk is estimated, the next is read and the one before it written. The two
    // take turns in place: the threads of a chunk hold on to it until the run has finished it,
    // so the chunks outlive the run.
    Chunk chunks[2];
    Chunk *estimating = &chunks[0];
    Chunk *reading = &chunks[1];
    BatchRun run(*columns, lookup,
                 env.batchThreads > 0 ? env.batchThreads : QThread::idealThreadCount());
    BatchOutput output(io.out);
    qsizetype recordNumber = 0;
    qsizetype chunkRows = firstChunkRows;
    // Fills the chunk with the next data rows; false at the end of the input. A record that
    // cannot be read ends the batch: rows already written stand, the chunk in hand is dropped.
    const auto readChunk = [&](Chunk &chunk) -> Result<bool> {
        chunk.rows.clear();
        while (chunk.rows.size() < chunkRows) {
            auto record = reader->next();
            if (!record)
                return record.notice();
            ++recordNumber;
            if (!*record)
                return false;
            if (!allBlank(**record))
                chunk.rows.append(PendingRow{recordNumber, std::move(**record)});
        }
        chunkRows = std::min(2 * chunkRows, rowsPerChunk);
        return true;
    };
    Result<bool> more = readChunk(*estimating);
    if (!more)
        return ReportFailure(io, command, more.notice().text);
    run.pickModules(*estimating);
    if (!estimating->rows.isEmpty())
        run.start(*estimating);
    while (!estimating->rows.isEmpty()) {
        if (*more)
            more = readChunk(*reading);
        else
            reading->rows.clear();
        if (more)
            run.pickModules(*reading);
        run.finish();
        if (more && !reading->rows.isEmpty())
            run.start(*reading);
        if (!output.write(estimating))
            return ReportFailure(io, command, outputGone);
        if (!more)
            return ReportFailure(io, command, more.notice().text);
        std::swap(estimating, reading);
    }
    if (!output.write(nullptr))
        return ReportFailure(io, command, outputGone);
    if (run.failedRows() > 0)
        return ReportFailure(
            io, command, QStringLiteral("%1 行没有结果，原因见 error 列").arg(run.failedRows()));
    return ExitCode::Success;
}
