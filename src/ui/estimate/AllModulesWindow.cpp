/*
 * Shows every module of the catalogue in a read-only grid, with a name filter and column sorting,
 * and lets the user pick one module. The constructor builds the filter row and grid from a twips
 * table, and `load()` must run before the window is shown. `load()` opens a store of the window's
 * own, puts a cursor model over it and wires the filter, the header clicks and the picking
 * signals. A pick stores the row's name in `picked_` and accepts the dialog.
 */
#include "AllModulesWindow.h"

#include "AppSettings.h"
#include "ControlTable.h"
#include "ModuleCursorModel.h"
#include "ModuleStore.h"
#include "Prompts.h"
#include "ScreenPlacement.h"
#include "Twips.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QScreen>
#include <QTableView>

namespace {

// The client area as first opened: at 2x it still fits a 1600 x 1000 screen with its caption.
constexpr QSize clientTwips(11400, 6600);
// In twips, like every size in the table below.
constexpr int margin = 120;
constexpr int filterRowHeight = 360;

WindowTable allModulesTable() {
    using K = ControlKind;
    // 120 + 360 + 120 = 600 twips, so the grid starts one margin below the filter row and spans
    // 11160 x 5880 twips in the first client area.
    const int gridTop = margin + filterRowHeight + margin;
    // The same caption-and-border allowance the estimate window's table uses to turn an outer size
    // into a client size.
    return {QSize(90, 390),
            {
                {K::Label,
                 QStringLiteral("Label1"),
                 {},
                 QStringLiteral("名称含："),
                 QRect(margin, margin, 960, filterRowHeight),
                 Song(12)},
                {K::Field,
                 QStringLiteral("Text1"),
                 {},
                 {},
                 QRect(margin + 990, margin, 3000, filterRowHeight),
                 Song(12)},
                {K::Label,
                 QStringLiteral("Label2"),
                 {},
                 {},
                 QRect(margin + 4200, margin, 4500, filterRowHeight),
                 Song(12)},
                {K::ModelGrid,
                 QStringLiteral("Grid1"),
                 {},
                 {},
                 QRect(margin, gridTop, clientTwips.width() - 2 * margin,
                       clientTwips.height() - gridTop - margin),
                 Song(10.5)},
            }};
}

} // namespace

AllModulesWindow::AllModulesWindow(const UiContext &context, QWidget *parent)
    : QDialog(parent), context_(context) {
    setObjectName(QStringLiteral("AllModulesWindow"));
    setWindowTitle(QStringLiteral("全部模组"));
    // The names looked up below must match the names in `allModulesTable()`.
    const WindowControls controls = CreateControls(this, allModulesTable().controls);
    Text1 = controls.get<QLineEdit>(QStringLiteral("Text1"));
    Grid1 = controls.get<QTableView>(QStringLiteral("Grid1"));
    Label2 = controls.get<QLabel>(QStringLiteral("Label2"));
    Text1->setClearButtonEnabled(true);
    resize(twipsSize(clientTwips.width(), clientTwips.height()));
}

AllModulesWindow::~AllModulesWindow() = default;

bool AllModulesWindow::load() {
    store_ = std::make_unique<ModuleStore>(context_.catalogue);
    // Each failure shows the store's text under the settings' title and makes `load()` return
    // false.
    auto fail = [this](const QString &text) {
        context_.prompts.show(this, {context_.settings.messageTitle(), text});
        return false;
    };
    if (const auto opened = store_->openStore(); !opened)
        return fail(opened.notice().text);
    // The model is only built once the store is open.
    model_ = new ModuleCursorModel(*store_, this);
    if (const QString failure = model_->listInEstimateOrder(); !failure.isEmpty())
        return fail(failure);
    Grid1->setModel(model_);
    // Rows are all one height, so the view never measures each of 100,000 rows.
    Grid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Grid1->verticalHeader()->setDefaultSectionSize(Grid1->fontMetrics().height() + 6);
    Grid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    Grid1->horizontalHeader()->setDefaultSectionSize(twips(1200));
    Grid1->setColumnWidth(0, twips(2400));
    // The listing starts in the estimate order; a click on a column title asks for its order.
    Grid1->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    Grid1->horizontalHeader()->setSortIndicatorShown(true);
    Grid1->horizontalHeader()->setSectionsClickable(true);
    connect(Grid1->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            [this](int column, Qt::SortOrder order) {
                // The store does the ordering; the count is shown again afterwards.
                model_->sort(column, order);
                showCount();
            });
    connect(model_, &ModuleCursorModel::readFailed, this, [this](const QString &text) {
        context_.prompts.show(this, {context_.settings.messageTitle(), text});
    });
    connect(Text1, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Surrounding spaces typed into the filter are ignored.
        model_->setNameFilter(text.trimmed());
        showCount();
    });
    connect(Grid1, &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { pickRow(index.row()); });
    connect(Grid1, &QTableView::activated, this,
            [this](const QModelIndex &index) { pickRow(index.row()); });
    showCount();
    Text1->setFocus();
    // Centring waits until the controls are built and the model is set, and is skipped when the
    // window has no screen.
    if (const QScreen *shown = screen())
        move(CentredFrameOnScreen(frameGeometry().size(), shown->availableGeometry()));
    return true;
}

void AllModulesWindow::showCount() {
    const int shown = model_->rowCount();
    const int listed = model_->listedCount();
    // With 120 of 3000 rows passing the filter this reads "120 / 3000 个模组"; with no filter it
    // reads "共 3000 个模组".
    Label2->setText(shown == listed ? QStringLiteral("共 %1 个模组").arg(listed)
                                    : QStringLiteral("%1 / %2 个模组").arg(shown).arg(listed));
}

void AllModulesWindow::pickRow(int row) {
    picked_ = model_->nameAt(row);
    // A row whose name comes back empty leaves the window open.
    if (!picked_.isEmpty())
        accept();
}

// The grid takes what the window gains or loses; the filter row stays as it is.
void AllModulesWindow::resizeEvent(QResizeEvent *event) {
    QDialog::resizeEvent(event);
    // The bottom gap equals the left and right margin, and a window too small for the grid gives
    // it zero size rather than a negative one.
    const int left = twips(margin);
    const int top = Grid1->y();
    Grid1->setGeometry(left, top, std::max(0, width() - 2 * left),
                       std::max(0, height() - top - left));
}
