/*
 * Holds the two checks a command that changes the catalogue makes: whether the catalogue can be
 * written at all, and whether the editor's password was typed on the terminal against the settings
 * file named by --settings or the program's own.
 */
#include "EditorChange.h"

#include "AppSettings.h"
#include "SecretReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cerrno>
#include <cstring>
#include <unistd.h>

QString WhyCatalogueCannotBeSaved(const CatalogueLocation &catalogue) {
    if (!catalogue.readOnlyReason.isEmpty())
        return catalogue.readOnlyReason;
    if (catalogue.isServer)
        return {};
    const QFileInfo table(catalogue.filePath);
    // Tests the table file first and then its folder; the first one access() refuses is named
    // together with errno's text, so a read-only file is reported before a read-only folder.
    for (const QString &path : {table.absoluteFilePath(), table.absolutePath()})
        if (::access(QFile::encodeName(path).constData(), W_OK) != 0)
            return QStringLiteral("参数表是只读的（「%1」不能写：%2）")
                .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(errno)));
    return {};
}

bool EditorPasswordGiven(const ParsedOptions &options, CliStreams &io, const CliEnvironment &env) {
    if (!env.secrets)
        return false;
    // Earlier error messages are pushed out first, so they appear before the prompt rather than
    // after it.
    io.err.flush();
    const auto typed = env.secrets->readSecret(QStringLiteral("“参数设置”的密码："));
    const AppSettings settings(options.value(QStringLiteral("settings"), env.settingsPath));
    // A missing reader or no typed answer counts as a wrong password; only the Right verdict
    // passes.
    return typed && settings.checkPassword(GateId::Editor, *typed) == PasswordVerdict::Right;
}
