#include "QuotePage.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

// Column widths of the line items in millimetres, together 180 (an A4 page less margins).
constexpr double itemColumns[] = {19, 41, 20, 14, 20, 12, 25, 29};
constexpr double rowHeight = 7;

constexpr double tableWidth() {
    double sum = 0;
    for (const double column : itemColumns)
        sum += column;
    return sum;
}

class PageLayout {
public:
    PageLayout(QPainter &painter, const QRectF &page, double dotsPerMm)
        : painter_(painter), page_(page), dots_(dotsPerMm) {}

    double mm(double millimetres) const { return millimetres * dots_; }
    double width() const { return page_.width() / dots_; }
    const QString &drawn() const { return drawn_; }

    // A text in a box given in millimetres from the page's top left.
    void text(double x, double y, double w, double h, const QString &text, const QFont &font,
              Qt::Alignment align) {
        painter_.setFont(font);
        const QRectF box(page_.left() + mm(x), page_.top() + mm(y), mm(w), mm(h));
        const QRectF inner = box.adjusted(mm(1), 0, -mm(1), 0);
        const QString elided =
            QFontMetricsF(font, painter_.device()).elidedText(text, Qt::ElideRight, inner.width());
        painter_.drawText(inner, int(align | Qt::AlignVCenter), elided);
        drawn_ += elided;
    }

    // A text that wraps at word and character breaks inside a box `w` wide, at least `h` high;
    // returns the height it takes, in millimetres.
    double wrappedText(double x, double y, double w, double h, const QString &text,
                       const QFont &font) {
        painter_.setFont(font);
        const QRectF inner(page_.left() + mm(x + 1), page_.top() + mm(y), mm(w - 2), mm(1000));
        const int flags = int(Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere);
        const QRectF needed = painter_.boundingRect(inner, flags, text);
        const double height = std::max(h, needed.height() / dots_);
        // One line centres in its box like the other header fields.
        const double top = needed.height() / dots_ < h ? (h - needed.height() / dots_) / 2 : 0;
        painter_.drawText(inner.translated(0, mm(top)), flags, text);
        drawn_ += text;
        return height;
    }

    void box(double x, double y, double w, double h) {
        painter_.drawRect(QRectF(page_.left() + mm(x), page_.top() + mm(y), mm(w), mm(h)));
    }

    void line(double x1, double y1, double x2, double y2) {
        painter_.drawLine(QPointF(page_.left() + mm(x1), page_.top() + mm(y1)),
                          QPointF(page_.left() + mm(x2), page_.top() + mm(y2)));
    }

private:
    QPainter &painter_;
    QRectF page_;
    double dots_;
    QString drawn_;
};

} // namespace

QFont QuoteFont(double pointSize, bool bold) {
    QFont font;
    // "宋体" where it is installed, else the Song face of fonts-noto-cjk that the windows
    // substitute for it.
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC"),
                      QStringLiteral("Noto Sans CJK SC")});
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    // Shaping swaps a digit after a Latin letter ("P10", "5V40A") for a variant glyph that the
    // PDF's text layer cannot map back to a character; Chinese and Latin need no shaping.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

QString PaintQuotePage(QPainter &painter, const QRectF &page, double dotsPerMillimetre,
                       const Quote &quote) {
    PageLayout layout(painter, page, dotsPerMillimetre);
    painter.save();
    QPen pen(Qt::black);
    pen.setWidthF(layout.mm(0.2));
    painter.setPen(pen);

    const double width = layout.width();
    const QFont title = QuoteFont(18, true);
    const QFont normal = QuoteFont(9.5);
    const QFont bold = QuoteFont(9.5, true);
    const QFont small = QuoteFont(8);

    double y = 0;
    layout.text(0, y, width, 12, QStringLiteral("报价单"), title, Qt::AlignHCenter);
    y += 15;

    const double half = width / 2;
    // A long customer or project name wraps within its half rather than losing its end.
    const double customerHeight =
        layout.wrappedText(0, y, half, 6, QStringLiteral("客户：") + quote.header.customer, normal);
    layout.text(half, y, half, 6, QStringLiteral("报价编号：") + quote.header.number, normal,
                Qt::AlignLeft);
    y += customerHeight;
    const double projectHeight =
        layout.wrappedText(0, y, half, 6, QStringLiteral("项目：") + quote.header.project, normal);
    layout.text(half, y, half, 6, QStringLiteral("日期：") + quote.header.date, normal,
                Qt::AlignLeft);
    y += projectHeight + 3;

    layout.text(0, y, width, 6, QStringLiteral("屏体参数"), bold, Qt::AlignLeft);
    y += 6;
    // Two columns of "label：text"; the last entry (the cable, or its warning) may run long,
    // so it gets the full width.
    const qsizetype paired = quote.summary.size() - 1;
    for (qsizetype i = 0; i < paired; ++i) {
        const SummaryEntry &entry = quote.summary[i];
        const double x = (i % 2) * half;
        layout.text(x, y, half, 5.5, entry.label + QStringLiteral("：") + entry.shownToCustomer(),
                    normal, Qt::AlignLeft);
        if (i % 2 == 1 || i + 1 == paired)
            y += 5.5;
    }
    if (paired >= 0) {
        const SummaryEntry &last = quote.summary.last();
        layout.text(0, y, width, 5.5, last.label + QStringLiteral("：") + last.shownToCustomer(),
                    normal, Qt::AlignLeft);
        y += 5.5;
    }
    y += 4;

    const QStringList titles = QuoteColumnTitles();
    const auto drawRow = [&](const QStringList &cells, const QFont &font) {
        double x = 0;
        for (qsizetype c = 0; c < cells.size(); ++c) {
            const double w = itemColumns[c];
            layout.box(x, y, w, rowHeight);
            const bool number = c >= 2 && c != 5;
            layout.text(x, y, w, rowHeight, cells[c], font,
                        number ? Qt::AlignRight : Qt::AlignLeft);
            x += w;
        }
        y += rowHeight;
    };
    drawRow(titles, bold);
    for (const QuoteLine &line : quote.lines)
        drawRow(QuoteLineCells(line, true), normal);
    y += 3;

    // The totals stand under the 金额 column, whatever the width of the printer's page.
    const double labelWidth = 40;
    const double amountWidth = itemColumns[7];
    const double amountLeft = tableWidth() - amountWidth;
    const QString incomplete = IncompleteNote(quote);
    for (const SummaryEntry &entry : QuoteTotals(quote, true)) {
        const bool grand = entry.label.startsWith(QStringLiteral("合计"));
        if (grand && !incomplete.isEmpty())
            layout.text(0, y, amountLeft - labelWidth, 6, incomplete, bold, Qt::AlignLeft);
        layout.text(amountLeft - labelWidth, y, labelWidth, 6, entry.label, grand ? bold : normal,
                    Qt::AlignRight);
        layout.text(amountLeft, y, amountWidth, 6, entry.text, grand ? bold : normal,
                    Qt::AlignRight);
        y += 6;
    }
    y += 1;
    y += layout.wrappedText(0, y, tableWidth(), 6,
                            TotalInWordsLabel() + QStringLiteral("：") + TotalInWords(quote), bold);
    y += 3;

    for (const QString &warning : quote.warnings) {
        y += layout.wrappedText(0, y, width, 5, QStringLiteral("注意：") + warning, small);
    }
    layout.text(0, y, width, 5,
                QStringLiteral("备件率 %1%；金额按发货数量 × 单价，四舍五入到分。")
                    .arg(PercentText(quote.rates.spareRate)),
                small, Qt::AlignLeft);
    y += 10;

    if (!quote.header.signature.isEmpty())
        layout.text(half, y, half, 6, QStringLiteral("报价单位：") + quote.header.signature, normal,
                    Qt::AlignRight);
    painter.restore();
    return layout.drawn();
}
