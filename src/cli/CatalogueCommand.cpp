#include "CatalogueLocation.h"
#include "CliCommands.h"
#include "ServerConnection.h"
#include "ServerSchema.h"

#include <QDir>
#include <QTextStream>

namespace {

const QString command = QStringLiteral("catalogue");
const QString connectionName = QStringLiteral("ledestimate-cli-catalogue");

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
    if (auto done = ParseCommandOptions(args, {}, command, io, options, 1,
                                        QStringLiteral("init 要给一个 postgresql:// 地址")))
        return *done;
    const auto server = serverAddress(options.positionals.first());
    if (!server)
        return ReportFailure(io, command, server.notice().text);
    Result<void> created = NoticeText(QString());
    {
        auto db = OpenServerConnection(*server, connectionName);
        if (!db)
            return ReportFailure(io, command, db.notice().text);
        created = CreateServerSchema(*db);
        db->close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    if (!created)
        return ReportFailure(io, command, created.notice().text);
    io.out << QStringLiteral("已在 %1 建立模组参数库（版本 %2）\n")
                  .arg(server->shown)
                  .arg(ServerSchemaVersion);
    return ExitCode::Success;
}

} // namespace

int RunCatalogueCommand(const QStringList &args, CliStreams &io, const CliEnvironment &) {
    const QString action = args.value(0);
    if (action == QLatin1String("--help") || action == QLatin1String("-h")) {
        io.out << CommandHelp(command);
        return ExitCode::Success;
    }
    if (action == QLatin1String("init"))
        return runInit(args.mid(1), io);
    if (action.isEmpty())
        return ReportUsageError(io, command, QStringLiteral("要给 init"));
    return ReportUsageError(io, command, QStringLiteral("没有“%1”这一项；可用：init").arg(action));
}
