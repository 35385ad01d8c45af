/*
 * Stores the seller's profile as an indented JSON object and reads it back. One table of key and
 * member pointer drives both directions, so a text field added there is written and read with no
 * other change. validityDays is handled apart, as a number.
 */
#include "QuoteProfile.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

struct TextField {
    const char *key;
    QString QuoteProfile::*member;
};
// These keys are the stored names; renaming one makes earlier files read that field as empty.
constexpr TextField textFields[] = {
    {"companyName", &QuoteProfile::companyName},
    {"address", &QuoteProfile::address},
    {"phone", &QuoteProfile::phone},
    {"contact", &QuoteProfile::contact},
    {"bank", &QuoteProfile::bank},
    {"account", &QuoteProfile::account},
    {"paymentTerms", &QuoteProfile::paymentTerms},
    {"deliveryTime", &QuoteProfile::deliveryTime},
    {"warranty", &QuoteProfile::warranty},
    {"remarks", &QuoteProfile::remarks},
    {"logoPng", &QuoteProfile::logoPng},
};

} // namespace

QByteArray QuoteProfileBytes(const QuoteProfile &profile) {
    QJsonObject object;
    for (const TextField &field : textFields)
        object.insert(QLatin1String(field.key), profile.*field.member);
    object.insert(QStringLiteral("validityDays"), profile.validityDays);
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

Result<QuoteProfile> QuoteProfileFromBytes(const QByteArray &bytes, const QString &path) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return NoticeText(QStringLiteral("卖方信息文件「%1」已损坏，没有读入。")
                              .arg(QDir::toNativeSeparators(path)));
    const QJsonObject object = document.object();
    QuoteProfile profile;
    for (const TextField &field : textFields)
        profile.*field.member = object.value(QLatin1String(field.key)).toString();
    const int days = object.value(QStringLiteral("validityDays")).toInt(30);
    // Days outside 1 to 3650, or absent, fall back to 30: a stored 0 or 4000 reads as 30.
    profile.validityDays = days > 0 && days <= 3650 ? days : 30;
    return profile;
}

Result<QuoteProfile> LoadQuoteProfile(const QString &path) {
    QFile file(path);
    // A file that does not exist yet is not an error: it yields the default profile, with empty
    // texts and 30 days.
    if (!file.exists())
        return QuoteProfile();
    if (!file.open(QIODevice::ReadOnly))
        return NoticeText(QStringLiteral("卖方信息文件「%1」打不开：%2")
                              .arg(QDir::toNativeSeparators(path), file.errorString()));
    return QuoteProfileFromBytes(file.readAll(), path);
}

QDate ValidUntil(const QDate &quoteDate, int validityDays) {
    return quoteDate.addDays(validityDays);
}
