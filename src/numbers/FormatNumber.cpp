#include "FormatNumber.h"

#include "FifteenDigits.h"
#include "ParseNumber.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

namespace {

// Exponent form from this decimal exponent up, and below 10^smallestPlain.
constexpr int firstExponentOfLargeForm = 15;
constexpr double smallestOfLargeForm = 1e15; // 10^firstExponentOfLargeForm
constexpr int smallestPlain = -4;

QString laidOut(const FifteenDigits &rounded, bool negative) {
    // At most a sign, 15 digits, a point and "E+308", or a sign, "0.", three zeros and 15 digits.
    // Written as UTF-16 straight away: the result's one allocation then takes it as it stands,
    // without a Latin-1 conversion.
    char16_t text[32];
    int length = 0;
    const auto put = [&](char c) { text[length++] = char16_t(c); };
    const auto putDigits = [&](int from, int to) {
        for (int i = from; i < to; ++i)
            put(rounded.digits[i]);
    };
    const int exponent = rounded.exponent;
    const int digitCount = rounded.count;
    if (negative)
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
    return QString(reinterpret_cast<const QChar *>(text), length);
}

} // namespace

QString FormatNumber(double value) {
    if (!std::isfinite(value))
        return QString();
    if (value == 0.0)
        return QStringLiteral("0");
    // Counts and other whole numbers below the exponent form are their own digits; most
    // results are such, and they need no rounding to 15 digits. Below 10^15 the round trip
    // through an integer tells them apart exactly, and costs less than std::trunc.
    const double magnitude = std::fabs(value);
    if (magnitude < smallestOfLargeForm && double(static_cast<long long>(magnitude)) == magnitude) {
        char16_t digits[16];
        char16_t *first = std::end(digits);
        for (auto rest = static_cast<long long>(magnitude); rest != 0; rest /= 10)
            *--first = char16_t(u'0' + rest % 10);
        if (value < 0)
            *--first = u'-';
        return QString(reinterpret_cast<const QChar *>(first), std::end(digits) - first);
    }
    return laidOut(FifteenDigitsOf(magnitude), value < 0);
}

double ThroughField(double value) {
    return ParseNumber(FormatNumber(value));
}
