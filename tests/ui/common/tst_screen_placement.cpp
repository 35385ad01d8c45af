/*
 * Checks the two placement functions on bare sizes and rectangles, with no windows or screens
 * involved, so QTEST_APPLESS_MAIN is enough. Each row gives a frame size and the free area, plus
 * the window to sit beside for FrameBeside, and the expected top-left corner.
 */
#include "ScreenPlacement.h"

#include <QTest>

// Where the estimate window's frame goes when 控制卡 widens it.
class ScreenPlacementTest : public QObject {
    Q_OBJECT

private slots:
    void frameStaysOnScreen_data();
    void frameStaysOnScreen();
    void besideAnotherWindow_data();
    void besideAnotherWindow();
};

void ScreenPlacementTest::frameStaysOnScreen_data() {
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("topLeft");
    // Centring: x = 0 + (1920 − 900) / 2 = 510 and y = 0 + (1040 − 540) / 2 = 250.
    QTest::newRow("fits: centred")
        << QSize(900, 540) << QRect(0, 0, 1920, 1040) << QPoint(510, 250);
    // The area's offset is added: y = 32 + (1048 − 540) / 2 = 286.
    QTest::newRow("below a top panel")
        << QSize(900, 540) << QRect(0, 32, 1920, 1048) << QPoint(510, 286);
    // x = 1920 + (1280 − 900) / 2 = 2110 and y = (984 − 540) / 2 = 222.
    QTest::newRow("second screen to the right")
        << QSize(900, 540) << QRect(1920, 0, 1280, 984) << QPoint(2110, 222);
    // At 2x a 1366 x 768 screen offers 683 x 364 (less the panel) for a 900 x 545 frame.
    QTest::newRow("2x: taller and wider than the area keeps the caption")
        << QSize(900, 545) << QRect(0, 0, 683, 364) << QPoint(0, 0);
    // Across there is room, so x is centred; down there is not, so y stays at the area's top, 24,
    // rather than going above it.
    QTest::newRow("taller only: centred across, top at the area's top")
        << QSize(900, 1200) << QRect(0, 24, 1920, 1056) << QPoint(510, 24);
    QTest::newRow("exactly the area")
        << QSize(800, 600) << QRect(10, 20, 800, 600) << QPoint(10, 20);
}

void ScreenPlacementTest::frameStaysOnScreen() {
    QFETCH(QSize, frame);
    QFETCH(QRect, available);
    QFETCH(QPoint, topLeft);
    const QPoint placed = CentredFrameOnScreen(frame, available);
    QCOMPARE(placed, topLeft);
    // The caption's top-left corner is always on the screen.
    QVERIFY(available.contains(placed));
}

// Where the project window goes beside the estimate window.
void ScreenPlacementTest::besideAnotherWindow_data() {
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QRect>("other");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("topLeft");
    // Placed against the other window's right edge, 100 + 450 = 550, at its top, 200.
    QTest::newRow("room on the right") << QSize(750, 460) << QRect(100, 200, 450, 540)
                                       << QRect(0, 0, 1600, 1000) << QPoint(550, 200);
    // On the right, 1250 + 750 would pass 1600. On the left, 800 − 750 = 50 fits.
    QTest::newRow("room on the left only") << QSize(750, 460) << QRect(800, 100, 450, 540)
                                           << QRect(0, 0, 1600, 1000) << QPoint(50, 100);
    // Neither 950 + 750 nor 500 − 750 fits, so the frame is pushed to the right end: 1600 − 750 =
    // 850.
    QTest::newRow("room on neither side: as far right as fits")
        << QSize(750, 460) << QRect(500, 100, 450, 540) << QRect(0, 0, 1600, 1000)
        << QPoint(850, 100);
    // At y = 700 the bottom would be at 1160, past 1000, so y is raised to 1000 − 460 = 540.
    QTest::newRow("low on the screen: raised to show its bottom")
        << QSize(750, 460) << QRect(100, 700, 450, 280) << QRect(0, 0, 1600, 1000)
        << QPoint(550, 540);
    // The frame is larger than the area both ways, so it goes to the area's top-left corner, (0,
    // 24).
    QTest::newRow("2x: larger than the area keeps the caption")
        << QSize(1700, 1100) << QRect(0, 0, 900, 980) << QRect(0, 24, 1600, 976) << QPoint(0, 24);
}

void ScreenPlacementTest::besideAnotherWindow() {
    QFETCH(QSize, frame);
    QFETCH(QRect, other);
    QFETCH(QRect, available);
    QFETCH(QPoint, topLeft);
    QCOMPARE(FrameBeside(frame, other, available), topLeft);
}

QTEST_APPLESS_MAIN(ScreenPlacementTest)
#include "tst_screen_placement.moc"
