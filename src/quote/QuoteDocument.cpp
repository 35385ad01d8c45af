#include "QuoteDocument.h"

#include <QDate>

QStringList DocumentColumnTitles() {
    return QStringList{QStringLiteral("序号")} + QuoteColumnTitles() +
           QStringList{QStringLiteral("备注")};
}

QStringList DocumentLineCells(const QuoteLine &line, int number, bool separators) {
    QStringList cells = QuoteLineCells(line, separators);
    if (!line.theoretical)
        cells[2].clear();
    return QStringList{QString::number(number)} + cells + QStringList{line.note};
}

bool IsFigureColumn(int column) {
    return column >= 3 && column <= documentAmountColumn && column != documentUnitColumn;
}

QList<SummaryEntry> SellerEntries(const QuoteProfile &profile) {
    const QList<SummaryEntry> all{
        {QStringLiteral("公司名称"), profile.companyName},
        {QStringLiteral("地址"), profile.address},
        {QStringLiteral("电话"), profile.phone},
        {QStringLiteral("联系人"), profile.contact},
        {QStringLiteral("开户行"), profile.bank},
        {QStringLiteral("账号"), profile.account},
    };
    QList<SummaryEntry> filled;
    for (const SummaryEntry &entry : all)
        if (!entry.text.trimmed().isEmpty())
            filled.append(entry);
    return filled;
}

QString TaxStatement(const Quote &quote) {
    if (quote.rates.taxRate == 0)
        return QStringLiteral("以上报价不含税");
    return QStringLiteral("以上报价含 %1% 增值税").arg(PercentText(quote.rates.taxRate));
}

QList<SummaryEntry> TermEntries(const Quote &quote) {
    const QuoteProfile &profile = quote.profile;
    QList<SummaryEntry> terms{{QStringLiteral("含税说明"), TaxStatement(quote)}};
    const QDate date = QDate::fromString(quote.header.date, Qt::ISODate);
    const QString until = date.isValid() ? QStringLiteral("%1 天，至 %2")
                                               .arg(profile.validityDays)
                                               .arg(ValidUntil(date, profile.validityDays)
                                                        .toString(QStringLiteral("yyyy年M月d日")))
                                         : QStringLiteral("%1 天").arg(profile.validityDays);
    terms.append({QStringLiteral("报价有效期"), until});
    const QList<SummaryEntry> optional{{QStringLiteral("付款方式"), profile.paymentTerms},
                                       {QStringLiteral("交货期"), profile.deliveryTime},
                                       {QStringLiteral("质保期"), profile.warranty},
                                       {QStringLiteral("备注"), profile.remarks}};
    for (const SummaryEntry &entry : optional)
        if (!entry.text.trimmed().isEmpty())
            terms.append(entry);
    return terms;
}

QList<SealArea> SealAreas(const Quote &quote) {
    const QString dateLine = QStringLiteral("日期：        年      月      日");
    const QString seller =
        quote.profile.companyName.isEmpty() ? quote.header.signature : quote.profile.companyName;
    return {{QStringLiteral("报价单位（盖章）："), seller, dateLine},
            {QStringLiteral("客户确认（签字/盖章）："), QString(), dateLine}};
}
