#include "FormatNumber.h"

#include "ParseNumber.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

    // "%.14e" rounds the exact binary value to 15 significant digits, the same correctly rounded
    // digits any later reading of the field will see; the exponent it prints already accounts
    // for a carry such as 9.99999999999999951e14 -> 1.00000000000000e+15.
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
    char *exponentMark = std::strchr(buffer, 'e');
    const int exponent = std::atoi(exponentMark + 1);
    *exponentMark = '\0';

    // Significant digits without the point, trailing zeros dropped.
    QByteArray digits;
    for (const char *p = buffer; *p; ++p) {
        if (*p != '.')
            digits.append(*p);
    }
    while (digits.size() > 1 && digits.endsWith('0'))
        digits.chop(1);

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
