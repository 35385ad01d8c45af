/*
 * Builds the option list shared by the commands that estimate one screen, reads those options into
 * a ScreenOptions with its EstimateRequest, and replays that request on a module table. Callers go
 * in order: ScreenCommandOptions gives the `known` list, ReadScreenOptions fills ScreenOptions,
 * then EstimateScreen runs the replay. The --as-typed flag is picked out of the raw arguments
 * before parsing, because it decides which option set the parser checks.
 */
#include "ScreenCommand.h"

#include "ModuleLookup.h"
#include "ModuleStore.h"

namespace {
const QString asTypedOption = QStringLiteral("as-typed");
} // namespace

QList<KnownOption> ScreenCommandOptions(const QList<KnownOption> &own) {
    QList<KnownOption> list = EstimateOptions();
    list << CatalogueOptions() << KnownOption{asTypedOption, 0, OptionValues::Text};
    return list + own;
}

std::optional<int> ReadScreenOptions(const QStringList &args, const QList<KnownOption> &known,
                                     const QString &command, CliStreams &io, ScreenOptions &read) {
    // The flag is found by exact token match before any parsing, since it swaps in
    // AsTypedOptions(known) as the set ParseCommandOptions accepts.
    read.asTyped = args.contains(QStringLiteral("--") + asTypedOption);
    if (auto done = ParseCommandOptions(args, read.asTyped ? AsTypedOptions(known) : known, command,
                                        io, read.options))
        return done;
    // The request is built only once parsing has succeeded; its refusal becomes a usage error
    // carrying the notice text.
    Result<EstimateRequest> request = RequestFromOptions(read.options);
    if (!request)
        return ReportUsageError(io, command, request.notice().text);
    read.request = std::move(*request);
    return std::nullopt;
}

Result<ReplayedEstimate> EstimateScreen(const ScreenOptions &read, const CliEnvironment &env) {
    const auto catalogue = CommandCatalogue(read.options, env);
    if (!catalogue)
        return catalogue.notice();
    ModuleStore store(*catalogue);
    if (const auto opened = store.openStore(); !opened)
        return NoticeText(QStringLiteral("打不开模组参数表：%1").arg(opened.notice().text));
    ModuleLookup lookup(store);
    // Every lookup of the replay asks for this one name, and the answer is kept.
    const auto module = lookup.find(read.request.moduleName);
    if (!module)
        return module.notice();
    // RunEstimate reads modules through the lookup's finder, so it uses the store opened here and
    // the name already asked for.
    return ReplayedEstimate{RunEstimate(read.request, lookup.finder()), *module};
}
