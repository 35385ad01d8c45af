/*
 * Turns a command's argument list into named option values and positional words, using a table of
 * known options, and holds the small checks the command line needs around that. ParseOptions looks
 * each name up in the table. It collects the option's values either from the following arguments
 * or from repeated "--name=TEXT" forms, checks numbers with IsPlainNumber, and stores the result
 * in a GivenOptions list that ParsedOptions reads back. EscapedForOneLine and NotARegularFile
 * serve the commands' messages and input checks.
 */
#include "CliOptions.h"

#include "ParseNumber.h"

#include <QFile>
#include <sys/stat.h>

#include <charconv>
#include <cmath>

// A linear search by exact name. The returned pointer points into given_ and stays valid only
// until an insert appends a new name, since appending may move the list's storage.
const QStringList *GivenOptions::find(const QString &name) const {
    for (const auto &[given, values] : given_)
        if (given == name)
            return &values;
    return nullptr;
}

// Replacing in place keeps each name at the position where it was first given, so no name appears
// twice in given_.
void GivenOptions::insert(const QString &name, QStringList values) {
    for (auto &[given, old] : given_) {
        if (given == name) {
            old = std::move(values);
            return;
        }
    }
    given_.append({name, std::move(values)});
}

// Only the first value is returned. A switch, stored with an empty list, and an option not given
// both yield the fallback.
QString ParsedOptions::value(const QString &name, const QString &fallback) const {
    const QStringList *found = values.find(name);
    if (found == nullptr || found->isEmpty())
        return fallback;
    return found->first();
}

namespace {

bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

bool IsPlainNumber(const QString &text) {
    // Scanned by hand rather than by a regular expression: a batch checks every cell of every
    // row with it.
    const QString trimmed = text.trimmed();
    const qsizetype size = trimmed.size();
    // One cursor walks sign, integer digits, fraction and exponent in that order, and each stage
    // stops at the first character it cannot take. Digits before and after the point count
    // together, so "5." and ".5" each have one digit and "." alone has none.
    qsizetype i = 0;
    if (i < size && (trimmed[i] == QLatin1Char('+') || trimmed[i] == QLatin1Char('-')))
        ++i;
    int digits = 0;
    for (; i < size && isAsciiDigit(trimmed[i]); ++i)
        ++digits;
    if (i < size && trimmed[i] == QLatin1Char('.'))
        for (++i; i < size && isAsciiDigit(trimmed[i]); ++i)
            ++digits;
    if (digits == 0)
        return false;
    // An "e" counts as an exponent only after the mantissa has digits, and then it needs at least
    // one digit of its own, so "1e" and "1e+" fail.
    const bool hasExponent =
        i < size && (trimmed[i] == QLatin1Char('e') || trimmed[i] == QLatin1Char('E'));
    if (hasExponent) {
        ++i;
        if (i < size && (trimmed[i] == QLatin1Char('+') || trimmed[i] == QLatin1Char('-')))
            ++i;
        int exponentDigits = 0;
        for (; i < size && isAsciiDigit(trimmed[i]); ++i)
            ++exponentDigits;
        if (exponentDigits == 0)
            return false;
    }
    // Anything left over, such as the "m" of "5m" or the second point of "1.2.3", fails the whole
    // text.
    if (i != size)
        return false;
    // Up to 15 digits and no exponent is always a finite double, as nearly every cell is.
    if (digits <= 15 && !hasExponent)
        return true;
    // Only ASCII is left, so the Latin-1 bytes are the text; a value beyond the range of a
    // double is refused here rather than read as the largest one. One too small for a double
    // is 0, as the window reads it.
    const QByteArray bytes = trimmed.toLatin1();
    const char *begin = bytes.constData();
    // std::from_chars takes no leading plus sign, so it is stepped over; a minus is left for
    // from_chars to read. For "+1e3" the bytes read are "1e3".
    if (*begin == '+')
        ++begin;
    double value = 0;
    const auto [end, error] = std::from_chars(begin, bytes.constData() + bytes.size(), value);
    // An out-of-range result passes only when ParseNumber reads the same text as 0, so this check
    // keeps to the number rule used elsewhere.
    if (error == std::errc::result_out_of_range)
        return ParseNumber(trimmed) == 0;
    // The whole remainder must be consumed too. A 16-digit text such as "1234567890123456" skips
    // the short path above and is decided here.
    return error == std::errc() && end == bytes.constData() + bytes.size() && std::isfinite(value);
}

namespace {

const KnownOption *findKnown(const QList<KnownOption> &known, const QString &name) {
    for (const auto &option : known)
        if (option.name == name)
            return &option;
    return nullptr;
}

// Counts one to three have words of their own; any other count is written as a number in the same
// phrase.
QString valueCountText(int count) {
    static const QStringList words{QString(), QStringLiteral("一个值"), QStringLiteral("两个值"),
                                   QStringLiteral("三个值")};
    return count < words.size() ? words[count] : QStringLiteral("%1 个值").arg(count);
}

bool isHelp(const QString &arg) {
    return arg == QLatin1String("--help") || arg == QLatin1String("-h");
}

} // namespace

// Works in two passes: the first only looks for a help word, and the second reads options left to
// right and stops at the first fault.
Result<ParsedOptions> ParseOptions(const QStringList &args, const QList<KnownOption> &known) {
    ParsedOptions parsed;
    // Help wins over every fault, so "--help" always answers even after a slip.
    for (const auto &arg : args)
        if (isHelp(arg))
            parsed.helpAsked = true;
    // A help word is noticed anywhere, even where it stands as an option's value, as in "--name
    // -h".
    if (parsed.helpAsked)
        return parsed;

    // Options given value by value as "--name=TEXT", so that a value may begin with "--" (a
    // typed "--3"): each such form adds one value until the option has all of its values.
    QStringList filling;
    // Each value of a Number option must pass IsPlainNumber and is then stored trimmed; a Text
    // option's values are kept exactly as typed.
    const auto checkedNumbers = [](const KnownOption &option, QStringList &values) -> Result<void> {
        if (option.kind != OptionValues::Number)
            return {};
        for (auto &value : values) {
            if (!IsPlainNumber(value))
                return NoticeText(
                    QStringLiteral("选项 --%1 需要数字，“%2”不是数字").arg(option.name, value));
            value = value.trimmed();
        }
        return {};
    };
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        // Words without the double dash, and the bare "--", are positionals, so a single-dash word
        // such as "-" or "-x" is one too.
        if (!arg.startsWith(QLatin1String("--")) || arg == QLatin1String("--")) {
            parsed.positionals << arg;
            continue;
        }
        QString name = arg.mid(2);
        QStringList values;
        // Only the first "=" splits, so "--name=a=b" gives the value "a=b".
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        if (equals >= 0) {
            values << name.mid(equals + 1);
            name.truncate(equals);
        }
        const KnownOption *option = findKnown(known, name);
        if (!option)
            return NoticeText(QStringLiteral("没有选项 --%1").arg(name));
        if (equals >= 0 && option->valueCount == 0)
            return NoticeText(QStringLiteral("选项 --%1 不能用“=”给值").arg(name));
        // A later "--name=TEXT" for an option still filling adds its value. With valueCount 2,
        // "--size=3 --size=4" stores ["3"], then ["3","4"], and leaves filling. A third "--size=5"
        // is then refused as a repeat, and so is "--size 4" after "--size=3", because that form
        // skips this branch.
        if (equals >= 0 && filling.contains(name)) {
            if (auto checked = checkedNumbers(*option, values); !checked)
                return checked.notice();
            // A name enters filling only after it is inserted, so find cannot return null here.
            // The values are copied before insert replaces them.
            QStringList more = *parsed.values.find(name);
            more << values;
            if (more.size() == option->valueCount)
                filling.removeOne(name);
            parsed.values.insert(name, more);
            continue;
        }
        if (parsed.values.contains(name))
            return NoticeText(QStringLiteral("选项 --%1 只能给一次").arg(name));
        // With a single value, the "=" form is complete at once and falls through to the loop
        // below, which then reads nothing more.
        if (equals >= 0 && option->valueCount > 1) {
            if (auto checked = checkedNumbers(*option, values); !checked)
                return checked.notice();
            filling << name;
            parsed.values.insert(name, values);
            continue;
        }
        // Takes the following arguments as values until the count is met, advancing i past them so
        // they are not read again as options or positionals.
        while (values.size() < option->valueCount) {
            // An option name where a value should stand means the value was forgotten.
            if (i + 1 >= args.size() || args[i + 1].startsWith(QLatin1String("--")))
                return NoticeText(QStringLiteral("选项 --%1 需要%2")
                                      .arg(name, valueCountText(option->valueCount)));
            values << args[++i];
        }
        if (auto checked = checkedNumbers(*option, values); !checked)
            return checked.notice();
        parsed.values.insert(name, values);
    }
    // An option still short of its count after the last argument is reported, naming only the
    // first such option. findKnown finds it because every name in filling was checked against the
    // table.
    if (!filling.isEmpty()) {
        const KnownOption *option = findKnown(known, filling.first());
        return NoticeText(QStringLiteral("选项 --%1 需要%2")
                              .arg(option->name, valueCountText(option->valueCount)));
    }
    return parsed;
}

// Copies the table with every kind set to Text, so values pass unchecked and untrimmed; names and
// counts stay as they were.
QList<KnownOption> AsTypedOptions(const QList<KnownOption> &known) {
    QList<KnownOption> asTyped = known;
    for (auto &option : asTyped)
        option.kind = OptionValues::Text;
    return asTyped;
}

namespace {

// The Unicode directional marks, embeddings, overrides and isolates, each of which can reorder the
// text shown after it.
bool isBidiControl(char16_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

} // namespace

QString NotARegularFile(const QString &path) {
    struct stat status {};
    // stat follows symbolic links, so a link to a regular file passes. A path stat cannot read
    // also gives an empty answer, leaving the failure to the later open.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || S_ISREG(status.st_mode))
        return {};
    return QStringLiteral("“%1”不是普通文件（管道或设备读不完）；标准输入请写 -").arg(path);
}

QString EscapedForOneLine(const QString &text) {
    QString escaped;
    escaped.reserve(text.size());
    // Works one UTF-16 unit at a time, copying each unit or replacing it with an escape, so
    // surrogate pairs pass through unchanged.
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code == u'\n')
            escaped += QLatin1String("\\n");
        else if (code == u'\r')
            escaped += QLatin1String("\\r");
        else if (code == u'\t')
            escaped += QLatin1String("\\t");
        else if (code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0) || code == 0x2028 ||
                 code == 0x2029 || isBidiControl(code))
            escaped += QStringLiteral("\\u{%1}").arg(
                QString::number(code, 16).toUpper().rightJustified(4, QLatin1Char('0')));
        else
            escaped += c;
    }
    return escaped;
}
