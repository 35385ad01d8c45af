// Writes the module table file from the seed script, unless the file is there already:
//   make_varno <seed.sql> <Varno.dat>
#include "SqlScript.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        err << "usage: make_varno <seed.sql> <Varno.dat>\n";
        return 2;
    }
    QStringList statements;
    QString error;
    if (!ReadSqlScript(args.at(1), &statements, &error)) {
        err << "make_varno: " << error << '\n';
        return 1;
    }
    switch (CreateTableFile(args.at(2), statements, &error)) {
    case TableFileResult::Created:
        QTextStream(stdout) << "make_varno: wrote " << args.at(2) << '\n';
        return 0;
    case TableFileResult::AlreadyThere:
        return 0;
    case TableFileResult::Failed:
        break;
    }
    err << "make_varno: " << error << '\n';
    return 1;
}
