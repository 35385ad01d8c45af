/*
 * Draws the installation plan as one landscape page seen from behind the screen. The page holds a
 * title and subtitle, the screen scaled from its module millimetres, receiving cards shaded by
 * port, the module grid and a phase band along each circuit's modules. It also holds the chain
 * arrows and card names, a scale bar, and a legend with the key figures. PaintInstallPlan maps
 * page units onto the caller's rectangle and works out the visible part and the page-to-device
 * scale. The paint helpers use these to skip whatever lies outside the view or would be too small
 * to see, and they are called in a fixed order so later layers lie on top.
 */
#include "PlanDrawing.h"

#include "FormatNumber.h"
#include "PlanReport.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPolygonF>
#include <QTransform>
#include <cmath>

namespace {

// The picture is laid out on an A4 page turned sideways, in points.
constexpr double pageWidth = 842;
constexpr double pageHeight = 595;
constexpr double margin = 20;
// Strips kept free for the title above the screen, the legend to its right and the scale bar
// below. PaintInstallPlan subtracts them when it sizes the screen's room.
constexpr double titleHeight = 44;
constexpr double legendWidth = 200;
constexpr double scaleBarHeight = 34;

// Labels and grid lines are drawn only where they can be read or seen on the device.
constexpr double smallestLabelWidth = 26;
// Measured in device pixels: page sizes are multiplied by the page-to-device scale before being
// compared with these.
constexpr double smallestLabelHeight = 12;
constexpr double smallestGridStep = 4;
constexpr double smallestArrowHead = 3;

// QFont needs a pixel size of at least 1, so the size is rounded and raised to 1 when smaller.
QFont fontOf(double pixels, bool bold = false) {
    QFont font;
    font.setPixelSize(qMax(1, int(std::lround(pixels))));
    font.setBold(bold);
    return font;
}

QString grouped(qint64 value) {
    return QLocale(QLocale::English).toString(value);
}

// How the screen's pixels map to the page: millimetres kept to scale, seen from behind.
struct ScreenFrame {
    QRectF rect;          // on the page
    double perPixelX = 0; // page units per screen pixel
    double perPixelY = 0;
    double perMetre = 0; // page units per metre of screen

    // Maps a rectangle of screen pixels onto the page by scaling from the frame's top-left corner;
    // card regions are placed through it.
    QRectF pixels(qint64 x, qint64 y, qint64 width, qint64 height) const {
        return QRectF(rect.left() + double(x) * perPixelX, rect.top() + double(y) * perPixelY,
                      double(width) * perPixelX, double(height) * perPixelY);
    }
};

// Sizes the screen from module millimetres times module counts, not from display metres. It takes
// the smaller of the two fits so the screen keeps its shape. Example: 10000 × 5000 mm in a 582 ×
// 477 room gives 0.0582 units per mm, a 582 × 291 frame centred across and held to the top, and
// 58.2 units per metre.
ScreenFrame frameScreen(const PlanScreen &screen, const QRectF &room) {
    const double widthMm = screen.moduleWidthMm * screen.modulesAcross;
    const double heightMm = screen.moduleHeightMm * screen.modulesDown;
    ScreenFrame frame;
    // A zero, negative or NaN size leaves a null rect, which PaintInstallPlan tests before drawing
    // the screen.
    if (!(widthMm > 0) || !(heightMm > 0))
        return frame;
    const double perMm = std::min(room.width() / widthMm, room.height() / heightMm);
    const QSizeF size(widthMm * perMm, heightMm * perMm);
    frame.rect = QRectF(room.left() + (room.width() - size.width()) / 2, room.top(), size.width(),
                        size.height());
    frame.perPixelX = size.width() / double(screen.pixelsAcross);
    frame.perPixelY = size.height() / double(screen.pixelsDown);
    frame.perMetre = perMm * 1000;
    return frame;
}

// The length of the scale bar: a round number of metres near a fifth of the screen's width.
double scaleBarMetres(double screenMetres) {
    // Picks the largest step not over a fifth of the width. A 12 m screen wants 2.4 and gets 2;
    // any screen under 0.5 m stays at 0.1.
    const double wanted = screenMetres / 5;
    double best = 0.1;
    for (double step : {0.1, 0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0, 50.0, 100.0})
        if (step <= wanted)
            best = step;
    return best;
}

// Draws only the inner lines, from 1 to count − 1, since the outline is drawn later. A direction
// whose spacing falls under smallestGridStep device pixels is left out entirely. Pen width 0 is
// cosmetic: one device pixel at any zoom.
void paintModuleGrid(QPainter &painter, const PlanScreen &screen, const ScreenFrame &frame,
                     double deviceScale, const QRectF &visible) {
    const double stepX = frame.rect.width() / screen.modulesAcross;
    const double stepY = frame.rect.height() / screen.modulesDown;
    painter.setPen(QPen(QColor(150, 150, 150), 0));
    QVector<QLineF> lines;
    if (stepX * deviceScale >= smallestGridStep)
        for (int i = 1; i < screen.modulesAcross; ++i) {
            const double x = frame.rect.left() + i * stepX;
            if (x >= visible.left() && x <= visible.right())
                lines.append(QLineF(x, frame.rect.top(), x, frame.rect.bottom()));
        }
    if (stepY * deviceScale >= smallestGridStep)
        for (int j = 1; j < screen.modulesDown; ++j) {
            const double y = frame.rect.top() + j * stepY;
            if (y >= visible.top() && y <= visible.bottom())
                lines.append(QLineF(frame.rect.left(), y, frame.rect.right(), y));
        }
    if (!lines.isEmpty())
        painter.drawLines(lines);
}

// The tip stops 0.3 × size before the target point, the base lies size further back, and the base
// spans 0.9 × size. Coincident points give an empty polygon.
QPolygonF arrowHead(QPointF from, QPointF to, double size) {
    const QLineF line(from, to);
    if (line.length() <= 0)
        return {};
    const QPointF unit = (to - from) / line.length();
    const QPointF across(-unit.y(), unit.x());
    const QPointF tip = to - unit * size * 0.3;
    const QPointF base = tip - unit * size;
    return QPolygonF{tip, base + across * size * 0.45, base - across * size * 0.45};
}

void paintCards(QPainter &painter, const InstallPlan &plan, const ScreenFrame &frame,
                const QRectF &visible) {
    const auto &cards = plan.packing.cards;
    // The regions: one polygon each, so a picture's reader can count them. Outlines only where
    // a card is large enough on the device to show one.
    const QRectF whole =
        cards.empty() ? QRectF()
                      : frame.pixels(0, 0, plan.grid->cardPixelsAcross, plan.grid->cardPixelsDown);
    // Length of the transformed x unit, which holds under rotation as well as scaling.
    const double deviceScale =
        std::hypot(painter.worldTransform().m11(), painter.worldTransform().m12());
    // Whether to outline is decided once, from the whole card at the origin, not card by card.
    if (std::min(whole.width(), whole.height()) * deviceScale >= smallestGridStep)
        painter.setPen(QPen(QColor(60, 60, 60), 0));
    else
        painter.setPen(Qt::NoPen);
    int currentPort = -1;
    for (const PlanCard &card : cards) {
        const QRectF region = frame.pixels(card.x, card.y, card.width, card.height);
        if (!region.intersects(visible))
            continue;
        // Cards are listed in chain order, where each port's cards are consecutive, so the brush
        // changes only when a new port begins.
        if (card.port != currentPort) {
            QColor fill = PortColour(card.port);
            fill.setAlpha(150);
            painter.setBrush(fill);
            currentPort = card.port;
        }
        const QPointF corners[] = {region.topLeft(), region.topRight(), region.bottomRight(),
                                   region.bottomLeft()};
        painter.drawPolygon(corners, 4);
    }
}

void paintChain(QPainter &painter, const InstallPlan &plan, const ScreenFrame &frame,
                double deviceScale, const QRectF &visible) {
    const auto &cards = plan.packing.cards;
    // The chain: an arrow from each card to the next on its port.
    painter.setPen(QPen(QColor(20, 20, 20), 0));
    painter.setBrush(QColor(20, 20, 20));
    QVector<QLineF> shafts;
    QVector<QPolygonF> heads;
    // Only consecutive cards on the same port are joined; the step from one port's last card to
    // the next port's first gets no arrow.
    for (size_t i = 1; i < cards.size(); ++i) {
        const PlanCard &from = cards[i - 1];
        const PlanCard &to = cards[i];
        if (from.port != to.port)
            continue;
        const QRectF a = frame.pixels(from.x, from.y, from.width, from.height);
        const QRectF b = frame.pixels(to.x, to.y, to.width, to.height);
        // A pair is skipped only when the rectangle spanning both cards misses the visible area.
        if (!a.united(b).intersects(visible))
            continue;
        // A quarter of the smallest side of the two cards, capped at 40, so no head exceeds 10
        // units: two cards of 30 × 20 give 5.
        const double size = std::min({b.width(), b.height(), a.width(), a.height(), 40.0}) * 0.25;
        shafts.append(QLineF(a.center(), b.center()));
        // Heads too small to see are left out; the shafts still show the chain.
        if (size * deviceScale >= smallestArrowHead)
            heads.append(arrowHead(a.center(), b.center(), size));
    }
    painter.drawLines(shafts);
    for (const QPolygonF &head : heads)
        painter.drawPolygon(head);

    // Names where they can be read: R-number, and the port at each port's first card.
    const QRectF first =
        cards.empty() ? QRectF()
                      : frame.pixels(0, 0, plan.grid->cardPixelsAcross, plan.grid->cardPixelsDown);
    // All labels are skipped when a whole card is under 26 × 12 device pixels.
    if (first.width() * deviceScale < smallestLabelWidth ||
        first.height() * deviceScale < smallestLabelHeight)
        return;
    // The text is 22% of a card's height, held between 3 and 11: a card 40 high gets 8.8.
    const double textSize = std::clamp(first.height() * 0.22, 3.0, 11.0);
    painter.setFont(fontOf(textSize));
    painter.setPen(Qt::black);
    for (const PlanCard &card : cards) {
        const QRectF region = frame.pixels(card.x, card.y, card.width, card.height);
        // Each card also needs room for two lines. At 8.8 that is 21.12 units of height, so a
        // short card in the cut last row can go unlabelled.
        if (!region.intersects(visible) || region.height() < textSize * 2.4)
            continue;
        QString name = QStringLiteral("R%1").arg(card.number);
        // The port's cable arrives at its first card.
        if (card.placeOnPort == 1)
            name += QStringLiteral("\n网口%1").arg(card.port);
        painter.drawText(region.adjusted(1.5, 1, -1, -1), Qt::AlignLeft | Qt::AlignTop, name);
    }
}

// Each circuit's supplies take the modules row by row, from the top left seen from behind; a
// band along the foot of each run of its modules shows its phase.
void paintCircuits(QPainter &painter, const InstallPlan &plan, const ScreenFrame &frame,
                   const QRectF &visible) {
    const PlanScreen &screen = plan.screen;
    // Without a positive modules-per-supply figure no circuit covers any module, so nothing is
    // drawn.
    if (screen.modulesPerSupply <= 0)
        return;
    const qint64 modules = qint64(screen.modulesAcross) * screen.modulesDown;
    const double stepX = frame.rect.width() / screen.modulesAcross;
    const double stepY = frame.rect.height() / screen.modulesDown;
    // The band is a tenth of a module row, held between 0.6 and 3 units, and sits at the foot of
    // the row.
    const double band = std::clamp(stepY * 0.1, 0.6, 3.0);
    painter.setPen(Qt::NoPen);
    for (const BranchCircuit &circuit : plan.circuits.circuits) {
        // Modules are counted row by row from the top left. A circuit from supply 2 with 3
        // supplies at 4 modules each covers modules 8 to 19. On a screen 10 modules across, that
        // is a run of 2 at the end of row 0, then all of row 1.
        qint64 begin = qint64(circuit.firstSupply) * screen.modulesPerSupply;
        // The range is cut at the screen's module count, since the last supply may serve fewer
        // modules.
        const qint64 end = std::min(modules, qint64(circuit.firstSupply + circuit.supplies) *
                                                 screen.modulesPerSupply);
        QColor colour = PhaseColour(circuit.phase);
        colour.setAlpha(190);
        painter.setBrush(colour);
        while (begin < end) {
            const qint64 row = begin / screen.modulesAcross;
            const qint64 column = begin % screen.modulesAcross;
            const qint64 run = std::min<qint64>(end - begin, screen.modulesAcross - column);
            const QRectF strip(frame.rect.left() + double(column) * stepX,
                               frame.rect.top() + double(row + 1) * stepY - band,
                               double(run) * stepX, band);
            if (strip.intersects(visible))
                painter.drawRect(strip);
            begin += run;
        }
    }
}

// Lays lines from the top down, 13 units each. A swatch is a 14 × 8 box with its text 20 units in.
void paintLegend(QPainter &painter, const InstallPlan &plan, const QRectF &room) {
    double y = room.top();
    const double line = 13;
    const auto text = [&](const QString &words, bool bold = false) {
        painter.setFont(fontOf(9.5, bold));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(room.left(), y, room.width(), line),
                         Qt::AlignLeft | Qt::AlignVCenter, words);
        y += line;
    };
    const auto swatch = [&](const QColor &colour, const QString &words) {
        painter.setPen(QPen(QColor(60, 60, 60), 0));
        painter.setBrush(colour);
        painter.drawRect(QRectF(room.left(), y + 2.5, 14, 8));
        painter.setFont(fontOf(9.5));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(room.left() + 20, y, room.width() - 20, line),
                         Qt::AlignLeft | Qt::AlignVCenter, words);
        y += line;
    };

    text(QStringLiteral("图例"), true);
    if (plan.grid) {
        const auto &ports = plan.packing.ports;
        // Enough ports for the legend to stay on the page; the rest are in the table.
        const size_t shown = std::min<size_t>(ports.size(), 12);
        for (size_t i = 0; i < shown; ++i) {
            QColor colour = PortColour(ports[i].port);
            // The same alpha as the card fill, so a swatch matches its cards on the screen.
            colour.setAlpha(150);
            swatch(colour, QStringLiteral("网口 %1：%2 块卡，%3%")
                               .arg(ports[i].port)
                               .arg(ports[i].cards)
                               .arg(FormatNumber(std::round(ports[i].fillPercent * 10) / 10)));
        }
        if (ports.size() > shown)
            text(QStringLiteral("…… 共 %1 个网口").arg(ports.size()));
        text(QStringLiteral("→ 走线方向（同一网口内）"));
    } else {
        text(QStringLiteral("接收卡：%1").arg(plan.cardMapMessage));
    }
    // Extra gaps separate the port, phase and key-figure groups.
    y += 4;
    for (const PhaseLoad &phase : plan.circuits.phases)
        swatch(PhaseColour(phase.phase),
               QStringLiteral("%1：%2 kW，%3 A")
                   .arg(PhaseName(phase.phase))
                   .arg(FormatNumber(std::round(phase.kilowatts * 100) / 100))
                   .arg(FormatNumber(std::round(phase.amperes * 10) / 10)));
    text(QStringLiteral("色带：电源回路所接的相"));
    y += 6;
    text(QStringLiteral("要点"), true);
    text(QStringLiteral("网口：最少 %1，实用 %2").arg(plan.portsMinimum).arg(plan.portsUsed()));
    if (plan.grid)
        text(QStringLiteral("发送器：%1 台 %2")
                 .arg(plan.sendersNeeded)
                 .arg(plan.options.sender.name));
    text(QStringLiteral("网线：%1 根").arg(plan.networkCables));
    text(QStringLiteral("回路：%1 路 × %2 A")
             .arg(plan.circuits.circuits.size())
             .arg(plan.circuits.breakerAmps));
    if (plan.circuits.mainBreakerAmps)
        text(QStringLiteral("总断路器：%1 A").arg(*plan.circuits.mainBreakerAmps));
    // The cast cuts the heat to whole BTU/h before grouping.
    text(QStringLiteral("发热：%1 BTU/h").arg(grouped(qint64(plan.heatBtuPerHour))));
    if (plan.weight)
        text(QStringLiteral("总重：%1 kg").arg(FormatNumber(std::round(plan.weight->totalKg))));
}

// The bar alternates a black and a white half. Its label's 120-unit box starts 60 before the bar's
// end, so the label is centred on that end. The rear-view note starts 70 units past the end.
void paintScaleBar(QPainter &painter, const ScreenFrame &frame, const PlanScreen &screen,
                   double top) {
    const double metres = scaleBarMetres(screen.displayLengthM);
    const double length = metres * frame.perMetre;
    const double left = frame.rect.left();
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::black);
    painter.drawRect(QRectF(left, top + 8, length / 2, 4));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(left + length / 2, top + 8, length / 2, 4));
    painter.setFont(fontOf(9));
    painter.drawText(QRectF(left, top + 13, 60, 14), Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("0"));
    painter.drawText(QRectF(left + length - 60, top + 13, 120, 14), Qt::AlignHCenter | Qt::AlignTop,
                     QStringLiteral("%1 米").arg(FormatNumber(metres)));
    painter.drawText(QRectF(left + length + 70, top + 4, 400, 14), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("后视图：从屏后看，左右与正面相反"));
}

} // namespace

QSizeF PlanDrawingSize() {
    return QSizeF(pageWidth, pageHeight);
}

// Stepping 137 degrees per port, ports 1, 2 and 3 fall at 137, 274 and 51.
QColor PortColour(int port) {
    // Neighbouring ports far apart on the colour wheel.
    return QColor::fromHsv((port * 137) % 360, 110, 245);
}

QColor PhaseColour(int phase) {
    switch (phase) {
    case 1:
        return QColor(200, 140, 0); // L1 yellow-brown
    case 2:
        return QColor(30, 110, 30); // L2 green
    case 3:
        return QColor(190, 30, 30); // L3 red
    default:
        // Any phase other than 1 to 3 is grey.
        return QColor(90, 90, 90);
    }
}

void PaintInstallPlan(QPainter &painter, const InstallPlan &plan, const QRectF &area,
                      const QRectF &visibleArea) {
    // Fits the page into the area while keeping its shape. A zero, negative or NaN scale returns
    // before save, so the painter is left untouched.
    const double scale = std::min(area.width() / pageWidth, area.height() / pageHeight);
    if (!(scale > 0))
        return;
    // Page units to the caller's coordinates.
    QTransform toArea;
    // Centres the scaled page within the area on both axes.
    toArea.translate(area.left() + (area.width() - pageWidth * scale) / 2,
                     area.top() + (area.height() - pageHeight * scale) / 2);
    toArea.scale(scale, scale);
    painter.save();
    // Combined with the painter's current transform, so the caller's own transform still applies.
    painter.setTransform(toArea, true);
    const QRectF page(0, 0, pageWidth, pageHeight);
    // A null visibleArea means the whole page; otherwise it is mapped back into page units and
    // clipped to the page.
    const QRectF visible =
        visibleArea.isNull() ? page : toArea.inverted().mapRect(visibleArea).intersected(page);
    // Page units to device pixels, for what is worth drawing.
    const double deviceScale =
        std::hypot(painter.worldTransform().m11(), painter.worldTransform().m12());

    painter.fillRect(page, Qt::white);
    const PlanScreen &screen = plan.screen;
    painter.setPen(Qt::black);
    painter.setFont(fontOf(15, true));
    painter.drawText(QRectF(margin, margin - 6, pageWidth - 2 * margin, 22),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("施工配置 · 后视图　%1").arg(screen.name));
    painter.setFont(fontOf(10));
    QString subtitle =
        QStringLiteral("显示 %1 × %2 米，%3 × %4 点，%5 × %6 块模组")
            .arg(FormatNumber(screen.displayLengthM), FormatNumber(screen.displayHeightM))
            .arg(screen.pixelsAcross)
            .arg(screen.pixelsDown)
            .arg(screen.modulesAcross)
            .arg(screen.modulesDown);
    if (plan.grid)
        subtitle +=
            QStringLiteral("；接收卡 %1 × %2，%3，从%4起")
                .arg(plan.grid->cardsAcross)
                .arg(plan.grid->cardsDown)
                .arg(PatternCaption(plan.options.pattern), CornerCaption(plan.options.start));
    painter.drawText(QRectF(margin, margin + 16, pageWidth - 2 * margin, 16),
                     Qt::AlignLeft | Qt::AlignVCenter, subtitle);

    // The screen's room is what is left after the margins, title, legend and scale bar.
    const QRectF room(margin, margin + titleHeight, pageWidth - 3 * margin - legendWidth,
                      pageHeight - 2 * margin - titleHeight - scaleBarHeight);
    const ScreenFrame frame = frameScreen(screen, room);
    // With a null frame the screen, cards and scale bar are skipped, but the title and legend are
    // still drawn.
    if (frame.rect.isValid()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(245, 245, 245));
        painter.drawRect(frame.rect);
        // Layer order: background, card fills, module grid over them, phase bands, chain arrows
        // and names, and the screen's outline last.
        if (plan.grid)
            paintCards(painter, plan, frame, visible);
        paintModuleGrid(painter, screen, frame, deviceScale, visible);
        paintCircuits(painter, plan, frame, visible);
        if (plan.grid)
            paintChain(painter, plan, frame, deviceScale, visible);
        painter.setPen(QPen(Qt::black, 1.2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(frame.rect);
        paintScaleBar(painter, frame, screen, frame.rect.bottom() + 4);
    }
    paintLegend(painter, plan,
                QRectF(pageWidth - margin - legendWidth, margin + titleHeight, legendWidth,
                       pageHeight - 2 * margin - titleHeight));
    // Restores the painter state saved before the page transform was applied.
    painter.restore();
}
