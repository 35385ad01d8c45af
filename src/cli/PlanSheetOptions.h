#pragma once

#include "CatalogueLocation.h"
#include "CliOptions.h"
#include "CliRun.h"
#include "PlanOptions.h"

#include <QList>
#include <optional>

// The installer's sheet's own choices on the command line, beside the estimate's options: taken
// by `plan` and by `quote --with-plan`, read the same way by both.

// --port-pixels, --colour-depth, --hz, --fill, --pattern, --start, --breaker, --sender and
// --module-kg (the steel is each command's own --steel-kg).
QList<KnownOption> PlanSheetOptions();

// The choices given, checked: a usage notice names the option that is wrong. The steel is read
// from --steel-kg.
Result<PlanOptions> ReadPlanSheetOptions(const ParsedOptions &options);

// The choices that come from the catalogue beside the module table: the sender (--sender, or
// the senders table's first) and, unless --module-kg gave it, the price list's weight of
// `moduleName`. On a fault it reports it for `command` and gives the exit code to end with.
std::optional<int> TakePlanChoicesFromCatalogue(PlanOptions &plan, const ParsedOptions &options,
                                                const CatalogueLocation &catalogue,
                                                const QString &moduleName, CliStreams &io,
                                                const QString &command);
