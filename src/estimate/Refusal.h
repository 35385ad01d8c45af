#pragma once

#include "EstimateForm.h"
#include "FormatNumber.h"

#include <QString>
#include <QtGlobal>
#include <optional>

// How the calculations refuse input beyond their limits.
//
// The rules behind the estimate divide by module values and typed choices, round counts into 16
// and 32 bits and multiply without bound. Where a value leaves those limits (a divisor that
// reads 0, a missing module value, a count beyond its range, a result that is not a finite
// number) the calculation stops and returns a notice naming the field or module value at fault;
// its step of the press writes nothing, and the press stops there. Negative inputs are within the
// limits: they pass through the formulas like any other number, as the estimator typed them.
//
// Inside this library a step refuses by throwing EstimateRefused; every public calculation
// catches it with RunRefusable and returns a Checked result, so nothing ever throws past it.

// Thrown inside the calculations when an input breaks one of their limits, and turned into a
// Checked refusal at the edge of every public calculation; it never leaves this library.
struct EstimateRefused {
    Notice notice;
};

// The messages of the limits. Fields are named by the caption of the label beside them, module
// values by their column name, so the user knows what to correct.
namespace refuse {
[[noreturn]] void ZeroDivisor(const QString &label);
[[noreturn]] void OutOfRemainderRange(const QString &label);
[[noreturn]] void GridOutOfRange(const QString &label);
[[noreturn]] void NotFinite(const QString &label);
// A typed number beyond what a number can hold ("1e309").
[[noreturn]] void TypedNumberTooLarge(const QString &label);
[[noreturn]] void ModuleValueMissing(const QString &column);
[[noreturn]] void ModuleValueZero(const QString &column);
[[noreturn]] void SupplyWattageOutOfRange();
} // namespace refuse

// The number a module column must hold for a calculation; refuses a missing one.
double RequireModuleValue(const std::optional<double> &value, const QString &column);
// The same, for a column that divides: refuses 0 as well.
double RequireModuleDivisor(const std::optional<double> &value, const QString &column);

// FormatNumber for a result the window will show; refuses a value that is not finite, which
// FormatNumber could only write as an empty text.
QString ShowNumber(double value, const QString &label);
// ShowNumber with the value its text reads back as, so the steps after it go on from that
// value without reading the text again.
ShownNumber ShowNumberRead(double value, const QString &label);
// ParseNumber of a field the user types into; refuses a text that spells a number too large to
// hold, naming that field rather than the first result it would spoil.
double TypedNumber(const QString &text, const QString &label);
// A value as it comes back from a field it is written into: ParseNumber(FormatNumber(x)).
double PassThroughField(double value, const QString &label);

// A value rounded half to even into the 32-bit range the remainder rule works in.
qint32 RemainderOperand(double value, const QString &label);
// The same for a divisor: refuses one that rounds to 0.
qint32 RemainderDivisor(double value, const QString &label);

// The results of a step called from inside another calculation, passing a refusal on.
template <typename Results> const Results &Unwrap(const Result<Results> &result) {
    if (!result.ok())
        throw EstimateRefused{result.notice()};
    return *result;
}

// Runs a calculation, turning a refusal thrown by any of its steps into its result.
template <typename Calculation> auto RunRefusable(Calculation &&calculation) {
    using Results = decltype(calculation());
    try {
        return Result<Results>(calculation());
    } catch (const EstimateRefused &refused) {
        return Result<Results>(refused.notice);
    }
}
