#pragma once

#include <QString>
#include <optional>

// Asks for a secret, such as a new gate password, so that it is never put on the command line
// where the shell's history and the process list would keep it.
class SecretReader {
public:
    virtual ~SecretReader() = default;
    // The typed line without its line end; std::nullopt when the input has ended.
    virtual std::optional<QString> readSecret(const QString &prompt) = 0;
};

// Prompts on standard error and reads standard input with the terminal's echo off; from a pipe
// it simply reads the next line.
class TerminalSecretReader final : public SecretReader {
public:
    std::optional<QString> readSecret(const QString &prompt) override;
};
