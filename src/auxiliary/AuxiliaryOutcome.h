#pragma once

#include "EstimateForm.h"

#include <cmath>
#include <optional>
#include <utility>

// The result of one auxiliary calculation: either the texts the panel writes, or a refusal the
// window shows in a message box while leaving every field as it was.
template <typename Texts> struct AuxiliaryOutcome {
    std::optional<Texts> texts;
    std::optional<Notice> refusal;

    static AuxiliaryOutcome written(Texts value) { return {std::move(value), std::nullopt}; }
    static AuxiliaryOutcome refused(Notice notice) { return {std::nullopt, std::move(notice)}; }
    bool isRefused() const { return refusal.has_value(); }
};

// Shown when a product or quotient leaves the range of numbers a field can show, so that no
// field ever reads "inf" or "nan".
Notice ResultOutOfRangeNotice();

// True when every value is a finite number.
template <typename... Values> bool AllFinite(Values... values) {
    return (std::isfinite(values) && ...);
}
