// Draws the editor's animation: an outdoor LED screen on two posts carrying a green
// advertisement, turning from face-on (Image1_0) to almost edge-on (Image1_5).
//
// The window shows only the top strip of each picture (about the top ninth, above the parameter
// frame), so the screen's top edge and its cap light stand high in the picture: the strip shows
// sky and the screen's upper rim narrowing from frame to frame.

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>
#include <array>
#include <cmath>
#include <cstdio>

namespace {

// 2775 x 2055 twips at twice the pixel density, so HiDPI screens still get a sharp picture.
constexpr int pictureWidth = 370;
constexpr int pictureHeight = 274;

constexpr double screenTop = 10; // the rim is inside the visible strip
constexpr double screenHeight = 150;
constexpr double faceWidth = 300;    // face-on width
constexpr double depthShrink = 0.16; // how much the far edge shrinks at 90 degrees
constexpr double groundLine = 250;

void drawBackground(QPainter &p) {
    QLinearGradient sky(0, 0, 0, groundLine);
    sky.setColorAt(0, QColor(70, 130, 205));
    sky.setColorAt(1, QColor(190, 222, 245));
    p.fillRect(QRectF(0, 0, pictureWidth, groundLine), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(QRectF(20, 3, 60, 14));
    p.drawEllipse(QRectF(45, 0, 48, 14));
    p.drawEllipse(QRectF(280, 5, 56, 12));
    QLinearGradient ground(0, groundLine, 0, pictureHeight);
    ground.setColorAt(0, QColor(120, 150, 90));
    ground.setColorAt(1, QColor(80, 105, 60));
    p.fillRect(QRectF(0, groundLine, pictureWidth, pictureHeight - groundLine), ground);
}

// The advertisement as drawn on a face-on screen of faceWidth x screenHeight.
void drawAdvertisement(QPainter &p) {
    QLinearGradient green(0, 0, faceWidth, screenHeight);
    green.setColorAt(0, QColor(20, 150, 60));
    green.setColorAt(1, QColor(10, 95, 40));
    p.fillRect(QRectF(0, 0, faceWidth, screenHeight), green);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 230, 60));
    p.drawEllipse(QRectF(22, 30, 70, 70));
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawRect(QRectF(0, 112, faceWidth, 22));
    QFont big(QStringLiteral("Sans Serif"));
    big.setPixelSize(44);
    big.setBold(true);
    p.setFont(big);
    p.setPen(Qt::white);
    p.drawText(QRectF(100, 22, 190, 60), Qt::AlignCenter, QStringLiteral("LED"));
    QFont small(big);
    small.setPixelSize(18);
    p.setFont(small);
    p.drawText(QRectF(100, 76, 190, 30), Qt::AlignCenter, QStringLiteral("GREEN  SALE"));
    // The pixel grid that makes it read as an LED screen.
    p.setPen(QPen(QColor(0, 40, 10, 70), 1));
    for (double x = 0; x <= faceWidth; x += 6)
        p.drawLine(QPointF(x, 0), QPointF(x, screenHeight));
    for (double y = 0; y <= screenHeight; y += 6)
        p.drawLine(QPointF(0, y), QPointF(faceWidth, y));
}

QImage drawFrame(double degrees) {
    QImage image(pictureWidth, pictureHeight, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawBackground(p);

    // The screen turns about its vertical centre line; the near (left) edge keeps its height,
    // the far edge shrinks with the turn, which is all the perspective a thumbnail needs.
    const double turn = degrees * M_PI / 180.0;
    const double width = faceWidth * std::cos(turn);
    const double left = (pictureWidth - width) / 2.0;
    const double right = left + width;
    const double shrink = screenHeight * depthShrink * std::sin(turn) / 2.0;
    const QPolygonF face{QPointF(left, screenTop), QPointF(right, screenTop + shrink),
                         QPointF(right, screenTop + screenHeight - shrink),
                         QPointF(left, screenTop + screenHeight)};

    // Two posts from the screen's bottom to the ground.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(95, 95, 100));
    const double postWidth = 12;
    for (const double at : {0.25, 0.75}) {
        const double x = left + width * at;
        const double bottom = screenTop + screenHeight - shrink * 2 * at;
        p.drawRect(QRectF(x - postWidth / 2, bottom, postWidth, groundLine + 6 - bottom));
    }

    // The cabinet's side, seen as the screen turns away.
    if (degrees > 0) {
        const double depth = 14 * std::sin(turn);
        const QPolygonF side{face[0], face[0] + QPointF(-depth, 3), face[3] + QPointF(-depth, -3),
                             face[3]};
        p.setBrush(QColor(45, 45, 50));
        p.drawPolygon(side);
    }

    // The advertisement mapped onto the turned face.
    QTransform toFace;
    const QPolygonF flat{QPointF(0, 0), QPointF(faceWidth, 0), QPointF(faceWidth, screenHeight),
                         QPointF(0, screenHeight)};
    if (width > 1 && QTransform::quadToQuad(flat, face, toFace)) {
        p.save();
        p.setTransform(toFace);
        drawAdvertisement(p);
        p.restore();
    }

    // The frame round the face, with a bright cap along its top that stands out in the strip.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(30, 30, 35), 5, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPolygon(face);
    p.setPen(QPen(QColor(235, 235, 240), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(face[0] + QPointF(0, -4), face[1] + QPointF(0, -4));
    p.end();
    return image;
}

} // namespace

int main(int argc, char *argv[]) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: editor_pictures <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // Face-on, then ever narrower, the last almost edge-on.
    constexpr std::array<double, 6> turns{0, 30, 48, 62, 74, 84};
    for (int i = 0; i < int(turns.size()); ++i) {
        const QString path = out.filePath(QStringLiteral("Image1_%1.png").arg(i));
        if (!drawFrame(turns[i]).save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
