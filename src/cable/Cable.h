#pragma once

#include "Result.h"
#include "SupplySystem.h"

#include <QString>
#include <array>
#include <optional>

// Feed current in amperes for a total power in kW: (P / divisor) x 1000, divide first.
// Three-phase divisor 380 x 1.732 x 0.9 evaluated left to right; two-phase 220.
double FeedCurrent(double totalPowerKw, SupplySystem supply);

// One row of the cable table: the permitted current is the cross-section times a multiple that
// falls as the cross-section grows.
struct CableRow {
    double crossSection; // mm²
    double multiple;     // A per mm²
    double currentLimit; // whole amperes
    const char16_t *sectionText;
};

// The 17 rows in order of rising current limit, 1 mm² / 5 A to 300 mm² / 600 A.
const std::array<CableRow, 17> &CableTable();

// The cross-section text ("1", "1.5", ..., "300") of the first row of the cable table whose
// whole-ampere limit is at least `current`; std::nullopt above 600 A.
std::optional<QString> CableSection(double current);

// The message box shown instead of a cross-section above 600 A.
Notice CableOverLimitNotice();

// The four-line reference text of the cable table (each line ends with a line feed) and the
// mnemonic, for the auxiliary calculator window.
QString CableReferenceText();
QString CableMnemonic();
