/*
 * Keeps one project, a list of screens, and shows it one screen per grid row, with the notes of
 * each screen's estimate in the label below. `estimates_` is recomputed from the project and must
 * stay index-aligned with `project_.screens`. Every insert, remove and swap therefore changes both
 * lists together and shifts `editedScreen_` to follow its screen. Each edit ends in `changed()`,
 * which marks the project modified, hands the whole project to the autosave copy and redraws
 * through `showState`. Opening a file compares it with the current module and price tables, and
 * quoting prices the screens with either the project's saved prices or the price table as it is
 * now.
 */
#include "ProjectWindow.h"

#include "AppSettings.h"
#include "ModuleStore.h"
#include "Money.h"
#include "PriceStore.h"
#include "ProjectControls.h"
#include "ProjectFile.h"
#include "ProjectQuoting.h"
#include "Prompts.h"
#include "QuoteNumber.h"
#include "QuotePdf.h"
#include "QuoteWorkbook.h"
#include "SafeSave.h"
#include "ScreenPlacement.h"
#include "Twips.h"
#include "UserPlaces.h"
#include "WindowOpener.h"

#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTableWidget>

namespace {

const QString projectFilter = QStringLiteral("工程文件 (*.ledproj)");
const QString projectSuffix = QStringLiteral(".ledproj");
const QString notEstimated = QStringLiteral("请先选择模组并按「确定」计算。");
// Bound used by `readRecent`, which stops collecting at 8 paths, and by `rememberRecent`, which
// trims the stored list to 8.
constexpr int recentCount = 8;
// Same order as the grid's header and `projectGridColumns`; `showState` builds each row's cells in
// this order.
enum Column {
    NameColumn,
    ModuleColumn,
    SizeColumn,
    CountColumn,
    AreaColumn,
    PowerColumn,
    SubtotalColumn
};

const QString quoteFilter =
    QStringLiteral("PDF 文件 (*.pdf);;Excel 工作簿 (*.xlsx);;CSV 文件 (*.csv)");

// Qt's file dialogs return an empty string when cancelled, which callers treat as "do nothing".
QString askFileWithDialog(QWidget *parent, const QString &caption, bool saving,
                          const QString &suggested, const QString &filter) {
    return saving ? QFileDialog::getSaveFileName(parent, caption, suggested, filter)
                  : QFileDialog::getOpenFileName(parent, caption, suggested, filter);
}

// A missing or unreadable list gives an empty list. Lines are trimmed, so CRLF endings read the
// same, and blank lines are skipped.
QStringList readRecent() {
    QFile file(CurrentUserPlaces().recentProjects());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList paths;
    for (const QByteArray &line : file.readAll().split('\n'))
        if (!line.trimmed().isEmpty() && paths.size() < recentCount)
            paths.append(QString::fromUtf8(line.trimmed()));
    return paths;
}

// Returns an empty string when the screen has nothing to report, so `showState` leaves it out. For
// example, index 0 named 屏1 with two notices a and b gives "1 屏1：a；b".
QString screenNotes(int index, const ProjectScreen &screen, const ReplayedScreen &estimate) {
    QStringList parts;
    if (estimate.moduleGone)
        parts << ModuleGoneText();
    for (const Notice &notice : estimate.result.notices)
        parts << notice.text;
    // The failure notice is added only for screens that are not left out.
    if (estimate.result.failed() && !estimate.leftOut)
        parts << estimate.result.finished.notice().text;
    if (parts.isEmpty())
        return {};
    return QStringLiteral("%1 %2：%3").arg(index + 1).arg(screen.name, parts.join(u'；'));
}

} // namespace

// `chooseFile_` is set first so a test can replace it later. `connectHandlers` looks controls up
// by name, so it must run after `createControls`. `loadPrices` must come before `showState`, which
// reads `prices_` for the subtotals.
ProjectWindow::ProjectWindow(const UiContext &context, EstimateLink &estimate, QWidget *parent)
    : QWidget(parent, Qt::Window), context_(context), estimate_(estimate),
      autosave_(CurrentUserPlaces().projectAutosaveFolder()) {
    chooseFile_ = [this](const QString &caption, bool saving, const QString &suggested,
                         const QString &filter) {
        return askFileWithDialog(this, caption, saving, suggested, filter);
    };
    createControls();
    connectHandlers();
    resize(ClientSizeForOuter(projectWindowOuter, ProjectWindowTable().borderTwips));
    connect(&autosave_, &ProjectAutosave::writeFailed, this, &ProjectWindow::showMessage);
    loadPrices();
    startAutosave();
    showState();
}

ProjectWindow::~ProjectWindow() {
    // Unsaved work stays in the autosave copy, for the next start to offer.
    if (modified_)
        (void)autosave_.flush();
    else
        autosave_.finish();
}

// The event filter moves from the previous `beside_` to the new one, so only one window's closing
// is watched. Placement happens at most once and only when the other window is visible and on a
// screen; until then each call just shows and raises.
void ProjectWindow::showBeside(QWidget *other) {
    if (other && other != beside_) {
        if (beside_)
            beside_->removeEventFilter(this);
        beside_ = other;
        other->installEventFilter(this);
    }
    if (!placed_ && other && other->isVisible() && other->screen()) {
        // Before its first showing the window has no frame yet: the other's frame stands in.
        const QSize frame = size() + (other->frameGeometry().size() - other->size());
        move(FrameBeside(frame, other->frameGeometry(), other->screen()->availableGeometry()));
        placed_ = true;
    }
    show();
    raise();
    activateWindow();
}

void ProjectWindow::createControls() {
    controls_ = CreateControls(this, ProjectWindowTable().controls);
    Grid1 = controls_.get<QTableWidget>(QStringLiteral("Grid1"));
    Label1 = controls_.get<QLabel>(QStringLiteral("Label1"));
    Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Only the name and the count are typed into the list, after a double-click.
    Grid1->setEditTriggers(QAbstractItemView::DoubleClicked);
    // Fixed row height in pixels, independent of the twips-based column widths.
    Grid1->verticalHeader()->setDefaultSectionSize(24);
    // Column widths come from twips, so they follow the same scale as the control table.
    for (int c = 0; c < int(std::size(projectGridColumns)); ++c)
        Grid1->setColumnWidth(c, twips(projectGridColumns[c]));
}

void ProjectWindow::connectHandlers() {
    const auto button = [this](const char *name) {
        return controls_.get<QPushButton>(QString::fromUtf8(name));
    };
    connect(button("Command1"), &QPushButton::clicked, this, &ProjectWindow::newProject);
    connect(button("Command2"), &QPushButton::clicked, this, &ProjectWindow::openProject);
    connect(button("Command3"), &QPushButton::clicked, this, &ProjectWindow::save);
    connect(button("Command4"), &QPushButton::clicked, this, &ProjectWindow::saveAs);
    connect(button("Command5"), &QPushButton::clicked, this, &ProjectWindow::showRecent);
    connect(button("Command6"), &QPushButton::clicked, this, &ProjectWindow::addCurrent);
    connect(button("Command7"), &QPushButton::clicked, this, &ProjectWindow::editScreen);
    connect(button("Command8"), &QPushButton::clicked, this, &ProjectWindow::copyScreen);
    connect(button("Command9"), &QPushButton::clicked, this, &ProjectWindow::removeScreen);
    // Up and down share one handler; the step is -1 or +1 in list order.
    connect(button("Command10"), &QPushButton::clicked, this, [this] { moveScreen(-1); });
    connect(button("Command11"), &QPushButton::clicked, this, [this] { moveScreen(1); });
    connect(button("Command12"), &QPushButton::clicked, this, &ProjectWindow::quoteProject);
    connect(button("Command13"), &QPushButton::clicked, this, &ProjectWindow::openPlan);
    // The same key as in the estimate window.
    auto *planShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), this);
    connect(planShortcut, &QShortcut::activated, this, &ProjectWindow::openPlan);
    // `cellChanged` also fires when `showState` sets texts; `cellEdited` screens those out through
    // `filling_`.
    connect(Grid1, &QTableWidget::cellChanged, this, &ProjectWindow::cellEdited);
}

// `prices_` is reset first, so a failed open or load leaves no price list rather than a stale one.
// The grid's subtotals then stay blank.
void ProjectWindow::loadPrices() {
    PriceStore store(context_.catalogue);
    auto opened = store.open();
    // The open failure's notice is carried into a failed load result, so one check covers both
    // steps.
    auto loaded = opened ? store.load() : Result<PriceList>(opened.notice());
    prices_.reset();
    if (loaded)
        prices_ = *loaded;
}

// The module store is opened lazily on the first lookup. A failed open is not kept, so the next
// lookup tries again. The lambda captures `this` and must not outlive the window. The `const_cast`
// lets a const method fill the cache. Only the first row `findByName` returns is used, and no rows
// gives nullopt.
ModuleFinder ProjectWindow::finder() const {
    return [this](const QString &name) -> std::optional<ModuleRecord> {
        if (!modules_) {
            auto store = std::make_unique<ModuleStore>(context_.catalogue);
            if (!store->openStore())
                return std::nullopt;
            const_cast<ProjectWindow *>(this)->modules_ = std::move(store);
        }
        const auto rows = modules_->findByName(name);
        if (!rows || rows->count() == 0)
            return std::nullopt;
        const auto record = rows->current();
        return record ? std::optional<ModuleRecord>(*record) : std::nullopt;
    };
}

// The autosave copy belongs to the project as it is saved at path_ (none for a new one).
void ProjectWindow::startAutosave() {
    if (const auto begun = autosave_.begin(path_); !begun)
        showMessage(begun.notice().text);
}

// Replays a single screen by wrapping it in a one-screen project with the current `choice_` and
// taking its only result.
ReplayedScreen ProjectWindow::estimateOne(const ProjectScreen &screen) const {
    Project one;
    one.screens = {screen};
    return RecomputeProject(one, finder(), choice_).first();
}

// Replaces every estimate, keeping `estimates_` the same length and order as `project_.screens`.
void ProjectWindow::estimateAll() {
    estimates_ = RecomputeProject(project_, finder(), choice_);
}

// The single path for every edit: marks the project unsaved, gives autosave the whole current
// project, and redraws.
void ProjectWindow::changed() {
    modified_ = true;
    autosave_.changed(project_);
    showState();
}

QString ProjectWindow::projectTitle() const {
    return path_.isEmpty() ? QStringLiteral("未命名工程") : QFileInfo(path_).fileName();
}

// The list, the notes under it and the caption, from the project and its estimates.
void ProjectWindow::showState() {
    // For example, "工程 - hall.ledproj*" for a modified file, or "工程 - 未命名工程" for a new, unmodified
    // one.
    setWindowTitle(QStringLiteral("工程 - %1%2").arg(projectTitle(), modified_ ? u"*" : u""));
    // The selection is read before the row count changes, so it can be restored afterwards.
    const int selected = selectedScreen();
    // Set while texts are written, so `cellEdited` ignores the `cellChanged` signals this causes.
    filling_ = true;
    Grid1->setRowCount(int(project_.screens.size()));
    QStringList notes;
    for (int r = 0; r < project_.screens.size(); ++r) {
        const ProjectScreen &screen = project_.screens[r];
        // Relies on `estimates_` being index-aligned with `project_.screens`.
        const ReplayedScreen &estimate = estimates_[r];
        const EstimateTexts &t = estimate.result.texts;
        QString subtotal;
        // A subtotal needs a quotable estimate and a loaded price list. The screen is priced alone
        // as a one-screen copy with an empty header, and a failed or zero quote leaves the cell
        // blank.
        if (estimate.quotable() && prices_) {
            Project one = project_;
            one.screens = {screen};
            // Same price choice as `quoteProject`: saved values use the prices of the last quote
            // when there is one.
            const PriceList &prices = choice_ == TableChoice::SavedValues && project_.quotedWith
                                          ? *project_.quotedWith
                                          : *prices_;
            if (const auto quote = QuoteProject(one, {estimate}, prices, QuoteHeader{});
                quote && quote->whole.subtotal > 0)
                subtotal = YuanText(quote->whole.subtotal, true);
        }
        const QStringList cells{
            screen.name,
            screen.inputs.moduleName,
            estimate.leftOut ? QString()
                             : QStringLiteral("%1 × %2").arg(t[EstimateField::displayLength],
                                                             t[EstimateField::displayHeight]),
            QString::number(screen.count),
            t[EstimateField::displayArea],
            t[EstimateField::totalPower],
            subtotal};
        for (int c = 0; c < cells.size(); ++c) {
            // Kept items keep an open editor's place in the list.
            QTableWidgetItem *item = Grid1->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                // Only the name and count cells stay editable. From the count column rightwards
                // the numbers are right-aligned.
                if (c != NameColumn && c != CountColumn)
                    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                if (c >= CountColumn)
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                Grid1->setItem(r, c, item);
            }
            item->setText(cells[c]);
        }
        if (const QString note = screenNotes(r, screen, estimate); !note.isEmpty())
            notes << note;
    }
    filling_ = false;
    Label1->setText(notes.join(u'\n'));
    // The old selection is clamped to the new length. For example, row 4 of a list now holding 3
    // screens selects row 2; an empty list or no prior selection gives -1, which clears it.
    selectScreen(std::min(selected, int(project_.screens.size()) - 1));
}

int ProjectWindow::selectedScreen() const {
    const auto rows = Grid1->selectionModel()->selectedRows();
    // Single selection means at most one row; -1 means none.
    return rows.isEmpty() ? -1 : rows.first().row();
}

void ProjectWindow::selectScreen(int index) {
    if (index < 0)
        Grid1->clearSelection();
    else
        Grid1->selectRow(index);
}

void ProjectWindow::showMessage(const QString &text) {
    context_.prompts.show(this, {context_.settings.messageTitle(), text});
}

bool ProjectWindow::mayLeaveProject() {
    if (!modified_)
        return true;
    const PromptAnswer answer = context_.prompts.show(
        this, {context_.settings.messageTitle(),
               QStringLiteral("工程「%1」有未保存的修改。要保存吗？").arg(projectTitle()),
               Prompt::Buttons::SaveDiscardCancel});
    // Save returns `save()`'s result, so a cancelled Save As or a failed save keeps the project.
    // Cancel also returns false.
    if (answer == PromptAnswer::Save)
        return save();
    return answer == PromptAnswer::Discard;
}

void ProjectWindow::closeEvent(QCloseEvent *event) {
    if (!mayLeaveProject()) {
        event->ignore();
        return;
    }
    // Closed cleanly: the copy goes, and the next opening starts with a new project.
    startNewProject();
    event->accept();
}

bool ProjectWindow::eventFilter(QObject *watched, QEvent *event) {
    // Only while this window is visible does the other's close go through this window's own close.
    // If that is refused, the other's Close event is ignored and consumed, so both stay open.
    if (watched == beside_ && event->type() == QEvent::Close && isVisible() && !close()) {
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ProjectWindow::newProject() {
    if (mayLeaveProject())
        startNewProject();
}

// `editedScreen_` is cleared so the next Ctrl+S adds a screen rather than replacing one in the old
// project. The choice goes back to saved values.
void ProjectWindow::startNewProject() {
    project_ = Project();
    path_.clear();
    modified_ = false;
    editedScreen_.reset();
    choice_ = TableChoice::SavedValues;
    estimates_.clear();
    startAutosave();
    showState();
}

void ProjectWindow::openProject() {
    // Suggests the folder of the current file, or the dialog's default for a new project.
    const QString path =
        chooseFile_(QStringLiteral("打开工程"), false,
                    path_.isEmpty() ? QString() : QFileInfo(path_).path(), projectFilter);
    if (!path.isEmpty())
        openFile(path);
}

// The unsaved-changes question comes first, and a failed load leaves the shown project untouched.
// Prices are reloaded before `CompareWithTable`, so the moves reflect the price table as it is
// now.
bool ProjectWindow::openFile(const QString &path) {
    if (!mayLeaveProject())
        return false;
    auto loaded = LoadProjectFile(path);
    if (!loaded) {
        showMessage(loaded.notice().text);
        return false;
    }
    loadPrices();
    Project opened = std::move(*loaded);
    TableChoice choice = TableChoice::SavedValues;
    bool adopted = false;
    // A quoted figure never changes silently: what moved is shown and the estimator chooses.
    const TableMoves moves = CompareWithTable(opened, finder(), prices_);
    if (!moves.isEmpty()) {
        const QString text =
            QStringLiteral("保存工程后模组参数表或单价表已改动：\n%1\n\n按「是」用工程保存的数值，"
                           "按「否」用参数表和单价表现在的数值。")
                .arg(TableMoveLines(moves).join(u'\n'));
        // "否" adopts the tables' current values into the opened project in place and switches to
        // `TableNow`. "是" or a closed prompt keeps the saved values.
        if (context_.prompts.show(this, {context_.settings.messageTitle(), text,
                                         Prompt::Buttons::YesNo}) == PromptAnswer::No) {
            choice = TableChoice::TableNow;
            AdoptTable(opened, finder(), prices_);
            adopted = true;
        }
    }
    const QString previousPath = path_;
    path_ = path;
    // Autosave is started for the new path before anything is replaced. On failure the old path
    // and its autosave are restored, and the shown project stays as it was.
    if (const auto begun = autosave_.begin(path_); !begun) {
        path_ = previousPath;
        startAutosave();
        showMessage(begun.notice().text);
        return false;
    }
    project_ = std::move(opened);
    choice_ = choice;
    modified_ = false;
    editedScreen_.reset();
    // Estimates are recomputed after `choice_` is set, since the replay uses it.
    estimateAll();
    rememberRecent(path);
    // The table's values taken in are a change the file does not hold yet.
    if (adopted)
        changed();
    else
        showState();
    return true;
}

// Takes the left copy's project and path. The old copy is discarded and a new autosave begins.
// `changed()` then marks the work unsaved and feeds it into the new copy.
void ProjectWindow::restore(const LeftAutosave &left) {
    project_ = left.project;
    path_ = left.projectPath;
    choice_ = TableChoice::SavedValues;
    editedScreen_.reset();
    DiscardAutosave(left.copyPath);
    startAutosave();
    estimateAll();
    changed();
}

bool ProjectWindow::save() {
    // A project never saved goes through Save As.
    return path_.isEmpty() ? saveAs() : saveTo(path_);
}

bool ProjectWindow::saveAs() {
    // For example, a header project named 大厅 suggests "大厅.ledproj", and one without a name
    // suggests "工程.ledproj". A saved project suggests its current path.
    const QString suggested = path_.isEmpty()
                                  ? (project_.header.project.isEmpty() ? QStringLiteral("工程")
                                                                       : project_.header.project) +
                                        projectSuffix
                                  : path_;
    QString path = chooseFile_(QStringLiteral("保存工程"), true, suggested, projectFilter);
    if (path.isEmpty())
        return false;
    // Compared case-insensitively, so "A.LEDPROJ" is kept as typed.
    if (!path.endsWith(projectSuffix, Qt::CaseInsensitive))
        path += projectSuffix;
    return saveTo(path);
}

bool ProjectWindow::saveTo(const QString &path) {
    // A failed save keeps the project open and unsaved, and the old file as it was.
    if (const auto saved = SaveProjectFile(path, project_); !saved) {
        showMessage(saved.notice().text);
        return false;
    }
    // The saved file now holds everything: the copy of the unsaved state goes.
    path_ = path;
    modified_ = false;
    startAutosave();
    rememberRecent(path);
    showState();
    return true;
}

// Prices are reloaded, then the quote is built once without a file as a check. A quote that cannot
// be made stops before a file is asked for or a number is taken. Only after a file is chosen is a
// number taken, if the header has none, and the quote built again with it. The file's suffix then
// chooses PDF, xlsx or CSV.
void ProjectWindow::quoteProject() {
    if (project_.screens.isEmpty()) {
        showMessage(QStringLiteral("工程里还没有屏。"));
        return;
    }
    loadPrices();
    // With the saved values a quote keeps the prices the project was last quoted with.
    const std::optional<PriceList> prices =
        choice_ == TableChoice::SavedValues && project_.quotedWith ? project_.quotedWith : prices_;
    if (!prices) {
        showMessage(QStringLiteral("单价表打不开，不能报价。"));
        return;
    }
    const auto profile = LoadQuoteProfile(CurrentUserPlaces().quoteProfile());
    if (!profile) {
        showMessage(profile.notice().text);
        return;
    }
    QuoteHeader header;
    header.customer = project_.header.customer;
    header.project = project_.header.project;
    // Uses today's date in ISO form, yyyy-MM-dd, when the project has none.
    header.date = project_.header.date.isEmpty() ? QDate::currentDate().toString(Qt::ISODate)
                                                 : project_.header.date;
    header.signature = context_.settings.makerSignature();
    header.number = project_.header.number;
    const auto checked = QuoteProject(project_, estimates_, *prices, header, *profile);
    if (!checked) {
        showMessage(checked.notice().text);
        return;
    }
    // For example, without a number a project saved as hall.ledproj suggests "报价单-hall.pdf".
    const QString suggested =
        QStringLiteral("报价单-%1.pdf")
            .arg(header.number.isEmpty() ? QFileInfo(projectTitle()).completeBaseName()
                                         : header.number);
    QString path = chooseFile_(QStringLiteral("保存报价单"), true, suggested, quoteFilter);
    if (path.isEmpty())
        return;
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Any other suffix gets ".pdf" appended; for example "q.txt" becomes "q.txt.pdf" and is
    // written as PDF.
    if (suffix != u"pdf" && suffix != u"xlsx" && suffix != u"csv")
        path += QStringLiteral(".pdf");
    // A number is used up only by a quote that is kept in a file.
    if (header.number.isEmpty()) {
        const auto number = TakeQuoteNumber(QuoteSequenceFolder(), QDate::currentDate());
        if (!number) {
            showMessage(number.notice().text);
            return;
        }
        header.number = *number;
    }
    const auto quote = QuoteProject(project_, estimates_, *prices, header, *profile);
    if (!quote) {
        showMessage(quote.notice().text);
        return;
    }
    const QString kind = QFileInfo(path).suffix().toLower();
    const Result<void> saved = kind == u"xlsx"  ? SaveProjectWorkbook(*quote, path)
                               : kind == u"csv" ? SaveBytes(path, ProjectQuoteCsv(*quote))
                                                : SaveProjectQuotePdf(*quote, path);
    if (!saved) {
        showMessage(saved.notice().text);
        return;
    }
    // The project remembers what it was quoted with, so a later change shows on opening.
    if (project_.quotedWith != *prices) {
        project_.quotedWith = *prices;
        changed();
    }
}

// The screen as the quote window would price it: the inputs of the last whole "确定".
std::optional<ProjectScreen> ProjectWindow::screenFromEstimate() {
    // Missing inputs and a module the finder cannot find both give nullopt with the same message.
    // The new screen's name and count keep their defaults.
    const std::optional<EstimateRequest> inputs = estimate_.quotableInputs();
    const std::optional<ModuleRecord> row =
        inputs ? finder()(inputs->moduleName) : std::optional<ModuleRecord>();
    if (!row) {
        showMessage(notEstimated);
        return std::nullopt;
    }
    ProjectScreen screen;
    screen.inputs = *inputs;
    screen.module = *row;
    return screen;
}

void ProjectWindow::addCurrent() {
    auto screen = screenFromEstimate();
    if (!screen)
        return;
    // Named after the new row count: with 2 screens already listed, the new one is 屏3.
    screen->name = QStringLiteral("屏%1").arg(project_.screens.size() + 1);
    project_.screens.append(*screen);
    estimates_.append(estimateOne(*screen));
    changed();
    selectScreen(int(project_.screens.size()) - 1);
}

// If the screen 编辑 loaded still exists, only its inputs and module are replaced, keeping its name
// and count. Otherwise the current estimate is added as a new screen. The project is saved only
// when one of these happened, which for a new project opens Save As.
void ProjectWindow::saveScreen() {
    show();
    raise();
    if (editedScreen_ && *editedScreen_ < project_.screens.size()) {
        auto screen = screenFromEstimate();
        if (!screen)
            return;
        ProjectScreen &kept = project_.screens[*editedScreen_];
        kept.inputs = screen->inputs;
        kept.module = screen->module;
        estimates_[*editedScreen_] = estimateOne(kept);
        changed();
        selectScreen(*editedScreen_);
    } else {
        const qsizetype before = project_.screens.size();
        addCurrent();
        // `addCurrent` reports no result, so an unchanged screen count shows that nothing was
        // added.
        if (project_.screens.size() == before)
            return;
    }
    save();
}

void ProjectWindow::editScreen() {
    const int index = selectedScreen();
    if (index < 0)
        return;
    // Remembered so that the estimate window's Ctrl+S writes back into this screen.
    editedScreen_ = index;
    estimate_.estimateInputs(project_.screens[index].inputs);
}

void ProjectWindow::openPlan() {
    const int index = selectedScreen();
    if (index < 0) {
        showMessage(QStringLiteral("请先在列表里选一块屏。"));
        return;
    }
    const ProjectScreen &screen = project_.screens[index];
    const ReplayedScreen &estimate = estimates_[index];
    if (!estimate.quotable()) {
        // A finished estimate that is still not quotable is reported as a module that is gone;
        // otherwise the failure's own notice is shown.
        const QString why =
            estimate.result.finished ? ModuleGoneText() : estimate.result.finished.notice().text;
        showMessage(QStringLiteral("「%1」没有预算结果，不能出施工配置：%2").arg(screen.name, why));
        return;
    }
    // The sheet of the screen as the project estimates it now, with its own supply system.
    context_.opener.openPlan(
        estimate.result.texts.byControl(),
        screen.inputs.twoPhase ? SupplySystem::TwoPhase : SupplySystem::ThreePhase, this);
}

void ProjectWindow::copyScreen() {
    const int index = selectedScreen();
    if (index < 0)
        return;
    ProjectScreen copy = project_.screens[index];
    // "名 副本" is used only if it passes as a screen name; otherwise the copy keeps the same name.
    if (const auto name = ScreenNameFromText(copy.name + QStringLiteral(" 副本")); name)
        copy.name = *name;
    project_.screens.insert(index + 1, copy);
    // The estimate is copied rather than recomputed, since the copy's inputs are identical.
    estimates_.insert(index + 1, estimates_[index]);
    // A screen being edited after the insertion point moves down by one. For example, with screen
    // 3 being edited, copying screen 1 inserts at 2 and the edited screen becomes 4.
    if (editedScreen_ && *editedScreen_ > index)
        ++*editedScreen_;
    changed();
    selectScreen(index + 1);
}

void ProjectWindow::removeScreen() {
    const int index = selectedScreen();
    if (index < 0)
        return;
    project_.screens.removeAt(index);
    estimates_.removeAt(index);
    // Removing the edited screen forgets it; a screen being edited further down shifts up by one.
    if (editedScreen_ && *editedScreen_ == index)
        editedScreen_.reset();
    else if (editedScreen_ && *editedScreen_ > index)
        --*editedScreen_;
    changed();
    // Selection stays at the same index, or moves to the new last row, or is cleared when the list
    // is empty.
    selectScreen(std::min(index, int(project_.screens.size()) - 1));
}

void ProjectWindow::moveScreen(int by) {
    const int index = selectedScreen();
    const int to = index + by;
    // Moves off either end, or with nothing selected, are ignored.
    if (index < 0 || to < 0 || to >= project_.screens.size())
        return;
    project_.screens.swapItemsAt(index, to);
    estimates_.swapItemsAt(index, to);
    // The swap keeps `editedScreen_` pointing at the same screen whichever of the two it was.
    if (editedScreen_ && *editedScreen_ == index)
        editedScreen_ = to;
    else if (editedScreen_ && *editedScreen_ == to)
        editedScreen_ = index;
    changed();
    selectScreen(to);
}

// A name or count typed into the list after a double-click. The list is filled again once the
// edit has finished, never from inside it.
void ProjectWindow::cellEdited(int row, int column) {
    if (filling_ || row < 0 || row >= project_.screens.size())
        return;
    // The item exists, since `showState` creates every cell of every row.
    const QString typed = Grid1->item(row, column)->text();
    ProjectScreen &screen = project_.screens[row];
    bool edited = false;
    QString refusal;
    if (column == NameColumn) {
        // Name and count are parsed with the same rules used elsewhere. An unchanged value counts
        // as neither an edit nor a refusal.
        const auto name = ScreenNameFromText(typed);
        if (name && *name != screen.name) {
            screen.name = *name;
            edited = true;
        } else if (!name) {
            refusal = name.notice().text;
        }
    } else if (column == CountColumn) {
        const auto count = ScreenCountFromText(typed);
        if (count && *count != screen.count) {
            screen.count = *count;
            edited = true;
        } else if (!count) {
            refusal = count.notice().text;
        }
    }
    // Refused or unchanged, the row shows the kept value again.
    QMetaObject::invokeMethod(
        this,
        [this, edited, refusal] {
            if (!refusal.isEmpty())
                showMessage(refusal);
            if (edited)
                changed();
            else
                showState();
        },
        Qt::QueuedConnection);
}

void ProjectWindow::showRecent() {
    // The menu deletes itself once closed, so each click builds a fresh one from the current list.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QStringList recent = readRecent();
    for (const QString &path : recent)
        menu->addAction(QDir::toNativeSeparators(path), this, [this, path] { openFile(path); });
    if (recent.isEmpty())
        menu->addAction(QStringLiteral("（没有）"))->setEnabled(false);
    auto *button = controls_.get<QPushButton>(QStringLiteral("Command5"));
    // Popped up directly beneath the 最近 button.
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

void ProjectWindow::rememberRecent(const QString &path) {
    // Paths are stored absolute, and an existing entry moves to the front rather than appearing
    // twice. For example, [b, a] after opening a becomes [a, b].
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList recent = readRecent();
    recent.removeAll(absolute);
    recent.prepend(absolute);
    while (recent.size() > recentCount)
        recent.removeLast();
    const QString listPath = CurrentUserPlaces().recentProjects();
    // The list is a convenience: a failure to keep it costs nothing of the project.
    if (MakePrivateFolder(QFileInfo(listPath).path()))
        (void)SaveBytes(listPath, (recent.join(u'\n') + u'\n').toUtf8());
}
