#pragma once

#include "Result.h"

#include <QByteArray>
#include <QDate>
#include <QString>

// The seller's side of every quote this user sends: who sells, how long the offer holds, how
// to pay, when it ships and what the warranty is. Kept per user, edited in the 卖方信息…
// dialog, and shown by every output of the quote.
struct QuoteProfile {
    QString companyName; // 公司名称
    QString address;     // 地址
    QString phone;       // 电话
    QString contact;     // 联系人
    QString bank;        // 开户行
    QString account;     // 账号
    int validityDays = 30;
    QString paymentTerms; // 付款方式, e.g. "合同签订后预付 50%，发货前付清余款"
    QString deliveryTime; // 交货期
    QString warranty;     // 质保期
    QString remarks;      // 备注
    QString logoPng;      // the logo as a PNG file in the user's folder; empty for none

    friend bool operator==(const QuoteProfile &, const QuoteProfile &) = default;
};

// The per-user file the profile is kept in is UserPlaces::quoteProfile().

// The profile as stored (JSON), and back. A missing file is the empty profile; a damaged one is
// refused with a message naming the file, so nothing is overwritten unseen.
QByteArray QuoteProfileBytes(const QuoteProfile &profile);
Result<QuoteProfile> QuoteProfileFromBytes(const QByteArray &bytes, const QString &path);
Result<QuoteProfile> LoadQuoteProfile(const QString &path);

// The last day the offer holds: the quote's date plus the validity.
QDate ValidUntil(const QDate &quoteDate, int validityDays);
