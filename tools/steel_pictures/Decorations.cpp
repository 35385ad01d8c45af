/*
 * Paints one frame of a looping banner: a blue gradient, rows of dots along the top and bottom
 * edges, and the slogan repeated across the width. The frame number shifts both which dots are lit
 * and where the text stands, and bannerFrameCount fixes how far one frame moves the text.
 */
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
        // Every fifth dot is lit, and each frame moves the lit set one dot to the left: dots 0, 5,
        // 10 at frame 0, dots 4, 9, 14 at frame 1.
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
    // Each frame moves the text on by a fifth of a period; after five frames it has moved a whole
    // period, which is where the next copy of the slogan stood.
    const int offset = period * frame / bannerFrameCount;
    painter.setPen(QColor(0xff, 0xf2, 0xb0));
    // Copies start at -offset and repeat every period until they are past the right edge.
    for (int x = -offset; x < canvas.width(); x += period)
        painter.drawText(QRect(x, 28, textWidth + 10, 124), Qt::AlignLeft | Qt::AlignVCenter,
                         slogan);
    return canvas;
}
