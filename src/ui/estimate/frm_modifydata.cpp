#include "frm_modifydata.h"

#include "AppSettings.h"
#include "AppVersion.h"
#include "ControlTable.h"
#include "EstimateControls.h"
#include "EstimatePresses.h"
#include "Fonts.h"
#include "ModuleStore.h"
#include "ProcessEnd.h"
#include "Prompts.h"
#include "RememberedInputs.h"
#include "SafeSave.h"
#include "ScreenFit.h"
#include "ScreenPlacement.h"
#include "Twips.h"
#include "UserPlaces.h"
#include "WindowOpener.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QStringListModel>
#include <QTimer>
#include <utility>

namespace {

const QString cardPanelClosed = QStringLiteral("控制卡");
const QString cardPanelOpen = QStringLiteral("关闭控卡");
const QString edgingPanelClosed = QStringLiteral("包边");
const QString edgingPanelOpen = QStringLiteral("关闭");
const QString copyAllEntry = QStringLiteral("复制全部结果");
const QString allModulesEntry = QStringLiteral("全部模组…");

const QString staleResultsStatus = QStringLiteral("结果对应上次「确定」时的输入，请重新按「确定」");
// Results of earlier inputs: amber behind the greyed text.
const QColor staleAmber(255, 214, 122);
// A state file this program wrote is a few hundred bytes; anything far larger is not one, and
// is not read into memory.
constexpr qint64 largestStateFile = 64 * 1024;
const QString planEntry = QStringLiteral("施工配置…");
const QString projectEntry = QStringLiteral("工程…");
const QString saveToProjectEntry = QStringLiteral("存入工程");
const QString openProjectEntry = QStringLiteral("打开工程…");
const QString cardHintAtStart =
    QStringLiteral("*箱体显示屏接收卡数量受箱体大小影响，需另计算*此计算方式为理论数值");
const QString cardHintWithCabinets =
    QStringLiteral("*箱体显示屏接收卡数量受箱体大小影响，输入箱体尺寸及接收卡类型即可计算*");

struct CardPickList {
    const char *name;
    QStringList items;
    QString startText;
};

// 显示长度 (0) up to 电源数量 (13) are the layout's results and follow the editing state;
// 总功率 (14) stays editable, and 15 to 17 are handled on their own.
constexpr int lastLayoutResult = 13;

QString arrayName(const char *array, int index) {
    return IndexedName(QLatin1String(array), index);
}

} // namespace

frm_modifydata::frm_modifydata(const UiContext &context, QWidget *parent)
    : QWidget(parent), context_(context) {
    createControls();
    bindMembers();
    connectHandlers();
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, &frm_modifydata::hideBanners);

    // Fixed field states and the initial choices; everything else waits for load().
    Text2[17]->setEnabled(false);
    Text3->setEnabled(false);
    Text8[4]->setEnabled(false);
    Combo6[1]->setEnabled(false);
    Option3->setChecked(true);
    Option5->setChecked(true);
    Option1->setChecked(true);
    Label82->setText(cardHintAtStart);
    setClientSizeForOuter(narrowWindowWidth);
    showWidePart(false);
    // The first activation gives these states too; a desktop that never activates the window
    // (no window manager) would otherwise leave the other modes' fields open at start.
    disableOtherModeFields();
}

frm_modifydata::~frm_modifydata() = default;

void frm_modifydata::createControls() {
    controls_ = CreateControls(this, EstimateWindowTable().controls);
}

template <typename T> T *frm_modifydata::control(const QString &name) const {
    return controls_.get<T>(name);
}

void frm_modifydata::bindMembers() {
    for (int i = 1; i <= 6; ++i)
        Text1[i] = control<QLineEdit>(arrayName("Text1", i));
    for (int i = 0; i < int(Text2.size()); ++i)
        Text2[i] = control<QLineEdit>(arrayName("Text2", i));
    for (int i = 0; i < int(Text5.size()); ++i)
        Text5[i] = control<QLineEdit>(arrayName("Text5", i));
    for (int i = 0; i < int(Text6.size()); ++i)
        Text6[i] = control<QLineEdit>(arrayName("Text6", i));
    for (int i = 1; i <= 4; ++i)
        Text8[i] = control<QLineEdit>(arrayName("Text8", i));
    for (int i = 0; i < int(Combo6.size()); ++i)
        Combo6[i] = control<QComboBox>(arrayName("Combo6", i));
    for (int i = 0; i < int(Image1.size()); ++i)
        Image1[i] = control<QLabel>(arrayName("Image1", i));
    Text3 = control<QLineEdit>(QStringLiteral("Text3"));
    Combo1 = control<QComboBox>(QStringLiteral("Combo1"));
    Combo2 = control<QComboBox>(QStringLiteral("Combo2"));
    QRadioButton **options[] = {&Option1, &Option2, &Option3, &Option4,
                                &Option5, &Option6, &Option7};
    for (int i = 0; i < 7; ++i)
        *options[i] = control<QRadioButton>(QStringLiteral("Option%1").arg(i + 1));
    QPushButton **commands[] = {&Command1, &Command2, &Command3, &Command4, &Command5,
                                &Command6, &Command7, &Command8, &Command9};
    for (int i = 0; i < 9; ++i)
        *commands[i] = control<QPushButton>(QStringLiteral("Command%1").arg(i + 1));
    QGroupBox **frames[] = {&Frame3, &Frame4, &Frame5, &Frame6};
    for (int i = 0; i < 4; ++i)
        *frames[i] = control<QGroupBox>(QStringLiteral("Frame%1").arg(i + 3));
    Label82 = control<QLabel>(QStringLiteral("Label82"));
    StatusBar1 = control<QLabel>(QStringLiteral("StatusBar1"));
    Image2 = control<QLabel>(QStringLiteral("Image2"));
}

void frm_modifydata::connectHandlers() {
    // activated is the user's choice from the list; typing into the picker does not pick.
    connect(Combo1, &QComboBox::activated, this, &frm_modifydata::pickModule);
    connect(Command1, &QPushButton::clicked, this, &frm_modifydata::pressConfirm);
    connect(Command3, &QPushButton::clicked, this, &frm_modifydata::pressPowerCalc);
    connect(Command6, &QPushButton::clicked, this, &frm_modifydata::pressCardCalc);
    connect(Command5, &QPushButton::clicked, this, &frm_modifydata::toggleCardPanel);
    connect(Command8, &QPushButton::clicked, this, &frm_modifydata::toggleEdgingPanel);
    connect(Command9, &QPushButton::clicked, this, &frm_modifydata::openQuote);
    // Ctrl+P works while the edging panel covers the button.
    auto *quoteShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), this);
    connect(quoteShortcut, &QShortcut::activated, this, &frm_modifydata::openQuote);
    connect(Option3, &QRadioButton::clicked, this, [this] { showModeFields(SizeMode::ByMetres); });
    connect(Option4, &QRadioButton::clicked, this, [this] { showModeFields(SizeMode::ByPixels); });
    connect(Option7, &QRadioButton::clicked, this, [this] { showModeFields(SizeMode::ByModules); });
    connect(Command2, &QPushButton::clicked, this,
            [this] { context_.opener.openModal(WindowId::Notes, this); });
    connect(Command4, &QPushButton::clicked, this,
            [this] { context_.opener.openModal(WindowId::EditorGate, this); });
    connect(Command7, &QPushButton::clicked, this,
            [this] { context_.opener.openModal(WindowId::AuxiliaryGate, this); });
    // Enter in the wanted size presses "确定", in 总功率 "功率计算".
    for (int i = 1; i <= 6; ++i)
        connect(Text1[i], &QLineEdit::returnPressed, Command1, &QPushButton::click);
    connect(Text2[14], &QLineEdit::returnPressed, Command3, &QPushButton::click);

    // Ctrl+C copies every field when no text is selected: in a text field or picker the key
    // is caught before the field takes it; elsewhere in the window the shortcut takes it.
    for (QWidget *control : controls_.all())
        if (qobject_cast<QLineEdit *>(control) || qobject_cast<QComboBox *>(control))
            control->installEventFilter(this);
    auto *copyAll = new QShortcut(QKeySequence::Copy, this);
    connect(copyAll, &QShortcut::activated, this, &frm_modifydata::copyAllFields);
    for (const MenuEntry &entry : menuEntries()) {
        if (entry.shortcut.isEmpty() || entry.shortcut == QKeySequence(QKeySequence::Copy))
            continue;
        auto *shortcut = new QShortcut(entry.shortcut, this);
        connect(shortcut, &QShortcut::activated, this, entry.run);
    }

    // Any change of a text or a choice may leave the results behind their inputs.
    for (QWidget *control : controls_.all()) {
        if (auto *field = qobject_cast<QLineEdit *>(control))
            connect(field, &QLineEdit::textChanged, this, &frm_modifydata::markStaleResults);
        else if (auto *picker = qobject_cast<QComboBox *>(control))
            connect(picker, &QComboBox::currentTextChanged, this,
                    &frm_modifydata::markStaleResults);
        else if (auto *option = qobject_cast<QRadioButton *>(control))
            connect(option, &QRadioButton::toggled, this, &frm_modifydata::markStaleResults);
    }
}

bool frm_modifydata::load() {
    store_ = std::make_unique<ModuleStore>(context_.catalogue);
    Result<RowCursor> listed = Notice();
    // A large table's whole-file check would hold the window back; it runs beside it instead,
    // and waits, like everything else, for the window's first paint.
    if (const auto opened = store_->openStoreCheckingPagesLater(); opened)
        listed = store_->listRows(RowOrder::EstimateOrder);
    else
        listed = opened.notice();
    if (!listed) {
        context_.prompts.show(this, {context_.settings.messageTitle(), listed.notice().text});
        context_.processEnd.endProcess(1);
        return false;
    }

    const RowCursor &modules = *listed;
    if (modules.count() >= 1) {
        ShowFirstModule(modules);
        SetResultFieldsEnabled(false);
    }
    // One list model set in one call: a long table fills the picker without an item object and a
    // signal per row. The picker already shows the first name, the list's first entry too.
    Combo1->setModel(new QStringListModel(modules.names(), Combo1));

    setClientSizeForOuter(narrowWindowWidth);
    for (QLabel *banner : Image1) {
        banner->move(twips(232), twips(3));
        banner->hide();
    }
    Timer1->setInterval(500);
    Timer1->start();
    fillCardPickLists();
    pickModule();
    const bool restored = restoreInputs();
    Frame5->hide();
    // A size typed at once goes where it is meant to: into 屏长 of the mode in use, replacing
    // the length kept from the last start.
    if (restored) {
        showModeFields(snapshot().sizeMode);
        if (auto *length = qobject_cast<QLineEdit *>(focusWidget()))
            length->selectAll();
    } else {
        Text1[1]->setFocus();
    }
    setWindowTitle(QStringLiteral("--显示屏参数表-") + context_.settings.makerSignature() +
                   QStringLiteral("--") + QStringLiteral("版本：") +
                   QLatin1String(AppVersion::text));
    return true;
}

// The last start's inputs, after the start's own module pick: the pick runs again for the kept
// module as for a choice from the list (a module that is gone leaves its name as typed), and no
// button is pressed. A missing, damaged or oversized file leaves the start as it is.
bool frm_modifydata::restoreInputs() {
    if (stateFile_.isEmpty())
        return false;
    const QFileInfo info(stateFile_);
    if (!info.isFile() || info.size() > largestStateFile)
        return false;
    QFile file(stateFile_);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray fileText = file.read(largestStateFile + 1);
    const std::optional<RememberedInputs> kept = ReadRememberedInputs(fileText);
    if (!kept)
        return false;
    keptInputs_ = fileText;
    for (auto it = kept->texts.cbegin(); it != kept->texts.cend(); ++it) {
        QWidget *control = controls_.find(it.key());
        if (auto *field = qobject_cast<QLineEdit *>(control))
            field->setText(it.value());
        else if (auto *picker = qobject_cast<QComboBox *>(control))
            picker->setEditText(it.value());
    }
    (kept->sizeMode == SizeMode::ByPixels    ? Option4
     : kept->sizeMode == SizeMode::ByModules ? Option7
                                             : Option3)
        ->setChecked(true);
    (kept->supply == SupplySystem::TwoPhase ? Option2 : Option1)->setChecked(true);
    (kept->backCover == BackCover::With ? Option6 : Option5)->setChecked(true);
    pickModule();
    return true;
}

void frm_modifydata::keepInputs() {
    if (stateFile_.isEmpty())
        return;
    // "确定" pressed again on the same inputs writes nothing.
    const QByteArray text = RememberedInputsFileText(RememberInputs(snapshot()));
    if (text == keptInputs_)
        return;
    // Losing the last inputs costs a retyping, never an estimate: a failed save is only logged.
    Result<void> saved = MakePrivateFolder(QFileInfo(stateFile_).absolutePath());
    if (saved)
        saved = SaveBytes(stateFile_, text);
    if (saved)
        keptInputs_ = text;
    else
        qWarning("%s", qPrintable(saved.notice().text));
}

void frm_modifydata::closeEvent(QCloseEvent *event) {
    keepInputs();
    QWidget::closeEvent(event);
}

void frm_modifydata::ShowFirstModule(const RowCursor &modules) {
    Combo1->setEditText(modules.names().first());
}

void frm_modifydata::SetResultFieldsEnabled(bool enabled) {
    Combo2->setEnabled(enabled);
    Text2[15]->setEnabled(enabled);
    Text2[16]->setEnabled(enabled);
    for (int i = 0; i <= lastLayoutResult; ++i)
        Text2[i]->setEnabled(enabled);
    for (QLineEdit *field : Text5)
        field->setEnabled(enabled);
}

void frm_modifydata::fillCardPickLists() {
    const CardPickList lists[] = {
        {"Combo6(0)", {"LXY", "NOVA", "DPD", "KLT"}, "LXY"},
        {"Combo6(1)", {"1", "2", "3", "4"}, "1"},
        {"Combo6(2)", {"1", "2"}, "1"},
        {"Combo6(3)", {"128", "160", "192", "208", "256"}, "128"},
        {"Combo6(4)", {"6", "8", "10", "12", "16"}, "8"},
    };
    for (const CardPickList &list : lists) {
        auto *picker = control<QComboBox>(QString::fromUtf8(list.name));
        picker->clear();
        picker->addItems(list.items);
        picker->setEditText(list.startText);
    }
}

void frm_modifydata::showModeFields(SizeMode mode) {
    const int firstEnabled = mode == SizeMode::ByMetres ? 1 : mode == SizeMode::ByPixels ? 3 : 5;
    for (int i = 1; i <= 6; ++i)
        Text1[i]->setEnabled(i == firstEnabled || i == firstEnabled + 1);
    Text1[firstEnabled]->setFocus();
}

void frm_modifydata::disableOtherModeFields() {
    if (!Option3->isChecked())
        return;
    for (int i = 3; i <= 6; ++i)
        Text1[i]->setEnabled(false);
}

void frm_modifydata::changeEvent(QEvent *event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        disableOtherModeFields();
    QWidget::changeEvent(event);
}

void frm_modifydata::mouseDoubleClickEvent(QMouseEvent *event) {
    // Only the bare surface counts; a double-click that a frame or control let through does not.
    QWidget *surface = ControlSurface(this);
    if (!surface->childAt(surface->mapFrom(this, event->position().toPoint())))
        Command4->show();
    QWidget::mouseDoubleClickEvent(event);
}

QList<frm_modifydata::MenuEntry> frm_modifydata::menuEntries() {
    return {
        {copyAllEntry, QKeySequence(QKeySequence::Copy), [this] { copyAllFields(); }},
        {allModulesEntry, QKeySequence(Qt::CTRL | Qt::Key_M), [this] { openAllModules(); }},
        {planEntry, QKeySequence(Qt::CTRL | Qt::Key_L), [this] { openPlan(); }},
        {projectEntry, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P),
         [this] { context_.opener.project(ProjectCommand::Show, *this, this); }},
        {saveToProjectEntry, QKeySequence(QKeySequence::Save),
         [this] { context_.opener.project(ProjectCommand::SaveScreen, *this, this); }},
        {openProjectEntry, QKeySequence(QKeySequence::Open),
         [this] { context_.opener.project(ProjectCommand::Open, *this, this); }},
    };
}

// A module double-clicked in the grid is picked as if chosen from the list.
void frm_modifydata::openAllModules() {
    const QString picked = context_.opener.pickFromAllModules(this);
    if (picked.isEmpty())
        return;
    Combo1->setEditText(picked);
    pickModule();
}

void frm_modifydata::contextMenuEvent(QContextMenuEvent *event) {
    // Text fields that take typing keep their own menus; a right-click anywhere else, a greyed
    // result included, offers the window's menu.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const MenuEntry &entry : menuEntries()) {
        QAction *action = menu->addAction(entry.text, this, entry.run);
        action->setShortcut(entry.shortcut);
    }
    menu->popup(event->globalPos());
}

bool frm_modifydata::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy)) {
        const auto *picker = qobject_cast<QComboBox *>(watched);
        const auto *field = picker ? picker->lineEdit() : qobject_cast<QLineEdit *>(watched);
        if (field && !field->hasSelectedText()) {
            copyAllFields();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// One "label⇥text⇥unit" line per field, ready to paste into a spreadsheet, then the choices a
// reader needs to make sense of them, one "what⇥choice" line each. A cable left from an earlier
// current carries a fourth cell saying so, as the command line's cableOverLimit does.
void frm_modifydata::copyAllFields() {
    const EstimateForm form = snapshot();
    const QString &cableControl = ControlOf(EstimateField::cableSection);
    QStringList lines;
    for (const CaptionedField &field : EstimateCaptionedFields()) {
        QString line = field.label + u'\t' + form.texts.value(field.name) + u'\t' + field.unit;
        if (field.name == cableControl && sinceConfirm_.cableOverLimit())
            line += QStringLiteral("\t已失效：电流大于600安");
        lines.append(line);
    }
    const bool byCabinets = !form.texts[EstimateField::cabinetWidth].isEmpty() &&
                            !form.texts[EstimateField::cabinetHeight].isEmpty();
    lines << QStringLiteral("供电\t") + (form.supply == SupplySystem::TwoPhase
                                             ? QStringLiteral("两相制")
                                             : QStringLiteral("三相制"))
          << QStringLiteral("后盖\t") + (form.backCover == BackCover::With
                                             ? QStringLiteral("有后盖")
                                             : QStringLiteral("无后盖"))
          << QStringLiteral("尺寸方式\t") +
                 (form.sizeMode == SizeMode::ByPixels    ? QStringLiteral("按像素点")
                  : form.sizeMode == SizeMode::ByModules ? QStringLiteral("按单元板")
                                                         : QStringLiteral("按米"))
          << QStringLiteral("接收卡算法\t") +
                 (byCabinets ? QStringLiteral("按箱体") : QStringLiteral("按模组"));
    QApplication::clipboard()->setText(lines.join(u'\n') + u'\n');
}

void frm_modifydata::setClientSizeForOuter(int outerWidthTwips) {
    const QSize client =
        ClientSizeForOuter(QSize(outerWidthTwips, windowHeight), EstimateWindowTable().borderTwips);
    StatusBar1->resize(client.width(), StatusBar1->height());
    SetClientSize(this, client);
}

void frm_modifydata::showStatus(EstimateStatus kind, const QString &text) {
    statusTexts_[size_t(kind)] = text;
    showStatusBar();
}

void frm_modifydata::clearStatus(EstimateStatus kind) {
    showStatus(kind, QString());
}

QString frm_modifydata::statusText(EstimateStatus kind) const {
    return statusTexts_[size_t(kind)];
}

void frm_modifydata::showStatusBar() {
    QStringList shown;
    for (const QString &text : statusTexts_)
        if (!text.isEmpty())
            shown.append(text);
    StatusBar1->setText(shown.join(QStringLiteral("　　")));
    StatusBar1->setToolTip(shown.join(u'\n'));
}

// Each result that belongs to earlier inputs gets an amber background; "确定", "功率计算" and
// "计算" take it away again from what they computed.
void frm_modifydata::markStaleResults() {
    const EstimateForm now = snapshot();
    for (const ResultGroup group :
         {ResultGroup::Layout, ResultGroup::Current, ResultGroup::CardOutputs}) {
        const bool stale = sinceConfirm_.isStale(group, now);
        for (const EstimateField field : ResultFields(group)) {
            QWidget *widget = controls_.find(ControlOf(field));
            if (!widget || widget->property("stale").toBool() == stale)
                continue;
            widget->setProperty("stale", stale);
            QPalette palette = widget->palette();
            if (stale) {
                for (const auto colourGroup :
                     {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
                    palette.setColor(colourGroup, QPalette::Base, staleAmber);
            } else {
                palette = QPalette();
            }
            widget->setPalette(palette);
        }
    }
    showStatus(EstimateStatus::StaleResults,
               sinceConfirm_.anyStale(now) ? staleResultsStatus : QString());
}

// Beyond the narrow window's edge nothing may take the keyboard or a press: the wide part is
// hidden while it is out of sight, and keeps its inputs.
void frm_modifydata::showWidePart(bool shown) {
    for (QWidget *control : controls_.all())
        if (control->parentWidget() == ControlSurface(this) && control->x() >= twips(widePartLeft))
            control->setVisible(shown);
}

void frm_modifydata::toggleCardPanel() {
    const bool opening = Command5->text() == cardPanelClosed;
    Command5->setText(opening ? cardPanelOpen : cardPanelClosed);
    const int outerWidth = opening ? wideWindowWidth : narrowWindowWidth;
    setClientSizeForOuter(outerWidth);
    showWidePart(opening);
    for (int i = 0; i <= 3; ++i)
        Text6[i]->setEnabled(false);
    Label82->setText(cardHintWithCabinets);
    // Centred, and never with its caption above the screen or under a panel: at 2x scaling the
    // widened window can be taller than the screen's free area.
    if (const QScreen *shown = screen())
        move(CentredFrameOnScreen(frameGeometry().size(), shown->availableGeometry()));
}

void frm_modifydata::toggleEdgingPanel() {
    const bool opening = Command8->text() == edgingPanelClosed;
    Frame5->setVisible(opening);
    if (opening)
        Frame5->raise();
    Command8->setText(opening ? edgingPanelOpen : edgingPanelClosed);
    // What the open panel covers cannot be seen, so Tab must not land on it either (the quote
    // button stays in reach through Ctrl+P). Closing gives each its own focus back.
    for (QWidget *control : controls_.all()) {
        if (control->parentWidget() != ControlSurface(this) || control == Frame5 ||
            !control->geometry().intersects(Frame5->geometry()))
            continue;
        if (opening) {
            control->setProperty("focusWhenUncovered", int(control->focusPolicy()));
            control->setFocusPolicy(Qt::NoFocus);
        } else if (const QVariant policy = control->property("focusWhenUncovered");
                   policy.isValid()) {
            control->setFocusPolicy(Qt::FocusPolicy(policy.toInt()));
        }
    }
}

void frm_modifydata::hideBanners() {
    for (int i = 0; i < int(Image1.size()); ++i) {
        if (Image1[i]->pixmap().isNull())
            Image1[i]->setPixmap(QPixmap(EstimateBannerPicture(i)));
        Image1[i]->hide();
    }
}

EstimateForm frm_modifydata::snapshot() const {
    EstimateForm form;
    for (auto it = controls_.all().cbegin(); it != controls_.all().cend(); ++it) {
        if (const auto *field = qobject_cast<const QLineEdit *>(it.value()))
            form.texts.insert(it.key(), field->text());
        else if (const auto *picker = qobject_cast<const QComboBox *>(it.value()))
            form.texts.insert(it.key(), picker->currentText());
    }
    form.sizeMode = Option4->isChecked()   ? SizeMode::ByPixels
                    : Option7->isChecked() ? SizeMode::ByModules
                                           : SizeMode::ByMetres;
    form.supply = Option2->isChecked() ? SupplySystem::TwoPhase : SupplySystem::ThreePhase;
    form.backCover = Option5->isChecked() ? BackCover::Without : BackCover::With;
    return form;
}

ModuleFinder frm_modifydata::finder() {
    return [this](const QString &name) -> std::optional<ModuleRecord> {
        if (!store_)
            return std::nullopt;
        const auto rows = store_->findByName(name);
        if (rows && rows->count() == 0)
            return std::nullopt;
        auto record = rows ? rows->current() : Result<ModuleRecord>(rows.notice());
        if (!record) {
            lookupError_ = record.notice().text;
            return std::nullopt;
        }
        return *record;
    };
}

void frm_modifydata::showNotice(const Notice &notice) {
    context_.prompts.show(
        this, {notice.title, notice.text, Prompt::Buttons::Ok,
               notice.informationIcon ? Prompt::Icon::Information : Prompt::Icon::None});
}

// A table that cannot be read while the program runs is not the same as a name no module has:
// say so, then carry on as the calculation does for a name it cannot find.
void frm_modifydata::showLookupFailure() {
    if (lookupError_.isEmpty())
        return;
    const QString error = std::exchange(lookupError_, QString());
    context_.prompts.show(this, {context_.settings.messageTitle(), error});
}

void frm_modifydata::apply(const PressOutcome &outcome) {
    for (const auto &[name, text] : outcome.writesByControl()) {
        QWidget *widget = controls_.find(name);
        QLineEdit *edit = nullptr;
        if (auto *field = qobject_cast<QLineEdit *>(widget)) {
            field->setText(text);
            edit = field;
        } else if (auto *picker = qobject_cast<QComboBox *>(widget)) {
            picker->setEditText(text);
            edit = picker->lineEdit();
        } else {
            qWarning("frm_modifydata: no field named %s", qPrintable(name));
        }
        // A result longer than its field shows its leading digits, never a tail that reads
        // as another number.
        if (edit)
            edit->setCursorPosition(0);
    }
    for (const auto &[name, mark] : outcome.fontMarks) {
        QWidget *widget = controls_.find(name);
        if (!widget) {
            qWarning("frm_modifydata: no field named %s", qPrintable(name));
            continue;
        }
        QFont font = widget->font();
        if (mark == FontMark::CardModelHint)
            font.setPointSizeF(10);
        else
            font.setBold(true);
        widget->setFont(font);
    }
    for (const Notice &notice : outcome.notices)
        showNotice(notice);
    if (outcome.refused()) {
        Notice refusal = *outcome.refusal;
        refusal.text = collapsedPanelNaming(outcome) + refusal.text;
        showNotice(refusal);
    }
}

// A field in a hidden panel would leave the user searching for it: the message then begins
// with the panel's button.
QString frm_modifydata::collapsedPanelNaming(const PressOutcome &outcome) const {
    if (outcome.refusedStep == PressStep::Cards && Command5->text() == cardPanelClosed)
        return QStringLiteral("控制卡：");
    // The calculations name a field by the caption beside it, in 「」.
    if (Frame5->isHidden()) {
        for (const CaptionedField &field : EstimateCaptionedFields())
            if (Frame5->isAncestorOf(controls_.find(field.name)) &&
                outcome.refusal->text.contains(u'「' + field.label + u'」'))
                return QStringLiteral("包边：");
    }
    return {};
}

void frm_modifydata::paintEvent(QPaintEvent *event) {
    QWidget::paintEvent(event);
    if (pagesCheckStarted_ || !store_)
        return;
    pagesCheckStarted_ = true;
    // After the pass that paints the window, not inside it.
    QTimer::singleShot(0, this, &frm_modifydata::startPagesCheck);
}

void frm_modifydata::startPagesCheck() {
    // The verdict comes in on the check's thread; a refusal is shown from the window's own.
    store_->startPagesCheck([this] {
        QMetaObject::invokeMethod(
            this, [this] { tableFoundWhole(); }, Qt::QueuedConnection);
    });
}

bool frm_modifydata::tableFoundWhole() {
    if (tableRefused_)
        return false;
    const Result<void> whole = store_->pagesChecked();
    if (whole)
        return true;
    tableRefused_ = true;
    context_.prompts.show(this, {context_.settings.messageTitle(), whole.notice().text});
    context_.processEnd.endProcess(1);
    return false;
}

void frm_modifydata::pickModule() {
    const PressOutcome outcome = PickModule(snapshot(), finder());
    showLookupFailure();
    apply(outcome);
}

void frm_modifydata::pressConfirm() {
    if (!tableFoundWhole())
        return;
    const EstimateForm before = snapshot();
    const bool named = finder()(before.texts.value(QStringLiteral("Combo1"))).has_value();
    const PressOutcome outcome = PressConfirm(before, finder());
    showLookupFailure();
    apply(outcome);
    // A quote prices only what a whole "确定" for a module of the table showed.
    lastConfirmFinished_ = named && !outcome.refused();
    keepInputs();
    if (lastConfirmFinished_)
        sinceConfirm_.recordConfirm(snapshot(), outcome.cableOverLimit);
    else if (outcome.cableOverLimit)
        sinceConfirm_.recordCableStep(*outcome.cableOverLimit);
    markStaleResults();
    if (named && !outcome.refused()) {
        const EstimateForm confirmed = snapshot();
        confirmedTexts_ = confirmed.texts.byControl();
        // The quote's page of the installer's sheet reads the supply system from here.
        confirmedTexts_->insert(QStringLiteral("Option2"),
                                confirmed.supply == SupplySystem::TwoPhase ? QStringLiteral("1")
                                                                           : QStringLiteral("0"));
        confirmedSupply_ = confirmed.supply;
        confirmedInputs_ = RequestFromForm(before);
    } else {
        confirmedTexts_.reset();
        confirmedInputs_.reset();
    }
}

// A quote and a project take only what a whole "确定" for the module now picked showed.
bool frm_modifydata::quotable() {
    const QString picked = Combo1->currentText();
    return lastConfirmFinished_ && finder()(picked).has_value() &&
           sinceConfirm_.confirmedTexts().value(QStringLiteral("Combo1")) == picked;
}

std::optional<EstimateRequest> frm_modifydata::quotableInputs() {
    if (!quotable())
        return std::nullopt;
    return confirmedInputs_;
}

// As a user does it: pick the module from the list, choose the options, type the inputs, press
// "确定" (and for a typed total power, type it and press "功率计算").
void frm_modifydata::estimateInputs(const EstimateRequest &inputs) {
    Combo1->setEditText(inputs.moduleName);
    pickModule();
    QRadioButton *mode = inputs.sizeMode == SizeMode::ByPixels    ? Option4
                         : inputs.sizeMode == SizeMode::ByModules ? Option7
                                                                  : Option3;
    mode->setChecked(true);
    showModeFields(inputs.sizeMode);
    (inputs.backCover ? Option6 : Option5)->setChecked(true);
    (inputs.twoPhase ? Option2 : Option1)->setChecked(true);
    EstimateForm form = snapshot();
    PutRequestIntoForm(inputs, form);
    for (int f = int(EstimateField::pickedModule); f <= int(EstimateField::cabinetHeight); ++f) {
        const QString &name = ControlOf(EstimateField(f));
        QWidget *widget = controls_.find(name);
        if (auto *field = qobject_cast<QLineEdit *>(widget))
            field->setText(form.texts.value(name));
        else if (auto *picker = qobject_cast<QComboBox *>(widget))
            picker->setEditText(form.texts.value(name));
    }
    pressConfirm();
    if (inputs.totalPower) {
        Text2[14]->setText(*inputs.totalPower);
        pressPowerCalc();
    }
}

void frm_modifydata::openQuote() {
    if (!tableFoundWhole())
        return;
    if (!quotable()) {
        showLookupFailure();
        context_.prompts.show(this, {context_.settings.messageTitle(),
                                     QStringLiteral("请先选择模组并按「确定」计算。")});
        return;
    }
    // The quote prices what the window shows now, a later "功率计算" or "计算" included, and
    // tells which inputs changed since "确定".
    const EstimateForm now = snapshot();
    QuotedEstimate quoted;
    quoted.texts = now.texts.byControl();
    quoted.texts.insert(QStringLiteral("Option2"), now.supply == SupplySystem::TwoPhase
                                                       ? QStringLiteral("1")
                                                       : QStringLiteral("0"));
    for (const EstimateInput input : sinceConfirm_.changedSinceConfirm(now))
        quoted.changedSinceConfirm.append(InputCaption(input));
    quoted.resultsStale = sinceConfirm_.isStale(ResultGroup::Layout, now) ||
                          sinceConfirm_.isStale(ResultGroup::Current, now);
    quoted.cardCountsStale = sinceConfirm_.cardOutputsStale(now);
    context_.opener.openQuote(quoted, this);
}

void frm_modifydata::openPlan() {
    if (!tableFoundWhole())
        return;
    const QString picked = Combo1->currentText();
    if (!confirmedTexts_ || confirmedTexts_->value(QStringLiteral("Combo1")) != picked) {
        context_.prompts.show(this, {context_.settings.messageTitle(),
                                     QStringLiteral("请先选择模组并按「确定」计算。")});
        return;
    }
    context_.opener.openPlan(*confirmedTexts_, confirmedSupply_, this);
}

// A 功率计算 or card 计算 after a whole "确定", on the results that "确定" showed, belongs to that
// screen: a project takes it with the screen and replays it (a press on stale results does not,
// since replaying it on the confirmed inputs would give other figures).
bool frm_modifydata::continuesConfirmedScreen(const EstimateForm &now) const {
    return confirmedInputs_.has_value() && !sinceConfirm_.resultsStale(now);
}

void frm_modifydata::pressPowerCalc() {
    if (!tableFoundWhole())
        return;
    const EstimateForm before = snapshot();
    const PressOutcome outcome = PressPowerCalc(before);
    apply(outcome);
    if (outcome.refused()) {
        markStaleResults();
        return;
    }
    if (continuesConfirmedScreen(before)) {
        confirmedInputs_->totalPower = before.texts[EstimateField::totalPower];
        confirmedInputs_->twoPhase = before.supply == SupplySystem::TwoPhase;
    }
    sinceConfirm_.recordPowerCalc(snapshot(), outcome.cableOverLimit);
    markStaleResults();
}

void frm_modifydata::pressCardCalc() {
    if (!tableFoundWhole())
        return;
    const EstimateForm before = snapshot();
    const PressOutcome outcome = PressCardCalc(before);
    apply(outcome);
    if (outcome.refused()) {
        markStaleResults();
        return;
    }
    if (continuesConfirmedScreen(before)) {
        const EstimateRequest cards = RequestFromForm(before);
        confirmedInputs_->cardModel = cards.cardModel;
        confirmedInputs_->cardWidth = cards.cardWidth;
        confirmedInputs_->cardHeight = cards.cardHeight;
        confirmedInputs_->cabinetsPerCard = cards.cabinetsPerCard;
        confirmedInputs_->cabinetWidth = cards.cabinetWidth;
        confirmedInputs_->cabinetHeight = cards.cabinetHeight;
    }
    sinceConfirm_.recordCardCalc(snapshot());
    markStaleResults();
}
