/*
 * Runs the `project` command: the first argument picks one of seven handlers, each working on a
 * project file that LoadProjectFile reads and SaveProjectFile writes back whole. new creates the
 * file; add and import append screens, and only when their estimates succeed; set edits the header
 * and the rate overrides; list, show and quote read the project. Each reading handler opens a
 * Catalogue, then openProject compares the project with the module and price tables as they are
 * now. When the tables differ, it refuses to go on until --use picks the saved values or the
 * table. quote then records in the project the prices it used.
 */
#include "AppSettings.h"
#include "BatchColumns.h"
#include "CliCommands.h"
#include "CsvRecordReader.h"
#include "CsvText.h"
#include "ModuleLookup.h"
#include "ModuleStore.h"
#include "PriceStore.h"
#include "ProjectFile.h"
#include "ProjectQuoting.h"
#include "QuoteNumber.h"
#include "QuoteWorkbook.h"
#include "SafeSave.h"
#include "ScreenCommand.h"
#include "UserPlaces.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace {

const QString command = QStringLiteral("project");

// The full name used in messages, e.g. "project add".
QString commandName(const QString &sub) {
    return command + u' ' + sub;
}

KnownOption textOption(const char *name) {
    return KnownOption{QString::fromLatin1(name), 1, OptionValues::Text};
}

// The header options of `new` and `set`, each with the header member it sets.
struct HeaderOption {
    const char *name;
    QString ProjectHeader::*member;
};
// One table drives both the options accepted and the members they write, so new and set pick up
// any field added here.
constexpr HeaderOption headerOptions[] = {
    {"customer", &ProjectHeader::customer}, {"project", &ProjectHeader::project},
    {"number", &ProjectHeader::number},     {"date", &ProjectHeader::date},
    {"note", &ProjectHeader::note},
};

QList<KnownOption> headerKnown() {
    QList<KnownOption> known;
    for (const auto &option : headerOptions)
        known << textOption(option.name);
    return known;
}

// Only options that are present are written, so set leaves the other header fields as saved; an
// option given an empty value writes an empty string.
void applyHeader(const ParsedOptions &options, ProjectHeader &header) {
    for (const auto &option : headerOptions)
        if (options.has(QString::fromLatin1(option.name)))
            header.*(option.member) = options.value(QString::fromLatin1(option.name));
}

// The module table and the price list a command works on, both opened for reading.
class Catalogue {
public:
    // Opens the module table and, when withPrices is set, loads the price list as well. lookup_ is
    // built on store_; store_ is declared first, so it is also destroyed after lookup_.
    Result<void> open(const ParsedOptions &options, const CliEnvironment &env, bool withPrices) {
        const auto location = CommandCatalogue(options, env);
        if (!location)
            return location.notice();
        store_.emplace(*location);
        if (const auto opened = store_->openStore(); !opened)
            return NoticeText(QStringLiteral("打不开模组参数表：%1").arg(opened.notice().text));
        lookup_.emplace(*store_);
        // Without prices, prices() stays empty; callers that quote open with true.
        if (!withPrices)
            return {};
        PriceStore prices(*location);
        if (auto opened = prices.open(); !opened)
            return opened.notice();
        auto list = prices.load();
        if (!list)
            return list.notice();
        prices_ = *list;
        return {};
    }
    // Dereferences without a check, so it may be used only after open succeeded.
    ModuleLookup &lookup() { return *lookup_; }
    const std::optional<PriceList> &prices() const { return prices_; }

private:
    std::optional<ModuleStore> store_;
    std::optional<ModuleLookup> lookup_;
    std::optional<PriceList> prices_;
};

// A project opened from the command line: read, compared with the table as it is now, and
// estimated with what --use chose when the table moved.
struct OpenedProject {
    Project project;
    QList<ReplayedScreen> estimates;
    TableChoice choice = TableChoice::SavedValues;
    bool adopted = false; // the table as it is now was taken into the project
};

QList<KnownOption> useKnown() {
    QList<KnownOption> known = CatalogueOptions();
    known << textOption("use");
    return known;
}

// The quoted figures never change silently: when the table moved, the command lists what moved
// and asks for --use saved or --use table.
Result<OpenedProject> openProject(const QString &path, const ParsedOptions &options,
                                  Catalogue &catalogue, CliStreams &io) {
    auto loaded = LoadProjectFile(path);
    if (!loaded)
        return loaded.notice();
    // Starts from the saved values with nothing adopted; only the --use table branch below changes
    // that.
    OpenedProject opened{std::move(*loaded), {}, TableChoice::SavedValues, false};
    const QString use = options.value(QStringLiteral("use"));
    // --use is checked even when nothing moved, and in that case it has no effect.
    if (!use.isEmpty() && use != QLatin1String("saved") && use != QLatin1String("table"))
        return NoticeText(QStringLiteral("选项 --use 只接受 saved 或 table"));
    const ModuleFinder table = catalogue.lookup().finder();
    const TableMoves moves = CompareWithTable(opened.project, table, catalogue.prices());
    // When the table moved: without --use, the moves go to the error stream and the command fails;
    // "saved" keeps the project's values; "table" adopts the current table into the project and
    // estimates with it.
    if (!moves.isEmpty()) {
        if (use.isEmpty()) {
            for (const QString &line : TableMoveLines(moves))
                io.err << line << '\n';
            return NoticeText(QStringLiteral("保存工程后模组参数表或单价表已改动（见上）；用 "
                                             "--use saved 按保存的数值，或 --use table "
                                             "按现在的参数表和单价表"));
        }
        if (use == QLatin1String("table")) {
            opened.choice = TableChoice::TableNow;
            AdoptTable(opened.project, table, catalogue.prices());
            opened.adopted = true;
        }
    }
    // Estimates are recomputed in every case, and callers index them in step with project.screens.
    opened.estimates = RecomputeProject(opened.project, table, opened.choice);
    return opened;
}

// For example "4 × 2.5", from the displayed length and height texts.
QString sizeText(const EstimateTexts &texts) {
    return QStringLiteral("%1 × %2").arg(texts[EstimateField::displayLength],
                                         texts[EstimateField::displayHeight]);
}

QString screenState(const ReplayedScreen &estimate) {
    QStringList parts;
    if (estimate.moduleGone)
        parts << ModuleGoneText();
    for (const Notice &notice : estimate.result.notices)
        parts << NoticeLine(notice);
    // The finishing fault is added only for a screen that is not left out, so a left-out screen
    // shows just its other notes. The parts are joined with " | ".
    if (estimate.result.failed() && !estimate.leftOut)
        parts << estimate.result.finished.notice().text;
    return parts.join(QStringLiteral(" | "));
}

int runNew(const QStringList &args, CliStreams &io, const CliEnvironment &) {
    const QString name = commandName(QStringLiteral("new"));
    ParsedOptions options;
    if (auto done = ParseCommandOptions(args, headerKnown(), name, io, options, 1,
                                        QStringLiteral("要给一个工程文件名")))
        return *done;
    const QString path = options.positionals.first();
    // new refuses any existing path, so a project file is only ever created here.
    if (QFileInfo::exists(path))
        return ReportFailure(io, name, QStringLiteral("「%1」已存在，没有覆盖").arg(path));
    Project project;
    applyHeader(options, project.header);
    if (const auto saved = SaveProjectFile(path, project); !saved)
        return ReportFailure(io, name, saved.notice().text);
    return ExitCode::Success;
}

int runAdd(const QStringList &args, CliStreams &io, const CliEnvironment &env) {
    const QString name = commandName(QStringLiteral("add"));
    static const QList<KnownOption> known =
        ScreenCommandOptions({textOption("name"), textOption("count"), textOption("steel-kg")});
    // The file comes first; the rest are the options of `estimate`, which take no plain
    // arguments.
    if (args.isEmpty() || args.first().startsWith(QLatin1String("--")))
        return ReportUsageError(io, name, QStringLiteral("要先给工程文件名"));
    const QString path = args.first();
    ScreenOptions read;
    if (auto done = ReadScreenOptions(args.mid(1), known, name, io, read))
        return *done;
    ProjectScreen screen;
    if (!read.options.has(QStringLiteral("name")))
        return ReportUsageError(io, name, QStringLiteral("缺少 --name（屏幕名称）"));
    // The name is required and checked by ScreenNameFromText. The count is optional; a fault in
    // either is a usage error.
    const auto screenName = ScreenNameFromText(read.options.value(QStringLiteral("name")));
    if (!screenName)
        return ReportUsageError(io, name, screenName.notice().text);
    screen.name = *screenName;
    if (read.options.has(QStringLiteral("count"))) {
        const auto count = ScreenCountFromText(read.options.value(QStringLiteral("count")));
        if (!count)
            return ReportUsageError(io, name, count.notice().text);
        screen.count = *count;
    }
    // Steel is kept as the typed text, and an absent option gives an empty string.
    screen.steelKilograms = read.options.value(QStringLiteral("steel-kg"));
    screen.inputs = read.request;

    // The project is loaded only after the options pass and is written back only after the
    // estimate succeeds, so a refused screen leaves the file untouched.
    auto project = LoadProjectFile(path);
    if (!project)
        return ReportFailure(io, name, project.notice().text);
    const auto estimate = EstimateScreen(read, env);
    if (!estimate)
        return ReportFailure(io, name, estimate.notice().text);
    // The screen is taken as the quote window would price it: a whole "确定" for a module of
    // the table.
    if (estimate->result.failed() || !estimate->module)
        return ReportFailure(io, name,
                             estimate->result.failed()
                                 ? estimate->result.finished.notice().text
                                 : QStringLiteral("请先选择模组并按「确定」计算。"));
    // The module the estimate found is stored with the screen.
    screen.module = *estimate->module;
    project->screens.append(screen);
    if (const auto saved = SaveProjectFile(path, *project); !saved)
        return ReportFailure(io, name, saved.notice().text);
    return ExitCode::Success;
}

int runSet(const QStringList &args, CliStreams &io, const CliEnvironment &) {
    const QString name = commandName(QStringLiteral("set"));
    QList<KnownOption> known = headerKnown();
    known << textOption("spare-rate") << textOption("markup") << textOption("tax");
    ParsedOptions options;
    if (auto done = ParseCommandOptions(args, known, name, io, options, 1,
                                        QStringLiteral("要给一个工程文件名")))
        return *done;
    const QString path = options.positionals.first();
    auto project = LoadProjectFile(path);
    if (!project)
        return ReportFailure(io, name, project.notice().text);
    applyHeader(options, project->header);
    const struct {
        const char *option;
        std::optional<QString> RateOverrides::*member;
        QString what;
    } rates[] = {
        {"spare-rate", &RateOverrides::spareRate, QStringLiteral("--spare-rate")},
        {"markup", &RateOverrides::markupRate, QStringLiteral("--markup")},
        {"tax", &RateOverrides::taxRate, QStringLiteral("--tax")},
    };
    for (const auto &rate : rates) {
        const QString option = QString::fromLatin1(rate.option);
        if (!options.has(option))
            continue;
        const QString typed = options.value(option);
        // An empty value gives the rate back to the price list.
        if (typed.trimmed().isEmpty()) {
            project->rates.*(rate.member) = std::nullopt;
            continue;
        }
        // The text is checked by parsing it, but the project stores the typed text rather than the
        // parsed value; --markup 15 stores "15".
        if (const auto read = RateFromPercentText(typed, rate.what); !read)
            return ReportUsageError(io, name, read.notice().text);
        project->rates.*(rate.member) = typed;
    }
    // All header and rate changes go out in one save. A bad rate returns before it, leaving the
    // file as it was.
    if (const auto saved = SaveProjectFile(path, *project); !saved)
        return ReportFailure(io, name, saved.notice().text);
    return ExitCode::Success;
}

int runList(const QStringList &args, CliStreams &io, const CliEnvironment &env) {
    const QString name = commandName(QStringLiteral("list"));
    ParsedOptions options;
    if (auto done = ParseCommandOptions(args, useKnown(), name, io, options, 1,
                                        QStringLiteral("要给一个工程文件名")))
        return *done;
    // list needs prices for the subtotals, so the catalogue opens with the price list.
    Catalogue catalogue;
    if (const auto opened = catalogue.open(options, env, true); !opened)
        return ReportFailure(io, name, opened.notice().text);
    const auto opened = openProject(options.positionals.first(), options, catalogue, io);
    if (!opened)
        return ReportFailure(io, name, opened.notice().text);
    const Project &project = opened->project;
    // Prices are chosen as in quote: the saved ones under SavedValues when present, otherwise the
    // catalogue's. This falls back to an empty PriceList when none is loaded.
    const PriceList prices = opened->choice == TableChoice::SavedValues && project.quotedWith
                                 ? *project.quotedWith
                                 : catalogue.prices().value_or(PriceList{});
    const QStringList titles{
        QStringLiteral("序号"),       QStringLiteral("名称"),       QStringLiteral("模组"),
        QStringLiteral("尺寸（米）"), QStringLiteral("数量"),       QStringLiteral("显示面积"),
        QStringLiteral("总功率"),     QStringLiteral("小计（元）"), QStringLiteral("说明")};
    QList<QStringList> rows{titles};
    for (int i = 0; i < project.screens.size(); ++i) {
        const ProjectScreen &screen = project.screens[i];
        const ReplayedScreen &estimate = opened->estimates[i];
        const EstimateTexts &t = estimate.result.texts;
        QString subtotal;
        // Each subtotal comes from quoting a copy of the project that holds only this screen and
        // its estimate. A screen that cannot be quoted, or a failed quote, leaves the cell blank.
        if (estimate.quotable()) {
            Project one = project;
            one.screens = {screen};
            const auto quote = QuoteProject(one, {estimate}, prices, QuoteHeader{});
            if (quote)
                subtotal = YuanText(quote->whole.subtotal, true);
        }
        // A left-out screen shows no size.
        rows << QStringList{
            QString::number(i + 1),        screen.name,
            screen.inputs.moduleName,      estimate.leftOut ? QString() : sizeText(t),
            QString::number(screen.count), t[EstimateField::displayArea],
            t[EstimateField::totalPower],  subtotal,
            screenState(estimate)};
    }
    // Each column's width is the largest DisplayWidth in it, header included; cells are padded to
    // it and separated by two spaces.
    QList<int> widths(titles.size(), 0);
    for (const QStringList &row : rows)
        for (qsizetype c = 0; c < row.size(); ++c)
            widths[c] = std::max(widths[c], DisplayWidth(row[c]));
    for (const QStringList &row : rows) {
        QString line;
        for (qsizetype c = 0; c < row.size(); ++c)
            line += PadToWidth(row[c], widths[c]) + QStringLiteral("  ");
        // trimmed drops the separator after the last column and that column's padding.
        io.out << line.trimmed() << '\n';
    }
    return ExitCode::Success;
}

int runShow(const QStringList &args, CliStreams &io, const CliEnvironment &env) {
    const QString name = commandName(QStringLiteral("show"));
    QList<KnownOption> known = useKnown();
    known << textOption("format");
    ParsedOptions options;
    if (auto done = ParseCommandOptions(args, known, name, io, options, 1,
                                        QStringLiteral("要给一个工程文件名")))
        return *done;
    const auto format = FormatFromOption(options.value(QStringLiteral("format"), "text"));
    if (!format)
        return ReportUsageError(io, name, QStringLiteral("选项 --format 只接受 text、json 或 csv"));
    Catalogue catalogue;
    // show prints estimates only, so no price list is loaded.
    if (const auto opened = catalogue.open(options, env, false); !opened)
        return ReportFailure(io, name, opened.notice().text);
    const auto opened = openProject(options.positionals.first(), options, catalogue, io);
    if (!opened)
        return ReportFailure(io, name, opened.notice().text);
    const Project &project = opened->project;
    const QList<FieldInfo> &fields = EstimateWindowFields();
    QJsonArray screens;
    // The CSV header goes out once before the rows, with three project columns ahead of the
    // estimate's own.
    if (*format == OutputFormat::Csv)
        io.out << CsvRow(QStringList{QStringLiteral("name"), QStringLiteral("count"),
                                     QStringLiteral("moduleGone")} +
                         CsvHeader(fields));
    for (int i = 0; i < project.screens.size(); ++i) {
        const ProjectScreen &screen = project.screens[i];
        const ReplayedScreen &estimate = opened->estimates[i];
        QList<Notice> notices = estimate.result.notices;
        // A failed estimate's finishing fault is listed among its notices.
        if (estimate.result.failed())
            notices << estimate.result.finished.notice();
        const FieldTexts texts = estimate.result.texts.byControl();
        switch (*format) {
        case OutputFormat::Text:
            io.out << QStringLiteral("== %1 %2 × %3%4 ==\n")
                          .arg(i + 1)
                          .arg(screen.name)
                          .arg(screen.count)
                          .arg(estimate.moduleGone ? QStringLiteral("（%1）").arg(ModuleGoneText())
                                                   : QString());
            io.out << TextTable(fields, texts, notices) << '\n';
            break;
        case OutputFormat::Json: {
            // JsonResult gives text, which is parsed back into an object so the screen's name,
            // count and flags can be added.
            QJsonObject one =
                QJsonDocument::fromJson(
                    JsonResult(fields, texts, notices, estimate.result.cableOverLimit).toUtf8())
                    .object();
            one.insert(QStringLiteral("name"), screen.name);
            one.insert(QStringLiteral("count"), screen.count);
            one.insert(QStringLiteral("moduleGone"), estimate.moduleGone);
            one.insert(QStringLiteral("leftOut"), estimate.leftOut);
            screens.append(one);
            break;
        }
        case OutputFormat::Csv:
            io.out << CsvRow(QStringList{screen.name, QString::number(screen.count),
                                         estimate.moduleGone ? QStringLiteral("true")
                                                             : QStringLiteral("false")} +
                             CsvCells(fields, texts, notices, estimate.result.cableOverLimit));
            break;
        }
    }
    // JSON goes out once at the end as one object holding all screens, whereas text and CSV are
    // written screen by screen.
    if (*format == OutputFormat::Json)
        io.out << QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("screens"), screens}})
                                        .toJson(QJsonDocument::Indented));
    return ExitCode::Success;
}

int runQuote(const QStringList &givenArgs, CliStreams &io, const CliEnvironment &env) {
    const QString name = commandName(QStringLiteral("quote"));
    QStringList args = givenArgs;
    // Every "-o" argument is rewritten, so -o and --output are the same option to the parser
    // below.
    for (QString &arg : args)
        if (arg == QLatin1String("-o"))
            arg = QStringLiteral("--output");
    QList<KnownOption> known = useKnown();
    known << textOption("format") << textOption("output") << textOption("settings");
    ParsedOptions options;
    if (auto done = ParseCommandOptions(args, known, name, io, options, 1,
                                        QStringLiteral("要给一个工程文件名")))
        return *done;
    const QString formatWord = options.value(QStringLiteral("format"), QStringLiteral("text"));
    static const QStringList formats{"text", "json", "csv", "pdf", "xlsx"};
    if (!formats.contains(formatWord))
        return ReportUsageError(
            io, name, QStringLiteral("选项 --format 只接受 text、json、csv、pdf 或 xlsx"));
    const QString output = options.value(QStringLiteral("output"));
    // pdf and xlsx are written only to a path; the other formats also accept an empty output.
    const bool toFile = formatWord == QLatin1String("pdf") || formatWord == QLatin1String("xlsx");
    if (toFile && output.isEmpty())
        return ReportUsageError(io, name, QStringLiteral("pdf 和 xlsx 要用 -o 文件 指定输出"));

    Catalogue catalogue;
    // Opened with prices, so *catalogue.prices() below is set whenever open succeeded.
    if (const auto opened = catalogue.open(options, env, true); !opened)
        return ReportFailure(io, name, opened.notice().text);
    const QString path = options.positionals.first();
    auto opened = openProject(path, options, catalogue, io);
    if (!opened)
        return ReportFailure(io, name, opened.notice().text);
    Project &project = opened->project;
    // With the saved values the prices are those it was last quoted with; the first quote, and
    // one with the table as it is now, takes the price list's.
    const PriceList prices = opened->choice == TableChoice::SavedValues && project.quotedWith
                                 ? *project.quotedWith
                                 : *catalogue.prices();

    QuoteHeader header;
    header.customer = project.header.customer;
    header.project = project.header.project;
    // With no saved date, the header takes today's date in ISO form (year-month-day).
    header.date = project.header.date.isEmpty() ? QDate::currentDate().toString(Qt::ISODate)
                                                : project.header.date;
    header.signature =
        AppSettings(options.value(QStringLiteral("settings"), env.settingsPath)).makerSignature();
    header.number = project.header.number;
    // A quote number is taken from the shared sequence only when the project has none, and it goes
    // into this quote's header only, not into the project header.
    if (header.number.isEmpty()) {
        auto number = TakeQuoteNumber(QuoteSequenceFolder(), QDate::currentDate());
        if (!number)
            return ReportFailure(io, name, number.notice().text);
        header.number = *number;
    }
    // The seller's details and terms the user keeps, as on a one-screen quote.
    const auto profile = LoadQuoteProfile(CurrentUserPlaces().quoteProfile());
    if (!profile)
        return ReportFailure(io, name, profile.notice().text);
    const auto quote = QuoteProject(project, opened->estimates, prices, header, *profile);
    if (!quote)
        return ReportFailure(io, name, quote.notice().text);

    // Each format writes through its own function, and every one reports back through saved.
    Result<void> saved;
    if (formatWord == QLatin1String("text")) {
        saved = PrintOrSave(io, output, ProjectQuotePlainText(*quote).toUtf8());
    } else if (formatWord == QLatin1String("json")) {
        saved = PrintOrSave(io, output, ProjectQuoteJson(*quote));
    } else if (formatWord == QLatin1String("csv")) {
        saved = PrintOrSave(io, output, ProjectQuoteCsv(*quote));
    } else if (formatWord == QLatin1String("xlsx")) {
        saved = SaveProjectWorkbook(*quote, output);
    } else {
        // PDF writing is a function supplied by the environment; without it the command fails with
        // a notice.
        saved = env.writeProjectPdf
                    ? env.writeProjectPdf(*quote, output)
                    : Result<void>(NoticeText(QStringLiteral("此程序不能写 PDF 文件")));
    }
    if (!saved)
        return ReportFailure(io, name, saved.notice().text);
    // The project remembers what it was quoted with, so a later change shows on opening.
    if (!project.quotedWith || *project.quotedWith != prices || opened->adopted) {
        project.quotedWith = prices;
        if (const auto kept = SaveProjectFile(path, project); !kept)
            return ReportFailure(io, name, kept.notice().text);
    }
    return ExitCode::Success;
}

int runImport(const QStringList &args, CliStreams &io, const CliEnvironment &env) {
    const QString name = commandName(QStringLiteral("import"));
    ParsedOptions options;
    QList<KnownOption> known = CatalogueOptions();
    if (auto done = ParseCommandOptions(args, known, name, io, options, 2,
                                        QStringLiteral("要给工程文件名和批量输入的 CSV 文件名")))
        return *done;
    const QString path = options.positionals[0];
    const QString batchPath = options.positionals[1];
    auto project = LoadProjectFile(path);
    if (!project)
        return ReportFailure(io, name, project.notice().text);

    // The batch columns accept every estimate option plus name, count and steel-kg; the list is
    // built once.
    static const QList<KnownOption> columnsKnown = [] {
        QList<KnownOption> list = EstimateOptions();
        list << KnownOption{QStringLiteral("name"), 1, OptionValues::Text}
             << KnownOption{QStringLiteral("count"), 1, OptionValues::Text}
             << KnownOption{QStringLiteral("steel-kg"), 1, OptionValues::Text};
        return list;
    }();
    if (const QString refused = NotARegularFile(batchPath); !refused.isEmpty())
        return ReportFailure(io, name, refused);
    QFile file(batchPath);
    if (!file.open(QIODevice::ReadOnly))
        return ReportFailure(io, name,
                             QStringLiteral("打不开「%1」：%2").arg(batchPath, file.errorString()));
    CsvRecordReader reader(file, batchPath);
    // The first record is the column header; a file with no record at all is reported as empty.
    auto header = reader.next();
    if (!header)
        return ReportFailure(io, name, header.notice().text);
    if (!*header)
        return ReportFailure(io, name, QStringLiteral("「%1」是空的").arg(batchPath));
    const auto columns = ReadBatchHeader(**header, columnsKnown);
    if (!columns)
        return ReportFailure(io, name, columns.notice().text);

    // The catalogue opens only after the header is accepted, and without prices, since import only
    // estimates.
    Catalogue catalogue;
    if (const auto opened = catalogue.open(options, env, false); !opened)
        return ReportFailure(io, name, opened.notice().text);
    // Every row must go in, or none: a project half imported is worse than one not touched.
    for (qsizetype rowNumber = 2;; ++rowNumber) {
        // rowNumber starts at 2 because the header is record 1, and it counts every record, blank
        // ones included.
        auto record = reader.next();
        if (!record)
            return ReportFailure(io, name, record.notice().text);
        if (!*record)
            break;
        const QStringList &cells = **record;
        // A record that is a single blank cell is skipped but still counted.
        if (cells.size() == 1 && cells.first().trimmed().isEmpty())
            continue;
        const auto rowFault = [&](const QString &text) {
            return ReportFailure(io, name, QStringLiteral("第 %1 行：%2").arg(rowNumber).arg(text));
        };
        const auto rowOptions = OptionsFromCells(*columns, cells);
        if (!rowOptions)
            return rowFault(rowOptions.notice().text);
        const auto request = RequestFromOptions(*rowOptions);
        if (!request)
            return rowFault(request.notice().text);
        ProjectScreen screen;
        // The default name uses rowNumber - 1, so the first record after the header becomes "屏 1";
        // a skipped blank record shifts the later numbers.
        const QString typedName =
            rowOptions->value(QStringLiteral("name"), QStringLiteral("屏 %1").arg(rowNumber - 1));
        const auto screenName = ScreenNameFromText(typedName);
        if (!screenName)
            return rowFault(screenName.notice().text);
        screen.name = *screenName;
        if (rowOptions->has(QStringLiteral("count"))) {
            const auto count = ScreenCountFromText(rowOptions->value(QStringLiteral("count")));
            if (!count)
                return rowFault(count.notice().text);
            screen.count = *count;
        }
        screen.steelKilograms = rowOptions->value(QStringLiteral("steel-kg"));
        screen.inputs = *request;
        // The module must be in the table and the full estimate must succeed; either fault ends
        // the import before anything is saved.
        const auto module = catalogue.lookup().find(request->moduleName);
        if (!module)
            return rowFault(module.notice().text);
        if (!*module)
            return rowFault(QStringLiteral("没有名为“%1”的模组").arg(request->moduleName));
        const EstimateResult result = RunEstimate(*request, catalogue.lookup().finder());
        if (result.failed())
            return rowFault(result.finished.notice().text);
        // Screens are appended to the loaded copy only; the file changes at the single save after
        // the loop.
        screen.module = **module;
        project->screens.append(screen);
    }
    if (const auto saved = SaveProjectFile(path, *project); !saved)
        return ReportFailure(io, name, saved.notice().text);
    return ExitCode::Success;
}

} // namespace

int RunProjectCommand(const QStringList &args, CliStreams &io, const CliEnvironment &env) {
    using Sub = int (*)(const QStringList &, CliStreams &, const CliEnvironment &);
    static const struct {
        const char *name;
        Sub run;
    } subcommands[] = {
        {"new", runNew},   {"add", runAdd},     {"set", runSet},       {"list", runList},
        {"show", runShow}, {"quote", runQuote}, {"import", runImport},
    };
    const QString first = args.value(0);
    // --help or -h anywhere in the arguments wins over any subcommand, so "project add f --help"
    // prints the help.
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        io.out << CommandHelp(command);
        return ExitCode::Success;
    }
    // Only the first argument names the subcommand, and the handler gets the rest.
    for (const auto &sub : subcommands)
        if (first == QLatin1String(sub.name))
            return sub.run(args.mid(1), io, env);
    // An empty first argument and an unknown subcommand get different messages; both are usage
    // errors.
    return ReportUsageError(
        io, command,
        first.isEmpty()
            ? QStringLiteral("要给子命令：new、add、set、list、show、quote 或 import")
            : QStringLiteral("没有子命令“%1”；可用的：new、add、set、list、show、quote、import")
                  .arg(first));
}
