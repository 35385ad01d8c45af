#include "Rounding.h"

#include <cmath>
#include <limits>

namespace {

template <typename Int> std::optional<Int> roundHalfEven(double value) {
    if (!std::isfinite(value))
        return std::nullopt;
    // nearbyint rounds in the current mode, which is round-to-nearest-even unless someone
    // changed it; roundeven semantics are spelled out here so the rule does not hang on that.
    double whole = std::floor(value);
    const double fraction = value - whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0))
        whole += 1.0;
    if (whole < double(std::numeric_limits<Int>::min()) ||
        whole > double(std::numeric_limits<Int>::max()))
        return std::nullopt;
    return static_cast<Int>(whole);
}

} // namespace

std::optional<qint16> RoundToInt16(double value) {
    return roundHalfEven<qint16>(value);
}
std::optional<qint32> RoundToInt32(double value) {
    return roundHalfEven<qint32>(value);
}

double IntegerPart(double value) {
    return std::floor(value);
}
