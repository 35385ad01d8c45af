/*
 * Runs RunCli inside the test process on string-backed text streams and collects its exit code and
 * output. It also answers password prompts from a queue and records each prompt asked.
 */
#pragma once

#include "CliRun.h"
#include "SecretReader.h"

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <optional>

// What one in-process run of ledestimate-cli gave.
struct CliRunResult {
    int exitCode = -1;
    QString out;
    QString err;
};

inline CliRunResult RunCliInProcess(const QStringList &args, const CliEnvironment &environment,
                                    QString input = {}) {
    CliRunResult result;
    QTextStream in(&input, QIODevice::ReadOnly);
    QTextStream out(&result.out, QIODevice::WriteOnly);
    QTextStream err(&result.err, QIODevice::WriteOnly);
    result.exitCode = RunCli(args, {in, out, err}, environment);
    // Flushed so that text still buffered in the streams reaches out and err before they are
    // returned.
    out.flush();
    err.flush();
    return result;
}

// Answers the password prompts from a script and records the prompts.
class ScriptedSecrets final : public SecretReader {
public:
    QStringList answers;
    QStringList prompts;
    // Answers are taken in order; once they run out the reader returns nullopt, as ended input
    // would.
    std::optional<QString> readSecret(const QString &prompt) override {
        prompts << prompt;
        if (answers.isEmpty())
            return std::nullopt;
        return answers.takeFirst();
    }
};
