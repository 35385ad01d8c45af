/*
 * Implements the catalogue command, whose four subcommands set up, fill, copy out and upgrade a
 * shared module catalogue on a PostgreSQL server. RunCatalogueCommand dispatches on the first
 * argument and passes the rest to runInit, runPush, runPull or runUpgrade. Each of these checks
 * its own positionals and turns the address text into a ServerAddress through serverAddress. It
 * then does its work and prints a summary on standard output, or reports a failure through
 * ReportFailure. init and upgrade open their connection in an inner block, while push and pull
 * hand the address to PushCatalogue and PullCatalogue.
 */
#include "CatalogueCopy.h"
#include "CatalogueLocation.h"
#include "CliCommands.h"
#include "ServerConnection.h"
#include "ServerSchema.h"

#include <QDir>
#include <QTextStream>

namespace {

const QString command = QStringLiteral("catalogue");

// Only text that CatalogueLocation parses as a server address gets through. A file path parses but
// is refused here and shown with native separators, so every subcommand rejects it the same way.
Result<ServerAddress> serverAddress(const QString &text) {
    auto location = CatalogueLocation::fromText(text);
    if (!location)
        return location.notice();
    if (!location->isServer)
        return NoticeText(
            QStringLiteral("“%1”不是 postgresql:// 地址").arg(QDir::toNativeSeparators(text)));
    return location->server;
}

int runInit(const QStringList &args, CliStreams &io) {
    ParsedOptions options;
    // No known options and exactly one positional; a different count reports the given hint as a
    // usage error.
    if (auto done = ParseCommandOptions(args, {}, command, io, options, 1,
                                        QStringLiteral("init 要给一个 postgresql:// 地址")))
        return *done;
    const auto server = serverAddress(options.positionals.first());
    if (!server)
        return ReportFailure(io, command, server.notice().text);
    // Declared outside the block so the result outlives the connection. It starts as a failure
    // with empty text and is overwritten before it is ever read.
    Result<void> created = NoticeText(QString());
    {
        // The connection object goes out of scope at the end of this block, before success or
        // failure is reported.
        auto db = OpenServerConnection(*server, QStringLiteral("init"));
        if (!db)
            return ReportFailure(io, command, db.notice().text);
        created = CreateServerSchema(db->database());
    }
    if (!created)
        return ReportFailure(io, command, created.notice().text);
    io.out << QStringLiteral("已在 %1 建立模组参数库（版本 %2）\n")
                  .arg(server->shown)
                  .arg(ServerSchemaVersion);
    return ExitCode::Success;
}

int runPush(const QStringList &args, CliStreams &io) {
    static const QList<KnownOption> known{{QStringLiteral("replace"), 0, OptionValues::Text}};
    ParsedOptions options;
    if (auto done = ParseCommandOptions(args, known, command, io, options, 2,
                                        QStringLiteral("push 要给一个数据文件和一个 "
                                                       "postgresql:// 地址")))
        return *done;
    const QString file = options.positionals.at(0);
    const auto server = serverAddress(options.positionals.at(1));
    if (!server)
        return ReportFailure(io, command, server.notice().text);
    // Progress lines go to standard error and are flushed at once, so they appear during the
    // upload while standard output keeps only the final summary.
    const auto copied =
        PushCatalogue(file, *server, options.has(QStringLiteral("replace")),
                      [&io](const QString &doing) { io.err << doing << '\n'
                                                           << Qt::flush; });
    if (!copied)
        return ReportFailure(io, command, copied.notice().text);
    io.out << QStringLiteral("已把 %1 的 %2 个模组、%3 条单价和 %4 种发送器上传到 %5\n")
                  .arg(QDir::toNativeSeparators(file))
                  .arg(copied->modules)
                  .arg(copied->prices)
                  .arg(copied->senders)
                  .arg(server->shown);
    return ExitCode::Success;
}

int runPull(const QStringList &args, CliStreams &io) {
    ParsedOptions options;
    // pull takes the address first and the file second, the reverse of push.
    if (auto done = ParseCommandOptions(args, {}, command, io, options, 2,
                                        QStringLiteral("pull 要给一个 postgresql:// "
                                                       "地址和一个数据文件")))
        return *done;
    const auto server = serverAddress(options.positionals.at(0));
    if (!server)
        return ReportFailure(io, command, server.notice().text);
    const QString file = options.positionals.at(1);
    const auto copied = PullCatalogue(*server, file);
    if (!copied)
        return ReportFailure(io, command, copied.notice().text);
    io.out << QStringLiteral("已把 %1 的 %2 个模组、%3 条单价和 %4 种发送器写入 %5\n")
                  .arg(server->shown)
                  .arg(copied->modules)
                  .arg(copied->prices)
                  .arg(copied->senders)
                  .arg(QDir::toNativeSeparators(file));
    return ExitCode::Success;
}

int runUpgrade(const QStringList &args, CliStreams &io) {
    ParsedOptions options;
    if (auto done = ParseCommandOptions(args, {}, command, io, options, 1,
                                        QStringLiteral("upgrade 要给一个 postgresql:// 地址")))
        return *done;
    const auto server = serverAddress(options.positionals.first());
    if (!server)
        return ReportFailure(io, command, server.notice().text);
    Result<int> upgraded = NoticeText(QString());
    {
        auto db = OpenServerConnection(*server, QStringLiteral("upgrade"));
        if (!db)
            return ReportFailure(io, command, db.notice().text);
        upgraded = UpgradeServerSchema(db->database());
    }
    if (!upgraded)
        return ReportFailure(io, command, upgraded.notice().text);
    // The returned number is read as the version found before upgrading. At or above
    // ServerSchemaVersion, nothing was needed; below it, say 1, the message reports an upgrade
    // from 1 to ServerSchemaVersion.
    if (*upgraded >= ServerSchemaVersion)
        io.out << QStringLiteral("%1 的模组参数库已是版本 %2，不用升级\n")
                      .arg(server->shown)
                      .arg(*upgraded);
    else
        io.out << QStringLiteral("已把 %1 的模组参数库从版本 %2 升级到版本 %3\n")
                      .arg(server->shown)
                      .arg(*upgraded)
                      .arg(ServerSchemaVersion);
    return ExitCode::Success;
}

} // namespace

int RunCatalogueCommand(const QStringList &args, CliStreams &io, const CliEnvironment &) {
    // value(0) yields an empty string when no arguments follow, which falls through to the usage
    // error asking for a subcommand.
    const QString action = args.value(0);
    // Help is checked before dispatch, so only a leading --help or -h prints it here; after a
    // subcommand, the word goes to that subcommand's option parser.
    if (action == QLatin1String("--help") || action == QLatin1String("-h")) {
        io.out << CommandHelp(command);
        return ExitCode::Success;
    }
    // mid(1) drops the subcommand word, so each runner sees only its own positionals and options.
    if (action == QLatin1String("init"))
        return runInit(args.mid(1), io);
    if (action == QLatin1String("push"))
        return runPush(args.mid(1), io);
    if (action == QLatin1String("pull"))
        return runPull(args.mid(1), io);
    if (action == QLatin1String("upgrade"))
        return runUpgrade(args.mid(1), io);
    if (action.isEmpty())
        return ReportUsageError(io, command, QStringLiteral("要给 init、push、pull 或 upgrade"));
    return ReportUsageError(
        io, command, QStringLiteral("没有“%1”这一项；可用：init、push、pull、upgrade").arg(action));
}
