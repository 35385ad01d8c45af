#include "AppSettings.h"
#include "CliRun.h"
#include "ModuleStore.h"
#include "SecretReader.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream in(stdin);
    QTextStream out(stdout);
    QTextStream err(stderr);
    TerminalSecretReader secrets;
    const CliEnvironment environment{ModuleStore::defaultPath(), AppSettings::defaultPath(),
                                     &secrets};
    const int exitCode = RunCli(app.arguments().mid(1), {in, out, err}, environment);
    out.flush();
    err.flush();
    return exitCode;
}
