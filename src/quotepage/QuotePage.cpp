/*
 * Lays out a quote, or a project of several screens, as a customer document in millimetres through
 * PageFlow. PaintQuotePages and PaintProjectQuotePages each pass PaintPaged a drawing function
 * that calls the draw steps in page order: head, summary or screen sections, item table, totals,
 * terms, seals. Every step advances flow.y and calls keep() before a block, so the block moves
 * whole to the next page. The item table installs its column titles as the repeat for following
 * pages, then swaps them for a running head alone once the table ends.
 */
#include "QuotePage.h"

#include "QuoteDocument.h"

#include <QImage>
#include <QPainter>

namespace {

// Column widths of the line items in millimetres, together 180 (an A4 page less margins):
// 序号, 项目, 规格, 理论数量, 备件, 发货数量, 单位, 单价, 金额, 备注.
// English names of the lines run longer and its column titles shorter.
constexpr double chineseColumns[] = {9, 17, 26, 17, 12, 17, 10, 24, 30, 18};
// Both layouts sum to 180 mm: Chinese 9+17+26+17+12+17+10+24+30+18, English
// 9+28+26+15+11+16+10+21+25+19.
constexpr double englishColumns[] = {9, 28, 26, 15, 11, 16, 10, 21, 25, 19};
constexpr double rowHeight = 7;

const double *itemColumns(QuoteLanguage language) {
    return language == QuoteLanguage::English ? englishColumns : chineseColumns;
}

constexpr double widthOf(const double (&columns)[10]) {
    double sum = 0;
    for (const double column : columns)
        sum += column;
    return sum;
}
// Totals and the amount in words rely on one table width for either language.
static_assert(widthOf(chineseColumns) == widthOf(englishColumns));

constexpr double tableWidth() {
    return widthOf(chineseColumns);
}

struct Fonts {
    QFont title = QuoteFont(18, true);
    QFont normal = QuoteFont(9.5);
    QFont bold = QuoteFont(9.5, true);
    QFont small = QuoteFont(8);
};

// Cell c takes column c's width, so a row may have at most ten cells; each cell is a ruled box
// with one elided line, and the row then moves flow.y down one row height.
void drawRow(PageFlow &flow, const QStringList &cells, const QFont &font, QuoteLanguage language) {
    const double *widths = itemColumns(language);
    double x = 0;
    for (qsizetype c = 0; c < cells.size(); ++c) {
        const double w = widths[c];
        flow.box(x, flow.y, w, rowHeight);
        flow.text(x, flow.y, w, rowHeight, cells[c], font,
                  IsFigureColumn(int(c)) ? Qt::AlignRight : Qt::AlignLeft);
        x += w;
    }
    flow.y += rowHeight;
}

// "label：text" pairs as one wrapped paragraph.
QString joined(const QList<SummaryEntry> &entries, const QString &colon) {
    QStringList parts;
    for (const SummaryEntry &entry : entries)
        parts << entry.label + colon + entry.text;
    return parts.join(QStringLiteral("    "));
}

void drawHead(PageFlow &flow, const Quote &quote, const Fonts &fonts) {
    const double width = flow.width();
    // The logo sits at the top left, on the same band as the centred title, and takes no height of
    // its own.
    if (!quote.profile.logoPng.isEmpty())
        flow.image(0, flow.y, 40, 14, QImage(quote.profile.logoPng));
    const QuoteLabels &l = quote.labels();
    flow.text(0, flow.y, width, 12, l.title, fonts.title, Qt::AlignHCenter);
    // The title box is 12 mm high; the extra 3 mm is the gap below it.
    flow.y += 15;
    const QList<SummaryEntry> seller = SellerEntries(quote.profile, quote.language);
    if (!seller.isEmpty()) {
        flow.y += flow.wrappedText(0, flow.y, width, 5, joined(seller, l.labelColon), fonts.small);
        flow.y += 2;
    }

    const double half = width / 2;
    // A long customer or project name wraps within its half rather than losing its end.
    const double customerHeight = flow.wrappedText(
        0, flow.y, half, 6, l.customer + l.labelColon + quote.header.customer, fonts.normal);
    // The number shares the customer's row; the row's height comes from the customer text, which
    // can wrap onto several lines while the number stays one line.
    flow.text(half, flow.y, half, 6, l.number + l.labelColon + quote.header.number, fonts.normal,
              Qt::AlignLeft);
    flow.y += customerHeight;
    const double projectHeight = flow.wrappedText(
        0, flow.y, half, 6, l.project + l.labelColon + quote.header.project, fonts.normal);
    flow.text(half, flow.y, half, 6, l.date + l.labelColon + quote.header.date, fonts.normal,
              Qt::AlignLeft);
    flow.y += projectHeight + 3;
}

void drawSummary(PageFlow &flow, const Quote &quote, const Fonts &fonts,
                 const QString &givenHeading = QString()) {
    const QString heading = givenHeading.isEmpty() ? quote.labels().screenPart : givenHeading;
    const QString &colon = quote.labels().labelColon;
    const double width = flow.width();
    const double half = width / 2;
    // Keeps the heading together with at least three rows of entries (6 + 3 × 5.5 = 22.5 mm).
    flow.keep(6 + 5.5 * 3);
    flow.text(0, flow.y, width, 6, heading, fonts.bold, Qt::AlignLeft);
    flow.y += 6;
    // Two columns of "label：text"; the last entry (the cable, or its warning) may run long,
    // so it gets the full width.
    const qsizetype paired = quote.summary.size() - 1;
    for (qsizetype i = 0; i < paired; ++i) {
        const SummaryEntry &entry = quote.summary[i];
        // Only the left entry asks for room, so both halves of a row stay on one page.
        if (i % 2 == 0)
            flow.keep(5.5);
        flow.text((i % 2) * half, flow.y, half, 5.5, entry.label + colon + entry.shownToCustomer(),
                  fonts.normal, Qt::AlignLeft);
        if (i % 2 == 1 || i + 1 == paired)
            flow.y += 5.5;
    }
    if (paired >= 0) {
        const SummaryEntry &last = quote.summary.last();
        flow.keep(5.5);
        flow.y += flow.wrappedText(0, flow.y, width, 5.5,
                                   last.label + colon + last.shownToCustomer(), fonts.normal);
    }
    flow.y += 4;
}

void drawItems(PageFlow &flow, const Quote &quote, const Fonts &fonts) {
    const QuoteLanguage language = quote.language;
    const QStringList titles = DocumentColumnTitles(language);
    const QString continued = quote.labels().continued.arg(quote.header.number);
    // Asks for 14 mm so the titles never end a page without at least one line under them.
    flow.keep(rowHeight * 2);
    drawRow(flow, titles, fonts.bold, language);
    // A table that runs on repeats its titles under the running head.
    flow.setRepeat([continued, &fonts, titles, language](PageFlow &next) {
        next.text(0, next.y, next.width(), 6, continued, fonts.small, Qt::AlignLeft);
        next.y += 7;
        drawRow(next, titles, fonts.bold, language);
    });
    for (int i = 0; i < quote.lines.size(); ++i) {
        flow.keep(rowHeight);
        // Lines are numbered from 1.
        drawRow(flow, DocumentLineCells(quote.lines[i], i + 1, true), fonts.normal, language);
    }
    // After the table, a new page needs only the running head.
    flow.setRepeat([continued, &fonts](PageFlow &next) {
        next.text(0, next.y, next.width(), 6, continued, fonts.small, Qt::AlignLeft);
        // 8 mm rather than the 7 used above the repeated titles, leaving a gap before the next
        // block.
        next.y += 8;
    });
    flow.y += 3;
}

// The totals stand under the 金额 column, whatever the width of the printer's page.
constexpr double totalsLabelWidth = 40;

// Left edge of the amount column: the sum of the widths of the columns before
// documentAmountColumn.
double amountLeft(QuoteLanguage language) {
    double left = 0;
    for (int c = 0; c < documentAmountColumn; ++c)
        left += itemColumns(language)[c];
    return left;
}

void drawTotals(PageFlow &flow, const Quote &quote, const Fonts &fonts) {
    constexpr double labelWidth = totalsLabelWidth;
    const double amountWidth = itemColumns(quote.language)[documentAmountColumn];
    const double amountLeft = ::amountLeft(quote.language);
    const QString incomplete = IncompleteNote(quote);
    const QList<SummaryEntry> totals = QuoteTotals(quote, true);
    // Asks for all total rows plus 8 mm for the amount in words, so the totals are never split
    // across pages.
    flow.keep(6 * totals.size() + 8);
    for (qsizetype i = 0; i < totals.size(); ++i) {
        const bool grand = i == quoteGrandTotalIndex;
        const QFont &font = grand ? fonts.bold : fonts.normal;
        // On the grand total's row, the note about an incomplete quote fills the space to the left
        // of the label.
        if (grand && !incomplete.isEmpty())
            flow.text(0, flow.y, amountLeft - labelWidth, 6, incomplete, fonts.bold, Qt::AlignLeft);
        // The 40 mm label ends where the amount column starts, so each label sits just left of its
        // figure.
        flow.text(amountLeft - labelWidth, flow.y, labelWidth, 6, totals[i].label, font,
                  Qt::AlignRight);
        flow.text(amountLeft, flow.y, amountWidth, 6, totals[i].text, font, Qt::AlignRight);
        flow.y += 6;
    }
    flow.y += 1;
    flow.y += flow.wrappedText(
        0, flow.y, tableWidth(), 6,
        TotalInWordsLabel(quote) + quote.labels().labelColon + TotalInWords(quote), fonts.bold);
    flow.y += 3;
}

void drawTerms(PageFlow &flow, const Quote &quote, const Fonts &fonts) {
    const double width = flow.width();
    const QuoteLabels &l = quote.labels();
    for (const SummaryEntry &term : TermEntries(quote)) {
        const QString text =
            term.label == u"税" ? term.text : term.label + l.labelColon + term.text;
        // The height is measured before drawing, so keep() moves a long wrapped term to a new page
        // as a whole instead of cutting it.
        const double height = flow.wrappedHeight(width, 5.5, text, fonts.normal);
        flow.keep(height);
        flow.y += flow.wrappedText(0, flow.y, width, 5.5, text, fonts.normal);
    }
    flow.y += 2;
    for (const QString &warning : quote.warnings) {
        const QString text = l.note + l.labelColon + warning;
        flow.keep(flow.wrappedHeight(width, 5, text, fonts.small));
        flow.y += flow.wrappedText(0, flow.y, width, 5, text, fonts.small);
    }
    flow.keep(5);
    flow.text(0, flow.y, width, 5, l.footnote.arg(PercentText(quote.rates.spareRate)), fonts.small,
              Qt::AlignLeft);
    flow.y += 8;
}

void drawSeals(PageFlow &flow, const Quote &quote, const Fonts &fonts) {
    constexpr double height = 28;
    // The caption, the name and the date line form one 28 mm block, kept together.
    flow.keep(height);
    const double half = flow.width() / 2;
    const QList<SealArea> areas = SealAreas(quote);
    for (qsizetype i = 0; i < areas.size(); ++i) {
        // Area i starts at i × half; its width leaves a 4 mm gap before the next area.
        const double x = i * half;
        const double w = half - 4;
        flow.text(x, flow.y, w, 6, areas[i].caption, fonts.bold, Qt::AlignLeft);
        if (!areas[i].name.isEmpty())
            flow.wrappedText(x, flow.y + 7, w, 6, areas[i].name, fonts.normal);
        // The date line sits at the bottom of the block, leaving the space above it for a seal.
        flow.text(x, flow.y + height - 7, w, 6, areas[i].dateLine, fonts.normal, Qt::AlignLeft);
    }
    flow.y += height;
}

// A screen of a project: its title over its parameters, its line items, and its subtotal under
// the 金额 column.
void drawSection(PageFlow &flow, int number, const QuoteSection &section, const Fonts &fonts) {
    flow.y += 2;
    // The summary's heading becomes the screen's title instead of the quote's own heading.
    drawSummary(flow, section.quote, fonts,
                QStringLiteral("屏幕 ") + SectionTitle(number, section));
    // Each section installs its own column titles as the repeat, so a page break inside a screen
    // repeats that screen's table head.
    drawItems(flow, section.quote, fonts);
    flow.keep(6);
    const double left = amountLeft(section.quote.language);
    flow.text(left - totalsLabelWidth, flow.y, totalsLabelWidth, 6, QStringLiteral("本屏小计"),
              fonts.bold, Qt::AlignRight);
    flow.text(left, flow.y, itemColumns(section.quote.language)[documentAmountColumn], 6,
              YuanText(section.quote.subtotal, true), fonts.bold, Qt::AlignRight);
    flow.y += 9;
}

} // namespace

QFont QuoteFont(double pointSize, bool bold) {
    return DocumentFont(pointSize, bold);
}

QString PaintQuotePages(QPainter &painter, const QRectF &page, double dotsPerMillimetre,
                        const Quote &quote, const std::function<bool()> &newPage) {
    const Fonts fonts;
    return PaintPaged(painter, page, dotsPerMillimetre, newPage, [&](PageFlow &flow) {
        flow.setPageTexts(quote.labels().pageOf, quote.labels().page);
        drawHead(flow, quote, fonts);
        drawSummary(flow, quote, fonts);
        drawItems(flow, quote, fonts);
        drawTotals(flow, quote, fonts);
        drawTerms(flow, quote, fonts);
        drawSeals(flow, quote, fonts);
    });
}

QString PaintProjectQuotePages(QPainter &painter, const QRectF &page, double dotsPerMillimetre,
                               const ProjectQuote &quote, const std::function<bool()> &newPage) {
    // A project of one screen of count 1 is drawn exactly as that screen's quote.
    if (quote.isOneScreen())
        return PaintQuotePages(painter, page, dotsPerMillimetre, quote.whole, newPage);
    const Fonts fonts;
    return PaintPaged(painter, page, dotsPerMillimetre, newPage, [&](PageFlow &flow) {
        const Quote &whole = quote.whole;
        drawHead(flow, whole, fonts);
        // Sections are numbered from 1; the head, totals, terms and seals come from the whole
        // project's quote.
        for (int i = 0; i < quote.sections.size(); ++i)
            drawSection(flow, i + 1, quote.sections[i], fonts);
        drawTotals(flow, whole, fonts);
        drawTerms(flow, whole, fonts);
        drawSeals(flow, whole, fonts);
    });
}
