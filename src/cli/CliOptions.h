#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// What an option's values must be. Numbers are checked here so that a typing slip on the command
// line is refused with the option's name instead of silently reading as 0 the way a field would.
enum class OptionValues { Text, Number };

struct KnownOption {
    QString name;       // without the leading "--"
    int valueCount = 0; // 0 for a switch
    OptionValues kind = OptionValues::Text;
};

struct ParsedOptions {
    QHash<QString, QStringList> values; // switches map to an empty list
    QStringList positionals;
    bool helpAsked = false;

    bool has(const QString &name) const { return values.contains(name); }
    QString value(const QString &name, const QString &fallback = {}) const;
};

// Reads `--name value...` options by the table; "-h" and "--help" set helpAsked wherever they
// stand. Returns the one-line reason on the first fault: an unknown option, a missing value, a
// repeated option or a value that is no number where one is needed.
std::optional<QString> ParseOptions(const QStringList &args, const QList<KnownOption> &known,
                                    ParsedOptions &parsed);

// A whole decimal number as a person types it: optional sign, digits with at most one ".",
// optional exponent, blanks around it allowed; finite. "5", "-2.5", ".5", "1e3" pass; "", "5m",
// "1,5", "inf", "0x10" do not.
bool IsPlainNumber(const QString &text);
