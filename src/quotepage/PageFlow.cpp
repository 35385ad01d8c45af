#include "PageFlow.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

namespace {
constexpr double footerHeight = 8; // mm kept free at the bottom for the page number
} // namespace

PageFlow::PageFlow(QPainter &painter, const QRectF &page, double dotsPerMm,
                   std::function<bool()> newPage, int pageCount)
    : painter_(painter), page_(page), dots_(dotsPerMm), newPage_(std::move(newPage)),
      pageCount_(pageCount) {
    QPen pen(Qt::black);
    pen.setWidthF(mm(0.2));
    painter_.setPen(pen);
}

double PageFlow::width() const {
    return page_.width() / dots_;
}

QRectF PageFlow::rect(double x, double y, double w, double h) const {
    return QRectF(page_.left() + mm(x), page_.top() + mm(y), mm(w), mm(h));
}

void PageFlow::keep(double height) {
    const double bottom = page_.height() / dots_ - footerHeight;
    if (y + height <= bottom || y == 0)
        return;
    footer();
    newPage_();
    ++pageNumber_;
    y = 0;
    if (repeat_)
        repeat_(*this);
}

void PageFlow::text(double x, double y, double w, double h, const QString &text, const QFont &font,
                    Qt::Alignment align) {
    painter_.setFont(font);
    const QRectF inner = rect(x, y, w, h).adjusted(mm(1), 0, -mm(1), 0);
    const QString elided =
        QFontMetricsF(font, painter_.device()).elidedText(text, Qt::ElideRight, inner.width());
    painter_.drawText(inner, int(align | Qt::AlignVCenter), elided);
    drawn_ += elided;
}

double PageFlow::wrappedHeight(double w, double h, const QString &text, const QFont &font) {
    painter_.setFont(font);
    const int flags = int(Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere);
    const QRectF needed =
        painter_.boundingRect(rect(0, 0, w, 1000).adjusted(mm(1), 0, -mm(1), 0), flags, text);
    return std::max(h, needed.height() / dots_);
}

double PageFlow::wrappedText(double x, double y, double w, double h, const QString &text,
                             const QFont &font, Qt::Alignment align) {
    painter_.setFont(font);
    const QRectF inner = rect(x, y, w, 1000).adjusted(mm(1), 0, -mm(1), 0);
    const int flags = int(align | Qt::AlignTop | Qt::TextWrapAnywhere);
    const QRectF needed = painter_.boundingRect(inner, flags, text);
    const double height = needed.height() / dots_;
    // One line centres in its box like the texts beside it.
    const double top = height < h ? (h - height) / 2 : 0;
    painter_.drawText(inner.translated(0, mm(top)), flags, text);
    drawn_ += text;
    return std::max(h, height);
}

void PageFlow::box(double x, double y, double w, double h) {
    painter_.drawRect(rect(x, y, w, h));
}

void PageFlow::line(double x1, double y1, double x2, double y2) {
    painter_.drawLine(QPointF(page_.left() + mm(x1), page_.top() + mm(y1)),
                      QPointF(page_.left() + mm(x2), page_.top() + mm(y2)));
}

void PageFlow::image(double x, double y, double w, double h, const QImage &picture) {
    if (picture.isNull())
        return;
    // Scaled to fit the box, keeping its proportions.
    const QSizeF size = QSizeF(picture.size()).scaled(QSizeF(mm(w), mm(h)), Qt::KeepAspectRatio);
    painter_.drawImage(QRectF(rect(x, y, w, h).topLeft(), size), picture);
}

void PageFlow::footer() {
    const QString number =
        pageCount_ > 0 ? pageOf_.arg(pageNumber_).arg(pageCount_) : pageOnly_.arg(pageNumber_);
    text(0, page_.height() / dots_ - footerHeight + 2, width(), footerHeight - 2, number,
         DocumentFont(8), Qt::AlignHCenter);
}

int PageFlow::finish() {
    footer();
    return pageNumber_;
}

QFont DocumentFont(double pointSize, bool bold) {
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

QString PaintPaged(QPainter &painter, const QRectF &page, double dotsPerMm,
                   const std::function<bool()> &newPage,
                   const std::function<void(PageFlow &)> &draw) {
    // The count: the same layout on a one-pixel image of the device's resolution, so every text
    // measures as it will on the page.
    QImage scratch(1, 1, QImage::Format_ARGB32);
    const int dotsPerMetre = qRound(dotsPerMm * 1000);
    scratch.setDotsPerMeterX(dotsPerMetre);
    scratch.setDotsPerMeterY(dotsPerMetre);
    int pages = 0;
    {
        QPainter counting(&scratch);
        PageFlow flow(
            counting, page, dotsPerMm, [] { return true; }, 0);
        draw(flow);
        pages = flow.finish();
    }
    painter.save();
    PageFlow flow(painter, page, dotsPerMm, newPage, pages);
    draw(flow);
    flow.finish();
    painter.restore();
    return flow.drawn();
}
