// Windows on a screen too small for them, as on a 1600 x 1000 desktop at twice the scale: the
// test runs at QT_SCALE_FACTOR=2 over that screen, so the free area is 800 x 500.

#include "AppSettings.h"
#include "ControlTable.h"
#include "EstimateControls.h"
#include "FixtureTable.h"
#include "Fonts.h"
#include "RecordingSeams.h"
#include "ScreenFit.h"
#include "Twips.h"
#include "UiContext.h"
#include "WindowDriver.h"
#include "frm_modifydata.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// A window of `client` pixels with a field in the top-left corner, one in the bottom-right, a
// hidden button and a label between.
std::unique_ptr<QWidget> tableWindow(const QSize &client, bool fixed) {
    auto window = std::make_unique<QWidget>();
    const int right = client.width() * 15;
    const int bottom = client.height() * 15;
    CreateControls(window.get(),
                   {{ControlKind::Field, QStringLiteral("First"), {}, {}, {120, 120, 1500, 300}},
                    {ControlKind::Label,
                     QStringLiteral("Caption"),
                     {},
                     QStringLiteral("屏长："),
                     {120, 600, 1500, 300}},
                    {ControlKind::Button,
                     QStringLiteral("Hidden"),
                     {},
                     QStringLiteral("参数设置"),
                     {2000, 600, 1500, 375},
                     {},
                     Hidden},
                    {ControlKind::Field,
                     QStringLiteral("Last"),
                     {},
                     {},
                     {right - 1620, bottom - 420, 1500, 300}}});
    SetClientSize(window.get(), client, fixed);
    return window;
}

QRect freeArea(const QWidget *window) {
    return window->screen()->availableGeometry();
}

} // namespace

class ScreenFitTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        InstallSongSubstitution();
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry().size(), QSize(800, 500));
    }

    void windowThatFitsIsLeftAsItIs();
    void windowLargerThanTheScreenScrolls_data();
    void windowLargerThanTheScreenScrolls();
    void scrollingWindowThatGrowsGivesItsControlsTheRoom();
    void estimateWindowFitsAndStillWorks();
};

void ScreenFitTest::windowThatFitsIsLeftAsItIs() {
    const auto window = tableWindow(QSize(400, 300), false);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(window->size(), QSize(400, 300));
    QVERIFY(!window->findChild<QScrollArea *>());
    QCOMPARE(ControlSurface(window.get()), window.get());
    QCOMPARE(window->findChild<QLineEdit *>("Last")->parentWidget(), window.get());
    QCOMPARE(window->findChild<QLineEdit *>("First")->pos(), QPoint(8, 8));
}

void ScreenFitTest::windowLargerThanTheScreenScrolls_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<bool>("scrollsDown");
    QTest::addColumn<bool>("scrollsAcross");
    QTest::newRow("taller") << QSize(455, 560) << false << true << false;
    QTest::newRow("wider") << QSize(900, 300) << false << false << true;
    QTest::newRow("both") << QSize(1120, 700) << false << true << true;
    QTest::newRow("fixed, taller") << QSize(455, 560) << true << true << false;
}

void ScreenFitTest::windowLargerThanTheScreenScrolls() {
    QFETCH(QSize, client);
    QFETCH(bool, fixed);
    QFETCH(bool, scrollsDown);
    QFETCH(bool, scrollsAcross);

    const auto window = tableWindow(client, fixed);
    window->findChild<QLineEdit *>("First")->setFocus();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    // The window, with room for its caption bar, fits the free area, caption first.
    const QRect area = freeArea(window.get());
    QVERIFY(window->width() <= area.width() && window->height() + 30 <= area.height());
    QVERIFY(area.contains(window->pos()));
    QCOMPARE(window->minimumSize() == window->maximumSize(), fixed);

    // The controls keep their whole area and their places on it.
    auto *scroll = window->findChild<QScrollArea *>();
    QVERIFY(scroll);
    QWidget *surface = ControlSurface(window.get());
    QCOMPARE(scroll->widget(), surface);
    QCOMPARE(surface->size(), client);
    auto *first = window->findChild<QLineEdit *>("First");
    auto *last = window->findChild<QLineEdit *>("Last");
    QCOMPARE(first->parentWidget(), surface);
    QCOMPARE(first->pos(), QPoint(8, 8));
    QCOMPARE(last->geometry().bottomRight(),
             QPoint(client.width() - 8 - 1, client.height() - 8 - 1));
    QVERIFY(first->isVisible());
    QVERIFY(window->findChild<QLabel *>("Caption")->isVisible());
    QVERIFY(!window->findChild<QPushButton *>("Hidden")->isVisible());
    QCOMPARE(QApplication::focusWidget(), first);

    QCOMPARE(scroll->verticalScrollBar()->isVisible(), scrollsDown);
    QCOMPARE(scroll->horizontalScrollBar()->isVisible(), scrollsAcross);
    // The far corner is reached by scrolling to the end.
    for (QScrollBar *bar : {scroll->horizontalScrollBar(), scroll->verticalScrollBar()})
        bar->setValue(bar->maximum());
    const QRect shown(scroll->viewport()->mapTo(window.get(), QPoint(0, 0)),
                      scroll->viewport()->size());
    QVERIFY(shown.contains(QRect(last->mapTo(window.get(), QPoint(0, 0)), last->size())));
}

void ScreenFitTest::scrollingWindowThatGrowsGivesItsControlsTheRoom() {
    const auto window = tableWindow(QSize(455, 560), false);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    SetClientSize(window.get(), QSize(896, 560));
    QCOMPARE(ControlSurface(window.get())->size(), QSize(896, 560));
    QVERIFY(window->width() <= freeArea(window.get()).width());
    SetClientSize(window.get(), QSize(455, 560));
    QCOMPARE(ControlSurface(window.get())->size(), QSize(455, 560));
    QVERIFY(window->width() <= 455 + 30);
}

// The start window is 560 pixels tall: it scrolls, and its wide part, its edging panel and its
// double-click still behave as they do on a screen that holds it.
void ScreenFitTest::estimateWindowFitsAndStillWorks() {
    QTemporaryDir dir;
    AppSettings settings(dir.filePath(QStringLiteral("ledestimate.ini")));
    RecordingPrompts prompts;
    RecordingProcessEnd processEnd;
    RecordingOpener opener;
    frm_modifydata window(UiContext{prompts, processEnd, opener, settings,
                                    CatalogueLocation::file(CopySeedTable(dir.path()))});
    QVERIFY(window.load());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    WindowDriver driver(&window);
    const QRect area = freeArea(&window);
    QVERIFY(window.height() + 30 <= area.height());
    // The status bar is not scrolled with the rest.
    QCOMPARE(ControlSurface(&window)->height(), twips(windowHeight - 390 - statusBarHeight));
    QVERIFY(area.contains(window.pos()));
    // The status bar stays along the bottom edge, seen without scrolling.
    auto *status = driver.find<QLabel>("StatusBar1");
    QCOMPARE(status->parentWidget(), &window);
    QVERIFY(status->isVisible());
    QCOMPARE(status->geometry(),
             QRect(0, window.height() - status->height(), window.width(), status->height()));

    QVERIFY(driver.click("Command5"));
    QCOMPARE(ControlSurface(&window)->width(), twips(wideWindowWidth - 90));
    QVERIFY(window.width() <= area.width());
    QVERIFY(driver.find<QPushButton>("Command2")->isVisibleTo(&window));
    QVERIFY(driver.click("Command5"));
    QVERIFY(!driver.find<QPushButton>("Command2")->isVisibleTo(&window));

    // The open edging panel still takes the covered quote button out of Tab.
    QVERIFY(driver.click("Command8"));
    QCOMPARE(driver.find<QPushButton>("Command9")->focusPolicy(), Qt::NoFocus);
    QVERIFY(driver.click("Command8"));

    // A double-click on the bare surface still shows "参数设置".
    QWidget *surface = ControlSurface(&window);
    const QPoint bare = surface->mapTo(&window, QPoint(surface->width() / 2, twips(2605)));
    QVERIFY(!surface->childAt(surface->mapFrom(&window, bare)));
    QTest::mouseDClick(surface, Qt::LeftButton, {}, surface->mapFrom(&window, bare));
    QVERIFY(driver.find<QPushButton>("Command4")->isVisible());
}

int main(int argc, char *argv[]) {
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    ScreenFitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screen_fit.moc"
