#pragma once

#include <QString>

// Writes a number the one way every result field shows it: rounded to 15 significant digits,
// the shortest decimal form, "." as the point, "-" for negatives, no blanks, no separators,
// no point for whole numbers (2.5 -> "2.5", 26 -> "26", 1/3 -> "0.333333333333333").
//
// Magnitudes of 1E+15 and above, and below 0.0001, use the exponent form "1E+15", "1.5E-05"
// (mantissa, "E", sign, at least two exponent digits). ParseNumber reads every such text back
// to the 15-digit value. Negative zero is written "0".
//
// A value that is not finite has no text: the result is the empty text. Calculations refuse
// such results before they get here; this keeps "inf" and "nan" off the screen regardless.
QString FormatNumber(double value);

// The most characters FormatNumber writes: a sign, 15 digits, a point and "E+308", or a sign,
// "0.", three zeros and 15 digits.
inline constexpr int FormatNumberRoom = 32;
// Writes FormatNumber(value) at `out`, which has FormatNumberRoom characters of room, and
// returns the end of what it wrote (`out` itself for a value that is not finite). For writers
// that fill a line in place.
QChar *PutNumber(QChar *out, double value);

// The value as a field would hold it: ParseNumber(FormatNumber(value)). Worked out from the
// digits as they are laid out, so no text is made or read back.
double ThroughField(double value);

// A result as its field shows it and the value the field reads back, ParseNumber(text), kept
// side by side: a calculation that goes on from a shown result reads the value instead of
// reading its own text again.
struct ShownNumber {
    QString text;
    double value = 0;
};
ShownNumber FormatNumberRead(double value);
