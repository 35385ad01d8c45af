#pragma once

#include "CliOptions.h"
#include "EstimateRequest.h"

#include <QString>
#include <optional>

// The options that describe a screen, shared by `estimate` and the columns of `batch`.
const QList<KnownOption> &EstimateOptions();

// Builds the request from parsed options; a notice with the one-line usage fault otherwise (no
// module, no size or more than one way of giving it).
Result<EstimateRequest> RequestFromOptions(const ParsedOptions &options);
