#include "FifteenDigits.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <string_view>

namespace {

// Most results are plain decimals between 0.0001 and 10^15. There the rounding is done on the
// value scaled to 15 whole digits, not through a decimal conversion, which costs several times as
// much and runs for every result of every press. nullopt where the exponent form is written.
std::optional<FifteenDigits> plainFifteenDigits(double magnitude) {
    // Every power of ten up to 10^22 is exact in a double, so the scaling itself loses nothing.
    static constexpr double powersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,
                                             1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13,
                                             1e14, 1e15, 1e16, 1e17, 1e18, 1e19};
    constexpr double smallestScaled = 1e14;
    constexpr double aboveScaled = 1e15;
    constexpr std::uint64_t aboveFifteenDigits = 1000000000000000;
    constexpr int lowestExponent = 14 - int(std::size(powersOfTen) - 1);

    std::uint64_t bits;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const int binaryExponent = int(bits >> 52) - 1023;
    // 2^-14 is the first binary power whose values can round up to 0.0001, and from 2^50 on they
    // are all at least 10^15.
    if (binaryExponent < -14 || binaryExponent > 49)
        return std::nullopt;
    // floor(binaryExponent * log10(2)), off by at most one; the scaled value settles it.
    int exponent = binaryExponent * 1233 >> 12;

    // The exact product magnitude * 10^(14 - exponent) is scaled + error: the product's
    // rounding error is itself a double, and fma gives it exactly. Comparing the pair, not the
    // rounded product alone, keeps a value just below a power of ten below it.
    double scaled;
    double error;
    for (;;) {
        if (exponent < lowestExponent || exponent > 14)
            return std::nullopt;
        const double scale = powersOfTen[14 - exponent];
        scaled = magnitude * scale;
        error = std::fma(magnitude, scale, -scaled);
        if (scaled < smallestScaled || (scaled == smallestScaled && error < 0))
            --exponent;
        else if (scaled > aboveScaled || (scaled == aboveScaled && error >= 0))
            ++exponent;
        else
            break;
    }

    // Below 2^50 a double keeps at least three bits after the point and the error is at most
    // half its last place, so the fraction alone decides, and the error only when the fraction
    // is exactly one half. An exact half goes to the even neighbour, as the conversion below
    // rounds it, so both ways give the same digits.
    std::uint64_t whole = std::uint64_t(scaled);
    const double fraction = scaled - double(whole);
    if (fraction > 0.5 || (fraction == 0.5 && (error > 0 || (error == 0 && whole % 2 == 1))))
        ++whole;
    if (whole == aboveFifteenDigits) {
        whole /= 10;
        ++exponent;
    }
    if (exponent < -4 || exponent > 14)
        return std::nullopt;

    // Trailing zeros come off the number before any digit is written: most results are short
    // decimals such as 2.5, which are one significant digit and fourteen zeros here. Each step
    // removes at most the half of what can remain, so four steps take any count up to 14.
    FifteenDigits rounded;
    rounded.count = 15;
    const auto dropZeros = [&](int zeros, std::uint64_t power) {
        if (whole % power == 0) {
            whole /= power;
            rounded.count -= zeros;
        }
    };
    dropZeros(8, 100000000);
    dropZeros(4, 10000);
    dropZeros(2, 100);
    dropZeros(1, 10);
    static constexpr char digitPairs[] = "00010203040506070809101112131415161718192021222324"
                                         "25262728293031323334353637383940414243444546474849"
                                         "50515253545556575859606162636465666768697071727374"
                                         "75767778798081828384858687888990919293949596979899";
    char *next = rounded.digits + rounded.count;
    for (; whole >= 10; whole /= 100) {
        next -= 2;
        std::memcpy(next, digitPairs + 2 * (whole % 100), 2);
    }
    if (next != rounded.digits)
        *--next = char('0' + whole);
    rounded.exponent = exponent;
    return rounded;
}

// For a normal double whose shortest read-back text has at most 15 digits, those are the
// 15-digit rounding (the value lies within half a unit in its last binary place of it, far
// closer than half a step of 15-digit decimals); otherwise, and for subnormals whose last place
// is coarse, scientific form with 14 digits after the point rounds the exact binary value.
// Either exponent already accounts for a carry such as 9.99999999999999951e14 -> 1e15.
FifteenDigits convertedFifteenDigits(double magnitude) {
    char buffer[32];
    auto written =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
    const auto shortestDigits = std::find(buffer, written.ptr, 'e') - buffer;
    if (shortestDigits > 16 /* 15 digits and the point */ ||
        magnitude < std::numeric_limits<double>::min())
        written = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                std::chars_format::scientific, 14);
    const std::string_view scientific(buffer, written.ptr - buffer);
    const auto exponentMark = scientific.find('e');

    FifteenDigits rounded;
    rounded.exponent = 0;
    std::from_chars(scientific.data() + exponentMark + 1 +
                        (scientific[exponentMark + 1] == '+' ? 1 : 0),
                    scientific.data() + scientific.size(), rounded.exponent);
    rounded.count = 0;
    for (char c : scientific.substr(0, exponentMark)) {
        if (c != '.')
            rounded.digits[rounded.count++] = c;
    }
    while (rounded.count > 1 && rounded.digits[rounded.count - 1] == '0')
        --rounded.count;
    return rounded;
}

} // namespace

FifteenDigits FifteenDigitsOf(double magnitude) {
    if (const auto plain = plainFifteenDigits(magnitude))
        return *plain;
    return convertedFifteenDigits(magnitude);
}
