#pragma once

#include "OutOfRange.h"
#include "SupplySystem.h"

#include <QString>
#include <QStringList>
#include <optional>

// "功率 电源线直接计算": the feed current for a typed total power and the cable it needs, by
// the same current formula and cable rule as the estimate window.
struct PowerToCableTexts {
    QString current;                     // always written
    std::optional<QString> crossSection; // absent above 600 A: the field keeps its text
    std::optional<Notice> notice;        // the over-limit message, shown after the current
};
Result<PowerToCableTexts> CableForPower(const QString &totalPowerKw, SupplySystem supply);

// The lines of the cable table's reference label, in order, without their line feeds.
QStringList CableReferenceLines();

// The window caption after a cable calculation: the signature, a blank, the cable mnemonic.
QString CableCaption(const QString &makerSignature);
