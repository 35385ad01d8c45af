#pragma once

#include "PriceList.h"
#include "Result.h"

#include <QString>
#include <optional>

// Exact arithmetic for the quote: quantities as decimals read from field texts, money as
// whole fen, rates as basis points. Nothing here passes through a binary fraction, so 2.675 m²
// at 1 元 is 2.68 元 and 3 % of 100 modules is 3 spares.

// The largest amount a quote writes: ¥9,999,999,999,999.99, fifteen digits, which a spreadsheet
// holds exactly. A line, a sum or a price beyond it is refused, never written wrong.
inline constexpr Fen LargestAmount = 999'999'999'999'999;
// "「what」的金额超过 ¥9,999,999,999,999.99…": the refusal of an amount beyond LargestAmount.
Notice AmountTooLargeNotice(const QString &what);

// units / 10^scale.
struct Decimal {
    qint64 units = 0;
    int scale = 0;

    bool isZero() const { return units == 0; }
    bool isNegative() const { return units < 0; }
    friend bool operator==(const Decimal &, const Decimal &) = default;
};

// The decimal a field's text stands for, read by the number rules: the shown value to 15
// significant digits. Refuses a value beyond the quote's range (a billion units and more).
Result<Decimal> FieldDecimal(const QString &text, const QString &fieldLabel);

Decimal WholeDecimal(qint64 units);
Decimal AddDecimals(Decimal a, Decimal b);
// The spare part of a quantity: quantity × rate, rounded up to `scale` decimals (0 for whole
// pieces, 2 for square metres). Zero and negative quantities need no spares.
Decimal SpareOf(Decimal quantity, BasisPoints rate, int scale);
// The decimal's text without trailing zeros: "12", "12.5", "0.01".
QString DecimalText(Decimal value);

// quantity × unit price, rounded half away from zero to the fen; none beyond LargestAmount.
std::optional<Fen> AmountOf(Decimal quantity, Fen unitPrice);
// amount × rate, rounded half away from zero to the fen.
Fen ShareOf(Fen amount, BasisPoints rate);
// grams × count, in grams, exactly (count may be a decimal).
Decimal GramsOf(Decimal count, qint64 gramsEach);

// The value at `decimals` places, rounded half away from zero ("17.2" from 17.2197), or rounded
// toward minus infinity when `down`; then written as DecimalText does.
QString RoundedDecimalText(Decimal value, int decimals, bool down = false);
// A number's text with thousands separators in its whole part: "12,345.678".
QString WithThousandsSeparators(const QString &number);

// Yuan with two decimals: "1,234.50" with thousands separators for people, "1234.50" for files.
QString YuanText(Fen amount, bool separators);
// "3", "2.5": a rate as the percentage a person types.
QString PercentText(BasisPoints rate);
// A weight in kilograms from grams, without trailing zeros.
QString KilogramText(Decimal grams);

// What a person types, read strictly (blanks around allowed, nothing else): yuan with at most
// two decimals, a percentage with at most two, kilograms with at most three. Each refuses a
// negative value or a text that is no such number, naming `what`.
Result<Fen> YuanFromText(const QString &text, const QString &what);
Result<BasisPoints> RateFromPercentText(const QString &text, const QString &what);
Result<qint64> GramsFromKilogramText(const QString &text, const QString &what);
// A rate as the quote window's field holds it: a blank field is no rate (0), anything else is
// read as above.
Result<BasisPoints> RateFromField(const QString &text, const QString &what);
