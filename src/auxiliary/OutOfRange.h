#pragma once

#include "Result.h"

#include <cmath>

// Shown when a product or quotient leaves the range of numbers a field can show, so that no
// field ever reads "inf" or "nan".
Notice ResultOutOfRangeNotice();

// True when every value is a finite number.
template <typename... Values> bool AllFinite(Values... values) {
    return (std::isfinite(values) && ...);
}
