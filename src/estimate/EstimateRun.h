#pragma once

#include "EstimateForm.h"
#include "EstimateRequest.h"

#include <QList>
#include <QString>
#include <optional>

// The texts of the estimate window after one request, and what it would have said meanwhile.
// A refused press keeps the texts its finished steps wrote, as the window does.
struct EstimateResult {
    EstimateTexts texts;   // every field of the window
    QList<Notice> notices; // the message boxes, in the order they would appear
    // Done, or why not: an unknown module (then there are no texts) or a refused press.
    Result<void> finished;
    // Whether 线截面 holds no cable for the current shown: after a current above the table it
    // keeps an earlier text. Empty when no current step ran.
    std::optional<bool> cableOverLimit;

    bool failed() const { return !finished.ok(); }
};

// What the estimate window holds when it opens, before any module is picked.
EstimateTexts OpeningTexts();

// The window's texts right after the module is picked from the list: its opening texts with
// the pick's writes. A name no module has is a failure (the window would silently keep its old
// texts; here the caller asked about that module and no earlier press left texts to fall back on).
Result<EstimateTexts> PickModuleFromList(const QString &moduleName, const ModuleFinder &findModule);

// Replays on the window's texts what a user does for the request: pick the module, type the
// inputs, press "确定", and for a typed total power type it and press "功率计算".
EstimateResult RunEstimate(const EstimateRequest &request, const ModuleFinder &findModule);

// The same from a window whose module is already picked (`picked` holds the texts the pick gave
// for request.moduleName), so a batch picks each module once.
EstimateResult RunEstimateOn(EstimateTexts picked, const EstimateRequest &request,
                             const ModuleFinder &findModule);
