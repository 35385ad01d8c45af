#pragma once

#include "AuxiliaryOutcome.h"
#include "EstimateForm.h"

#include <QString>
#include <optional>

// "功率 电源线直接计算": the feed current for a typed total power and the cable it needs, by
// the same current formula and cable rule as the estimate window.
struct PowerToCableTexts {
    QString current;                     // always written
    std::optional<QString> crossSection; // absent above 600 A: the field keeps its text
    std::optional<Notice> notice;        // the over-limit message, shown after the current
};
AuxiliaryOutcome<PowerToCableTexts> CableForPower(const QString &totalPowerKw, SupplySystem supply);

// The window caption after a cable calculation: the signature, a blank, the cable mnemonic.
QString CableCaption(const QString &makerSignature);
