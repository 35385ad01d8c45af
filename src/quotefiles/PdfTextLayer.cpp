#include "PdfTextLayer.h"

#include <QList>
#include <QRawFont>

#include <optional>

namespace {

constexpr char16_t firstRadical = 0x2E80;
constexpr char16_t lastRadical = 0x2FDF;

bool isRadical(uint codePoint) {
    return codePoint >= firstRadical && codePoint <= lastRadical;
}

// For each radical the face draws with another character's glyph: that character.
class PlainCharacters {
public:
    explicit PlainCharacters(const QRawFont &face) : face_(face) {}

    std::optional<char16_t> forRadical(char16_t radical) {
        if (!face_.isValid())
            return std::nullopt;
        if (later_.isEmpty())
            readLaterGlyphs();
        quint32 glyph = 0;
        int count = 1;
        const QChar character(radical);
        if (!face_.glyphIndexesForChars(&character, 1, &glyph, &count) || glyph == 0)
            return std::nullopt;
        const qsizetype at = later_.indexOf(glyph);
        if (at < 0)
            return std::nullopt;
        return laterCharacters_[at].unicode();
    }

private:
    // The glyphs of every character past the radicals, in code point order, read at once.
    void readLaterGlyphs() {
        for (uint c = lastRadical + 1; c <= 0xFFFF; ++c)
            if (!QChar::isSurrogate(c))
                laterCharacters_.append(QChar(char16_t(c)));
        later_.resize(laterCharacters_.size());
        int count = int(later_.size());
        if (!face_.glyphIndexesForChars(laterCharacters_.constData(), int(laterCharacters_.size()),
                                        later_.data(), &count))
            later_.fill(0);
    }

    const QRawFont &face_;
    QList<QChar> laterCharacters_;
    QList<quint32> later_;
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
void plainLine(QByteArray &pdf, qsizetype begin, qsizetype end, PlainCharacters &plain) {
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

void PlainCharactersInTextLayer(QByteArray &pdf, const QRawFont &face) {
    static const QByteArray begin = QByteArrayLiteral("beginbfrange\n");
    static const QByteArray end = QByteArrayLiteral("endbfrange");
    PlainCharacters plain(face);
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
