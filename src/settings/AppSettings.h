#pragma once

#include "Result.h"

#include <QString>

// The two password gates: Mmdl in front of the parameter editor, Mmdl2 in front of the
// auxiliary calculator window.
enum class GateId { Editor, Auxiliary };

enum class PasswordVerdict {
    Right,
    Wrong,
    Unavailable, // the gate's entries in the settings file are damaged: it stays locked
};

// PBKDF2-SHA256 rounds for every hash written from now on. A stored hash keeps the count it
// was made with, so older files go on working.
constexpr int newHashIterations = 600000;

// The settings file ledestimate.ini beside the program: the maker's signature shown in
// captions, the title of the message boxes, and the gate passwords as salted PBKDF2-SHA256
// hashes (never the passwords themselves). The build writes the shipped defaults when no file
// is there and never overwrites one. A program copied without its settings file, or a file
// without a gate's entries, still opens that gate with the shipped password: salted hashes of
// it are compiled in.
class AppSettings {
public:
    static QString defaultPath();

    explicit AppSettings(QString filePath = defaultPath());

    QString makerSignature() const;
    QString messageTitle() const;
    // The setting Catalogue: the path of a Varno.dat or a postgresql:// URI of the team's
    // server (never with a password: that stays in libpq's own places). Empty when not set.
    QString catalogue() const;

    // Hashes the typed text as a whole (case-sensitive, untrimmed) and compares in constant
    // time with the stored hash of that gate.
    PasswordVerdict checkPassword(GateId gate, const QString &typed) const;

    // Stores a new salted hash for the gate, made with `iterations` rounds (tests pass a low
    // count to stay quick).
    Result<void> setPassword(GateId gate, const QString &newPassword,
                             int iterations = newHashIterations);

    QString filePath() const { return filePath_; }

private:
    QString filePath_;
};
