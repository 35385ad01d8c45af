#pragma once

#include "Result.h"

#include <QString>

// The two password gates: Mmdl in front of the parameter editor, Mmdl2 in front of the
// auxiliary calculator window.
enum class GateId { Editor, Auxiliary };

enum class PasswordVerdict {
    Right,
    Wrong,
    Unavailable, // no usable hash in the settings file: the gate stays locked
};

// The settings file ledestimate.ini beside the program: the maker's signature shown in
// captions, the title of the message boxes, and the gate passwords as salted PBKDF2-SHA256
// hashes (never the passwords themselves). The build writes the shipped defaults when no file
// is there and never overwrites one.
class AppSettings {
public:
    static QString defaultPath();

    explicit AppSettings(QString filePath = defaultPath());

    QString makerSignature() const;
    QString messageTitle() const;

    // Hashes the typed text as a whole (case-sensitive, untrimmed) and compares in constant
    // time with the stored hash of that gate.
    PasswordVerdict checkPassword(GateId gate, const QString &typed) const;

    // Stores a new salted hash for the gate; a Notice naming the file when it cannot be written.
    Result<void> setPassword(GateId gate, const QString &newPassword);

    QString filePath() const { return filePath_; }

private:
    QString filePath_;
};
