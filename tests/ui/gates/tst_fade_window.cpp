/*
 * Checks the fade helpers in two ways. A data-driven table pins OpacityByte for in-range, boundary
 * and out-of-range percentages. A second test fades a shown widget and reads the opacity back. The
 * table follows (100 − percent) × 2.55 taken down to a whole number: 10 gives 90 × 2.55 = 229.5,
 * kept as 229, and 15 gives 85 × 2.55 = 216.75, kept as 216.
 */
#include "FadeWindow.h"
#include "WindowDriver.h"

#include <QTest>
#include <QWidget>

class FadeWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init() { FailOnWindowWarnings(); }
    void opacityByteFloorsTheBinaryProduct_data();
    void opacityByteFloorsTheBinaryProduct();
    void fadeSetsThatOpacity();
};

void FadeWindowTest::opacityByteFloorsTheBinaryProduct_data() {
    QTest::addColumn<qint16>("percent");
    QTest::addColumn<int>("opacityByte");
    // 2.55 is a shade below itself in binary: the products fall just under the decimal values.
    QTest::newRow("0 is not quite opaque") << qint16(0) << 254;
    QTest::newRow("10 for Mmdl") << qint16(10) << 229;
    QTest::newRow("15 for Mmdl2 and NewNr") << qint16(15) << 216;
    QTest::newRow("50") << qint16(50) << 127;
    QTest::newRow("99") << qint16(99) << 2;
    QTest::newRow("100 invisible") << qint16(100) << 0;
    // Out-of-range percentages are clamped first, so anything below 0 acts as 0 and anything above
    // 100 acts as 100, all the way to both 16-bit extremes.
    QTest::newRow("below 0 clamped") << qint16(-1) << 254;
    QTest::newRow("lowest 16-bit clamped") << qint16(-32768) << 254;
    QTest::newRow("above 100 clamped") << qint16(101) << 0;
    QTest::newRow("highest 16-bit clamped") << qint16(32767) << 0;
}

void FadeWindowTest::opacityByteFloorsTheBinaryProduct() {
    QFETCH(qint16, percent);
    QFETCH(int, opacityByte);
    QCOMPARE(OpacityByte(percent), opacityByte);
}

void FadeWindowTest::fadeSetsThatOpacity() {
    QWidget window;
    window.show();
    for (const qint16 percent : {qint16(0), qint16(10), qint16(15), qint16(100)}) {
        FadeWindow(&window, percent);
        // The widget keeps opacity as a fraction, so scaling by 255 and rounding must give back
        // exactly the byte the helper computed.
        QCOMPARE(qRound(window.windowOpacity() * 255), OpacityByte(percent));
    }
    FadeWindow(nullptr, 10); // nothing to fade, nothing to crash
}

QTEST_MAIN(FadeWindowTest)
#include "tst_fade_window.moc"
