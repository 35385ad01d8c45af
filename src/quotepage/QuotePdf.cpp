/*
 * Renders a quote or a project quote to PDF bytes in memory and saves them. pdfBytes sets up an A4
 * portrait writer at 300 dpi with 15 mm margins and lets the given painter function lay out the
 * pages. It may add one landscape page, then rewrites the radicals in the finished file's text
 * layer using the texts that were drawn. The Save functions pass the complete bytes to SaveBytes,
 * so a file is written only once the whole PDF exists.
 */
#include "QuotePdf.h"

#include "PdfTextLayer.h"
#include "QuotePage.h"
#include "SafeSave.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>

namespace {
constexpr int dotsPerInch = 300;
constexpr double marginMm = 15;

// The pages a painter draws: the quote's own, or a project's.
using PaintPages =
    std::function<QString(QPainter &painter, const QRectF &page, double dotsPerMillimetre,
                          const std::function<bool()> &newPage)>;

QByteArray pdfBytes(const QuoteHeader &header, const PaintPages &paint,
                    const ExtraPdfPage &extraPage) {
    QByteArray bytes;
    QString drawn;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(dotsPerInch);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(marginMm, marginMm, marginMm, marginMm),
                                         QPageLayout::Millimeter));
        writer.setTitle(QStringLiteral("报价单 %1").arg(header.number));
        writer.setCreator(QStringLiteral("ledestimate"));
        QPainter painter(&writer);
        const QRectF page = writer.pageLayout().paintRectPixels(dotsPerInch);
        // Only the printable area's size is passed on, so the layout starts at the painter's
        // origin; 300 / 25.4 gives about 11.81 dots per millimetre.
        drawn = paint(painter, QRectF(QPointF(0, 0), page.size()), dotsPerInch / 25.4,
                      [&writer] { return writer.newPage(); });
        if (extraPage) {
            // A new layout applies from the next page on.
            writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                             QMarginsF(marginMm, marginMm, marginMm, marginMm),
                                             QPageLayout::Millimeter));
            writer.newPage();
            const QRectF sideways = writer.pageLayout().paintRectPixels(dotsPerInch);
            // The extra page gets the landscape printable area's size, in the same dots.
            extraPage(painter, QRectF(QPointF(0, 0), sideways.size()));
        }
    }
    // The glyph mapping depends on the face, not the size, so any point size of the quote font
    // serves.
    PlainCharactersInTextLayer(bytes, QRawFont::fromFont(QuoteFont(10)), drawn);
    return bytes;
}

} // namespace

QByteArray QuotePdfBytes(const Quote &quote) {
    // An empty ExtraPdfPage tests false, so no landscape page is added.
    return QuotePdfBytes(quote, ExtraPdfPage());
}

QByteArray QuotePdfBytes(const Quote &quote, const ExtraPdfPage &extraPage) {
    return pdfBytes(
        quote.header,
        [&quote](QPainter &painter, const QRectF &page, double dots,
                 const std::function<bool()> &newPage) {
            return PaintQuotePages(painter, page, dots, quote, newPage);
        },
        extraPage);
}

QByteArray ProjectQuotePdfBytes(const ProjectQuote &quote) {
    // One screen of count 1 gives the same PDF as that screen's own quote.
    if (quote.isOneScreen())
        return QuotePdfBytes(quote.whole);
    return pdfBytes(
        quote.whole.header,
        [&quote](QPainter &painter, const QRectF &page, double dots,
                 const std::function<bool()> &newPage) {
            return PaintProjectQuotePages(painter, page, dots, quote, newPage);
        },
        ExtraPdfPage());
}

Result<void> SaveProjectQuotePdf(const ProjectQuote &quote, const QString &path) {
    return SaveBytes(path, ProjectQuotePdfBytes(quote));
}

Result<void> SaveQuotePdf(const Quote &quote, const QString &path) {
    return SaveBytes(path, QuotePdfBytes(quote));
}

Result<void> SaveQuotePdf(const Quote &quote, const QString &path, const ExtraPdfPage &extraPage) {
    return SaveBytes(path, QuotePdfBytes(quote, extraPage));
}
