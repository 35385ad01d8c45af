/*
 * Joins per-screen quotes into one project quote and writes it out. CombineQuotes sums the section
 * subtotals into `whole`, reckons markup and tax once on that sum, merges warnings and incomplete
 * items, and adds the weights when every section has one. The writers then render the header, each
 * section's lines and subtotal, and the project totals. For a single screen of count 1, every
 * writer instead hands `whole` to its one-screen counterpart, so such a project reads exactly like
 * a one-screen quote.
 */
#include "ProjectQuote.h"

#include "QuoteText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

QString SectionTitle(int number, const QuoteSection &section) {
    // Section 2 named 大屏 with count 3 gives "2 大屏 × 3"; a count of 1 drops the "× n".
    return section.count == 1
               ? QStringLiteral("%1 %2").arg(number).arg(section.name)
               : QStringLiteral("%1 %2 × %3").arg(number).arg(section.name).arg(section.count);
}

Result<ProjectQuote> CombineQuotes(const QuoteHeader &header, const QuoteRates &rates,
                                   QList<QuoteSection> sections, const QStringList &leftOut) {
    ProjectQuote project;
    project.sections = std::move(sections);
    Quote &whole = project.whole;
    // The single-screen case takes that screen's quote as it stands, with its own rates, totals
    // and warnings, and replaces only the header. A left-out screen forces the summing path, so
    // that its warning is added.
    if (project.sections.size() == 1 && project.sections.first().count == 1 && leftOut.isEmpty()) {
        whole = project.sections.first().quote;
        whole.header = header;
        return project;
    }
    whole.header = header;
    whole.rates = rates;
    // Weight is kept only when there is at least one section and every section has a weight; one
    // section without a weight clears it.
    bool weighed = !project.sections.isEmpty();
    Decimal grams;
    for (const QuoteSection &section : project.sections) {
        // Each screen's subtotal is within the largest amount, so this sum is checked as it
        // grows, before it could leave 64 bits.
        whole.subtotal += section.quote.subtotal;
        if (whole.subtotal > LargestAmount)
            return AmountTooLargeNotice(QStringLiteral("小计"));
        if (section.quote.totalGrams)
            grams = AddDecimals(grams, *section.quote.totalGrams);
        else
            weighed = false;
        for (const QString &warning : section.quote.warnings)
            whole.warnings.append(QStringLiteral("%1：%2").arg(section.name, warning));
        // The project's 合计 leaves out what any screen's leaves out.
        for (const QString &item : section.quote.incomplete)
            if (!whole.incomplete.contains(item))
                whole.incomplete.append(item);
    }
    for (const QString &name : leftOut)
        whole.warnings.append(QStringLiteral("%1：模组已不在参数表中，未计入报价。").arg(name));
    // The checks run in the same order as BuildQuote's: each sum is tested against LargestAmount
    // before the next share is reckoned on it.
    whole.markup = ShareOf(whole.subtotal, rates.markupRate);
    if (whole.subtotal + whole.markup > LargestAmount)
        return AmountTooLargeNotice(QStringLiteral("利润"));
    whole.tax = ShareOf(whole.subtotal + whole.markup, rates.taxRate);
    whole.total = whole.subtotal + whole.markup + whole.tax;
    if (whole.total > LargestAmount)
        return AmountTooLargeNotice(QStringLiteral("合计"));
    if (weighed)
        whole.totalGrams = grams;
    return project;
}

QString SectionSheetName(int number, const QString &name, QStringList &taken) {
    // Number 3 with the name "A/B" gives "3 A_B"; if "3 a_b" is already taken, "3 A_B~2" is tried
    // next, then "~3" and so on.
    QString title = QStringLiteral("%1 %2").arg(number).arg(name);
    for (QChar &c : title)
        if (QStringLiteral("[]:*?/\\").contains(c))
            c = u'_';
    title.truncate(31);
    // Spreadsheets compare sheet names without case.
    const auto isTaken = [&taken](const QString &candidate) {
        return taken.contains(candidate, Qt::CaseInsensitive);
    };
    QString unique = title;
    for (int n = 2; isTaken(unique); ++n) {
        const QString suffix = QStringLiteral("~%1").arg(n);
        // The base is cut so that the suffix still fits in the 31 characters a sheet name may
        // have.
        unique = title.left(31 - suffix.size()) + suffix;
    }
    // The chosen name joins `taken`, so later calls avoid it too.
    taken << unique;
    return unique;
}

QList<QStringList> ProjectQuoteRows(const ProjectQuote &quote, bool separators) {
    if (quote.isOneScreen())
        return QuoteRows(quote.whole, separators);
    const Quote &whole = quote.whole;
    QList<QStringList> rows;
    rows << QStringList{QStringLiteral("报价单")};
    rows << QStringList{QStringLiteral("客户"), whole.header.customer}
         << QStringList{QStringLiteral("项目"), whole.header.project}
         << QStringList{QStringLiteral("日期"), whole.header.date}
         << QStringList{QStringLiteral("报价编号"), whole.header.number};
    for (int i = 0; i < quote.sections.size(); ++i) {
        const QuoteSection &section = quote.sections[i];
        // A blank row separates each section from what comes before it.
        rows << QStringList();
        rows << QStringList{QStringLiteral("屏幕"), SectionTitle(i + 1, section)};
        for (const SummaryEntry &entry : section.quote.summary)
            rows << QStringList{entry.label, entry.text};
        rows << QuoteColumnTitles();
        for (const QuoteLine &line : section.quote.lines)
            rows << QuoteLineCells(line, separators);
        rows << QStringList{QStringLiteral("本屏小计"),
                            YuanText(section.quote.subtotal, separators)};
    }
    rows << QStringList();
    for (const SummaryEntry &entry : QuoteTotals(whole, separators))
        rows << QStringList{entry.label, entry.text};
    for (const QString &warning : whole.warnings)
        rows << QStringList{QStringLiteral("注意"), warning};
    if (!whole.header.signature.isEmpty())
        rows << QStringList{QStringLiteral("报价单位"), whole.header.signature};
    return rows;
}

QByteArray ProjectQuoteCsv(const ProjectQuote &quote) {
    if (quote.isOneScreen())
        return QuoteCsv(quote.whole);
    return CsvOfQuoteRows(ProjectQuoteRows(quote, false));
}

QString ProjectQuotePlainText(const ProjectQuote &quote) {
    if (quote.isOneScreen())
        return QuotePlainText(quote.whole);
    // Each section is printed as the one-screen table prints its items; the rest as label：text.
    QString text;
    const Quote &whole = quote.whole;
    text += QStringLiteral("报价单\n客户：%1\n项目：%2\n日期：%3\n报价编号：%4\n")
                .arg(whole.header.customer, whole.header.project, whole.header.date,
                     whole.header.number);
    for (int i = 0; i < quote.sections.size(); ++i) {
        const QuoteSection &section = quote.sections[i];
        text += QStringLiteral("\n== %1 ==\n").arg(SectionTitle(i + 1, section));
        // Header and warnings are emptied on a copy, so the rendered table holds none of their
        // text, which could otherwise be taken for the title line searched below.
        Quote shown = section.quote;
        shown.header = QuoteHeader{};
        shown.warnings.clear();
        // The one-screen table without its header block and totals: the lines and the summary.
        const QString table = QuotePlainText(shown);
        const QStringList lines = table.split(u'\n');
        const QStringList titles = QuoteColumnTitles();
        bool inItems = false;
        for (const QString &line : lines) {
            // Copying starts at the column-title line and stops at the first blank line after it.
            // This relies on QuotePlainText putting a blank line after the item table; if no title
            // line is found, nothing is copied.
            if (line.startsWith(titles.first()) && line.contains(titles.last()))
                inItems = true;
            if (inItems && line.isEmpty())
                break;
            if (inItems)
                text += line + u'\n';
        }
        text += QStringLiteral("本屏小计：%1\n").arg(YuanText(section.quote.subtotal, true));
    }
    text += u'\n';
    for (const SummaryEntry &entry : QuoteTotals(whole, true))
        text += QStringLiteral("%1：%2\n").arg(entry.label, entry.text);
    for (const QString &warning : whole.warnings)
        text += QStringLiteral("注意：%1\n").arg(warning);
    if (!whole.header.signature.isEmpty())
        text += QStringLiteral("报价单位：%1\n").arg(whole.header.signature);
    return text;
}

QByteArray ProjectQuoteJson(const ProjectQuote &quote) {
    // The root comes from the one-screen JSON of `whole`; for several screens, its summary and
    // lines are dropped because each section carries its own.
    QJsonObject root = QJsonDocument::fromJson(QuoteJson(quote.whole)).object();
    if (!quote.isOneScreen()) {
        root.remove(QStringLiteral("summary"));
        root.remove(QStringLiteral("lines"));
    }
    QJsonArray screens;
    for (const QuoteSection &section : quote.sections) {
        const QJsonObject one = QJsonDocument::fromJson(QuoteJson(section.quote)).object();
        // Each section takes its lines and summary from its own one-screen JSON; its subtotal is
        // the two-decimal yuan text read back as a number.
        screens.append(QJsonObject{
            {QStringLiteral("name"), section.name},
            {QStringLiteral("count"), section.count},
            {QStringLiteral("lines"), one.value(QStringLiteral("lines"))},
            {QStringLiteral("summary"), one.value(QStringLiteral("summary"))},
            {QStringLiteral("subtotal"), YuanText(section.quote.subtotal, false).toDouble()}});
    }
    root.insert(QStringLiteral("screens"), screens);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}
