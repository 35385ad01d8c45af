#pragma once

#include "Quote.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One quote for several screens: each screen a section of its own with its subtotal, then one
// 小计, 利润, 税金, 合计 and total weight for all of them. Markup and tax are reckoned once on
// the summed subtotal, as the one-screen quote reckons them on its own.

struct QuoteSection {
    QString name;
    qint64 count = 1;
    Quote quote; // built with this count; only its lines, summary and subtotal are used
};

struct ProjectQuote {
    Quote whole; // header, rates, totals and warnings of the project
    QList<QuoteSection> sections;

    // One screen of count 1: the project's quote is that screen's quote, in every output.
    bool isOneScreen() const {
        return sections.size() == 1 && sections.first().count == 1 && !whole.lines.isEmpty();
    }
};

// Sums the sections. `leftOut` names the screens that are not quoted (their lines are shown as
// warnings). A sum beyond the largest amount is refused as the one-screen quote refuses it.
Result<ProjectQuote> CombineQuotes(const QuoteHeader &header, const QuoteRates &rates,
                                   QList<QuoteSection> sections, const QStringList &leftOut);

// A section's title in every output: "n 名称", with "× count" for more than one screen.
QString SectionTitle(int number, const QuoteSection &section);

// The sheet title of a section: "n 名称", cut to 31 characters, with []:*?/\ replaced by _,
// made unique among `taken` (which it joins).
QString SectionSheetName(int number, const QString &name, QStringList &taken);

// Rows as the one-screen QuoteRows: header, then each section (title, summary, line items, its
// 小计), then the project's totals, so the last 合计（元） row is the project's.
QList<QStringList> ProjectQuoteRows(const ProjectQuote &quote, bool separators);
QByteArray ProjectQuoteCsv(const ProjectQuote &quote);
QString ProjectQuotePlainText(const ProjectQuote &quote);
// The one-screen JSON of the whole project (header, totals, warnings; summary and lines only
// for one screen of count 1), with "screens": [{name, count, lines, summary, subtotal}].
QByteArray ProjectQuoteJson(const ProjectQuote &quote);
