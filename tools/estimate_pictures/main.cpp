// Draws the estimate window's pictures.
//
// Image2 is a technical line drawing of the back of a cabinet screen: the cabinets bolted to a
// frame of square steel tubes, the frame braced crosswise, and the power and signal cables run
// along the beams to each cabinet. The window stretches it into 4695 x 3615 twips.
//
// Image1_0 to Image1_4 are small logo banners. The window keeps them hidden, but they exist so
// the window carries a complete set of pictures.

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

// The drawings are laid out on a canvas of twice the window's pixel size and saved at the size
// the window shows them (4695 x 3615 and 2985 x 420 twips), so the start decodes no pixel that
// is thrown away again.
constexpr int structureWidth = 626;
constexpr int structureHeight = 482;
constexpr int bannerWidth = 398;
constexpr int bannerHeight = 56;
constexpr double shownScale = 0.5;

QImage shownSizeImage(int drawnWidth, int drawnHeight) {
    return QImage(int(drawnWidth * shownScale + 0.5), int(drawnHeight * shownScale + 0.5),
                  QImage::Format_ARGB32_Premultiplied);
}

const QColor ink(40, 48, 60);
const QColor tubeFill(150, 160, 172);
const QColor cabinetFill(232, 236, 240);
const QColor powerCable(200, 40, 40);
const QColor signalCable(30, 90, 200);

QFont labelFont(int pixelSize, bool bold = false) {
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// The area the cabinets cover, in picture pixels.
constexpr double gridLeft = 60;
constexpr double gridTop = 70;
constexpr int cabinetColumns = 4;
constexpr int cabinetRows = 3;
constexpr double cabinetWidth = 110;
constexpr double cabinetHeight = 100;
constexpr double gridRight = gridLeft + cabinetColumns * cabinetWidth;
constexpr double gridBottom = gridTop + cabinetRows * cabinetHeight;
constexpr double tube = 10; // square tube seen from the back

void drawCabinets(QPainter &p) {
    p.setPen(QPen(ink, 1.2));
    for (int row = 0; row < cabinetRows; ++row) {
        for (int column = 0; column < cabinetColumns; ++column) {
            const QRectF cabinet(gridLeft + column * cabinetWidth, gridTop + row * cabinetHeight,
                                 cabinetWidth, cabinetHeight);
            p.setBrush(cabinetFill);
            p.drawRect(cabinet.adjusted(2, 2, -2, -2));
            // The receiving card and the supply on each cabinet's back.
            p.setBrush(QColor(205, 225, 205));
            p.drawRect(QRectF(cabinet.left() + 14, cabinet.top() + 58, 30, 20));
            p.setBrush(QColor(225, 215, 195));
            p.drawRect(QRectF(cabinet.left() + 60, cabinet.top() + 58, 34, 20));
            // Handles and the four corner locks.
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(cabinet.center().x() - 12, cabinet.top() + 12, 24, 8), 3, 3);
            for (const QPointF corner :
                 {cabinet.topLeft() + QPointF(8, 8), cabinet.topRight() + QPointF(-8, 8),
                  cabinet.bottomLeft() + QPointF(8, -8), cabinet.bottomRight() + QPointF(-8, -8)})
                p.drawEllipse(corner, 2.5, 2.5);
        }
    }
}

void drawTube(QPainter &p, const QRectF &r) {
    p.setBrush(tubeFill);
    p.setPen(QPen(ink, 1.4));
    p.drawRect(r);
    // The seam line that tells a square tube from a flat bar.
    p.setPen(QPen(ink.lighter(160), 0.8));
    if (r.width() > r.height())
        p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
    else
        p.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
}

void drawFrame(QPainter &p) {
    // Uprights at every cabinet joint, beams at the top, bottom and each row joint.
    for (int column = 0; column <= cabinetColumns; ++column) {
        const double x = gridLeft + column * cabinetWidth - tube / 2;
        drawTube(p, QRectF(x, gridTop - 24, tube, gridBottom - gridTop + 48));
    }
    for (int row = 0; row <= cabinetRows; ++row) {
        const double y = gridTop + row * cabinetHeight - tube / 2;
        drawTube(p, QRectF(gridLeft - 24, y, gridRight - gridLeft + 48, tube));
    }
    // Cross bracing in the two outer bays of the middle row.
    p.setPen(QPen(ink, 2.2));
    for (int column : {0, cabinetColumns - 1}) {
        const QRectF bay(gridLeft + column * cabinetWidth + tube, gridTop + cabinetHeight + tube,
                         cabinetWidth - 2 * tube, cabinetHeight - 2 * tube);
        p.drawLine(bay.topLeft(), bay.bottomRight());
        p.drawLine(bay.bottomLeft(), bay.topRight());
    }
    // Base plates under the uprights.
    p.setBrush(ink);
    for (int column = 0; column <= cabinetColumns; ++column) {
        const double x = gridLeft + column * cabinetWidth;
        p.drawRect(QRectF(x - 12, gridBottom + 24, 24, 5));
    }
}

void drawCables(QPainter &p) {
    // Power along the top of each row, signal daisy-chained along the bottom.
    for (int row = 0; row < cabinetRows; ++row) {
        const double top = gridTop + row * cabinetHeight;
        QPainterPath power;
        power.moveTo(gridLeft - 40, top + 30);
        power.lineTo(gridRight - 20, top + 30);
        p.setPen(QPen(powerCable, 2.4));
        p.setBrush(Qt::NoBrush);
        p.drawPath(power);
        QPainterPath signal;
        signal.moveTo(gridLeft - 40, top + 88);
        for (int column = 0; column < cabinetColumns; ++column) {
            const double x = gridLeft + column * cabinetWidth;
            signal.lineTo(x + 29, top + 88);
            signal.lineTo(x + 29, top + 78);
            signal.moveTo(x + 29, top + 88);
        }
        p.setPen(QPen(signalCable, 2.0, Qt::DashLine));
        p.drawPath(signal);
        for (int column = 0; column < cabinetColumns; ++column) {
            const double x = gridLeft + column * cabinetWidth + 77;
            p.setPen(QPen(powerCable, 1.6));
            p.drawLine(QPointF(x, top + 30), QPointF(x, top + 58));
        }
    }
    // The feed into the distribution box at the left.
    p.setPen(QPen(ink, 1.4));
    p.setBrush(QColor(250, 240, 200));
    p.drawRect(QRectF(8, gridTop + 20, 26, 60));
    p.setPen(QPen(powerCable, 2.4));
    p.drawLine(QPointF(34, gridTop + 50), QPointF(gridLeft - 40, gridTop + 50));
    p.drawLine(QPointF(gridLeft - 40, gridTop + 30),
               QPointF(gridLeft - 40, gridTop + 2 * cabinetHeight + 30));
    p.setPen(QPen(signalCable, 2.0, Qt::DashLine));
    p.drawLine(QPointF(gridLeft - 40, gridTop + 88),
               QPointF(gridLeft - 40, gridTop + 2 * cabinetHeight + 88));
}

void drawCallout(QPainter &p, QPointF target, QPointF textAt, const QString &text) {
    p.setPen(QPen(ink, 1));
    p.drawLine(target, textAt);
    p.setBrush(ink);
    p.drawEllipse(target, 2.5, 2.5);
    p.setFont(labelFont(15));
    const QRectF box(textAt.x() - 2, textAt.y() - 11, 120, 22);
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
}

QImage drawStructure() {
    QImage image = shownSizeImage(structureWidth, structureHeight);
    image.fill(QColor(250, 251, 252));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(shownScale, shownScale);

    // A faint drawing-paper grid behind everything.
    p.setPen(QPen(QColor(225, 232, 240), 1));
    for (int x = 0; x < structureWidth; x += 20)
        p.drawLine(x, 0, x, structureHeight);
    for (int y = 0; y < structureHeight; y += 20)
        p.drawLine(0, y, structureWidth, y);

    p.setPen(ink);
    p.setFont(labelFont(20, true));
    p.drawText(QRectF(0, 6, structureWidth, 30), Qt::AlignCenter,
               QStringLiteral("箱体显示屏背部钢结构示意图"));

    drawCabinets(p);
    drawFrame(p);
    drawCables(p);

    const double labelsAt = gridRight + 36;
    drawCallout(p, QPointF(gridLeft + cabinetWidth * 3.5, gridTop + 45),
                QPointF(labelsAt, gridTop - 22), QStringLiteral("箱体"));
    drawCallout(p, QPointF(gridRight - 30, gridTop + 30), QPointF(labelsAt, gridTop + 30),
                QStringLiteral("电源线"));
    drawCallout(p, QPointF(gridRight, gridTop + cabinetHeight * 1.4),
                QPointF(labelsAt, gridTop + cabinetHeight + 25), QStringLiteral("方管立柱"));
    drawCallout(p, QPointF(gridRight - cabinetWidth * 0.3, gridTop + cabinetHeight * 1.75),
                QPointF(labelsAt, gridTop + cabinetHeight * 1.75), QStringLiteral("斜撑"));
    drawCallout(p, QPointF(gridRight - cabinetWidth * 0.6, gridTop + 2 * cabinetHeight),
                QPointF(labelsAt, gridTop + 2 * cabinetHeight + 30), QStringLiteral("方管横梁"));
    drawCallout(p, QPointF(gridLeft + cabinetWidth * 3.5, gridTop + 2 * cabinetHeight + 88),
                QPointF(labelsAt, gridBottom - 5), QStringLiteral("信号线"));
    p.setFont(labelFont(15));
    p.drawText(QRectF(0, gridTop - 32, 60, 22), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("配电箱"));

    // Overall width dimension under the frame.
    p.setPen(QPen(ink, 1));
    const double dimY = gridBottom + 48;
    p.drawLine(QPointF(gridLeft, dimY), QPointF(gridRight, dimY));
    for (double x : {gridLeft, gridRight}) {
        p.drawLine(QPointF(x, dimY - 6), QPointF(x, dimY + 6));
        p.drawLine(QPointF(x, gridBottom + 30), QPointF(x, dimY + 6));
    }
    p.setFont(labelFont(14));
    p.drawText(QRectF(gridLeft, dimY + 2, gridRight - gridLeft, 22), Qt::AlignCenter,
               QStringLiteral("整屏长度"));
    return image;
}

QImage drawBanner(int index) {
    struct Scheme {
        QColor from, to, text;
        const char *line;
    };
    const Scheme schemes[] = {
        {QColor(10, 60, 140), QColor(40, 130, 220), Qt::white, "LED 显示屏"},
        {QColor(150, 20, 30), QColor(230, 80, 60), Qt::white, "LED 全彩屏"},
        {QColor(10, 110, 60), QColor(60, 180, 100), Qt::white, "LED 户外屏"},
        {QColor(60, 60, 70), QColor(130, 130, 150), QColor(255, 220, 80), "LED 室内屏"},
        {QColor(230, 150, 20), QColor(250, 210, 70), QColor(40, 30, 10), "LED 工程"},
    };
    const Scheme &s = schemes[index];
    QImage image = shownSizeImage(bannerWidth, bannerHeight);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(shownScale, shownScale);
    QLinearGradient band(0, 0, bannerWidth, 0);
    band.setColorAt(0, s.from);
    band.setColorAt(1, s.to);
    p.fillRect(QRect(0, 0, bannerWidth, bannerHeight), band);
    // The mark: a 3 x 3 dot matrix, one dot lit per banner.
    for (int i = 0; i < 9; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(i == (index * 2) % 9 ? s.text : QColor(255, 255, 255, 90));
        p.drawEllipse(QPointF(16 + (i % 3) * 12, 16 + (i / 3) * 12), 4.5, 4.5);
    }
    p.setPen(s.text);
    p.setFont(labelFont(30, true));
    p.drawText(QRectF(60, 0, bannerWidth - 70, bannerHeight), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromUtf8(s.line));
    return image;
}

bool save(const QImage &image, const QDir &folder, const QString &name) {
    const QString path = folder.filePath(name);
    if (image.save(path))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char *argv[]) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: estimate_pictures <assets/estimate folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    bool ok = save(drawStructure(), folder, QStringLiteral("Image2.png"));
    for (int i = 0; i < 5; ++i)
        ok = save(drawBanner(i), folder, QStringLiteral("Image1_%1.png").arg(i)) && ok;
    return ok ? 0 : 1;
}
