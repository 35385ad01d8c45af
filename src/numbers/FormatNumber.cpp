#include "FormatNumber.h"

#include "ParseNumber.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace {

// Exponent form from this decimal exponent up, and below 10^smallestPlain.
constexpr int firstExponentOfLargeForm = 15;
constexpr int smallestPlain = -4;

} // namespace

QString FormatNumber(double value) {
    if (!std::isfinite(value))
        return QString();
    if (value == 0.0)
        return QStringLiteral("0");

    // Scientific form with 14 digits after the point rounds the exact binary value to 15
    // significant digits, the same correctly rounded digits any later reading of the field will
    // see; its exponent already accounts for a carry such as 9.99999999999999951e14 -> 1e15.
    // to_chars rather than snprintf: this runs for every result of every press.
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                       std::chars_format::scientific, 14);
    const std::string_view scientific(buffer, written.ptr - buffer);
    const auto exponentMark = scientific.find('e');
    int exponent = 0;
    std::from_chars(scientific.data() + exponentMark + 1 +
                        (scientific[exponentMark + 1] == '+' ? 1 : 0),
                    scientific.data() + scientific.size(), exponent);

    // Significant digits without the point, trailing zeros dropped.
    char digitBuffer[16];
    int digitCount = 0;
    for (char c : scientific.substr(0, exponentMark)) {
        if (c != '.')
            digitBuffer[digitCount++] = c;
    }
    while (digitCount > 1 && digitBuffer[digitCount - 1] == '0')
        --digitCount;
    const QByteArray digits(digitBuffer, digitCount);

    QByteArray text;
    if (value < 0)
        text.append('-');
    if (exponent >= firstExponentOfLargeForm || exponent < smallestPlain) {
        text.append(digits.left(1));
        if (digits.size() > 1)
            text.append('.').append(digits.mid(1));
        text.append('E').append(exponent < 0 ? '-' : '+');
        const QByteArray magnitude = QByteArray::number(std::abs(exponent));
        if (magnitude.size() < 2)
            text.append('0');
        text.append(magnitude);
    } else if (exponent >= 0) {
        const int wholeDigits = exponent + 1;
        if (digits.size() <= wholeDigits) {
            text.append(digits).append(QByteArray(wholeDigits - digits.size(), '0'));
        } else {
            text.append(digits.left(wholeDigits)).append('.').append(digits.mid(wholeDigits));
        }
    } else {
        text.append("0.").append(QByteArray(-exponent - 1, '0')).append(digits);
    }
    return QString::fromLatin1(text);
}

double ThroughField(double value) {
    return ParseNumber(FormatNumber(value));
}
