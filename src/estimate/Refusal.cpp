/*
 * Builds the refusal notices and the checks that raise them. Each check returns its value when it
 * lies within its limit and otherwise calls a refuse function. That function throws
 * EstimateRefused carrying the notice, and RunRefusable at a public calculation catches it.
 * Because every refuse function is noreturn, the code after a failed check never runs.
 */
#include "Refusal.h"

#include "FormatNumber.h"
#include "ParseNumber.h"
#include "Rounding.h"

#include <cmath>
#include <limits>

namespace {

[[noreturn]] void refuseWith(const QString &text) {
    throw EstimateRefused{Notice{QStringLiteral("提示"), text, false}};
}

} // namespace

namespace refuse {

void ZeroDivisor(const QString &label) {
    refuseWith(QStringLiteral("「%1」不能为0或非数字，无法计算").arg(label));
}

void OutOfRemainderRange(const QString &label) {
    refuseWith(
        QStringLiteral("「%1」超出可计算的范围（-2147483648～2147483647），无法计算").arg(label));
}

void GridOutOfRange(const QString &label) {
    refuseWith(
        QStringLiteral("「%1」折合的模组数超出可计算的范围（-32768～32767），无法计算").arg(label));
}

void NotFinite(const QString &label) {
    refuseWith(QStringLiteral("「%1」的计算结果超出数值范围，无法计算").arg(label));
}

void TypedNumberTooLarge(const QString &label) {
    refuseWith(QStringLiteral("「%1」的数字太大，无法计算").arg(label));
}

void ModuleValueMissing(const QString &column) {
    refuseWith(QStringLiteral("模组「%1」为空或不是数字，无法计算").arg(column));
}

void ModuleValueZero(const QString &column) {
    refuseWith(QStringLiteral("模组「%1」不能为0，无法计算").arg(column));
}

void SupplyWattageOutOfRange() {
    refuseWith(QStringLiteral(
        "模组「电源类型」算出的电源功率超出可计算的范围（-32768～32767），无法计算"));
}

} // namespace refuse

double TypedNumber(const QString &text, const QString &label) {
    // ParseNumber holds a number beyond a double's range at the largest one; nothing typed at
    // that size leaves a result that can be shown.
    const double value = ParseNumber(text);
    // The comparison catches a value held at the largest double and infinity alike, whatever its
    // sign.
    if (std::abs(value) >= std::numeric_limits<double>::max())
        refuse::TypedNumberTooLarge(label);
    return value;
}

double RequireModuleValue(const std::optional<double> &value, const QString &column) {
    // NaN and infinity count as missing, the same as an empty column.
    if (!value || !std::isfinite(*value))
        refuse::ModuleValueMissing(column);
    return *value;
}

double RequireModuleDivisor(const std::optional<double> &value, const QString &column) {
    const double number = RequireModuleValue(value, column);
    // -0.0 compares equal to 0.0, so a negative zero is refused too.
    if (number == 0.0)
        refuse::ModuleValueZero(column);
    return number;
}

QString ShowNumber(double value, const QString &label) {
    if (!std::isfinite(value))
        refuse::NotFinite(label);
    return FormatNumber(value);
}

// Checks finiteness like ShowNumber, but also returns the value the text reads back as.
ShownNumber ShowNumberRead(double value, const QString &label) {
    if (!std::isfinite(value))
        refuse::NotFinite(label);
    return FormatNumberRead(value);
}

double PassThroughField(double value, const QString &label) {
    if (!std::isfinite(value))
        refuse::NotFinite(label);
    return ThroughField(value);
}

qint32 RemainderOperand(double value, const QString &label) {
    const std::optional<qint32> whole = RoundToInt32(value);
    if (!whole)
        refuse::OutOfRemainderRange(label);
    return *whole;
}

qint32 RemainderDivisor(double value, const QString &label) {
    // A divisor that reads 0 (a typed 0 or a text that is no number) or rounds to 0 would
    // divide by zero in the remainder.
    if (value == 0.0)
        refuse::ZeroDivisor(label);
    const qint32 whole = RemainderOperand(value, label);
    if (whole == 0)
        refuse::ZeroDivisor(label);
    return whole;
}
