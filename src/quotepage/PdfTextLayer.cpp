#include "PdfTextLayer.h"

#include <QHash>
#include <QRawFont>

#include <optional>

namespace {

constexpr char16_t firstRadical = 0x2E80;
constexpr char16_t lastRadical = 0x2FDF;

bool isRadical(uint codePoint) {
    return codePoint >= firstRadical && codePoint <= lastRadical;
}

// For each radical that the face draws with the glyph of a character drawn: that character.
class PlainCharacters {
public:
    PlainCharacters(const QRawFont &face, const QString &drawn) : face_(face) {
        for (const QChar c : drawn)
            if (!isRadical(c.unicode()) && !c.isSurrogate())
                if (const quint32 glyph = glyphOf(c); glyph != 0)
                    byGlyph_.insert(glyph, c.unicode());
    }

    std::optional<char16_t> forRadical(char16_t radical) const {
        const auto found = byGlyph_.constFind(glyphOf(QChar(radical)));
        if (found == byGlyph_.cend() || found.key() == 0)
            return std::nullopt;
        return *found;
    }

private:
    quint32 glyphOf(QChar c) const {
        quint32 glyph = 0;
        int count = 1;
        if (!face_.isValid() || !face_.glyphIndexesForChars(&c, 1, &glyph, &count))
            return 0;
        return glyph;
    }

    const QRawFont &face_;
    QHash<quint32, char16_t> byGlyph_;
};

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The code point of "<XXXX>" at `at`, or -1 when no such four-digit code stands there.
int fourDigitCode(const QByteArray &pdf, qsizetype at) {
    if (at + 6 > pdf.size() || pdf[at] != '<' || pdf[at + 5] != '>')
        return -1;
    int value = 0;
    for (int i = 1; i <= 4; ++i) {
        const int digit = hexValue(pdf[at + i]);
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

void writeFourDigits(QByteArray &pdf, qsizetype at, char16_t codePoint) {
    static const char digits[] = "0123456789ABCDEF";
    for (int i = 0; i < 4; ++i)
        pdf[at + 4 - i] = digits[(codePoint >> (4 * i)) & 0xF];
}

// One line of a bfrange section: "<first> <last> <code>" for one glyph, or "<first> <last>
// [<code> ...]" for a run of glyphs. A linear range ("<first> <last> <code>" with last beyond
// first) stands for consecutive code points and cannot change in place; the writer makes one only
// for ten glyphs or more whose characters follow each other, which radicals in running text
// never do.
void plainLine(QByteArray &pdf, qsizetype begin, qsizetype end, const PlainCharacters &plain) {
    const int first = fourDigitCode(pdf, begin);
    const int last = fourDigitCode(pdf, begin + 7);
    if (first < 0 || last < 0)
        return;
    qsizetype at = begin + 14;
    const bool run = at < end && pdf[at] == '[';
    if (!run && first != last)
        return;
    for (; at + 6 <= end; ++at) {
        const int code = fourDigitCode(pdf, at);
        if (code < 0)
            continue;
        if (isRadical(uint(code)))
            if (const auto plainCharacter = plain.forRadical(char16_t(code)))
                writeFourDigits(pdf, at, *plainCharacter);
        at += 5;
    }
}

} // namespace

void PlainCharactersInTextLayer(QByteArray &pdf, const QRawFont &face, const QString &drawn) {
    static const QByteArray begin = QByteArrayLiteral("beginbfrange\n");
    static const QByteArray end = QByteArrayLiteral("endbfrange");
    const PlainCharacters plain(face, drawn);
    for (qsizetype from = pdf.indexOf(begin); from >= 0; from = pdf.indexOf(begin, from)) {
        const qsizetype sectionEnd = pdf.indexOf(end, from);
        if (sectionEnd < 0)
            return;
        qsizetype line = from + begin.size();
        while (line < sectionEnd) {
            qsizetype lineEnd = pdf.indexOf('\n', line);
            if (lineEnd < 0 || lineEnd > sectionEnd)
                lineEnd = sectionEnd;
            plainLine(pdf, line, lineEnd, plain);
            line = lineEnd + 1;
        }
        from = sectionEnd;
    }
}
