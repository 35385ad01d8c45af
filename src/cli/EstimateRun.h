#pragma once

#include "EstimateForm.h"
#include "EstimateRequest.h"

#include <QList>
#include <QString>
#include <optional>

// The texts of the estimate window after one request, and what it would have said meanwhile.
struct EstimateResult {
    FieldTexts texts;               // every field of the window, keyed by control
    QList<Notice> notices;          // the message boxes, in the order they would appear
    std::optional<QString> failure; // why there are no results: unknown module, a refused press

    bool failed() const { return failure.has_value(); }
};

// What the estimate window holds when it opens, before any module is picked.
FieldTexts OpeningTexts();

// Replays on the window's texts what a user does for the request: pick the module, type the
// inputs, press "确定", and for a typed total power type it and press "功率计算". The window
// would silently keep its old texts for a name no module has; here that is a failure, since
// the caller asked about that module and no earlier press left texts to fall back on.
EstimateResult RunEstimate(const EstimateRequest &request, const ModuleFinder &findModule);
