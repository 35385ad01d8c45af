// The installer's sheet as a user reaches it: from the estimate window's right-click menu or
// Ctrl+L after a "确定", showing the figures of plan/ and redrawing as the crew's choices change;
// the picture zooms with the wheel, pans by dragging and fits again.
#include "AppSettings.h"
#include "FixtureTable.h"
#include "PlanPictures.h"
#include "PlanView.h"
#include "PlanWindow.h"
#include "RecordingSeams.h"
#include "SenderListWindow.h"
#include "SenderStore.h"
#include "UiContext.h"
#include "WindowDriver.h"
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

// The prompt expected when the sheet is asked for before any confirmed calculation.
const QString askForConfirm = QStringLiteral("请先选择模组并按「确定」计算。");

// The value beside a label in the figures.
QString figure(QTableWidget *grid, const QString &label) {
    // Labels sit in column 0 and values in column 1; the first matching label wins.
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->item(row, 0)->text() == label)
            return grid->item(row, 1)->text();
    // On a missing label the result names that label, so a failed comparison shows which figure
    // was absent.
    return QStringLiteral("（没有“%1”）").arg(label);
}

// Records the sheets opened and with which supply system.
class PlanRecordingOpener final : public WindowOpener {
public:
    // Modal windows are recorded first, then onOpen runs, so a test's hook can change stored data
    // as if the opened window had done it.
    void openModal(WindowId window, QWidget *opener) override {
        opened.append(window);
        if (onOpen)
            onOpen(window, opener);
    }
    void openPlan(const QHash<QString, QString> &texts, SupplySystem supply, QWidget *) override {
        planTexts.append(texts);
        supplies.append(supply);
        // Plan is appended to the same list as the modal windows, so opened keeps the order of
        // everything requested.
        opened.append(WindowId::Plan);
    }
    QList<WindowId> opened;
    QList<QHash<QString, QString>> planTexts;
    QList<SupplySystem> supplies;
    std::function<void(WindowId, QWidget *)> onOpen;
};

// A double-click on the cell, the text typed into its editor, Enter.
void typeIntoCell(QTableWidget *grid, int row, int column, const QString &text) {
    const QRect cell = grid->visualItemRect(grid->item(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    // The first click selects the cell; the double-click then starts its editor.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QLineEdit *editor = nullptr;
    // QTRY_VERIFY polls while events run, because the editor only takes focus after the
    // double-click has been processed.
    QTRY_VERIFY((editor = qobject_cast<QLineEdit *>(QApplication::focusWidget())) != nullptr);
    // Guards against typing into some other focused line edit that is not the grid's cell editor.
    QVERIFY(grid->isAncestorOf(editor));
    editor->setText(text); // Chinese names, which the test keyboard cannot type
    QTest::keyClick(editor, Qt::Key_Return);
}

QList<SenderModel> storedSenders(const QString &tablePath) {
    SenderStore store(tablePath);
    if (!store.open())
        return {};
    const auto senders = store.load();
    // A store that does not open or does not load gives an empty list, which then fails any
    // comparison with an expected list.
    return senders ? *senders : QList<SenderModel>();
}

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
    void sendersViewedAndEditedBehindTheGate();
    void sendersEditorRefusesWhatIsNoSender_data();
    void sendersEditorRefusesWhatIsNoSender();
    void sheetPicksUpTheEditedSenders();

private:
    void type(QWidget *window, const QString &name, const QString &text) {
        auto *edit = window->findChild<QLineEdit *>(name);
        QVERIFY2(edit, qPrintable(name));
        edit->setText(text);
    }
    // Fills the two entries the estimate window calculates from and presses Command1; every sheet
    // test needs this first, because Ctrl+L refuses without it.
    void confirm() {
        type(estimate_.get(), QStringLiteral("Text1(1)"), QStringLiteral("4.8"));
        type(estimate_.get(), QStringLiteral("Text1(2)"), QStringLiteral("2.72"));
        QTest::mouseClick(estimate_->findChild<QAbstractButton *>(QStringLiteral("Command1")),
                          Qt::LeftButton);
    }
    // Built fresh for each window, over the shared recorders and settings, with the catalogue read
    // from the fixture table file.
    UiContext context() {
        return UiContext{prompts_, processEnd_, opener_, *settings_,
                         CatalogueLocation::file(tablePath_)};
    }

    // Lives for the whole test case and holds the fixture table and settings file that every test
    // shares.
    QTemporaryDir dir_;
    QString tablePath_;
    std::unique_ptr<AppSettings> settings_;
    RecordingPrompts prompts_;
    RecordingProcessEnd processEnd_;
    PlanRecordingOpener opener_;
    std::unique_ptr<frm_modifydata> estimate_;
};

void PlanWindowTest::initTestCase() {
    // Test mode points QStandardPaths at test-only locations, so nothing read or written touches
    // the user's own folders.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(dir_.isValid());
    // One indoor full-colour P2.5 module with pitch 2.5; the numbers expected in the tests follow
    // from this fixture.
    tablePath_ = CreateFixtureTable(dir_.path(), {FixtureModule("室内", "全彩", "P2.5", 2.5)});
    QVERIFY(!tablePath_.isEmpty());
    settings_ = std::make_unique<AppSettings>(dir_.filePath(QStringLiteral("ledestimate.ini")));
}

void PlanWindowTest::init() {
    FailOnWindowWarnings();
    // Every test starts from the generic senders.
    SenderStore senders(tablePath_);
    // Writing the generic senders here undoes any sender edits an earlier test stored in the
    // shared table.
    QVERIFY(senders.open());
    QVERIFY(senders.save(GenericSenders()));
    // Recorders are emptied so each test's counts and first() calls see only its own activity.
    opener_.onOpen = nullptr;
    prompts_.answers.clear();
    prompts_.shown.clear();
    opener_.opened.clear();
    opener_.planTexts.clear();
    opener_.supplies.clear();
    // A fresh estimate window per test, so no confirmed calculation carries over to the next one.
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
    // Before confirm() the shortcut only prompts and opens nothing.
    QTest::keyClick(estimate_.get(), Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(prompts_.texts(), QStringList{askForConfirm});
    QVERIFY(opener_.opened.isEmpty());

    confirm();
    QTest::keyClick(estimate_.get(), Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(opener_.opened, QList<WindowId>{WindowId::Plan});
    // 1920 equals 4.8 × 1000 ÷ 2.5, the first entry over the fixture module's 2.5.
    QCOMPARE(opener_.planTexts.first().value(QStringLiteral("Text2(6)")), QStringLiteral("1920"));
    QCOMPARE(opener_.supplies.first(), SupplySystem::ThreePhase);

    // The right-click menu offers it too.
    QTimer::singleShot(0, this, [this] {
        // Queued before the event is sent, this runs once the menu has popped up and is processing
        // events.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        for (QAction *action : menu->actions())
            if (action->text() == QStringLiteral("施工配置…")) {
                QVERIFY(action->isEnabled());
                // Triggering the entry asks for the sheet a second time, which is what the
                // QTRY_COMPARE below waits for.
                action->trigger();
            }
        // Closing the menu ends its popup, so the sendEvent call can return.
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            estimate_->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(estimate_.get(), &event);
    // The count reaches 2: one sheet from Ctrl+L and one from the menu.
    QTRY_COMPARE(opener_.opened.size(), 2);
}

void PlanWindowTest::sheetFollowsTheChoices() {
    confirm();
    QTest::keyClick(estimate_.get(), Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(opener_.planTexts.size(), 1);
    // The window is built directly from what the opener recorded, the same inputs a real openPlan
    // call would have handed on.
    PlanWindow window(context(), opener_.planTexts.first(), opener_.supplies.first());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *grid = window.findChild<QTableWidget *>(QStringLiteral("Grid1"));
    // With the fixture, the least number of network ports and the ports actually used both come to
    // 4.
    QCOMPARE(figure(grid, QStringLiteral("最少网口数")), QStringLiteral("4"));
    QCOMPARE(figure(grid, QStringLiteral("实用网口数")), QStringLiteral("4"));
    SaveShot(&window, QStringLiteral("plan-window"));
    // The same sheet as a PDF page, kept beside the shots for a person to look at.
    const auto pdf = PlanPdf(*window.currentPlan());
    // The PDF is built from the current plan; its bytes must begin with the PDF signature.
    QVERIFY(pdf && pdf->startsWith("%PDF"));
    if (const QString shots = qEnvironmentVariable("LEDESTIMATE_TEST_SHOTS"); !shots.isEmpty()) {
        QFile file(QDir(shots).filePath(QStringLiteral("plan-page.pdf")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(*pdf);
    }

    auto *breaker = window.findChild<QComboBox *>(QStringLiteral("Combo3"));
    breaker->setCurrentText(QStringLiteral("32 A"));
    // Changing a combo updates the grid straight away, with no separate recalculate step.
    QVERIFY(figure(grid, QStringLiteral("支路断路器")).startsWith(QStringLiteral("32 A")));
    auto *rule = window.findChild<QComboBox *>(QStringLiteral("Combo4"));
    rule->setCurrentText(QStringLiteral("12 位色深"));
    // The port load figure changes with the colour-depth rule picked in Combo4.
    QVERIFY(figure(grid, QStringLiteral("网口带载")).startsWith(QStringLiteral("329,861")));

    // A fill that is no percentage says so and keeps the window usable.
    type(&window, QStringLiteral("Text1(1)"), QStringLiteral("0"));
    // A fill of 0 leaves no current plan: Label1 explains why and Command2 is disabled, while the
    // window stays open.
    QVERIFY(!window.currentPlan());
    QVERIFY(!window.findChild<QLabel *>(QStringLiteral("Label1"))->text().isEmpty());
    QVERIFY(!window.findChild<QAbstractButton *>(QStringLiteral("Command2"))->isEnabled());
    type(&window, QStringLiteral("Text1(1)"), QStringLiteral("90"));
    // A valid fill brings the plan back and clears the message.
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
    // An angle delta of 240 is two standard wheel notches of 120, which must zoom past 1.5.
    QApplication::sendEvent(view, &wheel);
    QVERIFY(view->zoom() > 1.5);
    const QImage zoomed = view->grab().toImage();
    QTest::mousePress(view, Qt::LeftButton, {}, centre.toPoint());
    QTest::mouseMove(view, centre.toPoint() + QPoint(60, 20));
    QTest::mouseRelease(view, Qt::LeftButton, {}, centre.toPoint() + QPoint(60, 20));
    // Dragging must move the picture, so the grab differs from the zoomed image taken before the
    // press.
    QVERIFY(view->grab().toImage() != zoomed);
    SaveShot(&window, QStringLiteral("plan-window-zoomed"));
    QTest::mouseClick(window.findChild<QAbstractButton *>(QStringLiteral("Command1")),
                      Qt::LeftButton);
    // Command1 fits the picture again, setting the zoom back to exactly 1.0.
    QCOMPARE(view->zoom(), 1.0);
}

// Anyone may look; the editor's buttons show only behind the password, which "修改…" asks for.
void PlanWindowTest::sendersViewedAndEditedBehindTheGate() {
    SenderListWindow view(context(), SenderListMode::View);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    WindowDriver driver(&view);
    auto *grid = driver.find<QTableWidget>(QStringLiteral("Grid1"));
    // The two generic senders from init; row 1 is the four-port one with its pixel limit in column
    // 2.
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->item(1, 0)->text(), QStringLiteral("四网口发送器"));
    QCOMPARE(grid->item(1, 2)->text(), QStringLiteral("2300000"));
    // View mode allows no editing in the grid, and its add and remove buttons stay hidden.
    QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(!driver.find<QAbstractButton>(QStringLiteral("Command3"))->isVisible());
    QVERIFY(!driver.find<QAbstractButton>(QStringLiteral("Command4"))->isVisible());
    SaveShot(&view, QStringLiteral("senders-view"));
    // Behind the gate another desk's editor stores a third; the list shows it once back.
    opener_.onOpen = [this](WindowId, QWidget *) {
        SenderStore senders(tablePath_);
        QVERIFY(senders.open());
        QVERIFY(senders.save(GenericSenders() +
                             QList<SenderModel>{{QStringLiteral("八网口发送器"), 8, 5200000}}));
    };
    // The opener call is synchronous, so the hook has saved the third sender by the time the click
    // returns and the list reloads.
    QVERIFY(driver.click(QStringLiteral("Command1")));
    QCOMPARE(opener_.opened, QList<WindowId>{WindowId::SenderGate});
    QCOMPARE(grid->rowCount(), 3);

    // The editor: a row added and typed, one removed, all stored by "保存" in one go.
    SenderListWindow editor(context(), SenderListMode::Edit);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    driver.setWindow(&editor);
    grid = driver.find<QTableWidget>(QStringLiteral("Grid1"));
    QVERIFY(driver.click(QStringLiteral("Command3")));
    // The editor loads the three stored senders, and Command3 appends a fourth, blank row at index
    // 3.
    QCOMPARE(grid->rowCount(), 4);
    typeIntoCell(grid, 3, 0, QStringLiteral("十六网口发送器"));
    typeIntoCell(grid, 3, 1, QStringLiteral("16"));
    typeIntoCell(grid, 3, 2, QStringLiteral("10400000"));
    SaveShot(&editor, QStringLiteral("senders-editor"));
    // Row 0 is the first generic sender; removing it is why the stored list below begins with the
    // four-port sender.
    grid->selectRow(0);
    QVERIFY(driver.click(QStringLiteral("Command4")));
    // Escape asks before dropping it; 否 keeps the window and what was typed.
    QTest::keyClick(&editor, Qt::Key_Escape);
    // The Escape prompt is recorded with no queued answer, and the window stays open with its
    // edits kept.
    QCOMPARE(prompts_.shown.size(), 1);
    QVERIFY(editor.isVisible());
    // Saving adds no prompt, accepts the dialog and stores every change in one write.
    QVERIFY(driver.click(QStringLiteral("Command1")));
    QCOMPARE(prompts_.shown.size(), 1);
    QVERIFY(!editor.isVisible());
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    QCOMPARE(storedSenders(tablePath_),
             (QList<SenderModel>{{QStringLiteral("四网口发送器"), 4, 2300000},
                                 {QStringLiteral("八网口发送器"), 8, 5200000},
                                 {QStringLiteral("十六网口发送器"), 16, 10400000}}));
}

// One row typed into the editor: what is no sender is named and nothing is stored; a row left
// wholly blank is no entry.
void PlanWindowTest::sendersEditorRefusesWhatIsNoSender_data() {
    QTest::addColumn<QStringList>("row");
    QTest::addColumn<QString>("reasonPart");
    // The new row is the third grid row, since the two generic senders come first; the expected
    // message parts name it that way.
    QTest::newRow("no name") << QStringList{"", "2", "650000"} << "第 3 行：发送器没有名称";
    QTest::newRow("no ports") << QStringList{"甲", "0", "650000"} << "第 3 行：发送器“甲”的网口数";
    QTest::newRow("ports with decimals") << QStringList{"甲", "2.5", "650000"} << "网口数“2.5”不对";
    QTest::newRow("ports beyond 1000") << QStringList{"甲", "1001", "650000"} << "1 到 1000";
    QTest::newRow("pixels not a number") << QStringList{"甲", "2", "很多"} << "带载像素上限“很多”";
    QTest::newRow("pixels negative") << QStringList{"甲", "2", "-1"} << "带载像素上限“-1”";
    QTest::newRow("name taken") << QStringList{"四网口发送器", "4", "650000"} << "不能重名";
    // An empty reason marks the row that is to be ignored rather than refused.
    QTest::newRow("blank row") << QStringList{"", "", ""} << QString();
}

void PlanWindowTest::sendersEditorRefusesWhatIsNoSender() {
    QFETCH(QStringList, row);
    QFETCH(QString, reasonPart);
    SenderListWindow editor(context(), SenderListMode::Edit);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    WindowDriver driver(&editor);
    auto *grid = driver.find<QTableWidget>(QStringLiteral("Grid1"));
    QVERIFY(driver.click(QStringLiteral("Command3")));
    // Cells are filled one column at a time through the cell editor, as a user would.
    for (int column = 0; column < 3; ++column)
        typeIntoCell(grid, 2, column, row[column]);
    QVERIFY(driver.click(QStringLiteral("Command1")));
    // In every case, refused or ignored, the stored list stays the generic one.
    QCOMPARE(storedSenders(tablePath_), GenericSenders());
    if (reasonPart.isEmpty()) {
        QVERIFY(prompts_.shown.isEmpty());
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        return;
    }
    // A refusal shows exactly one prompt containing the reason and keeps the editor open for
    // correction.
    QCOMPARE(prompts_.shown.size(), 1);
    QVERIFY2(prompts_.texts().first().contains(reasonPart), qPrintable(prompts_.texts().first()));
    QVERIFY(editor.isVisible());
}

// "发送器表…" in the sheet opens the table; what was stored behind it is offered at once, and the
// sender picked before stays picked.
void PlanWindowTest::sheetPicksUpTheEditedSenders() {
    confirm();
    QTest::keyClick(estimate_.get(), Qt::Key_L, Qt::ControlModifier);
    PlanWindow window(context(), opener_.planTexts.first(), opener_.supplies.first());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    WindowDriver driver(&window);
    // The picked sender must still be selected after the list is reloaded below.
    QVERIFY(driver.pick(QStringLiteral("Combo5"), QStringLiteral("四网口发送器（4 口）")));
    // Stands in for the sender table window: it stores a list with a new one-port sender first and
    // the picked sender second.
    opener_.onOpen = [this](WindowId, QWidget *) {
        SenderStore senders(tablePath_);
        QVERIFY(senders.open());
        QVERIFY(senders.save({{QStringLiteral("单网口发送器"), 1, 650000},
                              {QStringLiteral("四网口发送器"), 4, 2300000}}));
    };
    // Command6 asks the opener for the sender list, so the hook runs and changes the table before
    // the click returns.
    QVERIFY(driver.click(QStringLiteral("Command6")));
    QCOMPARE(opener_.opened.last(), WindowId::SenderList);
    auto *picker = driver.find<QComboBox>(QStringLiteral("Combo5"));
    // The picker is refilled from the stored table, so it now holds exactly the two saved senders.
    QCOMPARE(picker->count(), 2);
    QCOMPARE(picker->itemText(0), QStringLiteral("单网口发送器（1 口）"));
    // The earlier choice is found again by its entry in the refilled list, although its position
    // has changed.
    QCOMPARE(driver.text(QStringLiteral("Combo5")), QStringLiteral("四网口发送器（4 口）"));
    auto *grid = driver.find<QTableWidget>(QStringLiteral("Grid1"));
    QVERIFY(driver.pick(QStringLiteral("Combo5"), QStringLiteral("单网口发送器（1 口）")));
    // 4 ports need four one-port senders.
    QVERIFY(figure(grid, QStringLiteral("需发送器")).startsWith(QStringLiteral("4 台")));
}

QTEST_MAIN(PlanWindowTest)
#include "tst_plan_window.moc"
