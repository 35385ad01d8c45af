#include "AppIcon.h"

#include <QPainter>

namespace {
// The drawing's own coordinates; every size is this one scaled.
constexpr qreal designSize = 256;
} // namespace

QImage DrawAppIcon(int size) {
    QImage canvas(size, size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / designSize, size / designSize);

    // The cabinet: a dark panel with a lighter rim, on a short stand.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x55, 0x5f, 0x6b));
    painter.drawRect(QRectF(112, 206, 32, 30));
    painter.drawRoundedRect(QRectF(72, 228, 112, 16), 6, 6);
    painter.setBrush(QColor(0x2b, 0x33, 0x3d));
    painter.drawRoundedRect(QRectF(12, 28, 232, 184), 18, 18);
    painter.setBrush(QColor(0x0a, 0x0f, 0x16));
    painter.drawRoundedRect(QRectF(24, 40, 208, 160), 10, 10);

    // The LED matrix, showing a colour band like a test pattern.
    const QColor colours[] = {QColor(0xff, 0x3b, 0x30), QColor(0xff, 0x9f, 0x0a),
                              QColor(0xff, 0xd6, 0x0a), QColor(0x30, 0xd1, 0x58),
                              QColor(0x0a, 0x84, 0xff), QColor(0xbf, 0x5a, 0xf2)};
    const int columns = 12;
    const int rows = 9;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            QColor colour = colours[(column / 2) % 6];
            if (row == 0 || row == rows - 1)
                colour = colour.darker(220);
            painter.setBrush(colour);
            painter.drawEllipse(QPointF(36 + column * 16.7, 52 + row * 17.2), 6.2, 6.2);
        }
    }
    return canvas;
}
