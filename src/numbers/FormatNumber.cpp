#include "FormatNumber.h"

#include "ParseNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace {

// Exponent form from this decimal exponent up, and below 10^smallestPlain.
constexpr int firstExponentOfLargeForm = 15;
constexpr double smallestOfLargeForm = 1e15; // 10^firstExponentOfLargeForm
constexpr int smallestPlain = -4;

} // namespace

QString FormatNumber(double value) {
    if (!std::isfinite(value))
        return QString();
    if (value == 0.0)
        return QStringLiteral("0");
    // Counts and other whole numbers below the exponent form are their own digits; most
    // results are such, and they need no rounding to 15 digits.
    if (std::fabs(value) < smallestOfLargeForm && value == std::trunc(value)) {
        char whole[20];
        const auto end = std::to_chars(whole, whole + sizeof whole, static_cast<long long>(value));
        return QString::fromLatin1(whole, end.ptr - whole);
    }

    // The digits rounded to 15 significant ones, as any later reading of the field will see
    // them. For a normal double whose shortest read-back text has at most 15 digits, those are
    // the 15-digit rounding (the value lies within half a unit in its last binary place of it,
    // far closer than half a step of 15-digit decimals); otherwise, and for subnormals whose
    // last place is coarse, scientific form with 14 digits
    // after the point rounds the exact binary value. Either exponent already accounts for a
    // carry such as 9.99999999999999951e14 -> 1e15. to_chars rather than snprintf: this runs
    // for every result of every press.
    char buffer[32];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                 std::chars_format::scientific);
    const auto shortestDigits = std::find(buffer, written.ptr, 'e') - buffer;
    if (shortestDigits > 16 /* 15 digits and the point */ ||
        std::fabs(value) < std::numeric_limits<double>::min())
        written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                std::chars_format::scientific, 14);
    const std::string_view scientific(buffer, written.ptr - buffer);
    const auto exponentMark = scientific.find('e');
    int exponent = 0;
    std::from_chars(scientific.data() + exponentMark + 1 +
                        (scientific[exponentMark + 1] == '+' ? 1 : 0),
                    scientific.data() + scientific.size(), exponent);

    // Significant digits without the point, trailing zeros dropped.
    char digits[16];
    int digitCount = 0;
    for (char c : scientific.substr(0, exponentMark)) {
        if (c != '.')
            digits[digitCount++] = c;
    }
    while (digitCount > 1 && digits[digitCount - 1] == '0')
        --digitCount;

    // The text is built in place: at most a sign, 15 digits, a point and "E+308", or a sign,
    // "0.", three zeros and 15 digits.
    char text[32];
    int length = 0;
    const auto put = [&](char c) { text[length++] = c; };
    const auto putDigits = [&](int from, int to) {
        for (int i = from; i < to; ++i)
            put(digits[i]);
    };
    if (value < 0)
        put('-');
    if (exponent >= firstExponentOfLargeForm || exponent < smallestPlain) {
        putDigits(0, 1);
        if (digitCount > 1) {
            put('.');
            putDigits(1, digitCount);
        }
        put('E');
        put(exponent < 0 ? '-' : '+');
        const int magnitude = std::abs(exponent);
        if (magnitude >= 100)
            put(char('0' + magnitude / 100));
        put(char('0' + magnitude / 10 % 10));
        put(char('0' + magnitude % 10));
    } else if (exponent >= 0) {
        const int wholeDigits = exponent + 1;
        putDigits(0, std::min(digitCount, wholeDigits));
        for (int i = digitCount; i < wholeDigits; ++i)
            put('0');
        if (digitCount > wholeDigits) {
            put('.');
            putDigits(wholeDigits, digitCount);
        }
    } else {
        put('0');
        put('.');
        for (int i = 0; i < -exponent - 1; ++i)
            put('0');
        putDigits(0, digitCount);
    }
    return QString::fromLatin1(text, length);
}

double ThroughField(double value) {
    return ParseNumber(FormatNumber(value));
}
