/*
 * Implements `set-password`, which takes one gate word, `editor` or `auxiliary`, and changes that
 * gate's password in the AppSettings file named by --settings or by the environment. All typing
 * goes through env.secrets. The current password is asked first, with up to three tries, then the
 * new one twice. Every refusal or mismatch returns before setPassword, so the stored password
 * changes only at the final step.
 */
#include "AppSettings.h"
#include "CliCommands.h"
#include "SecretReader.h"

#include <QTextStream>

namespace {
const QString command = QStringLiteral("set-password");
constexpr int currentPasswordTries = 3;
} // namespace

int RunSetPasswordCommand(const QStringList &args, CliStreams &io, const CliEnvironment &env) {
    static const QList<KnownOption> known{{QStringLiteral("settings"), 1, OptionValues::Text}};
    ParsedOptions options;
    if (auto done = ParseCommandOptions(args, known, command, io, options, 1,
                                        QStringLiteral("要给 editor 或 auxiliary 之一")))
        return *done;
    const QString gateWord = options.positionals.first();
    GateId gate;
    QString gateButton;
    // gateButton is the button name used in every prompt and message, so the user sees which gate
    // is meant.
    if (gateWord == QLatin1String("editor")) {
        gate = GateId::Editor;
        gateButton = QStringLiteral("参数设置");
    } else if (gateWord == QLatin1String("auxiliary")) {
        gate = GateId::Auxiliary;
        gateButton = QStringLiteral("其他参数");
    } else {
        return ReportUsageError(io, command,
                                QStringLiteral("“%1”不是 editor 或 auxiliary").arg(gateWord));
    }
    if (!env.secrets)
        return ReportFailure(io, command, QStringLiteral("无法读取密码"));

    // --settings overrides the environment's settings path.
    AppSettings settings(options.value(QStringLiteral("settings"), env.settingsPath));
    io.err.flush(); // the prompts go straight to the terminal
    // Whoever changes a password must know the current one, with the gate's three tries.
    for (int tries = 1;; ++tries) {
        const auto current =
            env.secrets->readSecret(QStringLiteral("“%1”的当前密码：").arg(gateButton));
        // nullopt means input ended, as from a closed pipe, and this is treated as a refusal.
        if (!current)
            return ReportFailure(io, command, QStringLiteral("没有读到密码，密码没有改"));
        const PasswordVerdict verdict = settings.checkPassword(gate, *current);
        if (verdict == PasswordVerdict::Right)
            break;
        if (verdict == PasswordVerdict::Unavailable)
            return ReportFailure(
                io, command,
                QStringLiteral("%1 里“%2”的密码项已损坏，无法核对当前密码；删去这一门的三项即恢复"
                               "出厂密码，密码没有改")
                    .arg(settings.filePath(), gateButton));
        if (tries == currentPasswordTries)
            return ReportFailure(io, command, QStringLiteral("密码已经错误三次，密码没有改"));
        io.err << QStringLiteral("密码不正确，请重新输入！\n");
        io.err.flush();
    }

    const auto first = env.secrets->readSecret(QStringLiteral("“%1”的新密码：").arg(gateButton));
    if (!first)
        return ReportFailure(io, command, QStringLiteral("没有读到密码，密码没有改"));
    // An empty password would open the gate to a bare Enter: most likely a slip.
    if (first->isEmpty())
        return ReportFailure(io, command, QStringLiteral("密码不能为空，密码没有改"));
    const auto second = env.secrets->readSecret(QStringLiteral("再输入一次新密码："));
    // A missing second entry and a differing one get the same refusal.
    if (!second || *second != *first)
        return ReportFailure(io, command, QStringLiteral("两次输入的密码不一致，密码没有改"));

    // Only this call writes the settings file. Its failure text is passed on inside the message.
    if (const Result<void> stored = settings.setPassword(gate, *first); !stored)
        return ReportFailure(io, command,
                             QStringLiteral("密码没有存下：%1").arg(stored.notice().text));
    io.out << QStringLiteral("“%1”的密码已改，存在 %2\n").arg(gateButton, settings.filePath());
    return ExitCode::Success;
}
