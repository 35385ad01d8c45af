/*
 * Turns a built Quote into the texts of the document a customer signs. It numbers the line cells
 * and adds their notes, keeps only the seller details and terms that are filled in, words the tax
 * and the validity, and names the two seal areas. Every label comes from LabelsOf for the quote's
 * language, so all writers share one wording.
 */
#include "QuoteDocument.h"

#include <QDate>

QStringList DocumentColumnTitles(QuoteLanguage language) {
    return LabelsOf(language).columns;
}

QStringList DocumentLineCells(const QuoteLine &line, int number, bool separators) {
    QStringList cells = QuoteLineCells(line, separators);
    // Index 2 of the quote's cells falls under 理论数量 once 序号 is put in front. A line without a
    // theoretical figure leaves that cell blank, and its note gives the reason.
    if (!line.theoretical)
        cells[2].clear();
    return QStringList{QString::number(number)} + cells + QStringList{line.note};
}

bool IsFigureColumn(int column) {
    // Columns 3 to 8 hold figures except 6, 单位. So IsFigureColumn(6) and IsFigureColumn(0) are
    // false, and IsFigureColumn(7) is true.
    return column >= 3 && column <= documentAmountColumn && column != documentUnitColumn;
}

QList<SummaryEntry> SellerEntries(const QuoteProfile &profile, QuoteLanguage language) {
    const QStringList &label = LabelsOf(language).seller;
    const QList<SummaryEntry> all{
        {label[0], profile.companyName}, {label[1], profile.address}, {label[2], profile.phone},
        {label[3], profile.contact},     {label[4], profile.bank},    {label[5], profile.account},
    };
    QList<SummaryEntry> filled;
    for (const SummaryEntry &entry : all)
        if (!entry.text.trimmed().isEmpty())
            filled.append(entry);
    return filled;
}

QString TaxStatement(const Quote &quote) {
    if (quote.rates.taxRate == 0)
        return quote.labels().taxExcluded;
    return quote.labels().taxIncluded.arg(PercentText(quote.rates.taxRate));
}

QList<SummaryEntry> TermEntries(const Quote &quote) {
    const QuoteProfile &profile = quote.profile;
    const QuoteLabels &l = quote.labels();
    QList<SummaryEntry> terms{{l.taxLabel, TaxStatement(quote)}};
    const QDate date = QDate::fromString(quote.header.date, Qt::ISODate);
    const QString until =
        date.isValid() ? l.validUntil.arg(profile.validityDays)
                             .arg(ValidUntil(date, profile.validityDays).toString(l.dateFormat))
                       : l.validDays.arg(profile.validityDays);
    terms.append({l.validity, until});
    const QList<SummaryEntry> optional{{l.terms[0], profile.paymentTerms},
                                       {l.terms[1], profile.deliveryTime},
                                       {l.terms[2], profile.warranty},
                                       {l.terms[3], profile.remarks}};
    for (const SummaryEntry &entry : optional)
        if (!entry.text.trimmed().isEmpty())
            terms.append(entry);
    return terms;
}

QList<SealArea> SealAreas(const Quote &quote) {
    const QuoteLabels &l = quote.labels();
    const QString seller =
        quote.profile.companyName.isEmpty() ? quote.header.signature : quote.profile.companyName;
    return {{l.sellerSeal, seller, l.sealDate}, {l.customerSeal, QString(), l.sealDate}};
}
