/*
 * Does the quote's exact arithmetic on scaled integers: quantities as Decimal (units over a power
 * of ten), money as fen and rates as basis points. Every product and quotient is taken in the
 * 128-bit Wide before it is narrowed back to 64 bits. Text enters through exactDecimal:
 * FieldDecimal feeds it the formatted double of a field, and typedValue feeds it a person's typed
 * text. Values leave as text through DecimalText, RoundedDecimalText, YuanText and their kin.
 * Money and shares round half away from zero, spares round upward, and RoundedDecimalText's down
 * mode rounds toward minus infinity.
 */
#include "Money.h"

#include "FormatNumber.h"
#include "ParseNumber.h"

#include <QLocale>
#include <cmath>

namespace {

// 128 bits hold every product here (a trillion units at a trillion fen) without overflow.
__extension__ typedef __int128 Wide;

// The integer part of a field quantity must stay below this, and typed kilograms are capped at it
// in grams; exactDecimal itself lets through integer parts up to a thousand times it.
constexpr qint64 quantityLimit = 1'000'000'000'000; // in whole units, before the decimals
constexpr int maxScale = 18;

Wide powerOfTen(int exponent) {
    Wide result = 1;
    for (int i = 0; i < exponent; ++i)
        result *= 10;
    return result;
}

// numerator / denominator rounded half away from zero; denominator > 0.
Wide roundedQuotient(Wide numerator, Wide denominator) {
    const Wide magnitude = numerator < 0 ? -numerator : numerator;
    // Adding half the denominator before dividing rounds .5 upward: 25/10 gives (50 + 10) / 20 =
    // 3, and -25/10 gives -3, because the sign is put back only after the magnitude is rounded.
    const Wide rounded = (magnitude * 2 + denominator) / (denominator * 2);
    return numerator < 0 ? -rounded : rounded;
}

// numerator / denominator rounded up; numerator >= 0, denominator > 0.
Wide ceilingQuotient(Wide numerator, Wide denominator) {
    // 7/3 gives (7 + 2) / 3 = 3, while an exact 6/3 stays 2.
    return (numerator + denominator - 1) / denominator;
}

// Only raises the scale, multiplying the units by ten at each step; a value already at or above
// `scale` comes back unchanged.
Decimal withScale(Decimal value, int scale) {
    while (value.scale < scale) {
        value.units *= 10;
        ++value.scale;
    }
    return value;
}

// "[-]digits[.digits][E[+|-]digits]" exactly; what FormatNumber writes and a person types.
std::optional<Decimal> exactDecimal(QStringView text, int maxDecimals, bool allowExponent) {
    text = text.trimmed();
    qsizetype at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) {
        negative = text[at] == u'-';
        ++at;
    }
    Wide units = 0;
    int scale = 0;
    int digits = 0;
    bool point = false;
    for (; at < text.size(); ++at) {
        const QChar c = text[at];
        if (c == u'.' && !point) {
            point = true;
            continue;
        }
        // Only ASCII 0–9 are taken. Any other Unicode digit ends the number like any other
        // character, and the exponent check below then refuses it.
        if (!c.isDigit() || c.unicode() > u'9')
            break;
        units = units * 10 + (c.unicode() - u'0');
        if (point)
            ++scale;
        // Stops a long run of digits before Wide could overflow; 2^100 lies far above anything the
        // later range check lets through.
        if (units > Wide(1) << 100)
            return std::nullopt;
        ++digits;
    }
    if (digits == 0)
        return std::nullopt;
    if (at < text.size()) {
        if (!allowExponent || (text[at] != u'E' && text[at] != u'e'))
            return std::nullopt;
        bool ok = false;
        // The text after E must be a whole int within ±30. For example, "1.5E2" gives units 15 and
        // scale 1 − 2 = −1, which the loop below turns into units 150 at scale 0.
        const int exponent = text.mid(at + 1).toInt(&ok);
        if (!ok || exponent > 30 || exponent < -30)
            return std::nullopt;
        scale -= exponent;
    }
    while (scale < 0) {
        units *= 10;
        ++scale;
    }
    // Trailing zeros carry no meaning; dropping them keeps the scale small.
    while (scale > 0 && units % 10 == 0) {
        units /= 10;
        --scale;
    }
    // Too many decimals refuses the value rather than rounding it: "1.234" fails a two-decimal
    // limit, while "12.50" has already become 12.5 and passes.
    if (scale > maxDecimals || scale > maxScale)
        return std::nullopt;
    // Refuses an integer part of 10^15 or more.
    if (units / powerOfTen(scale) >= quantityLimit * 1000)
        return std::nullopt;
    return Decimal{qint64(negative ? -units : units), scale};
}

} // namespace

Result<Decimal> FieldDecimal(const QString &text, const QString &fieldLabel) {
    // The text goes through ParseNumber's double and back out through FormatNumber, so the decimal
    // kept is the formatted value, not the field's own digits.
    const double value = ParseNumber(text);
    const auto tooLarge = NoticeText(
        QStringLiteral("「%1」的数值“%2”超出报价能计算的范围。").arg(fieldLabel, text.trimmed()));
    if (!std::isfinite(value) || std::fabs(value) >= double(quantityLimit))
        return tooLarge;
    // Values below the smallest decimal the quote keeps count as nothing.
    if (std::fabs(value) < 1e-12)
        return Decimal{};
    // Exponent form is accepted here because the formatted text of the double may use it.
    const auto decimal = exactDecimal(FormatNumber(value), maxScale, true);
    if (!decimal)
        return tooLarge;
    return *decimal;
}

Decimal WholeDecimal(qint64 units) {
    return Decimal{units, 0};
}

Decimal AddDecimals(Decimal a, Decimal b) {
    const int scale = std::max(a.scale, b.scale);
    a = withScale(a, scale);
    b = withScale(b, scale);
    return Decimal{a.units + b.units, scale};
}

// With 100 modules at 300 basis points and scale 0, the spare is 100 × 300 / 10000 = 3; 101
// modules give 3.03, rounded up to 4. Edging of 2.675 m² at the same rate and scale 2 gives
// 80,250,000 / 10,000,000, rounded up to 9, that is 0.09.
Decimal SpareOf(Decimal quantity, BasisPoints rate, int scale) {
    if (quantity.units <= 0 || rate <= 0)
        return Decimal{0, 0};
    // quantity × rate / 10000, in units of 10^-scale, rounded up.
    const Wide numerator = Wide(quantity.units) * rate * powerOfTen(scale);
    const Wide denominator = powerOfTen(quantity.scale) * 10000;
    return Decimal{qint64(ceilingQuotient(numerator, denominator)), scale};
}

QString DecimalText(Decimal value) {
    const bool negative = value.units < 0;
    QString digits = QString::number(negative ? -value.units : value.units);
    if (value.scale > 0) {
        // Pads so that at least one digit stands before the point: units 5 at scale 3 become
        // "0005", then "0.005".
        if (digits.size() <= value.scale)
            digits.prepend(QString(value.scale - digits.size() + 1, u'0'));
        digits.insert(digits.size() - value.scale, u'.');
        while (digits.endsWith(u'0'))
            digits.chop(1);
        if (digits.endsWith(u'.'))
            digits.chop(1);
    }
    // The minus sign is left off when nothing but "0" remains.
    return negative && digits != u"0" ? u'-' + digits : digits;
}

QString RoundedDecimalText(Decimal value, int decimals, bool down) {
    if (value.scale <= decimals)
        return DecimalText(value);
    const Wide divisor = powerOfTen(value.scale - decimals);
    Wide units = 0;
    if (down) {
        // Integer division truncates toward zero, so a negative value with a remainder is moved
        // one step further down. For example, −17.2197 to one place gives −172, then −173, written
        // "-17.3".
        units = Wide(value.units) / divisor;
        if (Wide(value.units) % divisor != 0 && value.units < 0)
            --units;
    } else {
        units = roundedQuotient(value.units, divisor);
    }
    return DecimalText(Decimal{qint64(units), decimals});
}

QString WithThousandsSeparators(const QString &number) {
    QString text = number;
    qsizetype end = text.indexOf(u'.');
    if (end < 0)
        end = text.size();
    const qsizetype start = text.startsWith(u'-') ? 1 : 0;
    // Inserts a comma every three digits left of the point, stopping before any sign:
    // "-1234567.89" becomes "-1,234,567.89".
    for (qsizetype at = end - 3; at > start; at -= 3)
        text.insert(at, u',');
    return text;
}

Notice AmountTooLargeNotice(const QString &what) {
    return NoticeText(QStringLiteral("「%1」的金额超过报价能写的最大金额 %2 元，不能报价。")
                          .arg(what, YuanText(LargestAmount, true)));
}

std::optional<Fen> AmountOf(Decimal quantity, Fen unitPrice) {
    // For 2.675 m² at 100 fen: 2675 × 100 / 1000 = 267.5, rounded to 268 fen, that is 2.68 元.
    const Wide amount =
        roundedQuotient(Wide(quantity.units) * unitPrice, powerOfTen(quantity.scale));
    if (amount > LargestAmount || amount < -LargestAmount)
        return std::nullopt;
    return qint64(amount);
}

Fen ShareOf(Fen amount, BasisPoints rate) {
    // The rate is in basis points: 3 % (300) of 12,345 fen is 370.35, rounded to 370.
    return qint64(roundedQuotient(Wide(amount) * rate, 10000));
}

Decimal GramsOf(Decimal count, qint64 gramsEach) {
    return Decimal{count.units * gramsEach, count.scale};
}

QString YuanText(Fen amount, bool separators) {
    const bool negative = amount < 0;
    const qint64 magnitude = negative ? -amount : amount;
    // 123456 fen gives "1,234.56" with separators; 5 fen gives "0.05", because the whole part is
    // at least "0" and the fen are padded to two digits.
    QString whole = QString::number(magnitude / 100);
    if (separators)
        for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
            whole.insert(at, u',');
    const QString text =
        whole + u'.' + QStringLiteral("%1").arg(magnitude % 100, 2, 10, QChar(u'0'));
    return negative ? u'-' + text : text;
}

QString PercentText(BasisPoints rate) {
    // Basis points are hundredths of a percent, so 250 gives "2.5".
    return DecimalText(Decimal{rate, 2});
}

QString KilogramText(Decimal grams) {
    // Raising the scale by three divides by 1000: 12500 grams at scale 0 give "12.5".
    return DecimalText(Decimal{grams.units, grams.scale + 3});
}

namespace {

template <typename T>
Result<T> typedValue(const QString &text, const QString &what, int decimals, qint64 limit,
                     const QString &rule) {
    // Exponents are refused here, so typed text must be plain digits with an optional point and
    // sign; a negative value is refused just after.
    const auto decimal = exactDecimal(text, decimals, false);
    if (!decimal || decimal->isNegative())
        return NoticeText(
            QStringLiteral("%1“%2”不是有效的数（%3）。").arg(what, text.trimmed(), rule));
    // Brings the value to exactly `decimals` places, so the result counts fen, basis points or
    // grams: "12.5" yuan becomes 1250 fen.
    const qint64 value = withScale(*decimal, decimals).units;
    if (value > limit)
        return NoticeText(QStringLiteral("%1“%2”太大（最大 %3）。")
                              .arg(what, text.trimmed(), DecimalText(Decimal{limit, decimals})));
    return T(value);
}

} // namespace

Result<Fen> YuanFromText(const QString &text, const QString &what) {
    return typedValue<Fen>(text, what, 2, LargestAmount,
                           QStringLiteral("以元为单位，最多两位小数"));
}

Result<BasisPoints> RateFromPercentText(const QString &text, const QString &what) {
    return typedValue<BasisPoints>(text, what, 2, 100'000, QStringLiteral("百分数，最多两位小数"));
}

Result<BasisPoints> RateFromField(const QString &text, const QString &what) {
    if (text.trimmed().isEmpty())
        return BasisPoints(0);
    return RateFromPercentText(text, what);
}

Result<qint64> GramsFromKilogramText(const QString &text, const QString &what) {
    return typedValue<qint64>(text, what, 3, quantityLimit,
                              QStringLiteral("以公斤为单位，最多三位小数"));
}
