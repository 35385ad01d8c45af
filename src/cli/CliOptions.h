#pragma once

#include "Result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// What an option's values must be. Numbers are checked here so that a typing slip on the command
// line is refused with the option's name instead of silently reading as 0 the way a field would.
enum class OptionValues { Text, Number };

struct KnownOption {
    QString name;       // without the leading "--"
    int valueCount = 0; // 0 for a switch
    OptionValues kind = OptionValues::Text;
};

// The options given and their values, by name; a switch has no values. A command takes a
// handful, so a short list searched front to back serves better than a hash table: a batch
// builds one for every row.
class GivenOptions {
public:
    bool contains(const QString &name) const { return find(name) != nullptr; }
    // The values of that option, or nullptr when it was not given.
    const QStringList *find(const QString &name) const;
    // Gives the option these values, in place of any it had.
    void insert(const QString &name, QStringList values);

private:
    QList<std::pair<QString, QStringList>> given_;
};

struct ParsedOptions {
    GivenOptions values;
    QStringList positionals;
    bool helpAsked = false;

    bool has(const QString &name) const { return values.contains(name); }
    QString value(const QString &name, const QString &fallback = {}) const;
};

// Reads `--name value...` options by the table; "-h" and "--help" set helpAsked wherever they
// stand. A notice with the one-line reason on the first fault: an unknown option, a missing value,
// a repeated option or a value that is no number where one is needed.
Result<ParsedOptions> ParseOptions(const QStringList &args, const QList<KnownOption> &known);

// A whole decimal number as a person types it: optional sign, digits with at most one ".",
// optional exponent, blanks around it allowed; finite. "5", "-2.5", ".5", "1e3" pass, and so
// does "1e-400", which is 0 as in the window; "", "5m", "1,5", "inf", "0x10", "1e400" do not.
bool IsPlainNumber(const QString &text);

// The same options with every number taken as text, exactly as given: for replaying what was
// typed into the window, which reads any text by its number rule.
QList<KnownOption> AsTypedOptions(const QList<KnownOption> &known);

// User input inside a one-line message: line breaks and other control characters, and the
// controls that reorder text right to left, written as escapes ("\n", "\u{202E}"), so the
// message stays one line that reads as it was written.
QString EscapedForOneLine(const QString &text);

// Why `path` cannot be read as an input file: a pipe or a device (a FIFO, /dev/zero) never ends
// or never begins; standard input is named "-" instead. Empty for a regular file, or a path that
// does not exist (the open says so).
QString NotARegularFile(const QString &path);
