/*
 * Checks the round trip of number text. ParseNumber reads typed text leniently: it skips blanks
 * and stops at a character it cannot use. FormatNumber writes a value to 15 significant digits, in
 * plain or E notation. PutNumber and FormatNumberRead must give the same text as FormatNumber, and
 * the value FormatNumberRead keeps must be the one ParseNumber reads back from that text. The
 * rounding helpers must send halves to the even integer and report values outside the 16- and
 * 32-bit ranges as empty optionals.
 */
#include "FormatNumber.h"
#include "ParseNumber.h"
#include "Rounding.h"

#include <QRandomGenerator>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// x kept to 15 significant digits, computed independently of FormatNumber. Near the top of
// the range the 15-digit value lies beyond the largest double, which ParseNumber reads as that
// largest double.
double toFifteenDigits(double x) {
    // %.14e writes one digit before the point and 14 after, 15 significant digits in all; the
    // longest such text, e.g. -1.79769313486232e+308, is 22 characters.
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.14e", x);
    // strtod reads the 15-digit text back as the nearest double, e.g. 1/3 prints as
    // 3.33333333333333e-01 and reads back as 0.333333333333333.
    const double rounded = std::strtod(buffer, nullptr);
    // For the largest double the text 1.79769313486232e+308 lies above it, so strtod gives
    // infinity; copysign keeps the sign while clamping to the largest double.
    return std::isinf(rounded) ? std::copysign(std::numeric_limits<double>::max(), x) : rounded;
}

} // namespace

// QtTest runs each private slot as a test; a slot named X_data supplies the rows that QFETCH reads
// in X.
class NumbersTest : public QObject {
    Q_OBJECT

private slots:
    void parseNumber_data();
    void parseNumber();
    void parseNumberNeverYieldsInfinity_data();
    void parseNumberNeverYieldsInfinity();
    void formatNumber_data();
    void formatNumber();
    void formatNumberHasNoTextForNonFinite();
    void formattedTextsReadBackToFifteenDigits();
    void roundsHalvesToEven_data();
    void roundsHalvesToEven();
    void reportsCountsOutOfRange_data();
    void reportsCountsOutOfRange();
    void integerPartRoundsDown();
};

// A second point, a carriage return, a comma, a letter or a full-width digit ends a read. Blanks,
// tabs and line feeds are skipped anywhere, even between sign, digits and exponent.
void NumbersTest::parseNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("whole") << "26" << 26.0;
    QTest::newRow("fraction") << "2.5" << 2.5;
    QTest::newRow("leading point") << ".5" << 0.5;
    QTest::newRow("trailing point") << "5." << 5.0;
    QTest::newRow("second point ends") << "1.2.3" << 1.2;
    QTest::newRow("plus sign") << "+7" << 7.0;
    QTest::newRow("minus sign") << "-3.25" << -3.25;
    QTest::newRow("sign alone") << "-" << 0.0;
    QTest::newRow("two signs") << "--5" << 0.0;
    QTest::newRow("blank inside") << "1 2" << 12.0;
    QTest::newRow("tab and line feed") << "\t1\n2.\t5 " << 12.5;
    QTest::newRow("blank after sign") << "- 4" << -4.0;
    // A carriage return ends the read, unlike the line feed skipped in the row above, so only 1 is
    // read.
    QTest::newRow("carriage return ends") << "1\r2" << 1.0;
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("number then letters") << "320mm" << 320.0;
    // A letter before any digit gives 0, as for abc.
    QTest::newRow("unit prefix") << "P4" << 0.0;
    QTest::newRow("exponent E") << "1.5E3" << 1500.0;
    QTest::newRow("exponent lower e") << "2e-2" << 0.02;
    // D and d serve as exponent letters like E and e.
    QTest::newRow("exponent D") << "1D2" << 100.0;
    QTest::newRow("exponent d signed") << "3d+1" << 30.0;
    // An exponent letter with no digits after it, even with a sign, leaves the mantissa as read.
    QTest::newRow("exponent without digits") << "1e" << 1.0;
    QTest::newRow("exponent sign without digits") << "1e+" << 1.0;
    QTest::newRow("exponent with blanks") << "1 e 2" << 100.0;
    // Without a mantissa digit the exponent is never reached and the result is 0.
    QTest::newRow("exponent alone") << "e5" << 0.0;
    QTest::newRow("comma is not a point") << "1,5" << 1.0;
    // The full-width digit is not an ASCII digit, so the read ends before any digit and the 2
    // after it is ignored.
    QTest::newRow("full-width digit ends") << "１2" << 0.0;
    QTest::newRow("many digits") << "0.333333333333333333333333" << 0.3333333333333333;
    // Leading zeros are no significant digits: 15 after them still read exactly.
    QTest::newRow("15 digits after zeros") << "0.000123456789012345" << 0.000123456789012345;
    QTest::newRow("16 digits after zeros") << "00.1234567890123456" << 0.1234567890123456;
    QTest::newRow("22 places") << "0.0000000100000000000001" << 1.00000000000001e-08;
    QTest::newRow("read back of exponent form") << "1.5E-05" << 1.5e-05;
    // Underflow gives 0, and in the next row a zero mantissa stays 0 however large the exponent.
    QTest::newRow("huge negative exponent") << "1e-999" << 0.0;
    QTest::newRow("zero with huge exponent") << "0e99999" << 0.0;
    // Mantissa and exponent combine as 1e-6 × 1e5 = 0.1, so a large exponent on a small mantissa
    // gives no overflow.
    QTest::newRow("tiny mantissa, large exponent") << "0.000001e5" << 0.1;
}

void NumbersTest::parseNumber() {
    QFETCH(QString, text);
    QFETCH(double, expected);
    // QCOMPARE treats doubles as equal within a small relative tolerance, so these rows pin values
    // closely but not to the bit; the bit-exact checks are in
    // formattedTextsReadBackToFifteenDigits.
    QCOMPARE(ParseNumber(text), expected);
}

// Overflow, whether from the exponent or from the mantissa alone, gives the largest double with
// the text's sign.
void NumbersTest::parseNumberNeverYieldsInfinity_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    const double largest = std::numeric_limits<double>::max();
    QTest::newRow("huge exponent") << "1e999" << largest;
    QTest::newRow("negative huge exponent") << "-2E400" << -largest;
    // An exponent with more digits than any integer type holds still gives the largest double.
    QTest::newRow("exponent with 30 digits") << "1e100000000000000000000000000000" << largest;
    // 400 nines exceed the largest double through the mantissa alone, with no exponent.
    QTest::newRow("long mantissa") << QString(400, u'9') << largest;
}

void NumbersTest::parseNumberNeverYieldsInfinity() {
    QFETCH(QString, text);
    QFETCH(double, expected);
    const double value = ParseNumber(text);
    QVERIFY(std::isfinite(value));
    QCOMPARE(value, expected);
}

// Rows pin the text form: 15 significant digits, with trailing zeros and a bare point dropped.
// Plain notation runs from 0.0001 up to below 1E+15; anything else is a mantissa, E, a sign and at
// least two exponent digits.
void NumbersTest::formatNumber_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("fraction") << 2.5 << "2.5";
    QTest::newRow("whole") << 26.0 << "26";
    QTest::newRow("one third") << 1.0 / 3.0 << "0.333333333333333";
    // The binary error in the 16th digit falls away: 5.760000000000001 to 15 digits is
    // 5.76000000000000, shown as 5.76.
    QTest::newRow("binary product") << 5.760000000000001 << "5.76";
    QTest::newRow("plate weight") << 47.099999999999994 << "47.1";
    QTest::newRow("current") << 10.0 / (380 * 1.732 * 0.9) * 1000 << "16.882082033413";
    QTest::newRow("just above five") << 5.0000000000000009 << "5";
    QTest::newRow("negative") << -3.25 << "-3.25";
    // Negative zero loses its sign.
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("largest plain") << 999999999999999.0 << "999999999999999";
    // 9999999999999999 rounds at 15 digits up to 1.00000000000000E+16, so the carry pushes it out
    // of the plain range.
    QTest::newRow("carry into exponent form") << 9999999999999999.0 << "1E+16";
    QTest::newRow("1E+15") << 1e15 << "1E+15";
    QTest::newRow("large with mantissa") << 1.5e20 << "1.5E+20";
    QTest::newRow("huge") << 1.7976931348623157e308 << "1.79769313486232E+308";
    QTest::newRow("smallest plain") << 0.0001 << "0.0001";
    QTest::newRow("small") << 0.00001 << "1E-05";
    QTest::newRow("small negative") << -0.000012345 << "-1.2345E-05";
    // The smallest subnormal still gets 15 digits of its value and a three-digit exponent.
    QTest::newRow("tiny") << 5e-324 << "4.94065645841247E-324";
    QTest::newRow("pixels") << 2500 / 3.91 << "639.386189258312";
    // Exact binary halves at the 16th digit go to the even neighbour.
    QTest::newRow("half to even, down") << 1.000030517578125 << "1.00003051757812";
    QTest::newRow("half to even, up") << 1.000091552734375 << "1.00009155273438";
    // 999999999999999.5 is an exact half with an odd last digit, so it rounds up to
    // 1000000000000000 and leaves the plain range.
    QTest::newRow("half below 1E+15 carries") << 999999999999999.5 << "1E+15";
    QTest::newRow("carry moves the point") << 9.999999999999999 << "10";
    // The plain range is judged after rounding: this value rounds at 15 digits to 0.0001 and is
    // shown plain, while the next row stays below and keeps the E form.
    QTest::newRow("rounds up to 0.0001") << 0.00009999999999999999 << "0.0001";
    QTest::newRow("stays below 0.0001") << 0.0000999999999999949 << "9.99999999999949E-05";
    // 0.1 + 0.2 is 0.30000000000000004 as a double; 15 digits drop the error.
    QTest::newRow("17-digit shortest text") << 0.1 + 0.2 << "0.3";
}

void NumbersTest::formatNumber() {
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(FormatNumber(value), expected);
    // Written in place, as the command line's listings write it, the text is the same.
    QChar room[FormatNumberRoom];
    // PutNumber writes into a caller's buffer of FormatNumberRoom characters and returns the end
    // of its text, so end minus start is the text's length.
    QCOMPARE(QString(room, PutNumber(room, value) - room), expected);
}

// Infinity and NaN have no text. PutNumber writes nothing and returns the buffer's start, and
// FormatNumberRead pairs the empty text with 0.
void NumbersTest::formatNumberHasNoTextForNonFinite() {
    QVERIFY(FormatNumber(std::numeric_limits<double>::infinity()).isEmpty());
    QVERIFY(FormatNumber(-std::numeric_limits<double>::infinity()).isEmpty());
    QVERIFY(FormatNumber(std::numeric_limits<double>::quiet_NaN()).isEmpty());
    QChar room[FormatNumberRoom];
    QCOMPARE(PutNumber(room, std::numeric_limits<double>::quiet_NaN()), room);
    const ShownNumber shown = FormatNumberRead(std::numeric_limits<double>::infinity());
    QVERIFY(shown.text.isEmpty());
    QCOMPARE(shown.value, 0.0);
}

// Every text FormatNumber writes reads back as the value kept to 15 significant digits, over
// the whole range of doubles: random bit patterns, random decimals and the extremes.
void NumbersTest::formattedTextsReadBackToFifteenDigits() {
    // The extremes and both edges of the plain range come first: 999999999999999.4 rounds down and
    // stays plain.
    QList<double> samples = {std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::min(),
                             std::numeric_limits<double>::denorm_min(),
                             -std::numeric_limits<double>::max(),
                             1e15,
                             999999999999999.4,
                             0.0001,
                             0.00009999999999999999,
                             1.0 / 3.0};
    // A fixed seed makes every run draw the same samples, so a failure can be repeated.
    QRandomGenerator random(20261212);
    // Each pass adds up to three samples, so the list ends with at least 200000.
    while (samples.size() < 200000) {
        const quint64 bits = random.generate64();
        double fromBits;
        // Random 64-bit patterns taken as doubles reach every exponent, subnormals and negative
        // zero; patterns that are infinity or NaN are dropped, having no text.
        std::memcpy(&fromBits, &bits, sizeof fromBits);
        if (std::isfinite(fromBits))
            samples.append(fromBits);
        // Uniform values between -0.5 and 0.5 scaled by 10^-8 up to 10^11, since bounded's upper
        // end is exclusive.
        samples.append((random.generateDouble() - 0.5) * std::pow(10.0, random.bounded(-8, 12)));
        // Values with few decimal digits, as module sizes and typed inputs mostly are.
        const double shortDecimal = double(random.bounded(1, 1000000000)) /
                                    std::pow(10.0, random.bounded(0, 13)) *
                                    std::pow(10.0, random.bounded(-300, 300));
        if (std::isfinite(shortDecimal))
            samples.append(random.bounded(2) ? shortDecimal : -shortDecimal);
    }
    for (double x : samples) {
        const QString text = FormatNumber(x);
        const double readBack = ParseNumber(text);
        // The value kept beside the text is the one the text reads back as, to the bit.
        const ShownNumber shown = FormatNumberRead(x);
        const double through = ThroughField(x);
        // memcmp compares bit patterns, so 0 and -0 differ here where == would call them equal;
        // ThroughField's value must match to the bit as well.
        if (shown.text != text || std::memcmp(&shown.value, &readBack, sizeof readBack) != 0 ||
            std::memcmp(&through, &readBack, sizeof readBack) != 0)
            QFAIL(qPrintable(QStringLiteral("%1 -> %2 reads %3, kept %4 / %5")
                                 .arg(x, 0, 'g', 17)
                                 .arg(text)
                                 .arg(readBack, 0, 'g', 17)
                                 .arg(shown.value, 0, 'g', 17)
                                 .arg(through, 0, 'g', 17)));
        // Here == is exact: the read-back must be the very double toFifteenDigits gets from the C
        // library, not merely a close one.
        if (readBack != toFifteenDigits(x))
            QFAIL(qPrintable(QStringLiteral("%1 -> %2 -> %3")
                                 .arg(x, 0, 'g', 17)
                                 .arg(text)
                                 .arg(readBack, 0, 'g', 17)));
        // A comma would end ParseNumber's read, and inf would read as 0, so none of these may
        // appear.
        if (text.contains(u' ') || text.contains(u',') || text.contains(QLatin1String("inf")))
            QFAIL(qPrintable(text));
    }
}

// Halves go to the even integer on both sides of zero, e.g. 2.5 to 2 and 3.5 to 4; 15.625 is no
// half and rounds up to 16.
void NumbersTest::roundsHalvesToEven_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("2.5") << 2.5 << 2;
    QTest::newRow("3.5") << 3.5 << 4;
    QTest::newRow("7.5") << 7.5 << 8;
    QTest::newRow("8.5") << 8.5 << 8;
    QTest::newRow("15.625") << 15.625 << 16;
    // 2.4999999999999996 is the double just below 2.5, so it rounds down whatever the half rule.
    QTest::newRow("just below half") << 2.4999999999999996 << 2;
    QTest::newRow("-2.5") << -2.5 << -2;
    QTest::newRow("-3.5") << -3.5 << -4;
    // -0.4 rounds to zero and compares equal to 0.
    QTest::newRow("-0.4") << -0.4 << 0;
    QTest::newRow("int16 top") << 32767.4 << 32767;
    // -32768.5 lies between -32769 and -32768; the even one, -32768, is the bottom of int16, so it
    // fits.
    QTest::newRow("int16 bottom") << -32768.5 << -32768;
}

void NumbersTest::roundsHalvesToEven() {
    QFETCH(double, value);
    QFETCH(int, expected);
    // Every row here fits int16, so both functions must give the same value.
    QCOMPARE(RoundToInt16(value), std::optional<qint16>(qint16(expected)));
    QCOMPARE(RoundToInt32(value), std::optional<qint32>(expected));
}

// The range is judged after rounding: 32767.5 goes to the even 32768, one past int16, while
// -2147483648.5 goes to the even -2147483648, the bottom of int32.
void NumbersTest::reportsCountsOutOfRange_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("fitsInt16");
    QTest::addColumn<bool>("fitsInt32");
    QTest::newRow("32767.5 rounds up to 32768") << 32767.5 << false << true;
    QTest::newRow("-32768.6") << -32768.6 << false << true;
    QTest::newRow("62500 modules") << 62500.0 << false << true;
    // 2147483647.5 rounds to the even 2147483648, one past the top of int32.
    QTest::newRow("2147483647.5") << 2147483647.5 << false << false;
    QTest::newRow("-2147483648.5 rounds to even inside") << -2147483648.5 << false << true;
    QTest::newRow("1e300") << 1e300 << false << false;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << false << false;
    // Infinity and NaN have no integer and give empty optionals.
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << false << false;
}

void NumbersTest::reportsCountsOutOfRange() {
    QFETCH(double, value);
    QFETCH(bool, fitsInt16);
    QFETCH(bool, fitsInt32);
    QCOMPARE(RoundToInt16(value).has_value(), fitsInt16);
    QCOMPARE(RoundToInt32(value).has_value(), fitsInt32);
}

// IntegerPart rounds toward minus infinity, so -2.5 gives -3, not -2.
void NumbersTest::integerPartRoundsDown() {
    QCOMPARE(IntegerPart(20.8333333333333), 20.0);
    QCOMPARE(IntegerPart(-2.5), -3.0);
    QCOMPARE(IntegerPart(4.0), 4.0);
}

// The tests need no application object, so the APPLESS main is used.
QTEST_APPLESS_MAIN(NumbersTest)
#include "tst_numbers.moc"
