#include "Decorations.h"

#include "TableDrawing.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {
const QString slogan = QStringLiteral("钢材重量 · 屏幕面积 · 电缆截面　一算便知");
} // namespace

QImage DrawBannerFrame(int frame) {
    QImage canvas(2150, 180, QImage::Format_RGB32);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient sky(0, 0, 0, canvas.height());
    sky.setColorAt(0, QColor(0x0b, 0x3d, 0x7a));
    sky.setColorAt(1, QColor(0x05, 0x1c, 0x3a));
    painter.fillRect(canvas.rect(), sky);

    // A row of LED dots along both edges, lit in a pattern that moves with the text.
    for (int x = 20, dot = 0; x < canvas.width(); x += 40, ++dot) {
        const bool lit = (dot + frame) % 5 == 0;
        painter.setPen(Qt::NoPen);
        painter.setBrush(lit ? QColor(0xff, 0xd0, 0x40) : QColor(0x2a, 0x5c, 0x99));
        painter.drawEllipse(QPointF(x, 14), 7, 7);
        painter.drawEllipse(QPointF(canvas.width() - x, canvas.height() - 14), 7, 7);
    }

    const QFont font = TableStyle::font(104, true);
    painter.setFont(font);
    const int textWidth = QFontMetrics(font).horizontalAdvance(slogan);
    const int period = textWidth + 400;
    const int offset = period * frame / bannerFrameCount;
    painter.setPen(QColor(0xff, 0xf2, 0xb0));
    for (int x = -offset; x < canvas.width(); x += period)
        painter.drawText(QRect(x, 28, textWidth + 10, 124), Qt::AlignLeft | Qt::AlignVCenter,
                         slogan);
    return canvas;
}

QImage DrawIcon() {
    QImage canvas(256, 256, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);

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
