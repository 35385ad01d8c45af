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
    }
    PlainCharactersInTextLayer(bytes, QRawFont::fromFont(QuoteFont(10)), drawn);
    return bytes;
}

Result<void> SaveQuotePdf(const Quote &quote, const QString &path) {
    return SaveBytes(path, QuotePdfBytes(quote));
}
