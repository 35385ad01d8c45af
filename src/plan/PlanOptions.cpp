/*
 * Keeps each chain pattern and start corner in a table together with its stored word and its
 * Chinese caption. Conversion in either direction is a linear scan of that table. An unknown word
 * gives std::nullopt, and a value with no row gives an empty string, so each enumerator needs a
 * row.
 */
#include "PlanOptions.h"

#include <array>

namespace {

struct PatternRow {
    ChainPattern pattern;
    const char *word;
    const char16_t *caption;
};
// Each word must be unique, since PatternFromWord returns the first row that matches.
constexpr std::array<PatternRow, 3> patternRows{{
    {ChainPattern::Rows, "rows", u"按行 S 形"},
    {ChainPattern::Columns, "columns", u"按列 S 形"},
    {ChainPattern::UTurn, "u-turn", u"逐行回折"},
}};

struct CornerRow {
    StartCorner corner;
    const char *word;
    const char16_t *caption;
};
constexpr std::array<CornerRow, 4> cornerRows{{
    {StartCorner::TopLeft, "top-left", u"左上"},
    {StartCorner::TopRight, "top-right", u"右上"},
    {StartCorner::BottomLeft, "bottom-left", u"左下"},
    {StartCorner::BottomRight, "bottom-right", u"右下"},
}};

} // namespace

QString PatternWord(ChainPattern pattern) {
    for (const PatternRow &row : patternRows)
        if (row.pattern == pattern)
            return QString::fromLatin1(row.word);
    return {};
}

std::optional<ChainPattern> PatternFromWord(const QString &word) {
    // The match is exact and case-sensitive: "Rows" or " rows" gives std::nullopt.
    for (const PatternRow &row : patternRows)
        if (word == QLatin1String(row.word))
            return row.pattern;
    return std::nullopt;
}

QString PatternCaption(ChainPattern pattern) {
    for (const PatternRow &row : patternRows)
        if (row.pattern == pattern)
            return QString::fromUtf16(row.caption);
    return {};
}

QString CornerWord(StartCorner corner) {
    for (const CornerRow &row : cornerRows)
        if (row.corner == corner)
            return QString::fromLatin1(row.word);
    return {};
}

// Corner words match exactly as well, so "top left" without the hyphen is not recognised.
std::optional<StartCorner> CornerFromWord(const QString &word) {
    for (const CornerRow &row : cornerRows)
        if (word == QLatin1String(row.word))
            return row.corner;
    return std::nullopt;
}

QString CornerCaption(StartCorner corner) {
    for (const CornerRow &row : cornerRows)
        if (row.corner == corner)
            return QString::fromUtf16(row.caption);
    return {};
}
