// The batch's floor: the plainest program that reads the same CSV as `ledestimate-cli batch`,
// looks each distinct module up once in the table and writes the same CSV. No Qt and nothing
// of the program: its own CSV reader, one prepared statement by name, its own arithmetic and
// its own 15-digit number texts. Single-threaded, one pass, each value kept beside its text.
//   batch_floor TABLE INPUT.csv > OUTPUT.csv
// A row whose refusal the floor does not know is marked "floor: not handled" in its error
// column, so the check can tell such rows from a real difference.
#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// ---- numbers ----------------------------------------------------------------------------

// A plain number text to its double: from_chars, correctly rounded; strtod where it is out of
// range (it gives the infinity or the zero).
double readDouble(const char *begin, const char *end) {
    // from_chars does not accept a leading '+', so the digits start after one; the out-of-range
    // path still hands strtod the whole text, sign included, since strtod takes it.
    const char *digits = begin + (begin < end && *begin == '+');
    double value = 0;
    // The error code is checked only for out-of-range; on any other failure `value` keeps its 0.
    auto [ptr, ec] = std::from_chars(digits, end, value);
    if (ec == std::errc::result_out_of_range)
        return std::strtod(std::string(begin, end).c_str(), nullptr);
    return value;
}

// Blanks, tabs and line feeds are skipped anywhere; sign, digits with one point, an exponent
// with E or D; the first other character ends it. No number gives 0.
double parseNumber(const char *s, size_t n) {
    // The caps keep the buffer in bounds. The mantissa loop stops once `used` passes 360, so it
    // leaves at most 361 characters. The 'e' and a sign bring that to 363, and the exponent loop
    // stops once past 390, so at most 391 of the 400 bytes are used.
    char buffer[400];
    size_t used = 0;
    size_t i = 0;
    // Called before every character, so blanks inside the number vanish: "1 2.5" reads as 12.5.
    auto skip = [&] {
        while (i < n && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r'))
            ++i;
    };
    skip();
    // A sign is taken only before the first digit or point.
    if (i < n && (s[i] == '+' || s[i] == '-'))
        buffer[used++] = s[i++];
    bool digits = false, point = false;
    for (;;) {
        skip();
        if (i >= n || used > 360)
            break;
        if (s[i] >= '0' && s[i] <= '9') {
            buffer[used++] = s[i++];
            digits = true;
        } else if (s[i] == '.' && !point) {
            buffer[used++] = s[i++];
            point = true;
        } else
            break;
    }
    // A text with no digit at all, such as "", "-" or ".", gives 0.
    if (!digits)
        return 0;
    skip();
    // A D exponent is written into the buffer as 'e', the only form from_chars reads, so "2D3"
    // becomes "2e3" and gives 2000.
    if (i < n && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        size_t mark = used;
        buffer[used++] = 'e';
        ++i;
        skip();
        if (i < n && (s[i] == '+' || s[i] == '-'))
            buffer[used++] = s[i++];
        bool exponentDigits = false;
        for (;;) {
            skip();
            if (i >= n || used > 390 || s[i] < '0' || s[i] > '9')
                break;
            buffer[used++] = s[i++];
            exponentDigits = true;
        }
        // An exponent marker with no digits after it is rolled back to `mark`, so "5e" and "5e+"
        // both read as 5.
        if (!exponentDigits)
            used = mark;
    }
    return readDouble(buffer, buffer + used);
}
// Same parsing over a whole std::string.
double parseNumber(const std::string &s) {
    return parseNumber(s.data(), s.size());
}

// 15 significant digits, shortest, "." point; exponent form below 1E-04 and from 1E+15.
struct Shown {
    std::string text;
    double value;
};
// Every entry is a power of ten that a double holds exactly, so scaling and dividing by them add
// no error of their own.
const double powersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                              1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};

// The usual case, 1E-04 <= |x| < 1E+15, on integers: x scaled to 15 digits and rounded; the
// scaling's one rounding is far below the half that decides, except within 0.1 of it, where the
// exact way below takes over. The value read back is the integer divided by a power of ten,
// both exact, so the quotient is what reading the text gives.
bool shownFast(double x, Shown &out) {
    // Outside [1E-04, 1E+15) the text takes exponent form, and that is left to the exact path in
    // shown().
    double magnitude = std::fabs(x);
    if (!(magnitude >= 1e-4 && magnitude < 1e15))
        return false;
    // Found by comparing against the table rather than by calling log10. For magnitudes of 1 or
    // more it stops at 14, since the upper bound is below 1E+15.
    int exponent = 0; // floor(log10(magnitude))
    if (magnitude >= 1) {
        while (exponent < 14 && magnitude >= powersOfTen[exponent + 1])
            ++exponent;
    } else {
        // Below 1 it starts at -1 and stops at -4, the lowest this path accepts.
        exponent = -1;
        while (exponent > -4 && magnitude * powersOfTen[-exponent] < 1)
            --exponent;
    }
    // This choice leaves exactly 15 digits before the point. For 123.456, the exponent is 2 and
    // the scale 12, giving 123456000000000.
    int scale = 14 - exponent; // 0..18
    double scaled = magnitude * powersOfTen[scale];
    double whole = std::floor(scaled);
    double fraction = scaled - whole;
    // Only a fraction within 0.1 of one half could be pushed to the wrong side by the scaling's
    // rounding, so those cases go to the exact path instead.
    if (std::fabs(fraction - 0.5) < 0.1)
        return false;
    int64_t n = static_cast<int64_t>(fraction > 0.5 ? whole + 1 : whole);
    // Rounding can carry up to 16 digits. 999999999999999.7 × 10^0 rounds to 1E+15. Dividing by
    // ten drops a zero and the scale falls by one. At scale 0 the value has reached 1E+15, which
    // needs exponent form, so the fast path gives up.
    if (n >= 1000000000000000) { // rounded up to the next power of ten
        n /= 10;
        --scale;
        if (scale < 0)
            return false;
    }
    // n stays below 2^53, so the cast is exact.
    double value = static_cast<double>(n) / powersOfTen[scale];
    char digits[24];
    char *end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    int count = static_cast<int>(end - digits); // 15, or fewer below 1
    // For 123.456 the count is 15 and the scale 12, so 3 digits come before the point. For
    // 0.00012345 the scale is 18, so pointAt is -3 and three zeros follow "0.".
    int pointAt = count - scale;                // digits before the point
    // Only zeros after the point are trimmed. 1200 keeps "1200", while 123.456 goes from
    // 123456000000000 to "123456".
    while (end > digits && end[-1] == '0' && end - digits > pointAt)
        --end;
    std::string &t = out.text;
    t.clear();
    if (x < 0)
        t += '-';
    if (pointAt <= 0) {
        t += "0.";
        t.append(static_cast<size_t>(-pointAt), '0');
        t.append(digits, end);
    } else {
        t.append(digits, static_cast<size_t>(pointAt));
        if (end - digits > pointAt) {
            t += '.';
            t.append(digits + pointAt, end);
        }
    }
    out.value = x < 0 ? -value : value;
    return true;
}

// Handles the values the fast path declines: zero, exponent form, and the near-half cases. Its
// text is built from to_chars, whose digits are correctly rounded.
Shown shown(double x) {
    // Minus zero compares equal to 0 too, so it is also shown as "0".
    if (x == 0)
        return {"0", 0.0};
    if (Shown fast; shownFast(x, fast))
        return fast;
    // Scientific form with 14 digits after the point gives the 15 significant digits. One byte is
    // kept back for the terminating zero written at `ptr`.
    char digits[40];
    *std::to_chars(digits, digits + sizeof digits - 1, x, std::chars_format::scientific, 14).ptr =
        0;
    // d.dddddddddddddde[+-]XX
    const char *p = digits;
    bool negative = *p == '-';
    if (negative)
        ++p;
    // Holds the 15 digits without the point.
    char mantissa[16];
    int m = 0;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.')
            mantissa[m++] = *p;
    int exponent = 0;
    // Skips the 'e' and a '+', since from_chars takes only '-'.
    std::from_chars(p + 1 + (p[1] == '+'), digits + std::strlen(digits), exponent);
    // Trailing zeros go, but the first digit always stays, so 1E+20 keeps "1".
    while (m > 1 && mantissa[m - 1] == '0')
        --m;
    std::string out;
    if (negative)
        out += '-';
    // Uses at least two exponent digits: 1.5e20 gives "1.5E+20" and 1e-5 gives "1E-05".
    if (exponent >= 15 || exponent < -4) {
        out += mantissa[0];
        if (m > 1) {
            out += '.';
            out.append(mantissa + 1, m - 1);
        }
        char e[16];
        std::snprintf(e, sizeof e, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        out += e;
    } else if (exponent < 0) {
        // Exponent -4 to -1: there are -exponent-1 zeros after the point, so 1.23e-4 gives
        // "0.000123".
        out += "0.";
        out.append(static_cast<size_t>(-exponent - 1), '0');
        out.append(mantissa, m);
    } else {
        // Exponent 0 to 14: the digits up to the units, padded with zeros where the mantissa is
        // shorter, so 1.2e3 gives "1200".
        for (int d = 0; d <= exponent; ++d)
            out += d < m ? mantissa[d] : '0';
        if (m > exponent + 1) {
            out += '.';
            out.append(mantissa + exponent + 1, m - exponent - 1);
        }
    }
    return {out, readDouble(out.data(), out.data() + out.size())};
}

// A cell's strict number: sign, digits with one point, an optional e/E exponent; finite.
bool strictNumber(const std::string &t, double &value) {
    // Accepts ".5" and "5." but not "." alone. Blanks anywhere, a D exponent, a bare 'e', "inf"
    // and "nan" are all rejected.
    size_t i = 0, n = t.size();
    if (i < n && (t[i] == '+' || t[i] == '-'))
        ++i;
    size_t digits = 0;
    while (i < n && t[i] >= '0' && t[i] <= '9')
        ++i, ++digits;
    if (i < n && t[i] == '.') {
        ++i;
        while (i < n && t[i] >= '0' && t[i] <= '9')
            ++i, ++digits;
    }
    if (!digits)
        return false;
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < n && (t[i] == '+' || t[i] == '-'))
            ++i;
        size_t e = 0;
        while (i < n && t[i] >= '0' && t[i] <= '9')
            ++i, ++e;
        if (!e)
            return false;
    }
    if (i != n)
        return false;
    value = readDouble(t.data(), t.data() + t.size());
    // A text that passes the pattern but overflows, such as "1e400", reads as infinity and is
    // rejected here.
    return std::isfinite(value);
}

// Nearest integer, halves to even.
double roundEven(double x) {
    // Uses the current rounding mode, which by default is to nearest with ties to even: 2.5 gives
    // 2 and 3.5 gives 4.
    return std::nearbyint(x);
}

// ---- CSV ---------------------------------------------------------------------------------

struct CsvReader {
    // Not owned: main opens the file, and the reader never closes it.
    FILE *file;
    std::vector<char> buffer = std::vector<char>(1 << 16);
    size_t at = 0, end = 0;
    int get() {
        if (at == end) {
            // Refills the 64 KiB buffer when it is used up. EOF is reported only when a read
            // returns nothing.
            end = std::fread(buffer.data(), 1, buffer.size(), file);
            at = 0;
            if (end == 0)
                return EOF;
        }
        return static_cast<unsigned char>(buffer[at++]);
    }
    // -2 means nothing is held back. It cannot clash with EOF (-1) or with any byte (0 to 255).
    int peeked = -2;
    int next() {
        if (peeked != -2) {
            int c = peeked;
            peeked = -2;
            return c;
        }
        return get();
    }
    // False at the end of the input.
    bool record(std::vector<std::string> &cells) {
        // A blank line gives one empty cell. A cell is quoted only when its first character is a
        // quote; a quote later in an unquoted cell is kept as it stands.
        cells.clear();
        int c = next();
        if (c == EOF)
            return false;
        std::string cell;
        bool quoted = false;
        for (;; c = next()) {
            if (quoted) {
                // End of input inside quotes ends the record with what has been read so far.
                if (c == EOF)
                    break;
                if (c == '"') {
                    // A doubled quote stands for one quote. Anything else closes the quotes and is
                    // put back, so text after the closing quote joins the same cell: "ab"c gives
                    // abc.
                    int d = next();
                    if (d == '"')
                        cell += '"';
                    else {
                        quoted = false;
                        peeked = d;
                    }
                } else
                    cell += static_cast<char>(c);
                continue;
            }
            // LF, CR and CRLF all end a record. The character after a lone CR is put back for the
            // next record.
            if (c == EOF || c == '\n')
                break;
            if (c == '\r') {
                int d = next();
                if (d != '\n')
                    peeked = d;
                break;
            }
            if (c == ',') {
                cells.push_back(std::move(cell));
                cell.clear();
            } else if (c == '"' && cell.empty())
                quoted = true;
            else
                cell += static_cast<char>(c);
        }
        // The last cell is always pushed, so a record has one more cell than it has commas.
        cells.push_back(std::move(cell));
        return true;
    }
};

// A cell is quoted only when it holds a comma, a quote or a line break, and any quotes inside it
// are doubled, which matches how CsvReader reads it back.
void writeCell(std::string &out, const std::string &cell) {
    bool plain = true;
    for (char c : cell)
        if (c == ',' || c == '"' || c == '\n' || c == '\r') {
            plain = false;
            break;
        }
    if (plain) {
        out += cell;
        return;
    }
    out += '"';
    for (char c : cell) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

// ---- the table ---------------------------------------------------------------------------

struct Column {
    // False for SQL NULL, and then the other fields keep their defaults.
    bool present = false; // not null
    bool number = false;
    double value = 0;
    // What the output shows for this cell: a stored number is re-rendered through shown(), while
    // text is kept as stored.
    std::string text;
};
struct Module {
    Column width, height, pitch, border, supplyType, load, scan;
};

Column column(sqlite3_stmt *s, int i) {
    Column c;
    int type = sqlite3_column_type(s, i);
    if (type == SQLITE_NULL)
        return c;
    c.present = true;
    // A stored integer or real is read as a double, so 320 shows as "320".
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        c.number = true;
        c.value = sqlite3_column_double(s, i);
        c.text = shown(c.value).text;
    } else {
        // sqlite3_column_text can give null, which is kept as an empty text.
        const char *t = reinterpret_cast<const char *>(sqlite3_column_text(s, i));
        c.text = t ? t : "";
        double v;
        // Stored text counts as a number only if it passes strictNumber, so " 320" with a blank is
        // not a number.
        c.number = strictNumber(c.text, v);
        c.value = c.number ? v : 0;
    }
    return c;
}

// ---- one row -----------------------------------------------------------------------------

const char *const outputColumns[] = {"row",
                                     "pickedModule",
                                     "wantedLengthMetres",
                                     "wantedLengthPixels",
                                     "wantedLengthModules",
                                     "wantedHeightMetres",
                                     "wantedHeightPixels",
                                     "wantedHeightModules",
                                     "sideWidth",
                                     "topBottomHeight",
                                     "frameThickness",
                                     "cardModel",
                                     "cabinetsPerCard",
                                     "cardPixelsAcross",
                                     "cardModulesDown",
                                     "cabinetWidth",
                                     "cabinetHeight",
                                     "moduleName",
                                     "displayLength",
                                     "displayHeight",
                                     "displayArea",
                                     "overallLength",
                                     "overallHeight",
                                     "overallArea",
                                     "pixelsAcross",
                                     "pixelsDown",
                                     "pixelTotal",
                                     "modulesAcross",
                                     "modulesDown",
                                     "moduleTotal",
                                     "supplyType",
                                     "supplyWattage",
                                     "supplyCount",
                                     "moduleWidth",
                                     "moduleHeight",
                                     "scanMode",
                                     "supplyLoad",
                                     "totalPower",
                                     "totalCurrent",
                                     "cableSection",
                                     "cableOverLimit",
                                     "edgingArea",
                                     "cabinetKinds",
                                     "sendingCards",
                                     "receivingCardsAcross",
                                     "receivingCardsDown",
                                     "receivingCardsTotal",
                                     "messages",
                                     "error"};
// Must list the fields in the same order as outputColumns, one for one, because an enum value
// indexes both. estimate also relies on each wanted-height field sitting three places after its
// length field.
enum Field {
    Row,
    Picked,
    WLM,
    WLP,
    WLMod,
    WHM,
    WHP,
    WHMod,
    Side,
    TopBottom,
    Thickness,
    CardModel,
    PerCard,
    CardAcross,
    CardDown,
    CabW,
    CabH,
    ModuleName,
    DisplayLength,
    DisplayHeight,
    DisplayArea,
    OverallLength,
    OverallHeight,
    OverallArea,
    PixelsAcross,
    PixelsDown,
    PixelTotal,
    ModulesAcross,
    ModulesDown,
    ModuleTotal,
    SupplyType,
    SupplyWattage,
    SupplyCount,
    ModuleWidth,
    ModuleHeight,
    ScanMode,
    SupplyLoad,
    TotalPower,
    TotalCurrent,
    CableSection,
    CableOver,
    EdgingArea,
    CabinetKinds,
    Sending,
    RecvAcross,
    RecvDown,
    RecvTotal,
    Messages,
    Error,
    FieldCount
};

// The only exception thrown here. `why` ends up in the error column.
struct Refused {
    std::string why;
};

struct Estimator {
    // Holds the text for every output column. The whole Estimator is copied so that a failed step
    // can be rolled back.
    std::string f[FieldCount];
    std::string messages;
    // Messages are joined with " | ".
    void message(const char *m) {
        if (!messages.empty())
            messages += " | ";
        messages += m;
    }
    // Writes x into field i as its 15-digit text; returns the value that text reads back.
    double put(int i, double x, const char *label) {
        // Infinity and NaN are refused, with the label in the text.
        if (!std::isfinite(x))
            throw Refused{std::string("「") + label + "」的计算结果超出数值范围，无法计算"};
        // Returns the value read back, not x. For 1/3 that is the value of "0.333333333333333", so
        // each later step computes from what was shown.
        Shown s = shown(x);
        f[i] = std::move(s.text);
        return s.value;
    }
};

int32_t round32(double x, const char *label) {
    // Rounds half to even before checking the range. A NaN fails both comparisons and is refused
    // as well.
    double r = roundEven(x);
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        throw Refused{std::string("「") + label +
                      "」超出可计算的范围（-2147483648～2147483647），无法计算"};
    return static_cast<int32_t>(r);
}
int32_t divisor32(double x, const char *label) {
    int32_t r = round32(x, label);
    // Zero is refused here, and non-numbers already fail in round32, so the modulo in the callers
    // never divides by zero.
    if (r == 0)
        throw Refused{std::string("「") + label + "」不能为0或非数字，无法计算"};
    return r;
}
int16_t grid(double x, const char *label) {
    // Module counts must fit 16 bits after rounding half to even.
    double r = roundEven(x);
    if (!(r >= -32768.0 && r <= 32767.0))
        throw Refused{std::string("「") + label +
                      "」折合的模组数超出可计算的范围（-32768～32767），无法计算"};
    return static_cast<int16_t>(r);
}

// Rounds a up in steps of b, adding `extra` rather than 1 when the rounded values leave a
// remainder. With a = 3000000, b = 1310720 and extra = 1, the remainder is 378560, so the result
// is floor(2.29) + 1 = 3. The test uses the rounded integers, while the quotient uses the
// unrounded a/b.
double roundUpQuotient(double a, const char *aLabel, double b, const char *bLabel, int extra) {
    int32_t ra = round32(a, aLabel);
    int32_t rb = divisor32(b, bLabel);
    double q = a / b;
    int32_t r = static_cast<int32_t>(static_cast<int64_t>(ra) % rb);
    return r != 0 ? std::floor(q) + extra : std::floor(q);
}

double moduleNumber(const Column &c, const char *label, bool nonZero) {
    // Null, or text that did not pass strictNumber, is refused; zero is refused only when nonZero
    // is set.
    if (!c.present || !c.number)
        throw Refused{std::string("模组「") + label + "」为空或不是数字，无法计算"};
    if (nonZero && c.value == 0)
        throw Refused{std::string("模组「") + label + "」不能为0，无法计算"};
    return c.value;
}

struct Input {
    std::string module;
    // -1 means no size cell was given, which main refuses.
    int mode = -1; // 0 metres, 1 pixels, 2 modules
    // Kept as the text that was given, so the wanted fields show it unchanged.
    std::string across, down;
    bool edging = false;
    std::string side, topBottom, thickness;
    bool backCover = false, twoPhase = false;
    // Used when the row leaves these cells empty.
    std::string card = "LXY", cardWidth = "128", cardHeight = "8", perCard = "1";
    bool cabinet = false;
    std::string cabW, cabH;
    bool typedPower = false;
    std::string power;
};

// Current limit (A) and cross-section text of each cable row.
const struct {
    // Upper current bound of the row; a row is picked when the current is at or below it.
    double limit;
    const char *section;
} cableRows[] = {{5, "1"},     {8, "1.5"},   {13, "2.5"},  {20, "4"},    {30, "6"},   {50, "10"},
                 {64, "16"},   {100, "25"},  {105, "35"},  {150, "50"},  {175, "70"}, {238, "95"},
                 {240, "120"}, {300, "150"}, {370, "185"}, {480, "240"}, {600, "300"}};

void currentStep(Estimator &e, double power, bool twoPhase) {
    auto &f = e.f;
    // With two-phase set, the current is power / 220 × 1000. Otherwise it is power / (380 × 1.732
    // × 0.9) × 1000. A power of 10 gives 16.88 on the second formula, which takes the row limited
    // at 20, section "4".
    double current = e.put(
        TotalCurrent, twoPhase ? power / 220 * 1000 : power / (380 * 1.732 * 0.9) * 1000, "总电流");
    f[CableOver] = "false";
    // Above the last row's limit no section is picked. The over-limit flag and a message are set
    // instead.
    if (current > 600) {
        f[CableOver] = "true";
        e.message("提示：电流大于600安；电缆的直径大于300平方了，请酌情选择吧");
        return;
    }
    for (auto &row : cableRows)
        if (current <= row.limit) {
            f[CableSection] = row.section;
            return;
        }
}

void cards(Estimator &e, const Input &in, double dl, double dh, double pa, double pd, double pt,
           int16_t ny);

// The values later steps go on from, each as its shown text reads back.
struct Laid {
    double dl, dh, pa, pd, pt, power;
    int16_t ny;
};
Laid layout(Estimator &e, const Input &in, const Module &m, double across, double down);

void estimate(Estimator &e, const Input &in, const Module &m) {
    auto &f = e.f;
    // The row's own inputs are written first. They sit in the snapshot taken below, so they stay
    // even if the layout is refused.
    f[Picked] = in.module;
    f[CardModel] = in.card;
    f[PerCard] = in.perCard;
    f[CardAcross] = in.cardWidth;
    f[CardDown] = in.cardHeight;
    f[CabW] = in.cabW;
    f[CabH] = in.cabH;
    // Not `= "1"`: GCC 12 at -O3 warns of an overlapping copy there that cannot happen.
    f[CabinetKinds].assign(1, '1');
    // what the module pick shows
    f[SupplyType] = m.supplyType.text;
    f[ModuleWidth] = m.width.text;
    f[ModuleHeight] = m.height.text;
    f[ScanMode] = m.scan.text;
    f[SupplyLoad] = m.load.text;
    {
        const std::string &t = m.supplyType.text;
        // Wattage for the module pick: the number at the first character times the number in
        // characters 2 to 4. A type text "5V40A" gives 5 × 40 = 200. This is recomputed in layout.
        double v = parseNumber(t.data(), t.empty() ? 0 : 1);
        double a = t.size() > 2 ? parseNumber(t.data() + 2, std::min<size_t>(3, t.size() - 2)) : 0;
        f[SupplyWattage] = shown(v * a).text;
    }
    f[Side] = in.side;
    f[TopBottom] = in.topBottom;
    f[Thickness] = in.thickness;
    // The across value goes in the field for the given mode. The matching down field is three
    // places on, in enum order.
    int acrossField = in.mode == 0 ? WLM : in.mode == 1 ? WLP : WLMod;
    f[acrossField] = in.across;
    f[acrossField + 3] = in.down;
    double across = parseNumber(in.across), down = parseNumber(in.down);
    // The layout shows all its results or none.
    Laid l;
    {
        // On a refusal the snapshot is restored so no layout field is shown, and the exception
        // goes on to main, which fills the error column.
        Estimator before = e;
        try {
            l = layout(e, in, m, across, down);
        } catch (const Refused &) {
            e = std::move(before);
            throw;
        }
    }
    // Current comes from the computed power. With typed power it is computed again below and
    // overwrites the current field.
    currentStep(e, l.power, in.twoPhase);
    {
        // the cards show all their counts or none
        Estimator before = e;
        try {
            cards(e, in, l.dl, l.dh, l.pa, l.pd, l.pt, l.ny);
        } catch (const Refused &) {
            e = std::move(before);
            throw;
        }
    }
    // Runs after the cards, so a typed power replaces the total power text but does not change the
    // counts worked out from the layout.
    if (in.typedPower) {
        f[TotalPower] = in.power;
        currentStep(e, parseNumber(in.power), in.twoPhase);
    }
}

Laid layout(Estimator &e, const Input &in, const Module &m, double across, double down) {
    auto &f = e.f;
    // These checks all run before any field is written. Width and height may be zero only in
    // modules mode, while pitch and load must never be zero.
    moduleNumber(m.width, "宽度", in.mode != 2);
    moduleNumber(m.height, "高度", in.mode != 2);
    moduleNumber(m.pitch, "点间距", true);
    moduleNumber(m.load, "电源带载", true);

    // grid
    int16_t nx, ny;
    // Metres: size / width is first rounded through its 15-digit text, then × 1000 and rounded to
    // a whole count. 3.2 / 320 = 0.01 gives 10 modules.
    if (in.mode == 0) {
        double w = moduleNumber(m.width, "宽度", true);
        double h = moduleNumber(m.height, "高度", true);
        Estimator scratch;
        nx = grid(scratch.put(0, across / w, "屏长") * 1000, "屏长");
        ny = grid(scratch.put(0, down / h, "屏高") * 1000, "屏高");
    } else if (in.mode == 1) {
        double w = moduleNumber(m.width, "宽度", true);
        double h = moduleNumber(m.height, "高度", true);
        double p = moduleNumber(m.pitch, "点间距", false);
        // Pixels: pixels × pitch / width. 1000 × 2.5 / 320 = 7.8125 gives 8.
        nx = grid(across * p / w, "屏长");
        ny = grid(down * p / h, "屏高");
    } else {
        // Modules: the given counts, rounded half to even.
        nx = grid(across, "屏长");
        ny = grid(down, "屏高");
    }
    f[ModuleName] = in.module;
    double w = moduleNumber(m.width, "宽度", false);
    double h = moduleNumber(m.height, "高度", false);
    // Every length from here on is the module count times the module size, so the display is
    // always a whole number of modules.
    double dl = e.put(DisplayLength, nx * w / 1000, "显示长度");
    double dh = e.put(DisplayHeight, ny * h / 1000, "显示高度");
    e.put(DisplayArea, dl * dh, "显示面积");
    double ol, oh;
    // With edging given, its side and top-bottom widths are added twice. Otherwise the module's
    // border width is used on every side.
    if (in.edging) {
        ol = e.put(OverallLength, dl + parseNumber(in.side) * 2 / 1000, "整屏长度");
        oh = e.put(OverallHeight, dh + parseNumber(in.topBottom) * 2 / 1000, "整屏高度");
    } else {
        double b = moduleNumber(m.border, "边框宽度", false);
        ol = e.put(OverallLength, dl + b * 2 / 1000, "整屏长度");
        oh = e.put(OverallHeight, dh + b * 2 / 1000, "整屏高度");
    }
    double oa = e.put(OverallArea, ol * oh, "整屏面积");
    {
        // A scratch Estimator rounds a value through its shown text without writing any output
        // field.
        Estimator scratch;
        double t =
            scratch.put(0, parseNumber(in.topBottom) + parseNumber(in.thickness), "包边面积");
        double s = scratch.put(0, parseNumber(in.side) + parseNumber(in.thickness), "包边面积");
        // Twice the overall length times the top-bottom depth, plus twice the height times the
        // side depth. A back cover adds the overall area.
        double a = (ol + ol) * t / 1000 + oh * 2 * s / 1000;
        if (in.backCover)
            a = a + oa;
        e.put(EdgingArea, a, "包边面积");
    }
    double p = moduleNumber(m.pitch, "点间距", true);
    double pa = e.put(PixelsAcross, dl / p * 1000, "长度点数");
    double pd = e.put(PixelsDown, dh / p * 1000, "高度点数");
    double pt = e.put(PixelTotal, pa * pd, "整屏点数");
    f[ModulesAcross] = std::to_string(nx);
    f[ModulesDown] = std::to_string(ny);
    double mt = e.put(ModuleTotal, static_cast<double>(nx) * ny, "模组数量");
    // A NULL supply type is a case this program marks as not handled.
    if (!m.supplyType.present)
        throw Refused{"floor: not handled"};
    f[SupplyType] = m.supplyType.text;
    double k = moduleNumber(m.load, "电源带载", true);
    Estimator scratch;
    // Supply count is the shown quotient, rounded up when it is not whole: 100 modules at a load
    // of 12 gives 8.333… and so 9.
    double q = scratch.put(0, mt / k, "电源数量");
    double count = q == std::floor(q) ? e.put(SupplyCount, q, "电源数量")
                                      : e.put(SupplyCount, std::floor(q) + 1, "电源数量");
    // power step
    const std::string &t = m.supplyType.text;
    // characters, not bytes: the type is ASCII in practice; anything else is left out
    for (char c : t)
        if (static_cast<unsigned char>(c) >= 0x80)
            throw Refused{"floor: not handled"};
    double v = parseNumber(t.data(), t.empty() ? 0 : 1);
    double a = t.size() > 2 ? parseNumber(t.data() + 2, std::min<size_t>(3, t.size() - 2)) : 0;
    // The wattage is rounded half to even and must fit 16 bits before it enters the total power.
    double wattage = roundEven(v * a);
    if (!(wattage >= -32768.0 && wattage <= 32767.0))
        throw Refused{"模组「电源类型」算出的电源功率超出可计算的范围（-32768～32767），无法计算"};
    // Count × wattage is rounded through its text, then divided by 1000 for the shown total.
    double power = e.put(TotalPower, scratch.put(0, count * wattage, "总功率") / 1000, "总功率");
    f[SupplyWattage] = shown(wattage).text;
    // the other modes' fields
    if (in.mode != 0) {
        f[WLM] = f[DisplayLength];
        f[WHM] = f[DisplayHeight];
    }
    if (in.mode != 1) {
        f[WLP] = f[PixelsAcross];
        f[WHP] = f[PixelsDown];
    }
    if (in.mode != 2) {
        f[WLMod] = f[ModulesAcross];
        f[WHMod] = f[ModulesDown];
    }
    return {dl, dh, pa, pd, pt, power, ny};
}
void cards(Estimator &e, const Input &in, double dl, double dh, double pa, double pd, double pt,
           int16_t ny) {
    auto &f = e.f;
    // Cabinet sizes given: the counts come from cabinets rather than from pixel limits, and no
    // sending count is made.
    if (in.cabinet) {
        double cw = parseNumber(in.cabW), ch = parseNumber(in.cabH), n = parseNumber(in.perCard);
        // The display length × 1000 is rounded to an integer before it is tested against the
        // rounded cabinet width.
        double DL = dl * 1000;
        int32_t rdl = round32(DL, "显示长度");
        int32_t rcw = divisor32(cw, "箱体宽度");
        // `n` comes from parseNumber, so non-numeric text also arrives here as 0.
        if (n == 0)
            throw Refused{"「接收卡类」不能为0或非数字，无法计算"};
        double acrossCards;
        int kx;
        // A length that is not a whole number of cabinets takes one extra cabinet and marks a
        // second cabinet kind. With 3200 and 500, the remainder is 200, so floor(6.4) + 1 = 7 and
        // kx = 2.
        if (static_cast<int64_t>(rdl) % rcw != 0) {
            acrossCards = (std::floor(DL / cw) + 1) / n;
            kx = 2;
        } else {
            acrossCards = DL / cw / n;
            kx = 1;
        }
        acrossCards = e.put(RecvAcross, acrossCards, "接收卡宽度");
        // A count that is not whole, possible after dividing by `n`, is rounded up and written
        // again.
        if (acrossCards != std::floor(acrossCards))
            acrossCards = e.put(RecvAcross, std::floor(acrossCards) + 1, "接收卡宽度");
        double DH = dh * 1000;
        int32_t rdh = round32(DH, "显示高度");
        int32_t rch = divisor32(ch, "箱体高度");
        double downCards;
        int ky;
        if (static_cast<int64_t>(rdh) % rch != 0) {
            downCards = e.put(RecvDown, std::floor(DH / ch) + 1, "接收卡高度");
            ky = 2;
        } else {
            downCards = e.put(RecvDown, DH / ch, "接收卡高度");
            ky = 1;
        }
        e.put(RecvTotal, acrossCards * downCards, "接收卡共计");
        // 1, 2 or 4 cabinet kinds, depending on whether each direction leaves a remainder.
        f[CabinetKinds] = std::to_string(kx * ky);
        return;
    }
    bool nova = in.card == "NOVA";
    // Any other card text gets a prompt in the sending field and no receiving counts, and no
    // refusal.
    if (!nova && in.card != "LXY" && in.card != "DPD" && in.card != "KLT") {
        f[Sending] = "请选卡型";
        return;
    }
    if (nova) {
        // NOVA: 1368064 points per sending card. Going past 2048 across or 1200 down adds two
        // instead of one when there is a remainder, and also adds a message.
        bool within = pa <= 2048 && pd <= 1200;
        e.put(Sending, roundUpQuotient(pt, "整屏点数", 1368064, "", within ? 1 : 2), "发送卡数量");
        if (!within)
            e.message("提示：请酌情选择控制发送卡");
    } else {
        // The other three models: 1310720 points per sending card. Two are added only when the
        // screen is both wide and tall, and each combination gets its own message.
        bool wide = pa > 2048, tall = pd > 1280;
        e.put(Sending, roundUpQuotient(pt, "整屏点数", 1310720, "", wide && tall ? 2 : 1),
              "发送卡数量");
        if (wide && !tall)
            e.message("提示001：请酌情选择控制发送卡--001");
        else if (!wide && tall)
            e.message("提示002：请酌情选择控制发送卡--002");
        else if (wide && tall)
            e.message("提示003：请酌情选择控制发送卡-003");
    }
    // Receiving cards across: pixels across rounded up in steps of the card width. A zero card
    // width is refused in divisor32.
    double ra = e.put(RecvAcross,
                      roundUpQuotient(pa, "长度点数", parseNumber(in.cardWidth), "卡宽度控点", 1),
                      "接收卡宽度");
    // Counted in modules down, not pixels: eight per card for NOVA, otherwise the given card
    // height.
    double rd = e.put(
        RecvDown,
        roundUpQuotient(ny, "高度模组", nova ? 8 : parseNumber(in.cardHeight), "卡高度模组", 1),
        "接收卡高度");
    e.put(RecvTotal, ra * rd, "接收卡共计");
}

// Splits a cell on runs of blanks.
std::vector<std::string> words(const std::string &cell) {
    // Only spaces separate words; a tab stays inside its word.
    std::vector<std::string> out;
    size_t i = 0;
    while (i < cell.size()) {
        while (i < cell.size() && cell[i] == ' ')
            ++i;
        size_t start = i;
        while (i < cell.size() && cell[i] != ' ')
            ++i;
        if (i > start)
            out.push_back(cell.substr(start, i - start));
    }
    return out;
}

void numbers(const std::string &name, const std::string &whole, size_t count, std::string *out) {
    std::vector<std::string> w = words(whole);
    // The trimmed cell is used only for the refusal text.
    size_t first = whole.find_first_not_of(' '), last = whole.find_last_not_of(' ');
    std::string cell =
        first == std::string::npos ? std::string() : whole.substr(first, last - first + 1);
    // A multi-number column needs exactly `count` words, and a single-number column exactly one.
    if (count > 1 && w.size() != count)
        throw Refused{name + " 列要 " + std::to_string(count) + " 个用空格分开的数，“" + cell +
                      "”不是"};
    if (count == 1 && w.size() != 1)
        throw Refused{name + " 列需要数字，“" + cell + "”不是数字"};
    for (size_t i = 0; i < count; ++i) {
        double v;
        if (!strictNumber(w[i], v))
            throw Refused{name + " 列需要数字，“" + w[i] + "”不是数字"};
        // The word's text is copied, not its value, so "1e3" is echoed as written.
        out[i] = w[i];
    }
}

bool isSwitch(const char *name, const std::string &cell) {
    std::string lower;
    // Only ASCII letters are lowered.
    for (char c : cell)
        lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower == "1" || lower == "是" || lower == "true" || lower == "yes")
        return true;
    // An empty cell counts as off. Any text not listed is refused instead of being taken as off.
    if (lower == "0" || lower == "否" || lower == "false" || lower == "no" || lower.empty())
        return false;
    throw Refused{std::string(name) + " 列只接受 1 或 0（是或否），不接受“" + cell + "”"};
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: batch_floor TABLE INPUT.csv\n");
        return 2;
    }
    sqlite3 *db = nullptr;
    // Opened read-only; the table is only queried.
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    sqlite3_stmt *byName = nullptr;
    // Prepared once and reset for every new module. Matching uses nocase, which in SQLite folds
    // only ASCII letters.
    if (sqlite3_prepare_v2(db,
                           "select 宽度, 高度, 点间距, 边框宽度, 电源类型, 电源带载, 扫描方式 from "
                           "单元模组参数表 where 显示屏名称 = ? collate nocase",
                           -1, &byName, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        return 1;
    }
    FILE *input = std::fopen(argv[2], "rb");
    if (!input) {
        std::fprintf(stderr, "cannot open %s\n", argv[2]);
        return 1;
    }
    // Keyed by the exact module text. A null pointer caches a name that was not found, so it is
    // not queried again.
    std::unordered_map<std::string, std::unique_ptr<Module>> modules;
    CsvReader reader{input};
    std::vector<std::string> cells, header;
    reader.record(header);
    // A UTF-8 byte-order mark on the first header name is dropped so that name still matches.
    if (!header.empty() && header[0].rfind("\xEF\xBB\xBF", 0) == 0)
        header[0].erase(0, 3);
    std::unordered_map<std::string, size_t> at;
    // If header names repeat, the last one wins.
    for (size_t i = 0; i < header.size(); ++i)
        at[header[i]] = i;
    // The input's columns by name, looked up once.
    enum {
        ModuleCell,
        Metres,
        Pixels,
        Modules,
        Edging,
        BackCover,
        TwoPhase,
        Card,
        CardWidth,
        CardHeight,
        PerCardCell,
        Cabinet,
        Power,
        Named
    };
    const char *const names[Named] = {"module",
                                      "metres",
                                      "pixels",
                                      "modules",
                                      "edging",
                                      "back-cover",
                                      "two-phase",
                                      "card",
                                      "card-width",
                                      "card-height",
                                      "cabinets-per-card",
                                      "cabinet",
                                      "total-power"};
    size_t columnAt[Named];
    for (int i = 0; i < Named; ++i) {
        auto it = at.find(names[i]);
        // A column missing from the header gets SIZE_MAX, and cellOf then gives null.
        columnAt[i] = it == at.end() ? SIZE_MAX : it->second;
    }
    auto cellOf = [&](int named) -> const std::string * {
        // A row shorter than the header gives null for its missing cells, the same as an absent
        // column.
        return columnAt[named] < cells.size() ? &cells[columnAt[named]] : nullptr;
    };
    std::string out;
    for (int i = 0; i < FieldCount; ++i) {
        if (i)
            out += ',';
        out += outputColumns[i];
    }
    out += '\n';
    // `failed` counts rows that carry an error, whether from the input or from the estimate.
    long row = 0, failed = 0;
    while (reader.record(cells)) {
        ++row;
        Estimator e;
        try {
            Input in;
            const std::string *c;
            if ((c = cellOf(ModuleCell)))
                in.module = *c;
            static const char *const modes[] = {"metres", "pixels", "modules"};
            std::string pair[3];
            // Every non-empty size cell is checked, but only the first in the order metres,
            // pixels, modules sets the mode.
            for (int mode = 0; mode < 3; ++mode)
                if ((c = cellOf(Metres + mode)) && !c->empty()) {
                    numbers(modes[mode], *c, 2, pair);
                    if (in.mode < 0) {
                        in.mode = mode;
                        in.across = pair[0];
                        in.down = pair[1];
                    }
                }
            if ((c = cellOf(Edging)) && !c->empty()) {
                numbers("edging", *c, 3, pair);
                in.edging = true;
                in.side = pair[0], in.topBottom = pair[1], in.thickness = pair[2];
            }
            if ((c = cellOf(BackCover)))
                in.backCover = isSwitch("back-cover", *c);
            if ((c = cellOf(TwoPhase)))
                in.twoPhase = isSwitch("two-phase", *c);
            if ((c = cellOf(Card)) && !c->empty())
                in.card = *c;
            if ((c = cellOf(CardWidth)) && !c->empty())
                numbers("card-width", *c, 1, &in.cardWidth);
            if ((c = cellOf(CardHeight)) && !c->empty())
                numbers("card-height", *c, 1, &in.cardHeight);
            if ((c = cellOf(PerCardCell)) && !c->empty())
                numbers("cabinets-per-card", *c, 1, &in.perCard);
            if ((c = cellOf(Cabinet)) && !c->empty()) {
                numbers("cabinet", *c, 2, pair);
                in.cabinet = true;
                in.cabW = pair[0], in.cabH = pair[1];
            }
            if ((c = cellOf(Power)) && !c->empty()) {
                numbers("total-power", *c, 1, &in.power);
                in.typedPower = true;
            }
            // Only size text is checked before this point; the module lookup comes after.
            if (in.mode < 0)
                throw Refused{"缺少屏幕尺寸：给 --metres、--pixels 或 --modules 之一"};
            auto found = modules.find(in.module);
            if (found == modules.end()) {
                std::unique_ptr<Module> m;
                // Resets and rebinds before each new name. Only the first result row is used.
                sqlite3_reset(byName);
                sqlite3_bind_text(byName, 1, in.module.data(), static_cast<int>(in.module.size()),
                                  SQLITE_TRANSIENT);
                if (sqlite3_step(byName) == SQLITE_ROW) {
                    m = std::make_unique<Module>();
                    m->width = column(byName, 0);
                    m->height = column(byName, 1);
                    m->pitch = column(byName, 2);
                    m->border = column(byName, 3);
                    m->supplyType = column(byName, 4);
                    m->load = column(byName, 5);
                    m->scan = column(byName, 6);
                }
                found = modules.emplace(in.module, std::move(m)).first;
            }
            if (!found->second)
                throw Refused{"没有名为“" + in.module + "”的模组"};
            // A refusal inside the estimate keeps the fields written before it, as restored by the
            // rollbacks in estimate.
            try {
                estimate(e, in, *found->second);
            } catch (const Refused &refused) {
                // what was written before the refusal stays
                e.f[Error] = refused.why;
                ++failed;
            }
            e.f[Messages] = e.messages;
        } catch (const Refused &refused) {
            // Refusals from the input or the lookup clear every field, including messages, so only
            // the error and the row number remain.
            for (auto &field : e.f)
                field.clear();
            e.f[Error] = refused.why;
            ++failed;
        }
        // Counts data records from 1; the header is not counted.
        e.f[Row] = std::to_string(row);
        for (int i = 0; i < FieldCount; ++i) {
            if (i)
                out += ',';
            writeCell(out, e.f[i]);
        }
        out += '\n';
        // The output is flushed in pieces of about 64 KiB rather than row by row.
        if (out.size() > (1 << 16)) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    sqlite3_finalize(byName);
    sqlite3_close(db);
    // Exit status 1 when any row carries an error, after a count is printed to stderr.
    if (failed)
        std::fprintf(stderr, "ledestimate-cli batch：%ld 行没有结果，原因见 error 列\n", failed);
    return failed ? 1 : 0;
}
