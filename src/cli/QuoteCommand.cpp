/*
 * Runs the quote command from its options to a saved or printed quote. It checks the format,
 * language, output and plan options against each other before doing any work. It then estimates
 * the screen, loads the price list for that screen's module and, when asked, draws the installer's
 * plan sheet. Those results, any rate overrides, the header and the user's seller profile go into
 * one QuoteRequest. BuildQuote turns that request into a quote, which is written in the chosen
 * format. Each step that fails returns its exit code at once, so later steps never run.
 */
#include "AppSettings.h"
#include "CliCommands.h"
#include "InstallPlan.h"
#include "PlanSheetOptions.h"
#include "PriceStore.h"
#include "QuoteNumber.h"
#include "QuoteText.h"
#include "QuoteWorkbook.h"
#include "SafeSave.h"
#include "ScreenCommand.h"
#include "UserPlaces.h"

#include <QDate>
#include <QTextStream>

namespace {

// The command name that every usage or failure report is tagged with.
const QString command = QStringLiteral("quote");

// Pdf and Xlsx can only be written to a file, while the other formats may go to the screen.
enum class QuoteFormat { Text, Json, Csv, Pdf, Xlsx };

// Only the exact words are accepted, so "ZH" or "english" give nullopt and end in a usage error.
std::optional<QuoteLanguage> QuoteLanguageOf(const QString &word) {
    if (word == u"zh")
        return QuoteLanguage::Chinese;
    if (word == u"en")
        return QuoteLanguage::English;
    return std::nullopt;
}

// The table is built once, on the first call, and matches words exactly as they are written.
std::optional<QuoteFormat> quoteFormat(const QString &word) {
    static const QHash<QString, QuoteFormat> formats{
        {QStringLiteral("text"), QuoteFormat::Text}, {QStringLiteral("json"), QuoteFormat::Json},
        {QStringLiteral("csv"), QuoteFormat::Csv},   {QStringLiteral("pdf"), QuoteFormat::Pdf},
        {QStringLiteral("xlsx"), QuoteFormat::Xlsx},
    };
    const auto found = formats.constFind(word);
    if (found == formats.cend())
        return std::nullopt;
    return *found;
}

// The rate an option sets for this quote, or the price list's. Read as the window reads its
// field, so --as-typed replays a blank rate as none.
Result<void> applyRate(const ParsedOptions &options, const QString &name, BasisPoints &rate) {
    // An absent option leaves the price list's rate in place, so only the rates that are named on
    // the command line change.
    if (!options.has(name))
        return {};
    // The flag name is passed so that a bad value's notice names the option it came from.
    const auto read = RateFromField(options.value(name), QStringLiteral("--") + name);
    if (!read)
        return read.notice();
    rate = *read;
    return {};
}

} // namespace

int RunQuoteCommand(const QStringList &givenArgs, CliStreams &io, const CliEnvironment &env) {
    // Built once: the screen options wrapped around the quote's own options and the plan sheet's
    // options. A count of 0 makes --with-plan a flag with no value.
    static const QList<KnownOption> known =
        ScreenCommandOptions(QList<KnownOption>{
                                 KnownOption{QStringLiteral("format"), 1, OptionValues::Text},
                                 KnownOption{QStringLiteral("settings"), 1, OptionValues::Text},
                                 KnownOption{QStringLiteral("output"), 1, OptionValues::Text},
                                 KnownOption{QStringLiteral("customer"), 1, OptionValues::Text},
                                 KnownOption{QStringLiteral("project"), 1, OptionValues::Text},
                                 KnownOption{QStringLiteral("number"), 1, OptionValues::Text},
                                 KnownOption{QStringLiteral("spare-rate"), 1, OptionValues::Number},
                                 KnownOption{QStringLiteral("markup"), 1, OptionValues::Number},
                                 KnownOption{QStringLiteral("tax"), 1, OptionValues::Number},
                                 KnownOption{QStringLiteral("steel-kg"), 1, OptionValues::Number},
                                 KnownOption{QStringLiteral("language"), 1, OptionValues::Text},
                                 KnownOption{QStringLiteral("with-plan"), 0, OptionValues::Text},
                             } +
                             PlanSheetOptions());
    // "-o FILE" is the usual short form of the output file.
    QStringList args = givenArgs;
    // Only a separate "-o" token is rewritten, so a joined form such as "-ofile" is left for the
    // parser to reject or read.
    for (QString &arg : args)
        if (arg == QLatin1String("-o"))
            arg = QStringLiteral("--output");

    ScreenOptions read;
    // A value here means the reader has already finished the command, and that value is its exit
    // code.
    if (auto done = ReadScreenOptions(args, known, command, io, read))
        return *done;
    const ParsedOptions &options = read.options;
    // Both --format and --language fall back to defaults, so a bare `quote` prints Chinese plain
    // text.
    const auto format = quoteFormat(options.value(QStringLiteral("format"), "text"));
    if (!format)
        return ReportUsageError(
            io, command, QStringLiteral("选项 --format 只接受 text、json、csv、pdf 或 xlsx"));
    const auto language = QuoteLanguageOf(options.value(QStringLiteral("language"), "zh"));
    if (!language)
        return ReportUsageError(io, command, QStringLiteral("选项 --language 只接受 zh 或 en"));
    const QString output = options.value(QStringLiteral("output"));
    const bool toFile = *format == QuoteFormat::Pdf || *format == QuoteFormat::Xlsx;
    // Text, json and csv with no output go to the screen through PrintOrSave, but pdf and xlsx
    // cannot.
    if (toFile && output.isEmpty())
        return ReportUsageError(io, command, QStringLiteral("pdf 和 xlsx 要用 -o 文件 指定输出"));

    // The installer's sheet as a further page of the PDF, with the choices `plan` takes.
    const bool withPlan = options.has(QStringLiteral("with-plan"));
    // Plan sheet options given without --with-plan are refused, not silently dropped.
    if (!withPlan)
        for (const KnownOption &option : PlanSheetOptions())
            if (options.has(option.name))
                return ReportUsageError(
                    io, command,
                    QStringLiteral("选项 --%1 只和 --with-plan 一起用").arg(option.name));
    if (withPlan && *format != QuoteFormat::Pdf)
        return ReportUsageError(io, command, QStringLiteral("--with-plan 只用于 --format pdf"));
    // Without a plan a default PlanOptions stands in and is never used, but the check below still
    // runs.
    Result<PlanOptions> planChoices = withPlan ? ReadPlanSheetOptions(options) : PlanOptions();
    if (!planChoices)
        return ReportUsageError(io, command, planChoices.notice().text);

    // There are two failure levels here: the screen could not be run at all, or it ran and its
    // estimate failed.
    const auto screen = EstimateScreen(read, env);
    if (!screen)
        return ReportFailure(io, command, screen.notice().text);
    const EstimateResult &estimate = screen->result;
    if (estimate.failed())
        return ReportFailure(io, command, estimate.finished.notice().text);

    const auto catalogue = CommandCatalogue(options, env);
    if (!catalogue)
        return ReportFailure(io, command, catalogue.notice().text);
    PriceStore prices(*catalogue);
    if (auto opened = prices.open(); !opened)
        return ReportFailure(io, command, opened.notice().text);
    // The quote prices the one module its screen is made of (the module field as the quote
    // reads it): the rest of the list is never read.
    const FieldTexts screenTexts = estimate.texts.byControl();
    // Combo1's text is the module name as the screen holds it, and it is the only key that loadFor
    // is given.
    auto priceList = prices.loadFor({screenTexts.value(QStringLiteral("Combo1"))});
    if (!priceList)
        return ReportFailure(io, command, priceList.notice().text);

    std::optional<InstallPlan> plan;
    if (withPlan) {
        // A non-empty result is the exit code of a plan choice that was refused.
        if (const auto failed = TakePlanChoicesFromCatalogue(*planChoices, options, *catalogue,
                                                             read.request.moduleName, io, command))
            return *failed;
        // Asked for by name, so a sheet that cannot be drawn stops the quote instead of
        // leaving its page out unsaid.
        const auto made = MakeInstallPlan(estimate.texts,
                                          read.request.twoPhase ? SupplySystem::TwoPhase
                                                                : SupplySystem::ThreePhase,
                                          *planChoices);
        if (!made)
            return ReportFailure(io, command, QStringLiteral("施工配置：") + made.notice().text);
        // The plan is only set on this branch, so the Pdf case below picks the plan writer exactly
        // when --with-plan was given.
        plan = *made;
    }

    QuoteRequest quoteRequest;
    quoteRequest.texts = screenTexts;
    quoteRequest.module = screen->module;
    quoteRequest.prices = *priceList;
    quoteRequest.rates = RatesOf(*priceList);
    // Each pair joins an option name to the rate field it overrides. The first bad value stops the
    // command with a usage error, even after the pricing work above.
    for (const auto &[name, rate] :
         {std::pair{QStringLiteral("spare-rate"), &quoteRequest.rates.spareRate},
          std::pair{QStringLiteral("markup"), &quoteRequest.rates.markupRate},
          std::pair{QStringLiteral("tax"), &quoteRequest.rates.taxRate}})
        if (const auto applied = applyRate(options, name, *rate); !applied)
            return ReportUsageError(io, command, applied.notice().text);
    // The steel weight is passed as the raw option text, which is empty when the option is absent.
    quoteRequest.steelKilograms = options.value(QStringLiteral("steel-kg"));
    quoteRequest.language = *language;

    // The date is read once, so the header date and the day given to the number sequence always
    // agree.
    const QDate today = QDate::currentDate();
    QuoteHeader &header = quoteRequest.header;
    header.customer = options.value(QStringLiteral("customer"));
    header.project = options.value(QStringLiteral("project"));
    header.date = today.toString(Qt::ISODate);
    // --settings overrides the settings file from the environment for the signature only.
    header.signature =
        AppSettings(options.value(QStringLiteral("settings"), env.settingsPath)).makerSignature();
    // A number is used up only by a quote that is kept in a file; the screen shows none.
    if (options.has(QStringLiteral("number"))) {
        header.number = options.value(QStringLiteral("number"));
    } else if (!output.isEmpty()) {
        auto number = TakeQuoteNumber(QuoteSequenceFolder(), today);
        if (!number)
            return ReportFailure(io, command, number.notice().text);
        header.number = *number;
    }

    // The seller's details and terms the user keeps, as the window shows them.
    const auto profile = LoadQuoteProfile(CurrentUserPlaces().quoteProfile());
    if (!profile)
        return ReportFailure(io, command, profile.notice().text);
    quoteRequest.profile = *profile;

    // BuildQuote is only reached once every input is gathered, so no file is written for a quote
    // that could not be built.
    const auto quote = BuildQuote(quoteRequest);
    if (!quote)
        return ReportFailure(io, command, quote.notice().text);

    Result<void> saved;
    switch (*format) {
    case QuoteFormat::Text:
        // Plain text is encoded to UTF-8 here, while the JSON and CSV writers hand over their own
        // bytes.
        saved = PrintOrSave(io, output, QuotePlainText(*quote).toUtf8());
        break;
    case QuoteFormat::Json:
        saved = PrintOrSave(io, output, QuoteJson(*quote));
        break;
    case QuoteFormat::Csv:
        saved = PrintOrSave(io, output, QuoteCsv(*quote));
        break;
    case QuoteFormat::Pdf:
        // The PDF writers are optional hooks in the environment. When one is missing, that is
        // reported as a failure and nothing is written.
        if (plan)
            saved = env.writeQuotePlanPdf
                        ? env.writeQuotePlanPdf(*quote, *plan, output)
                        : Result<void>(NoticeText(QStringLiteral("此程序不能写 PDF 文件")));
        else
            saved = env.writeQuotePdf
                        ? env.writeQuotePdf(*quote, output)
                        : Result<void>(NoticeText(QStringLiteral("此程序不能写 PDF 文件")));
        break;
    case QuoteFormat::Xlsx:
        saved = SaveQuoteWorkbook(*quote, output);
        break;
    }
    if (!saved)
        return ReportFailure(io, command, saved.notice().text);
    return ExitCode::Success;
}
