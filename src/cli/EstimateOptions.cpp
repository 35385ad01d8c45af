/*
 * Declares the screen options with how many values each takes, and turns parsed options into an
 * EstimateRequest. A module and exactly one of the three size options are required. Every other
 * value is copied as the given text, or left unset when the option is absent, so reading numbers
 * out of them and choosing defaults is left to whoever uses the request.
 */
#include "EstimateOptions.h"

const QList<KnownOption> &EstimateOptions() {
    using V = OptionValues;
    // Each entry gives the option name, how many values follow it and their kind. --metres,
    // --pixels and --modules take across and down, --edging takes three (side, top and bottom,
    // depth, in the order RequestFromOptions reads them), and --cabinet takes width and height.
    // --back-cover and --two-phase take none, so they act as flags.
    static const QList<KnownOption> known{
        {QStringLiteral("module"), 1, V::Text},
        {QStringLiteral("metres"), 2, V::Number},
        {QStringLiteral("pixels"), 2, V::Number},
        {QStringLiteral("modules"), 2, V::Number},
        {QStringLiteral("edging"), 3, V::Number},
        {QStringLiteral("back-cover"), 0, V::Text},
        {QStringLiteral("two-phase"), 0, V::Text},
        {QStringLiteral("card"), 1, V::Text},
        {QStringLiteral("card-width"), 1, V::Number},
        {QStringLiteral("card-height"), 1, V::Number},
        {QStringLiteral("cabinets-per-card"), 1, V::Number},
        {QStringLiteral("cabinet"), 2, V::Number},
        {QStringLiteral("total-power"), 1, V::Number},
    };
    return known;
}

namespace {

// Returns the value at `index` given to an option, or nullopt when the option is absent or has
// fewer values; for example, values stored as [a, b] give nullopt for index 2.
std::optional<QString> optionalValue(const ParsedOptions &options, const QString &name,
                                     int index = 0) {
    const QStringList *found = options.values.find(name);
    if (found == nullptr || index >= found->size())
        return std::nullopt;
    return found->at(index);
}

} // namespace

Result<EstimateRequest> RequestFromOptions(const ParsedOptions &options) {
    EstimateRequest request;
    // An empty module name counts as missing, so `--module ""` fails the same way as no --module
    // at all.
    if (!options.has(QStringLiteral("module")) || options.value(QStringLiteral("module")).isEmpty())
        return NoticeText(QStringLiteral("缺少 --module（模组名称）"));
    request.moduleName = options.value(QStringLiteral("module"));

    struct SizeOption {
        QString name;
        SizeMode mode;
    };
    static const QList<SizeOption> sizeOptions{{QStringLiteral("metres"), SizeMode::ByMetres},
                                               {QStringLiteral("pixels"), SizeMode::ByPixels},
                                               {QStringLiteral("modules"), SizeMode::ByModules}};
    // Counts every size option given rather than stopping at the first, so that two of them can be
    // refused below; until then the request holds the last one in list order.
    int sizesGiven = 0;
    for (const auto &option : sizeOptions) {
        if (!options.has(option.name))
            continue;
        ++sizesGiven;
        request.sizeMode = option.mode;
        // has() was true just above, so find() is not null here; value() gives an empty string
        // when a second value is missing.
        const QStringList &size = *options.values.find(option.name);
        request.across = size.value(0);
        request.down = size.value(1);
    }
    if (sizesGiven == 0)
        return NoticeText(QStringLiteral("缺少屏幕尺寸：给 --metres、--pixels 或 --modules 之一"));
    if (sizesGiven > 1)
        return NoticeText(QStringLiteral("--metres、--pixels 和 --modules 只能给一个"));

    request.edgingSide = optionalValue(options, QStringLiteral("edging"), 0);
    request.edgingTopBottom = optionalValue(options, QStringLiteral("edging"), 1);
    request.edgingDepth = optionalValue(options, QStringLiteral("edging"), 2);
    // These are true on the option's presence alone.
    request.backCover = options.has(QStringLiteral("back-cover"));
    request.twoPhase = options.has(QStringLiteral("two-phase"));
    request.cardModel = optionalValue(options, QStringLiteral("card"));
    request.cardWidth = optionalValue(options, QStringLiteral("card-width"));
    request.cardHeight = optionalValue(options, QStringLiteral("card-height"));
    request.cabinetsPerCard = optionalValue(options, QStringLiteral("cabinets-per-card"));
    request.cabinetWidth = optionalValue(options, QStringLiteral("cabinet"), 0);
    request.cabinetHeight = optionalValue(options, QStringLiteral("cabinet"), 1);
    request.totalPower = optionalValue(options, QStringLiteral("total-power"));
    return request;
}
