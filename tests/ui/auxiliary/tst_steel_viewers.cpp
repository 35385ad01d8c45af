/*
 * Checks the three steel reference viewers: their captions, window sizes, the picture shown at
 * opening, how the vertical scroll bar moves the picture, and the round-pipe viewer's switching
 * between two pictures. openViewer builds a viewer by name from the fixture's context, and
 * shownPicture finds the picture currently visible. The fixture is a member, so each test gets a
 * fresh temporary ini and recording objects. Offsets are compared as twips() of the negated scroll
 * value, so scroll bar and picture must move in step.
 */
#include "AuxiliaryWindowFixture.h"
#include "Cgpic.h"
#include "ClickableImage.h"
#include "Jtcspic.h"
#include "Twips.h"
#include "WindowDriver.h"
#include "Yggg.h"

#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>
#include <memory>

// The three steel reference viewers: their pictures, scrolling and, for round pipes, the
// switch between two tables.
class SteelViewersTest : public QObject {
    Q_OBJECT

private slots:
    // Each test gets the same window-warning check that Form1's tests install.
    void init() { FailOnWindowWarnings(); }
    void captionsSizesAndPictures_data();
    void captionsSizesAndPictures();
    void scrollingReachesBottomAndReturnsToTop_data();
    void scrollingReachesBottomAndReturnsToTop();
    void draggedThumbMovesPictureOnRelease();
    void ygggOpensOnTableAndSwitchesOnClick();
    void ygggSwitchKeepsScrollOffset();

private:
    AuxiliaryWindowFixture fixture;
};

namespace {

// Any name other than the two checked here builds a Yggg, so a typo in a test row would open the
// pipe viewer.
std::unique_ptr<QDialog> openViewer(const QString &name, const UiContext &context) {
    std::unique_ptr<QDialog> viewer;
    if (name == "Cgpic")
        viewer = std::make_unique<Cgpic>(context);
    else if (name == "Jtcspic")
        viewer = std::make_unique<Jtcspic>(context);
    else
        viewer = std::make_unique<Yggg>(context);
    // The viewer is shown before it is returned; callers that need it laid out still wait for
    // exposure.
    viewer->show();
    return viewer;
}

// The picture on show in a viewer with pictures of its own.
QLabel *shownPicture(QDialog &viewer) {
    // Only labels named with the Image prefix count, and the first visible one is returned;
    // nullptr when none is visible.
    for (QLabel *picture : viewer.findChildren<QLabel *>()) {
        if (picture->objectName().startsWith(QStringLiteral("Image")) && picture->isVisible())
            return picture;
    }
    return nullptr;
}

} // namespace

void SteelViewersTest::captionsSizesAndPictures_data() {
    QTest::addColumn<QString>("viewer");
    QTest::addColumn<QString>("captionStart");
    QTest::addColumn<QSize>("clientSize");
    QTest::addColumn<QSize>("pictureSize"); // of the picture on show at opening
    QTest::newRow("channel") << "Cgpic"
                             << "槽钢参数表-" << twipsSize(9900, 9225) << QSize(658, 611);
    QTest::newRow("angle") << "Jtcspic"
                           << "角钢参数表-" << twipsSize(6000, 9000) << QSize(372, 1040);
    QTest::newRow("pipe") << "Yggg"
                          << "圆管常用规格表-" << twipsSize(10575, 10335) << QSize(685, 723);
}

void SteelViewersTest::captionsSizesAndPictures() {
    QFETCH(QString, viewer);
    QFETCH(QString, captionStart);
    QFETCH(QSize, clientSize);
    QFETCH(QSize, pictureSize);
    const auto window = openViewer(viewer, fixture.context);
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(window->windowTitle(), captionStart + AuxiliaryWindowFixture::signature);
    QCOMPARE(window->size(), clientSize);
    // The channel viewer has no Image label, so its picture is checked by grabbing the window and
    // comparing the top-left area with the resource image.
    if (viewer == "Cgpic") {
        // The table is the window's background: compare a grab with the picture itself.
        const QImage shown = window->grab().toImage();
        const QImage table(QStringLiteral(":/auxiliary/channel.png"));
        QCOMPARE(table.size(), pictureSize);
        // Converting the grab to the resource image's format lets QImage equality compare pixels
        // rather than formats.
        QCOMPARE(shown.copy(QRect(QPoint(0, 0), pictureSize)).convertToFormat(table.format()),
                 table);
    } else {
        QLabel *picture = shownPicture(*window);
        QVERIFY(picture);
        QCOMPARE(picture->pixmap().size(), pictureSize);
        // The shown picture must start at the top-left corner, before any scrolling.
        QCOMPARE(picture->pos(), QPoint(0, 0));
    }
    SaveShot(window.get(), viewer);
}

void SteelViewersTest::scrollingReachesBottomAndReturnsToTop_data() {
    QTest::addColumn<QString>("viewer");
    QTest::newRow("angle") << "Jtcspic";
    QTest::newRow("pipe") << "Yggg";
}

void SteelViewersTest::scrollingReachesBottomAndReturnsToTop() {
    QFETCH(QString, viewer);
    const auto window = openViewer(viewer, fixture.context);
    auto *scrollBar = window->findChild<QScrollBar *>(QStringLiteral("VScroll1"));
    QVERIFY(scrollBar);
    QLabel *picture = shownPicture(*window);
    QCOMPARE(picture->y(), 0);

    // One click on the lower arrow moves the picture up by the small step.
    QTest::mouseClick(scrollBar, Qt::LeftButton, {},
                      QPoint(scrollBar->width() / 2, scrollBar->height() - 3));
    QVERIFY(scrollBar->value() > 0);
    QCOMPARE(picture->y(), twips(-scrollBar->value()));

    // The wheel over the picture scrolls it down, then back up.
    const int beforeWheel = scrollBar->value();
    const auto turnWheel = [&](int notches) {
        const QPointF at(100, 100);
        // A vertical angle delta of 120 is one notch; a negative notch scrolls the picture down.
        QWheelEvent wheel(at, picture->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(picture, &wheel);
    };
    turnWheel(-1);
    QVERIFY(scrollBar->value() > beforeWheel);
    QCOMPARE(picture->y(), twips(-scrollBar->value()));
    turnWheel(1);
    // One notch up must return to exactly the value before the wheel, so the two directions move
    // by the same step.
    QCOMPARE(scrollBar->value(), beforeWheel);

    scrollBar->setValue(scrollBar->maximum());
    // At the maximum the picture's bottom must meet the window's bottom within one pixel, allowing
    // for rounding.
    QVERIFY(qAbs(picture->geometry().bottom() + 1 - window->height()) <= 1);
    SaveShot(window.get(), viewer + QStringLiteral("-bottom"));

    scrollBar->setValue(0);
    QCOMPARE(picture->y(), 0);
    QCOMPARE(picture->x(), 0);
}

void SteelViewersTest::draggedThumbMovesPictureOnRelease() {
    Jtcspic window(fixture.context);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QScrollBar *scrollBar = window.VScroll1;
    // The style option copies the bar's range and position so the style reports where the thumb is
    // drawn now.
    QStyleOptionSlider option;
    option.initFrom(scrollBar);
    option.orientation = Qt::Vertical;
    option.minimum = scrollBar->minimum();
    option.maximum = scrollBar->maximum();
    option.sliderPosition = scrollBar->sliderPosition();
    option.sliderValue = scrollBar->value();
    option.pageStep = scrollBar->pageStep();
    option.singleStep = scrollBar->singleStep();
    const QPoint thumb =
        scrollBar->style()
            ->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, scrollBar)
            .center();

    QTest::mousePress(scrollBar, Qt::LeftButton, {}, thumb);
    // The move is built by hand so its button state holds the left button, as a real drag does.
    QMouseEvent move(QEvent::MouseMove, QPointF(thumb + QPoint(0, 80)),
                     scrollBar->mapToGlobal(QPointF(thumb + QPoint(0, 80))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(scrollBar, &move);
    // The thumb has moved while the picture must still be at the top; the picture follows only on
    // release.
    QVERIFY(scrollBar->sliderPosition() > 0);
    // Nothing moves while the thumb is held.
    QCOMPARE(window.Image1->y(), 0);

    QTest::mouseRelease(scrollBar, Qt::LeftButton, {}, thumb + QPoint(0, 80));
    QVERIFY(scrollBar->value() > 0);
    // After release the picture's offset matches the new value.
    QCOMPARE(window.Image1->y(), twips(-scrollBar->value()));
}

void SteelViewersTest::ygggOpensOnTableAndSwitchesOnClick() {
    Yggg window(fixture.context);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *name = window.findChild<QLabel *>(QStringLiteral("Picture1"));
    QVERIFY(name);
    // The picture name label is checked for red, bold text before any click.
    QCOMPARE(name->palette().color(QPalette::WindowText), QColor(Qt::red));
    QVERIFY(name->font().bold());
    QVERIFY(window.Image2->isVisible());
    QVERIFY(!window.Image1->isVisible());
    QCOMPARE(name->text(), QStringLiteral("图片2"));

    // A click on the visible picture swaps the two pictures and renames the label; a second click
    // swaps them back.
    QTest::mouseClick(window.Image2, Qt::LeftButton, {}, QPoint(200, 200));
    QVERIFY(window.Image1->isVisible());
    QVERIFY(!window.Image2->isVisible());
    QCOMPARE(name->text(), QStringLiteral("图片1"));
    SaveShot(&window, QStringLiteral("Yggg-picture1"));

    QTest::mouseClick(window.Image1, Qt::LeftButton, {}, QPoint(200, 200));
    QVERIFY(window.Image2->isVisible());
    QVERIFY(!window.Image1->isVisible());
    QCOMPARE(name->text(), QStringLiteral("图片2"));
}

void SteelViewersTest::ygggSwitchKeepsScrollOffset() {
    Yggg window(fixture.context);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Setting the value moves both pictures, the hidden one included, so they always share one
    // offset.
    window.VScroll1->setValue(3000);
    QCOMPARE(window.Image2->y(), twips(-3000));
    QCOMPARE(window.Image1->y(), twips(-3000));

    // After the switch the newly shown picture is at the same offset and the scroll value is
    // unchanged.
    QTest::mouseClick(window.Image2, Qt::LeftButton, {}, QPoint(200, 400));
    QVERIFY(window.Image1->isVisible());
    QCOMPARE(window.Image1->y(), twips(-3000));
    QCOMPARE(window.VScroll1->value(), 3000);

    window.VScroll1->setValue(0);
    QCOMPARE(window.Image1->y(), 0);
    QCOMPARE(window.Image2->y(), 0);
}

QTEST_MAIN(SteelViewersTest)
#include "tst_steel_viewers.moc"
