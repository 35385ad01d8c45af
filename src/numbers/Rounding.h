#pragma once

#include <QtGlobal>
#include <optional>

// Conversions to whole counts. Nearest rounding sends an exact half to the even neighbour
// (2.5 -> 2, 3.5 -> 4); a result outside the target type's range, or a value that is not a
// number, is reported as no value rather than wrapped.
std::optional<qint16> RoundToInt16(double value);
std::optional<qint32> RoundToInt32(double value);

// The integer part as the calculations mean it: toward minus infinity (-2.5 -> -3).
double IntegerPart(double value);
