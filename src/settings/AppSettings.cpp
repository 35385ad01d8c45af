#include "AppSettings.h"

#include "DataPlaces.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>

#include <algorithm>

#include <openssl/evp.h>

namespace {

const QString defaultSignature = QStringLiteral("LED显示屏工程预算");
const QString defaultTitle = QStringLiteral("LED显示屏预算");
constexpr int derivedKeyBytes = 32;
constexpr int saltBytes = 16;
// A hand-edited or damaged count beyond this would freeze the gate for minutes; such a file
// is treated like one without a usable hash.
constexpr int maximumIterations = 1000000;

// Keys without a group live in the file's [General] section, where a person editing the file
// looks for them. (A group literally named "General" would be written as [%General].)
const QString signatureKey = QStringLiteral("MakerSignature");
const QString titleKey = QStringLiteral("MessageTitle");
const QString catalogueKey = QStringLiteral("Catalogue");

QString gateKey(GateId gate) {
    return gate == GateId::Editor ? QStringLiteral("Gates/Editor")
                                  : QStringLiteral("Gates/Auxiliary");
}

// OpenSSL's PBKDF2 is about four times quicker than Qt's, which keeps a gate at 600,000
// rounds answering in a fraction of a second.
QByteArray derive(const QString &password, const QByteArray &salt, int iterations) {
    const QByteArray secret = password.toUtf8();
    QByteArray key(derivedKeyBytes, '\0');
    const int done = PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()),
                                       reinterpret_cast<const unsigned char *>(salt.constData()),
                                       int(salt.size()), iterations, EVP_sha256(), int(key.size()),
                                       reinterpret_cast<unsigned char *>(key.data()));
    // A failed derivation yields an empty key, which never equals a stored hash.
    return done == 1 ? key : QByteArray();
}

struct StoredHash {
    QString salt;
    QString hash;
    int iterations;
};

// The shipped passwords, salted and hashed, for a gate that has no entries of its own.
StoredHash builtInHash(GateId gate) {
    if (gate == GateId::Editor)
        return {QStringLiteral("03bb4f773bce2ad98f707827d75ec8d4"),
                QStringLiteral("1d36b8ca62afd28d43cdb9c85a8bd9a1ac6337e000aac7c10fcf3ff584e69f81"),
                600000};
    return {QStringLiteral("770d71c007e55c9b7cfe1b31b024ba37"),
            QStringLiteral("70640590d1f3266a9a9d4ce32cfcd30a357820c1d3fdb89c13f6fbd6cfbdaf0e"),
            600000};
}

// Compares every byte whatever the first difference, so the time taken tells nothing.
bool equalInConstantTime(const QByteArray &a, const QByteArray &b) {
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

bool isAsciiHexDigit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Strict: an even number of hex digits and nothing else. (QByteArray::fromHex skips stray
// characters, which would turn a damaged hash into a silently wrong one instead of a missing
// one.)
QByteArray decodeHex(const QString &text) {
    if (text.size() % 2 != 0)
        return {};
    for (const QChar c : text) {
        if (!isAsciiHexDigit(c.unicode()))
            return {};
    }
    return QByteArray::fromHex(text.toLatin1());
}

// A plain text entry. An unquoted ASCII comma makes QSettings read a list; a signature such as
// "LED, Ltd" must still read as one text.
QString textValue(const QSettings &ini, const QString &key, const QString &fallback) {
    const QVariant value = ini.value(key, fallback);
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

} // namespace

QString AppSettings::defaultPath() {
    return LocateDataPlaces(CurrentDataPlaceFacts()).settingsPath;
}

AppSettings::AppSettings(QString filePath) : filePath_(std::move(filePath)) {}

QString AppSettings::catalogue() const {
    QSettings ini(filePath_, QSettings::IniFormat);
    // An unquoted comma (a URI naming several hosts) makes QSettings read a list; the commas
    // belong to the URI.
    const QVariant value = ini.value(catalogueKey);
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(u',').trimmed();
    return value.toString().trimmed();
}

QString AppSettings::makerSignature() const {
    QSettings ini(filePath_, QSettings::IniFormat);
    return textValue(ini, signatureKey, defaultSignature);
}

QString AppSettings::messageTitle() const {
    QSettings ini(filePath_, QSettings::IniFormat);
    return textValue(ini, titleKey, defaultTitle);
}

PasswordVerdict AppSettings::checkPassword(GateId gate, const QString &typed) const {
    StoredHash stored = builtInHash(gate);
    if (QFileInfo::exists(filePath_)) {
        QSettings ini(filePath_, QSettings::IniFormat);
        if (ini.status() != QSettings::NoError)
            return PasswordVerdict::Unavailable;
        const QString key = gateKey(gate);
        const QStringList entries{key + "Salt", key + "Hash", key + "Iterations"};
        // Any one entry present means the gate has its own password; a damaged one locks it
        // rather than falling back to the shipped password.
        if (std::any_of(entries.begin(), entries.end(),
                        [&](const QString &entry) { return ini.contains(entry); }))
            stored = {ini.value(entries[0]).toString(), ini.value(entries[1]).toString(),
                      ini.value(entries[2], 0).toInt()};
    }
    const QByteArray salt = decodeHex(stored.salt);
    const QByteArray hash = decodeHex(stored.hash);
    const int iterations = stored.iterations;
    if (salt.isEmpty() || hash.size() != derivedKeyBytes || iterations <= 0 ||
        iterations > maximumIterations)
        return PasswordVerdict::Unavailable;
    return equalInConstantTime(derive(typed, salt, iterations), hash) ? PasswordVerdict::Right
                                                                      : PasswordVerdict::Wrong;
}

Result<void> AppSettings::setPassword(GateId gate, const QString &newPassword, int iterations) {
    QByteArray salt(saltBytes, '\0');
    for (auto &byte : salt)
        byte = char(QRandomGenerator::system()->bounded(256));
    QSettings ini(filePath_, QSettings::IniFormat);
    const QString key = gateKey(gate);
    // Plain hex text, not QSettings' @ByteArray() form, so the file stays readable by eye.
    ini.setValue(key + "Salt", QString::fromLatin1(salt.toHex()));
    ini.setValue(key + "Hash", QString::fromLatin1(derive(newPassword, salt, iterations).toHex()));
    ini.setValue(key + "Iterations", iterations);
    ini.sync();
    if (ini.status() != QSettings::NoError)
        return NoticeText(QStringLiteral("无法写入设置文件：%1").arg(filePath_));
    return {};
}
