#pragma once

#include "EstimateForm.h"
#include "Refusal.h"

#include <QString>
#include <optional>

// "功率计算": the feed current of the total power and the cable for the shown current.
struct CurrentEstimate {
    QString totalCurrent; // Text2(15), A
    std::optional<QString>
        cableSection;                // Text2(16), mm²; none above 600 A: the field keeps its text
    std::optional<Notice> overLimit; // the message shown instead of a cross-section
};

// From the text of "总功率" (empty or no number reads 0). The cable rule reads the current back
// from its shown text, so 5.0000000000000009 A counts as the 5 A the field shows. Refuses a
// total power so large that the current is not a finite number.
Result<CurrentEstimate> EstimateCurrent(const QString &totalPower, SupplySystem supply);
