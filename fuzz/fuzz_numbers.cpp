// ParseNumber and FormatNumber: any text reads as a finite number, every written text is well
// formed and stable, and ParseNumber reads back every text FormatNumber writes.

#include "FuzzCheck.h"

#include <QRegularExpression>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// "-" only before a non-zero value, no leading zeros, no trailing zeros after the point, at most
// 15 significant digits, exponent as "E", sign and at least two digits.
bool wellFormed(const QString &text) {
    static const QRegularExpression shape(
        QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]*[1-9])?(E[+-][0-9]{2,3})?$"));
    if (!shape.match(text).hasMatch() || text == QLatin1String("-0"))
        return false;
    const qsizetype end = text.indexOf(u'E');
    QString digits = text.left(end < 0 ? text.size() : end);
    digits.remove(u'-').remove(u'.');
    while (digits.startsWith(u'0') && digits.size() > 1)
        digits.remove(0, 1);
    return digits.size() <= 15;
}

void checkWritten(double value) {
    const QString shown = FormatNumber(value);
    if (!std::isfinite(value)) {
        FuzzRequire(shown.isEmpty(), "a value that is not finite has no text", shown);
        return;
    }
    FuzzRequire(wellFormed(shown), "FormatNumber writes a well-formed number", shown);
    const double readBack = ParseNumber(shown);
    FuzzRequire(std::isfinite(readBack), "ParseNumber reads back what FormatNumber wrote", shown);
    FuzzRequire(FormatNumber(readBack) == shown, "formatting twice gives the same text", shown);
    FuzzRequire(readBack == ThroughField(value), "a field holds the value it was written", shown);
    // Fifteen significant digits: the read-back value is the written one, rounded.
    const double tolerance = std::fabs(value) * 1e-14;
    FuzzRequire(std::fabs(readBack - value) <= tolerance || std::fabs(value) < 1e-300,
                "ParseNumber reads the number FormatNumber wrote", shown);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const double parsed = ParseNumber(text);
    FuzzRequire(std::isfinite(parsed), "ParseNumber never gives inf or nan", text);
    checkWritten(parsed);
    // The bytes themselves as a double reach values no text above spells, NaNs and
    // subnormals included.
    if (size >= sizeof(double)) {
        double raw = 0;
        std::memcpy(&raw, data, sizeof raw);
        checkWritten(raw);
    }
    return 0;
}
