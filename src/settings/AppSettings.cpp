#include "AppSettings.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QSettings>

namespace {

const QString defaultSignature = QStringLiteral("LED显示屏工程预算");
const QString defaultTitle = QStringLiteral("LED显示屏预算");
constexpr int derivedKeyBytes = 32;
constexpr int saltBytes = 16;
// Enough to make guessing a six-digit password from a copied settings file slow, small enough
// that a gate answers at once.
constexpr int defaultIterations = 20000;
// A hand-edited or damaged count beyond this would freeze the gate for minutes; such a file
// is treated like one without a usable hash.
constexpr int maximumIterations = 1000000;

// Keys without a group live in the file's [General] section, where a person editing the file
// looks for them. (A group literally named "General" would be written as [%General].)
const QString signatureKey = QStringLiteral("MakerSignature");
const QString titleKey = QStringLiteral("MessageTitle");

QString gateKey(GateId gate) {
    return gate == GateId::Editor ? QStringLiteral("Gates/Editor")
                                  : QStringLiteral("Gates/Auxiliary");
}

QByteArray derive(const QString &password, const QByteArray &salt, int iterations) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              iterations, derivedKeyBytes);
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
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("ledestimate.ini"));
}

AppSettings::AppSettings(QString filePath) : filePath_(std::move(filePath)) {}

QString AppSettings::makerSignature() const {
    QSettings ini(filePath_, QSettings::IniFormat);
    return textValue(ini, signatureKey, defaultSignature);
}

QString AppSettings::messageTitle() const {
    QSettings ini(filePath_, QSettings::IniFormat);
    return textValue(ini, titleKey, defaultTitle);
}

PasswordVerdict AppSettings::checkPassword(GateId gate, const QString &typed) const {
    QSettings ini(filePath_, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return PasswordVerdict::Unavailable;
    const QString key = gateKey(gate);
    const QByteArray salt = decodeHex(ini.value(key + "Salt").toString());
    const QByteArray hash = decodeHex(ini.value(key + "Hash").toString());
    const int iterations = ini.value(key + "Iterations", 0).toInt();
    if (salt.isEmpty() || hash.size() != derivedKeyBytes || iterations <= 0 ||
        iterations > maximumIterations)
        return PasswordVerdict::Unavailable;
    return equalInConstantTime(derive(typed, salt, iterations), hash) ? PasswordVerdict::Right
                                                                      : PasswordVerdict::Wrong;
}

Result<void> AppSettings::setPassword(GateId gate, const QString &newPassword) {
    QByteArray salt(saltBytes, '\0');
    for (auto &byte : salt)
        byte = char(QRandomGenerator::system()->bounded(256));
    QSettings ini(filePath_, QSettings::IniFormat);
    const QString key = gateKey(gate);
    // Plain hex text, not QSettings' @ByteArray() form, so the file stays readable by eye.
    ini.setValue(key + "Salt", QString::fromLatin1(salt.toHex()));
    ini.setValue(key + "Hash",
                 QString::fromLatin1(derive(newPassword, salt, defaultIterations).toHex()));
    ini.setValue(key + "Iterations", defaultIterations);
    ini.sync();
    if (ini.status() != QSettings::NoError)
        return NoticeText(QStringLiteral("无法写入设置文件：%1").arg(filePath_));
    return {};
}
