#pragma once

#include <QString>

// Reads the number a field's text starts with, the one way every calculation reads a field.
//
// Blanks, tabs and line feeds are skipped wherever they stand ("1 2" reads 12). Then an optional
// sign, digits with at most one ".", and an optional exponent (E or D, optional sign, digits) are
// read as far as they go; the first other character ends the number. A text without a leading
// number, the empty text included, reads 0. An exponent that has no digits is not part of the
// number ("1e" and "1e+" read 1).
//
// It never fails and ignores regional settings. A number beyond the range of a double reads as
// the largest finite double of its sign (so it never yields inf; the calculations then refuse
// the press because a result is not finite); one too small to represent reads as 0.
double ParseNumber(const QString &text);
