/*
 * Dispatches one ledestimate-cli command line to the command that runs it, and gives the commands
 * the shared steps around that run. RunCli handles the words that can stand before any command
 * (help, version, or nothing at all) and otherwise passes the remaining arguments to the matching
 * entry of its table. Commands use ParseCommandOptions to read options and positionals, and
 * CommandCatalogue to decide which module table to open. They report problems through
 * ReportUsageError or ReportFailure, which write one line and return the exit code; PrintOrSave
 * sends a result to standard output or to a named file.
 */
#include "CliRun.h"

#include "AppSettings.h"
#include "AppVersion.h"
#include "CatalogueLocation.h"
#include "CliCommands.h"
#include "ModuleStore.h"
#include "SafeSave.h"

#include <QFileInfo>

#include <QTextStream>

// Returns std::nullopt when the command should go on, or else the exit code to end with. A
// positionalCount of 0 forbids positionals, a positive count demands exactly that many, and a
// negative one lets any number through.
std::optional<int> ParseCommandOptions(const QStringList &args, const QList<KnownOption> &known,
                                       const QString &command, CliStreams &io,
                                       ParsedOptions &options, qsizetype positionalCount,
                                       const QString &positionalsWanted) {
    Result<ParsedOptions> parsed = ParseOptions(args, known);
    if (!parsed)
        return ReportUsageError(io, command, parsed.notice().text);
    options = std::move(*parsed);
    // Help is answered only after the parse, which returns at once with helpAsked set whatever
    // else the line holds.
    if (options.helpAsked) {
        io.out << CommandHelp(command);
        return ExitCode::Success;
    }
    if (positionalCount == 0 && !options.positionals.isEmpty())
        return ReportUsageError(io, command,
                                QStringLiteral("多余的参数“%1”").arg(options.positionals.first()));
    if (positionalCount > 0 && options.positionals.size() != positionalCount)
        return ReportUsageError(io, command, positionalsWanted);
    return std::nullopt;
}

// Every error is one line: user input quoted in a message may hold a line break or a control
// that turns the rest of the line around.
int ReportUsageError(CliStreams &io, const QString &command, const QString &message) {
    io.err << "ledestimate-cli " << command << "：" << EscapedForOneLine(message)
           << "（用法见 ledestimate-cli " << command << " --help）\n";
    io.err.flush();
    return ExitCode::Usage;
}

// Uses the same one-line form as a usage error but without the pointer to help, for a command line
// that was right but whose work failed.
int ReportFailure(CliStreams &io, const QString &command, const QString &message) {
    io.err << "ledestimate-cli " << command << "：" << EscapedForOneLine(message) << '\n';
    io.err.flush();
    return ExitCode::Failure;
}

// An empty output name means standard output.
Result<void> PrintOrSave(CliStreams &io, const QString &output, const QByteArray &utf8) {
    if (!output.isEmpty())
        return SaveBytes(output, utf8);
    // A leading UTF-8 byte order mark is written as one U+FEFF character and only the bytes after
    // it are decoded, so the stream starts with exactly one mark.
    const QByteArray bom("\xEF\xBB\xBF");
    if (utf8.startsWith(bom))
        io.out << QChar(0xFEFF) << QString::fromUtf8(utf8.mid(bom.size()));
    else
        io.out << QString::fromUtf8(utf8);
    return {};
}

std::optional<OutputFormat> FormatFromOption(const QString &word) {
    if (word == QLatin1String("text"))
        return OutputFormat::Text;
    if (word == QLatin1String("json"))
        return OutputFormat::Json;
    if (word == QLatin1String("csv"))
        return OutputFormat::Csv;
    return std::nullopt;
}

QList<KnownOption> CatalogueOptions() {
    return {{QStringLiteral("catalogue"), 1, OptionValues::Text},
            {QStringLiteral("data"), 1, OptionValues::Text}};
}

namespace {

// The order of precedence is --catalogue, then --data, then the catalogue named in the settings
// file, then the default table at dataPath. Naming both options is a usage fault rather than a
// choice.
Result<CatalogueLocation> chosenCatalogue(const ParsedOptions &options, const CliEnvironment &env) {
    const bool catalogueGiven = options.has(QStringLiteral("catalogue"));
    if (catalogueGiven && options.has(QStringLiteral("data")))
        return NoticeText(QStringLiteral("--catalogue 和 --data 只能给一个"));
    if (catalogueGiven)
        return CatalogueLocation::fromText(options.value(QStringLiteral("catalogue")));
    if (options.has(QStringLiteral("data")))
        return CatalogueLocation::file(options.value(QStringLiteral("data")));
    const QString setting =
        env.settingsPath.isEmpty() ? QString() : AppSettings(env.settingsPath).catalogue();
    // dataPathProblem is reported only when the settings name no catalogue, so a command told to
    // use another table never shows it.
    if (setting.trimmed().isEmpty() && !env.dataPathProblem.isEmpty())
        return NoticeText(env.dataPathProblem);
    return ChooseCatalogue(setting, env.dataPath, QFileInfo(env.settingsPath).absolutePath());
}

} // namespace

Result<CatalogueLocation> CommandCatalogue(const ParsedOptions &options,
                                           const CliEnvironment &env) {
    // The cache folder is set on every successful choice, whichever of the four ways made it.
    auto location = chosenCatalogue(options, env);
    if (location)
        location->cacheFolder = env.cacheFolder;
    return location;
}

// Reports the store's reason as a failure itself, so a caller that gets false only has to return
// the failure code.
bool OpenModuleTable(ModuleStore &store, CliStreams &io, const QString &command) {
    const auto opened = store.openStore();
    if (opened)
        return true;
    ReportFailure(io, command, QStringLiteral("打不开模组参数表：%1").arg(opened.notice().text));
    return false;
}

int RunCli(const QStringList &args, CliStreams io, const CliEnvironment &env) {
    using Command = int (*)(const QStringList &, CliStreams &, const CliEnvironment &);
    struct Entry {
        const char *name;
        Command run;
    };
    static const Entry commands[] = {
        {"modules", RunModulesCommand},
        {"estimate", RunEstimateCommand},
        {"batch", RunBatchCommand},
        {"cable", RunCableCommand},
        {"quote", RunQuoteCommand},
        {"plan", RunPlanCommand},
        {"prices", RunPricesCommand},
        {"senders", RunSendersCommand},
        {"set-password", RunSetPasswordCommand},
        {"catalogue", RunCatalogueCommand},
        {"project", RunProjectCommand},
    };

    // With no words at all, the help goes to the error stream with the usage code, unlike help
    // that was asked for.
    if (args.isEmpty()) {
        io.err << ProgramHelp();
        io.err.flush();
        return ExitCode::Usage;
    }
    const QString &first = args.first();
    if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
        io.out << ProgramHelp();
        return ExitCode::Success;
    }
    // --version must stand alone; a following word is echoed, escaped, in the refusal.
    if (first == QLatin1String("--version")) {
        if (args.size() > 1) {
            io.err << "ledestimate-cli：--version 后面不能再有参数，多了“"
                   << EscapedForOneLine(args[1]) << "”（ledestimate-cli --help）\n";
            io.err.flush();
            return ExitCode::Usage;
        }
        io.out << "ledestimate-cli " << AppVersion::text << '\n';
        return ExitCode::Success;
    }
    // Only the word after "help" is read, and any further words are passed over. An empty
    // CommandHelp marks an unknown topic.
    if (first == QLatin1String("help")) {
        const QString topic = args.value(1);
        const QString help = topic.isEmpty() ? ProgramHelp() : CommandHelp(topic);
        if (help.isEmpty())
            return ReportUsageError(io, QStringLiteral("help"),
                                    QStringLiteral("没有命令“%1”").arg(topic));
        io.out << help;
        return ExitCode::Success;
    }
    // Each command gets the arguments after its name, so a "--help" there reaches the command's
    // own parse.
    for (const auto &command : commands)
        if (first == QLatin1String(command.name))
            return command.run(args.mid(1), io, env);

    // The command names in this message are written out by hand rather than taken from the table
    // above, so an entry added there needs adding here as well.
    io.err << "ledestimate-cli：没有命令“" << EscapedForOneLine(first)
           << "”；可用的命令：modules、estimate、batch、cable、quote、plan、prices、senders、"
              "set-password、catalogue、project（ledestimate-cli "
              "--help）\n";
    io.err.flush();
    return ExitCode::Usage;
}
