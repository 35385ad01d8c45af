#include "CliRun.h"
#include "DataPlaces.h"
#include "SecretReader.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    // The same name as the window program, so both find the same per-user folder.
    QCoreApplication::setApplicationName(QStringLiteral("ledestimate"));
    QTextStream in(stdin);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // A table that could not be copied is said here once; the command then goes on, because
    // --data may name another table, and a command that needs the missing one says so itself.
    const DataPlaceFacts facts = CurrentDataPlaceFacts();
    const DataPlaces places = LocateDataPlaces(facts);
    if (const auto copied = CopyShippedTable(places); !copied)
        err << "ledestimate-cli: " << copied.notice().text << "\n";
    TerminalSecretReader secrets;
    const CliEnvironment environment{places.moduleTablePath, places.settingsPath, &secrets};
    const int exitCode = RunCli(app.arguments().mid(1), {in, out, err}, environment);
    out.flush();
    err.flush();
    return exitCode;
}
