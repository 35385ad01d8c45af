#include "ParseNumber.h"

#include <QVarLengthArray>

#include <charconv>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace {

bool isSkipped(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n';
}
bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Walks the text the way the rule reads it, skipping blanks, tabs and line feeds everywhere.
class Reader {
public:
    explicit Reader(const QString &text) : text_(text) { skip(); }
    bool atEnd() const { return pos_ >= text_.size(); }
    QChar peek() const { return atEnd() ? QChar() : text_.at(pos_); }
    void advance() {
        ++pos_;
        skip();
    }
    qsizetype position() const { return pos_; }
    void rewind(qsizetype pos) { pos_ = pos; }

private:
    void skip() {
        while (!atEnd() && isSkipped(text_.at(pos_)))
            ++pos_;
    }
    const QString &text_;
    qsizetype pos_ = 0;
};

// Decimal exponent of the leading digit of the mantissa "intDigits.fracDigits" x 10^exponent,
// used only to tell an overflow from an underflow.
long long leadingMagnitude(const std::string &intDigits, const std::string &fracDigits,
                           long long exponent) {
    const auto firstInt = intDigits.find_first_not_of('0');
    if (firstInt != std::string::npos)
        return exponent + static_cast<long long>(intDigits.size() - firstInt) - 1;
    const auto firstFrac = fracDigits.find_first_not_of('0');
    return exponent - static_cast<long long>(firstFrac) - 1;
}

// Most field texts are plain decimals: an optional sign, at most 15 significant digits and at
// most one point, nothing else. Such a number is an integer below 2^53 over a power of ten that
// a double holds exactly (up to 10^22), so one division rounds it correctly, to the same double
// the general reading gives. Leading zeros do not count, so "0.333333333333333" is one of them.
std::optional<double> plainDecimal(const QString &text) {
    static constexpr double powersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr int mostFractionDigits = 22;
    const QChar *c = text.constData();
    const QChar *const end = c + text.size();
    bool negative = false;
    if (c != end && (*c == u'-' || *c == u'+')) {
        negative = *c == u'-';
        ++c;
    }
    quint64 digits = 0;
    bool anyDigit = false;
    int significantDigits = 0;
    int fractionDigits = 0;
    bool point = false;
    for (; c != end; ++c) {
        if (isDigit(*c)) {
            anyDigit = true;
            if ((digits != 0 || *c != u'0') && ++significantDigits > 15)
                return std::nullopt;
            digits = digits * 10 + (c->unicode() - u'0');
            if (point && ++fractionDigits > mostFractionDigits)
                return std::nullopt;
        } else if (*c == u'.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    const double value = double(digits) / powersOfTen[fractionDigits];
    return negative ? -value : value;
}

} // namespace

double ParseNumber(const QString &text) {
    if (text.isEmpty()) // an empty field reads as 0, as below, without the general walk
        return 0.0;
    if (const std::optional<double> plain = plainDecimal(text))
        return *plain;
    Reader in(text);
    bool negative = false;
    if (in.peek() == u'+' || in.peek() == u'-') {
        negative = in.peek() == u'-';
        in.advance();
    }

    // The number is gathered as "int.frac" (each part "0" when absent) and the exponent, in a
    // buffer that holds every ordinary field text without touching the heap.
    QVarLengthArray<char, 64> number;
    std::string intDigits;
    std::string fracDigits;
    while (isDigit(in.peek())) {
        intDigits.push_back(char(in.peek().unicode()));
        in.advance();
    }
    if (in.peek() == u'.') {
        in.advance();
        while (isDigit(in.peek())) {
            fracDigits.push_back(char(in.peek().unicode()));
            in.advance();
        }
    }
    if (intDigits.empty() && fracDigits.empty())
        return 0.0;
    const auto appendText = [&number](std::string_view part) {
        number.append(part.data(), qsizetype(part.size()));
    };
    appendText(intDigits.empty() ? std::string_view("0") : intDigits);
    number.append('.');
    appendText(fracDigits.empty() ? std::string_view("0") : fracDigits);

    // The exponent counts only when at least one digit follows the letter and its sign.
    long long exponent = 0;
    const QChar letter = in.peek().toUpper();
    if (letter == u'E' || letter == u'D') {
        const auto beforeExponent = in.position();
        in.advance();
        bool exponentNegative = false;
        if (in.peek() == u'+' || in.peek() == u'-') {
            exponentNegative = in.peek() == u'-';
            in.advance();
        }
        std::string digits;
        while (isDigit(in.peek())) {
            digits.push_back(char(in.peek().unicode()));
            in.advance();
        }
        if (digits.empty()) {
            in.rewind(beforeExponent);
        } else {
            // Saturate: an exponent this long is far beyond any double either way.
            const auto significant = digits.find_first_not_of('0');
            const std::string_view trimmed = significant == std::string::npos
                                                 ? std::string_view("0")
                                                 : std::string_view(digits).substr(significant);
            exponent = trimmed.size() > 12 ? 1'000'000'000'000LL : std::stoll(std::string(trimmed));
            if (exponentNegative)
                exponent = -exponent;
            appendText(exponentNegative ? "e-" : "e");
            appendText(trimmed);
        }
    }

    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    (void)end;
    if (error == std::errc::result_out_of_range) {
        const bool overflow = intDigits.find_first_not_of('0') != std::string::npos ||
                                      fracDigits.find_first_not_of('0') != std::string::npos
                                  ? leadingMagnitude(intDigits, fracDigits, exponent) > 0
                                  : false;
        value = overflow ? std::numeric_limits<double>::max() : 0.0;
    } else if (error != std::errc()) {
        value = 0.0;
    }
    return negative ? -value : value;
}
