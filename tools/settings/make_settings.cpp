// Writes a gate password into a settings file as a salted PBKDF2 hash, so the password itself
// never lands in the source tree or the shipped file. The password is read from standard input
// (one line, its line ending dropped) to keep it out of the shell history and the process list:
//
//   make_settings --file data/ledestimate.ini --gate editor < password.txt
//
// Other entries of the file are kept as they are.

#include "AppSettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

namespace {

void printUsage() {
    std::fputs("usage: make_settings --file <ledestimate.ini> --gate editor|auxiliary < password\n",
               stderr);
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QString filePath;
    QString gateName;
    for (qsizetype i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--file"))
            filePath = args[i + 1];
        else if (args[i] == QLatin1String("--gate"))
            gateName = args[i + 1];
    }
    if (filePath.isEmpty() ||
        (gateName != QLatin1String("editor") && gateName != QLatin1String("auxiliary")) ||
        args.size() != 4) {
        printUsage();
        return 2;
    }

    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly)) {
        std::fputs("make_settings: cannot read standard input\n", stderr);
        return 1;
    }
    QString password = QString::fromUtf8(input.readLine());
    // Only the line ending goes: blanks belong to the password as the gate compares it.
    if (password.endsWith(QLatin1Char('\n')))
        password.chop(1);
    if (password.endsWith(QLatin1Char('\r')))
        password.chop(1);
    if (password.isEmpty()) {
        // An empty password would open the gate on a bare Enter.
        std::fputs("make_settings: empty password refused\n", stderr);
        return 1;
    }

    AppSettings settings(filePath);
    QString error;
    const GateId gate = gateName == QLatin1String("editor") ? GateId::Editor : GateId::Auxiliary;
    if (!settings.setPassword(gate, password, &error)) {
        std::fprintf(stderr, "make_settings: %s\n", qPrintable(error));
        return 1;
    }
    if (settings.checkPassword(gate, password) != PasswordVerdict::Right) {
        std::fputs("make_settings: the written hash does not verify\n", stderr);
        return 1;
    }
    return 0;
}
