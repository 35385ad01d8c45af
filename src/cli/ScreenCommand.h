#pragma once

#include "CliCommands.h"
#include "CliRun.h"
#include "EstimateOptions.h"
#include "EstimateRun.h"
#include "ModuleRecord.h"
#include "Result.h"

#include <optional>

// What the commands that estimate one screen first (`estimate`, `quote`) read alike: the
// screen's options, --data and --as-typed, and the window's texts after "确定".

// The screen's options, --data and --as-typed, then the command's own.
QList<KnownOption> ScreenCommandOptions(const QList<KnownOption> &own);

struct ScreenOptions {
    ParsedOptions options;
    EstimateRequest request;
    // --as-typed replays what someone typed into the window: every text goes to its field as
    // given and is read by the window's number rule, where the strict check would refuse it.
    bool asTyped = false;
};

// Reads them by `known` (from ScreenCommandOptions). Returns the exit code to end with at once (a
// usage error, or success after printing the command's help), or std::nullopt to go on.
std::optional<int> ReadScreenOptions(const QStringList &args, const QList<KnownOption> &known,
                                     const QString &command, CliStreams &io, ScreenOptions &read);

// The command line's replay of a window estimate; named apart from the layout step's
// ScreenEstimate, which the same programs link.
struct ReplayedEstimate {
    EstimateResult result;
    std::optional<ModuleRecord> module; // the picked module's row, when the table has it
};

// The request replayed on the table --data names (the program's own by default). A Notice when
// the table cannot be opened or read; a refused press is in the result, as the window keeps it.
Result<ReplayedEstimate> EstimateScreen(const ScreenOptions &read, const CliEnvironment &env);
