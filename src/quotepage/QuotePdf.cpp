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
} // namespace

QByteArray QuotePdfBytes(const Quote &quote) {
    return QuotePdfBytes(quote, ExtraPdfPage());
}

QByteArray QuotePdfBytes(const Quote &quote, const ExtraPdfPage &extraPage) {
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
        writer.setTitle(QStringLiteral("报价单 %1").arg(quote.header.number));
        writer.setCreator(QStringLiteral("ledestimate"));
        QPainter painter(&writer);
        const QRectF page = writer.pageLayout().paintRectPixels(dotsPerInch);
        drawn = PaintQuotePages(painter, QRectF(QPointF(0, 0), page.size()), dotsPerInch / 25.4,
                                quote, [&writer] { return writer.newPage(); });
        if (extraPage) {
            // A new layout applies from the next page on.
            writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                             QMarginsF(marginMm, marginMm, marginMm, marginMm),
                                             QPageLayout::Millimeter));
            writer.newPage();
            const QRectF sideways = writer.pageLayout().paintRectPixels(dotsPerInch);
            extraPage(painter, QRectF(QPointF(0, 0), sideways.size()));
        }
    }
    PlainCharactersInTextLayer(bytes, QRawFont::fromFont(QuoteFont(10)), drawn);
    return bytes;
}

Result<void> SaveQuotePdf(const Quote &quote, const QString &path) {
    return SaveBytes(path, QuotePdfBytes(quote));
}

Result<void> SaveQuotePdf(const Quote &quote, const QString &path, const ExtraPdfPage &extraPage) {
    return SaveBytes(path, QuotePdfBytes(quote, extraPage));
}
