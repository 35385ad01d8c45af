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

} // namespace

QString AppSettings::defaultPath() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("ledestimate.ini"));
}

AppSettings::AppSettings(QString filePath) : filePath_(std::move(filePath)) {}

QString AppSettings::makerSignature() const {
    QSettings ini(filePath_, QSettings::IniFormat);
    return ini.value(QStringLiteral("General/MakerSignature"), defaultSignature).toString();
}

QString AppSettings::messageTitle() const {
    QSettings ini(filePath_, QSettings::IniFormat);
    return ini.value(QStringLiteral("General/MessageTitle"), defaultTitle).toString();
}

PasswordVerdict AppSettings::checkPassword(GateId gate, const QString &typed) const {
    QSettings ini(filePath_, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return PasswordVerdict::Unavailable;
    const QString key = gateKey(gate);
    const QByteArray salt = QByteArray::fromHex(ini.value(key + "Salt").toByteArray());
    const QByteArray hash = QByteArray::fromHex(ini.value(key + "Hash").toByteArray());
    const int iterations = ini.value(key + "Iterations", 0).toInt();
    if (salt.isEmpty() || hash.size() != derivedKeyBytes || iterations <= 0)
        return PasswordVerdict::Unavailable;
    return equalInConstantTime(derive(typed, salt, iterations), hash) ? PasswordVerdict::Right
                                                                      : PasswordVerdict::Wrong;
}

bool AppSettings::setPassword(GateId gate, const QString &newPassword, QString *error) {
    QByteArray salt(saltBytes, '\0');
    for (auto &byte : salt)
        byte = char(QRandomGenerator::system()->bounded(256));
    QSettings ini(filePath_, QSettings::IniFormat);
    const QString key = gateKey(gate);
    ini.setValue(key + "Salt", salt.toHex());
    ini.setValue(key + "Hash", derive(newPassword, salt, defaultIterations).toHex());
    ini.setValue(key + "Iterations", defaultIterations);
    ini.sync();
    if (ini.status() != QSettings::NoError) {
        if (error)
            *error = QStringLiteral("无法写入设置文件：%1").arg(filePath_);
        return false;
    }
    return true;
}
