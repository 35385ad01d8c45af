// The installer's sheet as a user reaches it: from the estimate window's right-click menu or
// Ctrl+L after a "确定", showing the figures of plan/ and redrawing as the crew's choices change;
// the picture zooms with the wheel, pans by dragging and fits again.
#include "AppSettings.h"
#include "FixtureTable.h"
#include "PlanPictures.h"
#include "PlanView.h"
#include "PlanWindow.h"
#include "RecordingSeams.h"
#include "UiContext.h"
#include "frm_modifydata.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString askForConfirm = QStringLiteral("请先选择模组并按「确定」计算。");

// The value beside a label in the figures.
QString figure(QTableWidget *grid, const QString &label) {
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->item(row, 0)->text() == label)
            return grid->item(row, 1)->text();
    return QStringLiteral("（没有“%1”）").arg(label);
}

// Records the sheets opened and with which supply system.
class PlanRecordingOpener final : public WindowOpener {
public:
    void openModal(WindowId window, QWidget *) override { opened.append(window); }
    void openPlan(const QHash<QString, QString> &texts, SupplySystem supply, QWidget *) override {
        planTexts.append(texts);
        supplies.append(supply);
        opened.append(WindowId::Plan);
    }
    QList<WindowId> opened;
    QList<QHash<QString, QString>> planTexts;
    QList<SupplySystem> supplies;
};

} // namespace

class PlanWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void opensAfterAConfirmByKeyAndMenu();
    void sheetFollowsTheChoices();
    void pictureZoomsPansAndFits();

private:
    void type(QWidget *window, const QString &name, const QString &text) {
        auto *edit = window->findChild<QLineEdit *>(name);
        QVERIFY2(edit, qPrintable(name));
        edit->setText(text);
    }
    void confirm() {
        type(estimate_.get(), QStringLiteral("Text1(1)"), QStringLiteral("4.8"));
        type(estimate_.get(), QStringLiteral("Text1(2)"), QStringLiteral("2.72"));
        QTest::mouseClick(estimate_->findChild<QAbstractButton *>(QStringLiteral("Command1")),
                          Qt::LeftButton);
    }
    UiContext context() {
        return UiContext{prompts_, processEnd_, opener_, *settings_,
                         CatalogueLocation::file(tablePath_)};
    }

    QTemporaryDir dir_;
    QString tablePath_;
    std::unique_ptr<AppSettings> settings_;
    RecordingPrompts prompts_;
    RecordingProcessEnd processEnd_;
    PlanRecordingOpener opener_;
    std::unique_ptr<frm_modifydata> estimate_;
};

void PlanWindowTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(dir_.isValid());
    tablePath_ = CreateFixtureTable(dir_.path(), {FixtureModule("室内", "全彩", "P2.5", 2.5)});
    QVERIFY(!tablePath_.isEmpty());
    settings_ = std::make_unique<AppSettings>(dir_.filePath(QStringLiteral("ledestimate.ini")));
}

void PlanWindowTest::init() {
    prompts_.shown.clear();
    opener_.opened.clear();
    opener_.planTexts.clear();
    opener_.supplies.clear();
    estimate_ = std::make_unique<frm_modifydata>(context());
    QVERIFY(estimate_->load());
    estimate_->show();
    estimate_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(estimate_.get()));
}

void PlanWindowTest::cleanup() {
    estimate_.reset();
}

void PlanWindowTest::opensAfterAConfirmByKeyAndMenu() {
    QTest::keyClick(estimate_.get(), Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(prompts_.texts(), QStringList{askForConfirm});
    QVERIFY(opener_.opened.isEmpty());

    confirm();
    QTest::keyClick(estimate_.get(), Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(opener_.opened, QList<WindowId>{WindowId::Plan});
    QCOMPARE(opener_.planTexts.first().value(QStringLiteral("Text2(6)")), QStringLiteral("1920"));
    QCOMPARE(opener_.supplies.first(), SupplySystem::ThreePhase);

    // The right-click menu offers it too.
    QTimer::singleShot(0, this, [this] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        for (QAction *action : menu->actions())
            if (action->text() == QStringLiteral("施工配置…")) {
                QVERIFY(action->isEnabled());
                action->trigger();
            }
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            estimate_->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(estimate_.get(), &event);
    QTRY_COMPARE(opener_.opened.size(), 2);
}

void PlanWindowTest::sheetFollowsTheChoices() {
    confirm();
    QTest::keyClick(estimate_.get(), Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(opener_.planTexts.size(), 1);
    PlanWindow window(context(), opener_.planTexts.first(), opener_.supplies.first());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *grid = window.findChild<QTableWidget *>(QStringLiteral("Grid1"));
    QCOMPARE(figure(grid, QStringLiteral("最少网口数")), QStringLiteral("4"));
    QCOMPARE(figure(grid, QStringLiteral("实用网口数")), QStringLiteral("4"));
    SaveShot(&window, QStringLiteral("plan-window"));
    // The same sheet as a PDF page, kept beside the shots for a person to look at.
    const auto pdf = PlanPdf(*window.currentPlan());
    QVERIFY(pdf && pdf->startsWith("%PDF"));
    if (const QString shots = qEnvironmentVariable("LEDESTIMATE_TEST_SHOTS"); !shots.isEmpty()) {
        QFile file(QDir(shots).filePath(QStringLiteral("plan-page.pdf")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(*pdf);
    }

    auto *breaker = window.findChild<QComboBox *>(QStringLiteral("Combo3"));
    breaker->setCurrentText(QStringLiteral("32 A"));
    QVERIFY(figure(grid, QStringLiteral("支路断路器")).startsWith(QStringLiteral("32 A")));
    auto *rule = window.findChild<QComboBox *>(QStringLiteral("Combo4"));
    rule->setCurrentText(QStringLiteral("12 位色深"));
    QVERIFY(figure(grid, QStringLiteral("网口带载")).startsWith(QStringLiteral("329,861")));

    // A fill that is no percentage says so and keeps the window usable.
    type(&window, QStringLiteral("Text1(1)"), QStringLiteral("0"));
    QVERIFY(!window.currentPlan());
    QVERIFY(!window.findChild<QLabel *>(QStringLiteral("Label1"))->text().isEmpty());
    QVERIFY(!window.findChild<QAbstractButton *>(QStringLiteral("Command2"))->isEnabled());
    type(&window, QStringLiteral("Text1(1)"), QStringLiteral("90"));
    QVERIFY(window.currentPlan());
    QVERIFY(window.findChild<QLabel *>(QStringLiteral("Label1"))->text().isEmpty());
}

void PlanWindowTest::pictureZoomsPansAndFits() {
    confirm();
    QTest::keyClick(estimate_.get(), Qt::Key_L, Qt::ControlModifier);
    PlanWindow window(context(), opener_.planTexts.first(), opener_.supplies.first());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    PlanView *view = window.view();
    const QPointF centre = QRectF(view->rect()).center();
    QWheelEvent wheel(centre, view->mapToGlobal(centre), QPoint(), QPoint(0, 240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &wheel);
    QVERIFY(view->zoom() > 1.5);
    const QImage zoomed = view->grab().toImage();
    QTest::mousePress(view, Qt::LeftButton, {}, centre.toPoint());
    QTest::mouseMove(view, centre.toPoint() + QPoint(60, 20));
    QTest::mouseRelease(view, Qt::LeftButton, {}, centre.toPoint() + QPoint(60, 20));
    QVERIFY(view->grab().toImage() != zoomed);
    SaveShot(&window, QStringLiteral("plan-window-zoomed"));
    QTest::mouseClick(window.findChild<QAbstractButton *>(QStringLiteral("Command1")),
                      Qt::LeftButton);
    QCOMPARE(view->zoom(), 1.0);
}

QTEST_MAIN(PlanWindowTest)
#include "tst_plan_window.moc"
