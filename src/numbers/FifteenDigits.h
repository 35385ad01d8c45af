#pragma once

// A positive finite number rounded to 15 significant digits, as every field keeps it: the
// digits without a point, trailing zeros dropped, and the decimal exponent of the first one
// (0.0125 -> "125", -2).
struct FifteenDigits {
    char digits[15];
    int count;
    int exponent;
};

// The exact binary value of magnitude rounded to 15 significant digits, an exact half going to
// the even neighbour. magnitude must be finite and above zero.
FifteenDigits FifteenDigitsOf(double magnitude);
