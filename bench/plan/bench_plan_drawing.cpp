// One redraw of the installer's sheet for a screen of 100 x 100 receiving cards, as the window
// paints it (antialiased, 1600 x 1000 pixels), beside a floor that paints the same 10,000
// regions and 9,9xx chain arrows with bare QPainter calls and nothing else. Prints the CPU time
// of the process per redraw (median of the runs) and the ratio; numbers only, no pass or fail.
#include "InstallPlan.h"
#include "PlanDrawing.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double medianMs(int runs, const std::function<void()> &redraw) {
    std::vector<double> times;
    redraw(); // fonts and caches warm, as in a window that has painted once
    for (int i = 0; i < runs; ++i) {
        const double start = cpuMs();
        redraw();
        times.push_back(cpuMs() - start);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// 100 x 100 cards of 128 x 512 pixels: 1600 x 800 modules of 128 x 64.
InstallPlan bigPlan() {
    InstallPlan plan;
    PlanScreen &screen = plan.screen;
    screen.name = QStringLiteral("基准屏");
    screen.modulesAcross = 100;
    screen.modulesDown = 800;
    screen.moduleWidthMm = 320;
    screen.moduleHeightMm = 160;
    screen.pixelsAcross = 12800;
    screen.pixelsDown = 51200;
    screen.pixelTotal = screen.pixelsAcross * screen.pixelsDown;
    screen.displayLengthM = 32;
    screen.displayHeightM = 128;
    screen.modulesPerSupply = 6;
    plan.grid = CardGrid{100, 100, 128, 512, screen.pixelsAcross, screen.pixelsDown};
    plan.packing = *PackPorts(*plan.grid, ChainPattern::Rows, StartCorner::TopLeft, 650000, 100);
    plan.circuits = *PlanCircuits(80000 / 6, 200, 16, SupplySystem::ThreePhase);
    return plan;
}

} // namespace

int main(int argc, char *argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const InstallPlan plan = bigPlan();
    QImage image(1600, 1000, QImage::Format_ARGB32_Premultiplied);
    const QRectF area(0, 0, 1600, 1000);
    const int runs = 15;

    const double sheet = medianMs(runs, [&] {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        PaintInstallPlan(painter, plan, area, area);
    });
    const double zoomed = medianMs(runs, [&] {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Eight times zoomed in, about the middle: only what shows is painted.
        PaintInstallPlan(painter, plan, QRectF(-5600, -3500, 12800, 8000), area);
    });

    // The floor: the same regions and arrows straight onto the image.
    const double floor = medianMs(runs, [&] {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(area, Qt::white);
        const double w = 3.0, h = 6.0;
        painter.setPen(QPen(Qt::black, 0));
        for (const PlanCard &card : plan.packing.cards) {
            painter.setBrush(PortColour(card.port));
            painter.drawRect(QRectF(100 + card.column * w, 60 + card.row * h, w, h));
        }
        for (size_t i = 1; i < plan.packing.cards.size(); ++i) {
            const PlanCard &a = plan.packing.cards[i - 1];
            const PlanCard &b = plan.packing.cards[i];
            if (a.port == b.port)
                painter.drawLine(QPointF(100 + a.column * w + 1.5, 60 + a.row * h + 3),
                                 QPointF(100 + b.column * w + 1.5, 60 + b.row * h + 3));
        }
    });

    std::printf("installer's sheet, 100 x 100 receiving cards, 1600 x 1000 px, median of %d\n",
                runs);
    std::printf("  whole sheet redraw     %8.2f ms CPU\n", sheet);
    std::printf("  zoomed 8x redraw       %8.2f ms CPU\n", zoomed);
    std::printf("  floor (bare rects)     %8.2f ms CPU\n", floor);
    std::printf("  sheet / floor          %8.2f\n", floor > 0 ? sheet / floor : 0.0);
    return 0;
}
