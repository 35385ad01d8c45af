/*
 * Turns the installer sheet's command-line options into a checked PlanOptions, then fills in the
 * parts that come from the catalogue. ReadPlanSheetOptions works only on the parsed options and
 * stops at the first usage fault it meets. TakePlanChoicesFromCatalogue is called afterwards on
 * the same PlanOptions: it opens the senders and price tables and leaves alone a weight that an
 * option already gave. Every whole-number option passes through one bounds check, so each fault
 * message names the option and its range.
 */
#include "PlanSheetOptions.h"

#include "Circuits.h"
#include "CliCommands.h"
#include "PriceStore.h"
#include "SenderStore.h"

namespace {

// A whole number option within bounds, or the usage fault naming it.
Result<int> wholeOption(const ParsedOptions &options, const QString &name, int least, int most,
                        int fallback) {
    // An absent option yields the fallback with no range check; only a typed value is held to the
    // bounds.
    if (!options.has(name))
        return fallback;
    bool ok = false;
    const double value = options.value(name).toDouble(&ok);
    // The text is read as a double and then required to be whole and in range. "50.5" fails
    // because qint64(50.5) is 50, while "1e3" reads as 1000 and passes a 1..1000 bound.
    if (!ok || value != qint64(value) || value < least || value > most)
        return NoticeText(
            QStringLiteral("选项 --%1 要一个 %2 到 %3 之间的整数").arg(name).arg(least).arg(most));
    return int(value);
}

} // namespace

QList<KnownOption> PlanSheetOptions() {
    return {
        KnownOption{QStringLiteral("port-pixels"), 1, OptionValues::Number},
        KnownOption{QStringLiteral("colour-depth"), 1, OptionValues::Number},
        KnownOption{QStringLiteral("hz"), 1, OptionValues::Number},
        KnownOption{QStringLiteral("fill"), 1, OptionValues::Number},
        KnownOption{QStringLiteral("pattern"), 1, OptionValues::Text},
        KnownOption{QStringLiteral("start"), 1, OptionValues::Text},
        KnownOption{QStringLiteral("breaker"), 1, OptionValues::Number},
        KnownOption{QStringLiteral("sender"), 1, OptionValues::Text},
        KnownOption{QStringLiteral("module-kg"), 1, OptionValues::Number},
    };
}

Result<PlanOptions> ReadPlanSheetOptions(const ParsedOptions &options) {
    PlanOptions plan;
    // Port loading is set one of two ways: a fixed pixel count per port, or colour depth with
    // frame rate. Giving both ways is refused before either is read.
    const bool byDepth =
        options.has(QStringLiteral("colour-depth")) || options.has(QStringLiteral("hz"));
    if (options.has(QStringLiteral("port-pixels")) && byDepth)
        return NoticeText(QStringLiteral("--port-pixels 与 --colour-depth/--hz 只能用一种"));
    if (options.has(QStringLiteral("port-pixels"))) {
        // The upper bound is the largest 32-bit int, so any positive count that fits an int is
        // taken. The fallback 0 is never reached because the option is known to be present.
        const auto pixels = wholeOption(options, QStringLiteral("port-pixels"), 1, 2147483647, 0);
        if (!pixels)
            return pixels.notice();
        plan.portRule.pixelsPerPort = *pixels;
    }
    if (byDepth) {
        // Depth and rate must come together, so the hz fallback of 60 below is never used.
        if (!options.has(QStringLiteral("colour-depth")) || !options.has(QStringLiteral("hz")))
            return NoticeText(QStringLiteral("--colour-depth 和 --hz 要一起给"));
        // Depth is matched as exact text, so "08" or "8.0" is refused even though they read as 8.
        const QString depth = options.value(QStringLiteral("colour-depth"));
        if (depth != QLatin1String("8") && depth != QLatin1String("10") &&
            depth != QLatin1String("12"))
            return NoticeText(QStringLiteral("选项 --colour-depth 只接受 8、10 或 12"));
        const auto hz = wholeOption(options, QStringLiteral("hz"), 1, 1000, 60);
        if (!hz)
            return hz.notice();
        plan.portRule.colourDepthBits = depth.toInt();
        plan.portRule.frameRateHz = *hz;
    }
    // An absent --fill means the whole 100 percent.
    const auto fill = wholeOption(options, QStringLiteral("fill"), 1, 100, 100);
    if (!fill)
        return fill.notice();
    plan.fillPercent = *fill;
    if (options.has(QStringLiteral("pattern"))) {
        const auto pattern = PatternFromWord(options.value(QStringLiteral("pattern")));
        if (!pattern)
            return NoticeText(QStringLiteral("选项 --pattern 只接受 rows、columns 或 u-turn"));
        plan.pattern = *pattern;
    }
    if (options.has(QStringLiteral("start"))) {
        const auto corner = CornerFromWord(options.value(QStringLiteral("start")));
        if (!corner)
            return NoticeText(QStringLiteral(
                "选项 --start 只接受 top-left、top-right、bottom-left 或 bottom-right"));
        plan.start = *corner;
    }
    // Without --breaker the default 16 is used, and it too must be in BranchBreakerRatings. A
    // typed 17 passes the 1..630 bound and is then refused by that list.
    const auto breaker = wholeOption(options, QStringLiteral("breaker"), 1, 630, 16);
    if (!breaker)
        return breaker.notice();
    if (!BranchBreakerRatings().contains(*breaker))
        return NoticeText(
            QStringLiteral("选项 --breaker 只接受 6、10、16、20、25、32、40、50 或 63"));
    plan.breakerAmps = *breaker;
    // Both weights share one loop through pointers into plan, so the negative check and its
    // message are written once. An absent option leaves the plan's own value.
    for (const auto &[name, value] :
         {std::pair{QStringLiteral("module-kg"), &plan.kilogramsPerModule},
          std::pair{QStringLiteral("steel-kg"), &plan.steelKilograms}})
        if (options.has(name)) {
            const double kg = options.value(name).toDouble();
            if (kg < 0)
                return NoticeText(QStringLiteral("选项 --%1 不能是负数").arg(name));
            *value = kg;
        }
    return plan;
}

std::optional<int> TakePlanChoicesFromCatalogue(PlanOptions &plan, const ParsedOptions &options,
                                                const CatalogueLocation &catalogue,
                                                const QString &moduleName, CliStreams &io,
                                                const QString &command) {
    // The senders table must open and load even without --sender, because the first sender then
    // becomes the default.
    SenderStore senders(catalogue);
    if (auto opened = senders.open(); !opened)
        return ReportFailure(io, command, opened.notice().text);
    const auto senderList = senders.load();
    if (!senderList)
        return ReportFailure(io, command, senderList.notice().text);
    if (options.has(QStringLiteral("sender"))) {
        const auto sender = FindSender(*senderList, options.value(QStringLiteral("sender")));
        if (!sender)
            return ReportUsageError(
                io, command,
                QStringLiteral("发送器表里没有“%1”").arg(options.value(QStringLiteral("sender"))));
        plan.sender = *sender;
    } else if (!senderList->isEmpty()) {
        plan.sender = senderList->front();
    }
    // Any miss on the way to the weight is silent and leaves the weight as it is: the price table
    // not opening, no list, no price for the module, or no grams. A price with 520 grams gives
    // 0.52 kg.
    if (!plan.kilogramsPerModule) {
        PriceStore prices(catalogue);
        if (prices.open())
            if (const auto priceList = prices.loadFor({moduleName}))
                if (const auto price = priceList->modulePrice(moduleName))
                    if (price->gramsPerModule)
                        plan.kilogramsPerModule = double(*price->gramsPerModule) / 1000;
    }
    // An empty result means success, and the caller goes on with the filled plan.
    return std::nullopt;
}
