// The project window beside a real estimate window: screens added from its "确定", loaded back
// into it, reordered, copied, renamed and removed, and the question before unsaved changes go.
#include "AppSettings.h"
#include "FixtureTable.h"
#include "ProjectFile.h"
#include "ProjectWindow.h"
#include "RecordingSeams.h"
#include "UiContext.h"
#include "WindowDriver.h"
#include "frm_modifydata.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString notEstimated = QStringLiteral("请先选择模组并按「确定」计算。");

} // namespace

class ProjectWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void addEditReorderRemove();
    void laterPressesGoWithTheScreen();
    void unsavedChanges_data();
    void unsavedChanges();
    void estimateWindowWaysIn();
    void closingTheEstimateWindowAsksFirst();
    void oneQuoteForEveryScreen_data();
    void oneQuoteForEveryScreen();
    void sheetOfTheSelectedScreen();

private:
    UiContext context() {
        return UiContext{prompts_, processEnd_, opener_, *settings_,
                         CatalogueLocation::file(tablePath_)};
    }
    bool confirm(const QString &length, const QString &height) {
        return estimateDriver_.type(QStringLiteral("Text1(1)"), length) &&
               estimateDriver_.type(QStringLiteral("Text1(2)"), height) &&
               estimateDriver_.click(QStringLiteral("Command1"));
    }
    QTableWidget *grid() { return projectDriver_.find<QTableWidget>(QStringLiteral("Grid1")); }
    QStringList names() const {
        QStringList list;
        for (const ProjectScreen &screen : window_->project().screens)
            list << screen.name;
        return list;
    }
    void selectRow(int row) { grid()->selectRow(row); }
    // A double-click on the cell, the text typed into its editor, Enter.
    void typeIntoCell(int row, int column, const QString &text) {
        QTableWidget *list = grid();
        const QRect cell = list->visualItemRect(list->item(row, column));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        QLineEdit *editor = nullptr;
        QTRY_VERIFY((editor = qobject_cast<QLineEdit *>(QApplication::focusWidget())) != nullptr);
        QVERIFY(list->isAncestorOf(editor));
        editor->setText(text); // a Chinese name, which the test keyboard cannot type
        QTest::keyClick(editor, Qt::Key_Return);
    }

    QTemporaryDir dir_;
    QString tablePath_;
    std::unique_ptr<AppSettings> settings_;
    RecordingPrompts prompts_;
    RecordingProcessEnd processEnd_;
    RecordingOpener opener_;
    std::unique_ptr<frm_modifydata> estimate_;
    std::unique_ptr<ProjectWindow> window_;
    WindowDriver estimateDriver_;
    WindowDriver projectDriver_;
    QString chosenPath_;
    QString quotePath_;
};

void ProjectWindowTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    // The autosave copies and the recent files stay in the test's folder.
    qputenv("LEDESTIMATE_HOME", dir_.path().toUtf8());
    FailOnWindowWarnings();
    QVERIFY(dir_.isValid());
    tablePath_ = CreateFixtureTable(dir_.path(), {FixtureModule("室内", "全彩", "P10", 10),
                                                  FixtureModule("室外", "全彩", "P16", 16)});
    QVERIFY(!tablePath_.isEmpty());
    settings_ = std::make_unique<AppSettings>(dir_.filePath(QStringLiteral("ledestimate.ini")));
}

void ProjectWindowTest::init() {
    prompts_.shown.clear();
    prompts_.answers.clear();
    opener_.projectCommands.clear();
    opener_.opened.clear();
    opener_.planTexts.clear();
    opener_.planSupplies.clear();
    estimate_ = std::make_unique<frm_modifydata>(context());
    QVERIFY(estimate_->load());
    estimate_->show();
    estimateDriver_.setWindow(estimate_.get());
    window_ = std::make_unique<ProjectWindow>(context(), *estimate_);
    chosenPath_ = dir_.filePath(QStringLiteral("体育馆.ledproj"));
    window_->setFileChooser([this](const QString &caption, bool, const QString &, const QString &) {
        return caption == QStringLiteral("保存报价单") ? quotePath_ : chosenPath_;
    });
    window_->show();
    projectDriver_.setWindow(window_.get());
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void ProjectWindowTest::cleanup() {
    window_.reset();
    estimate_.reset();
    QFile::remove(chosenPath_);
}

void ProjectWindowTest::addEditReorderRemove() {
    // Nothing estimated yet: refused as the quote window refuses.
    QVERIFY(projectDriver_.click(QStringLiteral("Command6")));
    QCOMPARE(prompts_.texts(), QStringList{notEstimated});
    QVERIFY(window_->project().screens.isEmpty());
    QVERIFY(!window_->windowTitle().contains(u'*'));

    // The screen is what the last "确定" read, as the quote prices it, not what was typed since.
    QVERIFY(confirm(QStringLiteral("5"), QStringLiteral("3")));
    QVERIFY(estimateDriver_.type(QStringLiteral("Text1(1)"), QStringLiteral("9")));
    QVERIFY(projectDriver_.click(QStringLiteral("Command6")));
    QCOMPARE(window_->project().screens[0].inputs.across, QStringLiteral("5"));
    QVERIFY(confirm(QStringLiteral("4"), QStringLiteral("2")));
    QVERIFY(projectDriver_.click(QStringLiteral("Command6")));
    QCOMPARE(window_->project().screens.size(), 2);
    QCOMPARE(grid()->rowCount(), 2);
    QCOMPARE(grid()->item(0, 1)->text(), QStringLiteral("室内全彩P10"));
    QCOMPARE(grid()->item(0, 3)->text(), QStringLiteral("1"));
    // The list shows the estimate's own display sizes.
    const QString length = estimateDriver_.text(QStringLiteral("Text2(0)"));
    const QString height = estimateDriver_.text(QStringLiteral("Text2(1)"));
    QCOMPARE(grid()->item(1, 2)->text(), QStringLiteral("%1 × %2").arg(length, height));
    QCOMPARE(grid()->item(1, 4)->text(), estimateDriver_.text(QStringLiteral("Text2(2)")));
    QVERIFY(window_->windowTitle().endsWith(u'*'));

    // A name and a count typed into the list; a refused count keeps the old one.
    typeIntoCell(0, 0, QStringLiteral("主屏"));
    QTRY_COMPARE(names(), (QStringList{QStringLiteral("主屏"), QStringLiteral("屏2")}));
    typeIntoCell(1, 3, QStringLiteral("2"));
    QTRY_COMPARE(window_->project().screens[1].count, qint64(2));
    prompts_.shown.clear();
    typeIntoCell(1, 3, QStringLiteral("0"));
    QTRY_COMPARE(prompts_.shown.size(), 1);
    QCOMPARE(window_->project().screens[1].count, qint64(2));
    QTRY_COMPARE(grid()->item(1, 3)->text(), QStringLiteral("2"));

    // Reordered both ways.
    selectRow(1);
    QVERIFY(projectDriver_.click(QStringLiteral("Command10")));
    QCOMPARE(names(), (QStringList{QStringLiteral("屏2"), QStringLiteral("主屏")}));
    QVERIFY(projectDriver_.click(QStringLiteral("Command11"))); // 屏2 is still the selected one
    QCOMPARE(names(), (QStringList{QStringLiteral("主屏"), QStringLiteral("屏2")}));

    // 编辑 loads the screen into the estimate window and presses "确定"; Ctrl+S there then
    // replaces that screen and saves, asking for a file name first.
    selectRow(0);
    QVERIFY(projectDriver_.click(QStringLiteral("Command7")));
    QCOMPARE(estimateDriver_.text(QStringLiteral("Text1(1)")), QStringLiteral("5"));
    QCOMPARE(estimateDriver_.text(QStringLiteral("Text1(2)")), QStringLiteral("3"));
    QVERIFY(confirm(QStringLiteral("6"), QStringLiteral("3")));
    window_->saveScreen();
    QCOMPARE(names(), (QStringList{QStringLiteral("主屏"), QStringLiteral("屏2")}));
    QCOMPARE(window_->project().screens[0].inputs.across, QStringLiteral("6"));
    QCOMPARE(window_->filePath(), chosenPath_);
    QVERIFY(!window_->isModified());
    QCOMPARE(window_->windowTitle(), QStringLiteral("工程 - 体育馆.ledproj"));

    // Copied after itself, then removed again.
    selectRow(0);
    QVERIFY(projectDriver_.click(QStringLiteral("Command8")));
    QCOMPARE(names(), (QStringList{QStringLiteral("主屏"), QStringLiteral("主屏 副本"),
                                   QStringLiteral("屏2")}));
    QVERIFY(projectDriver_.click(QStringLiteral("Command9")));
    QCOMPARE(names(), (QStringList{QStringLiteral("主屏"), QStringLiteral("屏2")}));
    selectRow(0);
    QVERIFY(projectDriver_.click(QStringLiteral("Command9")));
    QCOMPARE(names(), QStringList{QStringLiteral("屏2")});

    // What was saved reads back as it was, recomputed on opening.
    const auto saved = LoadProjectFile(chosenPath_);
    QVERIFY2(saved.ok(), qPrintable(saved ? QString() : saved.notice().text));
    QCOMPARE(saved->screens.size(), 2);
    QCOMPARE(saved->screens[0].inputs.across, QStringLiteral("6"));
    QCOMPARE(saved->screens[1].count, qint64(2));
    prompts_.answers = {PromptAnswer::Discard};
    QVERIFY(window_->openFile(chosenPath_));
    QCOMPARE(names(), (QStringList{QStringLiteral("主屏"), QStringLiteral("屏2")}));
    QVERIFY(!grid()->item(0, 2)->text().isEmpty());
}

// A 功率计算 and a card 计算 after "确定" are part of the screen the project keeps, and come back
// with 编辑; the same presses on results that belong to earlier inputs are not.
void ProjectWindowTest::laterPressesGoWithTheScreen() {
    QVERIFY(confirm(QStringLiteral("5"), QStringLiteral("3")));
    QVERIFY(estimateDriver_.type(QStringLiteral("Text2(14)"), QStringLiteral("400")));
    QVERIFY(estimateDriver_.click(QStringLiteral("Command3")));
    QVERIFY(estimateDriver_.click(QStringLiteral("Command5"))); // the card panel
    QVERIFY(estimateDriver_.pick(QStringLiteral("Combo6(0)"), QStringLiteral("NOVA")));
    QVERIFY(estimateDriver_.click(QStringLiteral("Command6")));
    const QString cards = estimateDriver_.text(QStringLiteral("Text6(3)"));
    QVERIFY(projectDriver_.click(QStringLiteral("Command6")));
    const EstimateRequest kept = window_->project().screens[0].inputs;
    QCOMPARE(kept.totalPower, std::optional<QString>(QStringLiteral("400")));
    QCOMPARE(kept.cardModel, std::optional<QString>(QStringLiteral("NOVA")));

    // A new length typed without "确定": the presses after it stay out of the kept screen.
    QVERIFY(estimateDriver_.type(QStringLiteral("Text1(1)"), QStringLiteral("9")));
    QVERIFY(estimateDriver_.type(QStringLiteral("Text2(14)"), QStringLiteral("500")));
    QVERIFY(estimateDriver_.click(QStringLiteral("Command3")));
    QVERIFY(projectDriver_.click(QStringLiteral("Command6")));
    QCOMPARE(window_->project().screens[1].inputs.across, QStringLiteral("5"));
    QCOMPARE(window_->project().screens[1].inputs.totalPower,
             std::optional<QString>(QStringLiteral("400")));

    selectRow(0);
    QVERIFY(projectDriver_.click(QStringLiteral("Command7")));
    QCOMPARE(estimateDriver_.text(QStringLiteral("Text2(14)")), QStringLiteral("400"));
    QCOMPARE(estimateDriver_.text(QStringLiteral("Text6(3)")), cards);
}

void ProjectWindowTest::unsavedChanges_data() {
    QTest::addColumn<PromptAnswer>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("screensInFile");
    QTest::newRow("保存") << PromptAnswer::Save << true << 2;
    QTest::newRow("丢弃") << PromptAnswer::Discard << true << 1;
    QTest::newRow("取消") << PromptAnswer::Cancel << false << 1;
}

void ProjectWindowTest::unsavedChanges() {
    QFETCH(PromptAnswer, answer);
    QFETCH(bool, closes);
    QFETCH(int, screensInFile);
    QVERIFY(confirm(QStringLiteral("5"), QStringLiteral("3")));
    QVERIFY(projectDriver_.click(QStringLiteral("Command6")));
    QVERIFY(projectDriver_.click(QStringLiteral("Command3"))); // 保存, asking for the name
    QVERIFY(!window_->isModified());
    QVERIFY(projectDriver_.click(QStringLiteral("Command6")));
    QVERIFY(window_->isModified());

    prompts_.shown.clear();
    prompts_.answers = {answer};
    window_->close();
    QCOMPARE(prompts_.shown.size(), 1);
    QCOMPARE(prompts_.shown.first().buttons, Prompt::Buttons::SaveDiscardCancel);
    QVERIFY(prompts_.shown.first().text.contains(QStringLiteral("体育馆.ledproj")));
    QCOMPARE(window_->isVisible(), !closes);
    QCOMPARE(window_->isModified(), !closes);
    QCOMPARE(LoadProjectFile(chosenPath_)->screens.size(), screensInFile);

    // Saved or not, a closed window asks nothing more.
    prompts_.shown.clear();
    window_->close();
    QCOMPARE(prompts_.shown.isEmpty(), closes);
}

void ProjectWindowTest::estimateWindowWaysIn() {
    estimate_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(estimate_.get()));
    QTest::keyClick(estimate_.get(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(estimate_.get(), Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(estimate_.get(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(opener_.projectCommands,
             (QList<ProjectCommand>{ProjectCommand::Show, ProjectCommand::SaveScreen,
                                    ProjectCommand::Open}));

    // The right-click menu holds 工程… beside 复制全部结果.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5),
                            estimate_->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(estimate_.get(), &click);
    QMenu *menu = nullptr;
    QTRY_VERIFY((menu = estimate_->findChild<QMenu *>()) != nullptr);
    QStringList entries;
    for (const QAction *action : menu->actions())
        entries << action->text();
    QVERIFY2(entries.contains(QStringLiteral("工程…")), qPrintable(entries.join(u',')));
    QVERIFY(entries.contains(QStringLiteral("复制全部结果")));
    menu->close();
}

// The program ends when the estimate window closes: an open project window is closed first,
// with its question, and 取消 keeps both.
void ProjectWindowTest::closingTheEstimateWindowAsksFirst() {
    window_->showBeside(estimate_.get());
    QVERIFY(confirm(QStringLiteral("5"), QStringLiteral("3")));
    QVERIFY(projectDriver_.click(QStringLiteral("Command6")));
    prompts_.shown.clear();
    prompts_.answers = {PromptAnswer::Cancel};
    estimate_->close();
    QCOMPARE(prompts_.shown.size(), 1);
    QVERIFY(estimate_->isVisible());
    QVERIFY(window_->isVisible());
    prompts_.answers = {PromptAnswer::Discard};
    estimate_->close();
    QVERIFY(!window_->isVisible());
    QVERIFY(!estimate_->isVisible());
}

void ProjectWindowTest::oneQuoteForEveryScreen_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("written"); // the file kind's own first bytes
    QTest::newRow("pdf") << QStringLiteral("报价单.pdf") << QStringLiteral("%PDF");
    QTest::newRow("xlsx") << QStringLiteral("报价单.xlsx") << QStringLiteral("PK");
    QTest::newRow("csv") << QStringLiteral("报价单.csv") << QStringLiteral("\uFEFF报价单");
    QTest::newRow("no suffix is a PDF") << QStringLiteral("报价单") << QStringLiteral("%PDF");
}

void ProjectWindowTest::oneQuoteForEveryScreen() {
    QFETCH(QString, name);
    QFETCH(QString, written);
    quotePath_ = dir_.filePath(name);
    const QString kept =
        QFileInfo(quotePath_).suffix().isEmpty() ? quotePath_ + ".pdf" : quotePath_;
    QFile::remove(kept);
    // Nothing to quote yet.
    QVERIFY(projectDriver_.click(QStringLiteral("Command12")));
    QCOMPARE(prompts_.shown.size(), 1);
    QVERIFY(!QFile::exists(kept));

    QVERIFY(confirm(QStringLiteral("5"), QStringLiteral("3")));
    QVERIFY(projectDriver_.click(QStringLiteral("Command6")));
    QVERIFY(confirm(QStringLiteral("4"), QStringLiteral("2")));
    QVERIFY(projectDriver_.click(QStringLiteral("Command6")));
    prompts_.shown.clear();
    QVERIFY(projectDriver_.click(QStringLiteral("Command12")));
    QVERIFY2(prompts_.shown.isEmpty(), qPrintable(prompts_.texts().join(u'\n')));
    QFile file(kept);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(16).startsWith(written.toUtf8()));
    // The prices it was quoted with are kept with the project, to be saved.
    QVERIFY(window_->project().quotedWith.has_value());
    QVERIFY(window_->isModified());
}

// 施工配置… and Ctrl+L open the installer's sheet of the selected screen, as the project
// estimates it, with that screen's own supply system.
void ProjectWindowTest::sheetOfTheSelectedScreen() {
    QTest::keyClick(window_.get(), Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(prompts_.texts(), QStringList{QStringLiteral("请先在列表里选一块屏。")});
    QVERIFY(opener_.opened.isEmpty());

    QVERIFY(confirm(QStringLiteral("5"), QStringLiteral("3")));
    QVERIFY(projectDriver_.click(QStringLiteral("Command6")));
    QVERIFY(estimateDriver_.click(QStringLiteral("Option2"))); // 两相制
    QVERIFY(confirm(QStringLiteral("4"), QStringLiteral("2")));
    const QString secondLength = estimateDriver_.text(QStringLiteral("Text2(0)"));
    QVERIFY(projectDriver_.click(QStringLiteral("Command6")));
    SaveShot(window_.get(), QStringLiteral("project-window"));

    // By mouse, the first screen.
    selectRow(0);
    QVERIFY(projectDriver_.click(QStringLiteral("Command13")));
    // By keyboard, the second, while the estimate window shows something else again.
    QVERIFY(estimateDriver_.type(QStringLiteral("Text1(1)"), QStringLiteral("9")));
    selectRow(1);
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    QTest::keyClick(window_.get(), Qt::Key_L, Qt::ControlModifier);

    QCOMPARE(opener_.opened, (QList<WindowId>{WindowId::Plan, WindowId::Plan}));
    QCOMPARE(opener_.planSupplies,
             (QList<SupplySystem>{SupplySystem::ThreePhase, SupplySystem::TwoPhase}));
    QCOMPARE(opener_.planTexts[0].value(QStringLiteral("Text1(1)")), QStringLiteral("5"));
    QCOMPARE(opener_.planTexts[1].value(QStringLiteral("Text1(1)")), QStringLiteral("4"));
    QCOMPARE(opener_.planTexts[1].value(QStringLiteral("Text2(0)")), secondLength);
    QCOMPARE(prompts_.shown.size(), 1);
}

QTEST_MAIN(ProjectWindowTest)
#include "tst_project_window.moc"
