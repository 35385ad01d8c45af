#include "CliOptions.h"

#include <QRegularExpression>
#include <cmath>

QString ParsedOptions::value(const QString &name, const QString &fallback) const {
    const auto found = values.constFind(name);
    if (found == values.constEnd() || found->isEmpty())
        return fallback;
    return found->first();
}

bool IsPlainNumber(const QString &text) {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?\s*$)"));
    if (!pattern.match(text).hasMatch())
        return false;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value);
}

namespace {

const OptionSpec *findSpec(const QList<OptionSpec> &specs, const QString &name) {
    for (const auto &spec : specs)
        if (spec.name == name)
            return &spec;
    return nullptr;
}

QString valueCountText(int count) {
    static const QStringList words{QString(), QStringLiteral("一个值"), QStringLiteral("两个值"),
                                   QStringLiteral("三个值")};
    return count < words.size() ? words[count] : QStringLiteral("%1 个值").arg(count);
}

bool isHelp(const QString &arg) {
    return arg == QLatin1String("--help") || arg == QLatin1String("-h");
}

} // namespace

std::optional<QString> ParseOptions(const QStringList &args, const QList<OptionSpec> &specs,
                                    ParsedOptions &parsed) {
    // Help wins over every fault, so "--help" always answers even after a slip.
    for (const auto &arg : args)
        if (isHelp(arg))
            parsed.helpAsked = true;
    if (parsed.helpAsked)
        return std::nullopt;

    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (!arg.startsWith(QLatin1String("--")) || arg == QLatin1String("--")) {
            parsed.positionals << arg;
            continue;
        }
        QString name = arg.mid(2);
        QStringList values;
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        if (equals >= 0) {
            values << name.mid(equals + 1);
            name.truncate(equals);
        }
        const OptionSpec *spec = findSpec(specs, name);
        if (!spec)
            return QStringLiteral("没有选项 --%1").arg(name);
        if (parsed.values.contains(name))
            return QStringLiteral("选项 --%1 只能给一次").arg(name);
        if (equals >= 0 && spec->valueCount != 1)
            return QStringLiteral("选项 --%1 不能用“=”给值").arg(name);
        while (values.size() < spec->valueCount) {
            // An option name where a value should stand means the value was forgotten.
            if (i + 1 >= args.size() || args[i + 1].startsWith(QLatin1String("--")))
                return QStringLiteral("选项 --%1 需要%2")
                    .arg(name, valueCountText(spec->valueCount));
            values << args[++i];
        }
        if (spec->kind == OptionValues::Number) {
            for (auto &value : values) {
                if (!IsPlainNumber(value))
                    return QStringLiteral("选项 --%1 需要数字，“%2”不是数字").arg(name, value);
                value = value.trimmed();
            }
        }
        parsed.values.insert(name, values);
    }
    return std::nullopt;
}
