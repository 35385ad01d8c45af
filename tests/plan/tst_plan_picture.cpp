// The sheet's picture: the SVG holds one region per receiving card and one arrow per link of a
// port's chain, and the PNG is a picture of the drawing's size.
#include "InstallPlan.h"
#include "PlanDrawing.h"
#include "PlanPictures.h"

#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QtTest>

namespace {

// A plan over a grid of whole cards, packed onto ports of `capacity` pixels.
InstallPlan gridPlan(int across, int down, qint64 capacity, ChainPattern pattern) {
    InstallPlan plan;
    PlanScreen &screen = plan.screen;
    screen.name = QStringLiteral("测试屏");
    screen.modulesAcross = across;
    screen.modulesDown = down * 2;
    screen.moduleWidthMm = 320;
    screen.moduleHeightMm = 160;
    screen.pixelsAcross = qint64(across) * 128;
    screen.pixelsDown = qint64(down) * 128;
    screen.pixelTotal = screen.pixelsAcross * screen.pixelsDown;
    screen.displayLengthM = across * 0.32;
    screen.displayHeightM = down * 0.32;
    screen.modulesPerSupply = 4;
    plan.grid = CardGrid{across, down, 128, 128, screen.pixelsAcross, screen.pixelsDown};
    plan.options.pattern = pattern;
    plan.packing = *PackPorts(*plan.grid, pattern, StartCorner::TopLeft, capacity, 100);
    plan.circuits = *PlanCircuits(across * down / 2, 200, 16, SupplySystem::ThreePhase);
    return plan;
}

struct PolygonCounts {
    int regions = 0; // four corners
    int arrows = 0;  // three: the heads
};

PolygonCounts countPolygons(const QByteArray &svg) {
    PolygonCounts counts;
    // A polygon is written as a closed path: its first point, then a line to each further
    // corner and back to the first.
    static const QRegularExpression polygon(QStringLiteral("<path[^>]* d=\"M([^\"]*)\""));
    auto it = polygon.globalMatch(QString::fromUtf8(svg));
    while (it.hasNext()) {
        const qsizetype lines = it.next().captured(1).count(u'L');
        if (lines == 4)
            ++counts.regions;
        else if (lines == 3)
            ++counts.arrows;
    }
    return counts;
}

} // namespace

class PlanPictureTest : public QObject {
    Q_OBJECT

private slots:
    void svgHoldsEveryCardAndLink_data();
    void svgHoldsEveryCardAndLink();
    void pngIsThePicture();
};

void PlanPictureTest::svgHoldsEveryCardAndLink_data() {
    QTest::addColumn<int>("across");
    QTest::addColumn<int>("down");
    QTest::addColumn<qint64>("capacity");
    QTest::addColumn<ChainPattern>("pattern");
    QTest::addColumn<int>("ports");
    // 16384 pixels a card.
    QTest::newRow("one port") << 3 << 2 << qint64(650000) << ChainPattern::Rows << 1;
    QTest::newRow("two cards a port") << 4 << 3 << qint64(40000) << ChainPattern::Columns << 6;
    QTest::newRow("a card a port") << 2 << 2 << qint64(16384) << ChainPattern::UTurn << 4;
    QTest::newRow("wide screen") << 20 << 4 << qint64(650000) << ChainPattern::Rows << 3;
}

void PlanPictureTest::svgHoldsEveryCardAndLink() {
    QFETCH(int, across);
    QFETCH(int, down);
    QFETCH(qint64, capacity);
    QFETCH(ChainPattern, pattern);
    QFETCH(int, ports);
    const InstallPlan plan = gridPlan(across, down, capacity, pattern);
    QCOMPARE(plan.portsUsed(), qint64(ports));
    const auto svg = PlanSvg(plan);
    QVERIFY(svg);
    const PolygonCounts counts = countPolygons(*svg);
    QCOMPARE(counts.regions, across * down);
    // Each port's chain links its cards one to the next.
    QCOMPARE(counts.arrows, across * down - ports);
    QVERIFY(svg->contains("测试屏"));
}

void PlanPictureTest::pngIsThePicture() {
    const auto png = PlanPng(gridPlan(6, 3, 65536, ChainPattern::Rows), 2);
    QVERIFY(png);
    QImage image;
    QVERIFY(image.loadFromData(*png, "PNG"));
    QCOMPARE(image.size(), (PlanDrawingSize() * 2).toSize());
}

QTEST_MAIN(PlanPictureTest)
#include "tst_plan_picture.moc"
