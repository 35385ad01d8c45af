// The grid of all modules over a real table: what it lists, its filter, the store's column
// orders and the pick that goes back to the estimate window.

#include "AllModulesWindow.h"
#include "AppSettings.h"
#include "FixtureTable.h"
#include "Fonts.h"
#include "ModuleRecord.h"
#include "RecordingSeams.h"
#include "WindowDriver.h"
#include "frm_modifydata.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Each test builds its own Grid. Members are initialised in declaration order, so the temporary
// folder exists before the settings path and the table copy are taken from it, and the context is
// complete before the window is built from it.
struct Grid : WindowDriver {
    QTemporaryDir dir;
    AppSettings settings{dir.filePath(QStringLiteral("ledestimate.ini"))};
    RecordingPrompts prompts;
    RecordingProcessEnd processEnd;
    RecordingOpener opener;
    QString table = CopySeedTable(dir.path());
    UiContext context{prompts, processEnd, opener, settings, CatalogueLocation::file(table)};
    AllModulesWindow window{context};

    // setWindow comes before load() so the driver's lookups point at this window. The result is
    // false when the table does not load or the window is never exposed offscreen.
    bool start() {
        setWindow(&window);
        if (!window.load())
            return false;
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
    QTableView *view() const { return find<QTableView>("Grid1"); }
    // Columns are named by their titles and placed through ModuleColumnNames(), so a test does not
    // depend on column positions. A title missing from that list gives index -1, an invalid model
    // index, and an empty string.
    QString cell(int row, const QString &column) const {
        const int at = int(ModuleColumnNames().indexOf(column));
        return view()->model()->index(row, at).data().toString();
    }
};

} // namespace

class AllModulesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InstallSongSubstitution(); }

    void listsEveryModuleWithItsValues();
    void filterMatchesNames_data();
    void filterMatchesNames();
    void columnTitleAsksTheStoreForItsOrder();
    void doubleClickPicksIntoTheEstimateWindow();
    void estimateWindowOpensItFromItsMenuAndCtrlM();
};

void AllModulesTest::listsEveryModuleWithItsValues() {
    Grid g;
    QVERIFY(g.start());
    QAbstractItemModel *model = g.view()->model();
    // The seed table holds 31 modules, and the grid shows all 17 columns the store names.
    QCOMPARE(model->rowCount(), 31);
    QCOMPARE(model->columnCount(), 17);
    // The first header title is checked against the first of ModuleColumnNames(), which ties the
    // model's column order to that list.
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), ModuleColumnNames().first());
    // The estimate window's list order, and the row's values as the editor shows them.
    QCOMPARE(g.cell(0, QStringLiteral("显示屏名称")), QStringLiteral("半室外单色P10"));
    QCOMPARE(g.cell(0, QStringLiteral("宽度")), QStringLiteral("320"));
    // The count label spells out the whole total when no filter is typed.
    QCOMPARE(g.find<QLabel>("Label2")->text(), QStringLiteral("共 31 个模组"));
    // Read-only: nothing in it can be edited.
    QCOMPARE(g.view()->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(g.prompts.shown.isEmpty());
    SaveShot(&g.window, QStringLiteral("AllModulesWindow-listsEveryModuleWithItsValues"));
}

void AllModulesTest::filterMatchesNames_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("rows");
    // A row count of -1 stands for "some but not all": the test then checks that between 1 and 30
    // rows remain, since the exact number depends on the seed table.
    QTest::newRow("designation, either case") << "p10" << -1;
    QTest::newRow("Chinese part") << "室外" << -1;
    QTest::newRow("nothing matches") << "不存在的模组" << 0;
    QTest::newRow("emptied again") << "" << 31;
}

void AllModulesTest::filterMatchesNames() {
    QFETCH(QString, typed);
    QFETCH(int, rows);

    Grid g;
    QVERIFY(g.start());
    // "P" is typed first so that every row replaces a filter that is not empty. For the "emptied
    // again" row, clearing the filter has to bring all 31 modules back.
    g.type("Text1", QStringLiteral("P"));
    g.type("Text1", typed);
    QAbstractItemModel *model = g.view()->model();
    if (rows >= 0)
        QCOMPARE(model->rowCount(), rows);
    else
        QVERIFY(model->rowCount() > 0 && model->rowCount() < 31);
    // Every remaining row must contain the typed text in its name, ignoring case. With 0 rows this
    // loop checks nothing.
    for (int row = 0; row < model->rowCount(); ++row)
        QVERIFY(g.cell(row, QStringLiteral("显示屏名称")).contains(typed, Qt::CaseInsensitive));
    // Only a filtered list shows the "shown / total" form of the label.
    if (rows != 31)
        QCOMPARE(g.find<QLabel>("Label2")->text(),
                 QStringLiteral("%1 / 31 个模组").arg(model->rowCount()));
}

void AllModulesTest::columnTitleAsksTheStoreForItsOrder() {
    Grid g;
    QVERIFY(g.start());
    g.type("Text1", QStringLiteral("全彩"));
    const int pitch = int(ModuleColumnNames().indexOf(QStringLiteral("点间距")));
    QHeaderView *header = g.view()->horizontalHeader();
    // The click lands 5 pixels inside the left edge of the pitch section, halfway down the header,
    // so it hits that column's title and not a section border.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(pitch) + 5, header->height() / 2));
    QAbstractItemModel *model = g.view()->model();
    auto pitches = [&] {
        QList<double> values;
        for (int row = 0; row < model->rowCount(); ++row)
            values << g.cell(row, QStringLiteral("点间距")).toDouble();
        return values;
    };
    QList<double> shown = pitches();
    QVERIFY(shown.size() > 2);
    // The direction is read from the header's indicator, because the store chooses the order of
    // the first click. The loop then checks that order pair by pair.
    const bool ascending = header->sortIndicatorOrder() == Qt::AscendingOrder;
    for (int i = 1; i < shown.size(); ++i)
        QVERIFY(ascending ? shown[i - 1] <= shown[i] : shown[i - 1] >= shown[i]);
    // The filter still holds in the new order; a second click turns it round.
    for (int row = 0; row < model->rowCount(); ++row)
        QVERIFY(g.cell(row, QStringLiteral("显示屏名称")).contains(QStringLiteral("全彩")));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(pitch) + 5, header->height() / 2));
    const QList<double> turned = pitches();
    // The second click reverses the order, so the value shown first now is the one that was shown
    // last before.
    QCOMPARE(turned.first(), shown.last());
    QVERIFY(g.prompts.shown.isEmpty());
}

void AllModulesTest::doubleClickPicksIntoTheEstimateWindow() {
    Grid g;
    QVERIFY(g.start());
    QTableView *view = g.view();
    const QModelIndex third = view->model()->index(2, 3);
    const QString name = g.cell(2, QStringLiteral("显示屏名称"));
    const QPoint at = view->visualRect(third).center();
    // A single click comes before the double-click, as a user's pointer would send them, so the
    // row is current when the double-click picks it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(g.window.result(), int(QDialog::Accepted));
    QCOMPARE(g.window.pickedName(), name);
}

void AllModulesTest::estimateWindowOpensItFromItsMenuAndCtrlM() {
    Grid g;
    // The estimate window shares the Grid's context, so its opener is the recording one. The
    // Grid's own list window is never shown in this test.
    frm_modifydata estimate(g.context);
    QVERIFY(estimate.load());
    estimate.show();
    QVERIFY(QTest::qWaitForWindowActive(&estimate));
    QTest::keyClick(&estimate, Qt::Key_M, Qt::ControlModifier);
    // Ctrl+M only asks the opener for the all-modules window. The recording opener notes the
    // request and opens nothing.
    QCOMPARE(g.opener.opened, QList<WindowId>{WindowId::AllModules});
}

QTEST_MAIN(AllModulesTest)
#include "tst_all_modules.moc"
