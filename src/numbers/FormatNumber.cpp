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

// A field's text in a fixed buffer (at most a sign, 15 digits, a point and "E+308", or a sign,
// "0.", three zeros and 15 digits) and the value ParseNumber reads it back as. Written as
// UTF-16 straight away: a QString then takes it as it stands, without a Latin-1 conversion.
struct LaidOut {
    char16_t text[FormatNumberRoom];
    int length = 0;
    double value = 0;

    QString toString() const { return QString(reinterpret_cast<const QChar *>(text), length); }
};

// Every power of ten up to 10^22 is exact in a double.
constexpr double powersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

void layOut(const FifteenDigits &rounded, bool negative, LaidOut &out) {
    char16_t *const text = out.text;
    int &length = out.length;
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
        // The exponent form is rare; it is read back the general way.
        out.value = ParseNumber(out.toString());
        return;
    }
    if (exponent >= 0) {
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
    // A plain text of at most 15 significant digits is an integer below 2^53 over an exact power
    // of ten (at most 10^18 here), so one division gives the correctly rounded double, the one
    // ParseNumber reads.
    quint64 digits = 0;
    for (int i = 0; i < digitCount; ++i)
        digits = digits * 10 + quint64(rounded.digits[i] - '0');
    const int fractionDigits = digitCount - 1 - exponent;
    const double magnitude = fractionDigits > 0 ? double(digits) / powersOfTen[fractionDigits]
                                                : double(digits) * powersOfTen[-fractionDigits];
    out.value = negative ? -magnitude : magnitude;
}

// FormatNumber and ParseNumber of its text in one go; false for a value that is not finite.
bool formatRead(double value, LaidOut &out) {
    if (!std::isfinite(value))
        return false;
    if (value == 0.0) {
        out.text[0] = u'0';
        out.length = 1;
        out.value = 0.0;
        return true;
    }
    // Counts and other whole numbers below the exponent form are their own digits; most
    // results are such, and they need no rounding to 15 digits. Below 10^15 the round trip
    // through an integer tells them apart exactly, and costs less than std::trunc. Their text
    // reads back as the value itself.
    const double magnitude = std::fabs(value);
    if (magnitude < smallestOfLargeForm && double(static_cast<long long>(magnitude)) == magnitude) {
        char16_t digits[16];
        char16_t *first = std::end(digits);
        for (auto rest = static_cast<long long>(magnitude); rest != 0; rest /= 10)
            *--first = char16_t(u'0' + rest % 10);
        int length = 0;
        if (value < 0)
            out.text[length++] = u'-';
        out.length = int(std::copy(first, std::end(digits), out.text + length) - out.text);
        out.value = value;
        return true;
    }
    layOut(FifteenDigitsOf(magnitude), value < 0, out);
    return true;
}

} // namespace

QString FormatNumber(double value) {
    LaidOut laid;
    return formatRead(value, laid) ? laid.toString() : QString();
}

QChar *PutNumber(QChar *out, double value) {
    LaidOut laid;
    if (!formatRead(value, laid))
        return out;
    return std::copy_n(reinterpret_cast<const QChar *>(laid.text), laid.length, out);
}

double ThroughField(double value) {
    LaidOut laid;
    return formatRead(value, laid) ? laid.value : ParseNumber(QString());
}

ShownNumber FormatNumberRead(double value) {
    LaidOut laid;
    if (!formatRead(value, laid))
        return {QString(), ParseNumber(QString())};
    return {laid.toString(), laid.value};
}
