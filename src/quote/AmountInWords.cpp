/*
 * Writes a fen amount in words for a quote, as an uppercase Chinese figure and as an English
 * phrase. The Chinese is built from four-digit groups joined by 万 and 亿, with 零 where digits are
 * skipped. The English is built from three-digit groups joined by scale words.
 */
#include "AmountInWords.h"

#include <QStringList>

namespace {

// Indexed by digit value 0 to 9, with 零 at index 0.
constexpr char16_t chineseDigits[] = u"零壹贰叁肆伍陆柒捌玖";

QChar chineseDigit(qint64 digit) {
    return QChar(chineseDigits[digit]);
}

// One group of four digits (1..9999): zeros between digits become one 零, trailing zeros go.
QString chineseGroup(qint64 group) {
    // Walks the places from thousands to ones. 1005 gives 壹仟零伍: the zeros after 壹仟 leave one
    // pending 零, which the 5 writes. 7000 gives 柒仟, since trailing zeros are never written, and a
    // leading zero sets nothing because text is still empty.
    static const char16_t *const units[] = {u"仟", u"佰", u"拾", u""};
    QString text;
    bool zeroPending = false;
    qint64 divisor = 1000;
    for (int place = 0; place < 4; ++place, divisor /= 10) {
        const qint64 digit = group / divisor % 10;
        if (digit == 0) {
            zeroPending = !text.isEmpty();
            continue;
        }
        if (zeroPending)
            text += u'零';
        zeroPending = false;
        text += chineseDigit(digit) + QString::fromUtf16(units[place]);
    }
    return text;
}

// Whole yuan above 0. A lower part under a non-zero higher part gets a leading 零 when its
// highest group digit is missing (100,700 → 壹拾万零柒佰).
QString chineseWhole(qint64 yuan) {
    struct Scale {
        qint64 base;
        char16_t unit;
    };
    // 亿 is tried before 万, and each part is written by recursion, so 10,050 splits into 1 and 50
    // and gives 壹万零伍拾.
    for (const Scale scale : {Scale{100'000'000, u'亿'}, Scale{10'000, u'万'}}) {
        if (yuan < scale.base)
            continue;
        const qint64 high = yuan / scale.base;
        const qint64 low = yuan % scale.base;
        QString text = chineseWhole(high) + QChar(scale.unit);
        if (low != 0)
            text += (low < scale.base / 10 ? QStringLiteral("零") : QString()) + chineseWhole(low);
        return text;
    }
    return chineseGroup(yuan);
}

// Numbers under twenty come straight from ones, while larger ones join a tens word and a ones
// word. 342 gives THREE HUNDRED FORTY TWO, with no AND.
QString englishBelowThousand(qint64 number) {
    static const char *const ones[] = {"",        "ONE",     "TWO",       "THREE",    "FOUR",
                                       "FIVE",    "SIX",     "SEVEN",     "EIGHT",    "NINE",
                                       "TEN",     "ELEVEN",  "TWELVE",    "THIRTEEN", "FOURTEEN",
                                       "FIFTEEN", "SIXTEEN", "SEVENTEEN", "EIGHTEEN", "NINETEEN"};
    static const char *const tens[] = {"",      "",      "TWENTY",  "THIRTY", "FORTY",
                                       "FIFTY", "SIXTY", "SEVENTY", "EIGHTY", "NINETY"};
    QStringList words;
    if (number >= 100)
        words << QString::fromLatin1(ones[number / 100]) << QStringLiteral("HUNDRED");
    const qint64 rest = number % 100;
    if (rest >= 20) {
        words << QString::fromLatin1(tens[rest / 10]);
        if (rest % 10 != 0)
            words << QString::fromLatin1(ones[rest % 10]);
    } else if (rest > 0) {
        words << QString::fromLatin1(ones[rest]);
    }
    return words.join(u' ');
}

QString englishNumber(qint64 number) {
    if (number == 0)
        return QStringLiteral("ZERO");
    static const char *const scales[] = {"", "THOUSAND", "MILLION", "BILLION", "TRILLION"};
    QStringList groups;
    // Groups of three are taken from the low end and prepended. An all-zero group is skipped along
    // with its scale word, so 1,000,005 gives ONE MILLION FIVE.
    for (int scale = 0; number > 0; ++scale, number /= 1000) {
        const qint64 group = number % 1000;
        if (group == 0)
            continue;
        QString text = englishBelowThousand(group);
        if (scale > 0)
            text += u' ' + QString::fromLatin1(scales[scale]);
        groups.prepend(text);
    }
    return groups.join(u' ');
}

} // namespace

// Splits the fen into yuan, jiao and fen digits. With yuan present, a 零 follows 元 when the yuan
// end in zero or the jiao is zero. 1005 fen gives 人民币壹拾元零伍分, 1050 gives 人民币壹拾元零伍角, and 1250 gives
// 人民币壹拾贰元伍角.
QString ChineseAmountInWords(Fen amount) {
    const qint64 yuan = amount / 100;
    const qint64 jiao = amount / 10 % 10;
    const qint64 fen = amount % 10;
    QString text = QStringLiteral("人民币");
    if (yuan == 0 && jiao == 0 && fen == 0)
        return text + QStringLiteral("零元整");
    if (yuan > 0) {
        text += chineseWhole(yuan) + u'元';
        if (jiao == 0 && fen == 0)
            return text + u'整';
        if (yuan % 10 == 0 || jiao == 0)
            text += u'零';
    }
    if (jiao > 0)
        text += chineseDigit(jiao) + QStringLiteral("角");
    if (fen > 0)
        text += chineseDigit(fen) + QStringLiteral("分");
    return text;
}

// Cents are written as a whole number: 12345 fen gives SAY RMB ONE HUNDRED TWENTY THREE AND CENTS
// FORTY FIVE ONLY. A round amount has no cents part.
QString EnglishAmountInWords(Fen amount) {
    QString text = QStringLiteral("SAY RMB ") + englishNumber(amount / 100);
    if (amount % 100 != 0)
        text += QStringLiteral(" AND CENTS ") + englishNumber(amount % 100);
    return text + QStringLiteral(" ONLY");
}
