/*
 * Turns the installation plan picture into file bytes in three formats. Each format points a
 * QPainter at a different device and gives PaintInstallPlan the whole drawing area with no visible
 * rectangle, so every part is painted. SVG and PDF are written straight into a QBuffer over the
 * returned QByteArray; PNG is rendered into an in-memory image first and then encoded. A painter
 * that cannot start, or an image that cannot be made or encoded, gives a notice instead of bytes.
 */
#include "PlanPictures.h"

#include "PlanDrawing.h"

#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

Result<QByteArray> PlanSvg(const InstallPlan &plan) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QSizeF size = PlanDrawingSize();
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size.toSize());
    // The view box is the drawing's own size in points, so the SVG scales to any display size.
    svg.setViewBox(QRectF(QPointF(0, 0), size));
    svg.setTitle(QStringLiteral("施工配置 %1").arg(plan.screen.name));
    QPainter painter;
    if (!painter.begin(&svg))
        return NoticeText(QStringLiteral("无法生成 SVG 配置图"));
    PaintInstallPlan(painter, plan, QRectF(QPointF(0, 0), size));
    painter.end();
    return bytes;
}

Result<QByteArray> PlanPng(const InstallPlan &plan, double scale) {
    const QSizeF size = PlanDrawingSize() * scale;
    // A null image, as when its pixels cannot be allocated at a large scale or the scaled size is
    // empty, stops here before any painting.
    QImage image(size.toSize(), QImage::Format_RGB32);
    if (image.isNull())
        return NoticeText(QStringLiteral("内存不足，无法生成 PNG 配置图"));
    // RGB32 has no transparency, so anything the drawing leaves unpainted must already be white.
    image.fill(Qt::white);
    {
        // The painter ends when this block closes, so the image is complete before it is encoded.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        PaintInstallPlan(painter, plan, QRectF(QPointF(0, 0), size));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return NoticeText(QStringLiteral("无法生成 PNG 配置图"));
    return bytes;
}

Result<QByteArray> PlanPdf(const InstallPlan &plan) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // Destroying the painter and then the writer at the end of this block finishes the PDF
        // into the buffer before the bytes are returned.
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                         QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        writer.setTitle(QStringLiteral("施工配置 %1").arg(plan.screen.name));
        writer.setCreator(QStringLiteral("ledestimate"));
        QPainter painter;
        if (!painter.begin(&writer))
            return NoticeText(QStringLiteral("无法生成 PDF 配置图"));
        painter.setRenderHint(QPainter::Antialiasing);
        // The rectangle is measured at the writer's 300 dpi and lies inside the 10 mm margins;
        // painting starts at (0, 0) because the painter's origin is the corner of that area.
        const QRectF page = writer.pageLayout().paintRectPixels(300);
        PaintInstallPlan(painter, plan, QRectF(QPointF(0, 0), page.size()));
    }
    return bytes;
}
