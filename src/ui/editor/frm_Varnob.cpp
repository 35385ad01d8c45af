/*
 * Runs the parameter editor dialog. It builds its widgets from EditorWindowTable, binds them by
 * object name to member arrays and pointers, wires the handlers, and then loads the module table.
 * The constructor's order matters: bindControls must fill the members before Option1, the tab
 * order and connectHandlers use them, and load comes last. load opens a ModuleStore and a browse
 * cursor. The navigation buttons move that cursor and show its row, while the name pickers read
 * one row by name without moving it. store_ is reset when loading fails; showPickedModule and done
 * check it.
 */
#include "frm_Varnob.h"

#include "AppSettings.h"
#include "EditorControls.h"
#include "EditorFields.h"
#include "ProcessEnd.h"
#include "Prompts.h"
#include "ScreenFit.h"
#include "Twips.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <type_traits>
#include <utility>

namespace {

// Fixed item lists for the Combo3 pickers; the "------" entries are added as ordinary items.
const QStringList displayTypes{QStringLiteral("室内"), QStringLiteral("室外"),
                               QStringLiteral("半室外")};
const QStringList displayColours{QStringLiteral("全彩"), QStringLiteral("双基色"),
                                 QStringLiteral("单色")};
const QStringList supplyTypes{QStringLiteral("5V60A"), QStringLiteral("5V40A"),
                              QStringLiteral("5V30A"), QStringLiteral("5V20A")};
const QStringList designations{
    QStringLiteral("P1.5"), QStringLiteral("P1.8"),  QStringLiteral("P1.9"),
    QStringLiteral("P2"),   QStringLiteral("P2.5"),  QStringLiteral("------"),
    QStringLiteral("P3"),   QStringLiteral("P4"),    QStringLiteral("P5"),
    QStringLiteral("P6"),   QStringLiteral("P6.25"), QStringLiteral("P7.62"),
    QStringLiteral("P8"),   QStringLiteral("P10"),   QStringLiteral("P12"),
    QStringLiteral("P16"),  QStringLiteral("P20"),   QStringLiteral("------"),
    QStringLiteral("Φ3"),   QStringLiteral("Φ3.75"), QStringLiteral("Φ5"),
};

// Adding the list items must not change what the box shows: the row shown at load has already
// written its texts into the boxes.
void fillKeepingText(QComboBox *box, const QStringList &items) {
    // Adding items to an empty QComboBox makes the first item current and shows it. Clearing the
    // index and writing back the saved text keeps the loaded row's value, for example "P3", in
    // view.
    const QString shown = box->currentText();
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->setEditText(shown);
}

} // namespace

frm_Varnob::frm_Varnob(const UiContext &context, AddingFlag &adding, QWidget *parent)
    : QDialog(parent), context_(context), adding_(adding) {
    setWindowTitle(QStringLiteral("显示屏参数表-") + context_.settings.makerSignature());
    controls_ = CreateControls(this, EditorWindowTable().controls);
    bindControls();
    Option1->setChecked(true);
    keepEstimatePartOutOfTabOrder();
    connectHandlers();
    load();
}

frm_Varnob::~frm_Varnob() = default;

void frm_Varnob::bindControls() {
    // Works out the widget type from the array's element type and looks up "Name(i)" for i from
    // first to last. Index 0 of Combo3, Text4 and Text1 is not bound.
    const auto bind = [this](auto &controls, const char *array, int first, int last) {
        using Control =
            std::remove_pointer_t<typename std::decay_t<decltype(controls)>::value_type>;
        for (int i = first; i <= last; ++i)
            controls[i] = controls_.get<Control>(IndexedName(QLatin1String(array), i));
    };
    bind(Combo3, "Combo3", 1, 5);
    bind(Text3, "Text3", 0, 10);
    bind(Text4, "Text4", 1, 5);
    bind(Image1, "Image1", 0, 5);
    bind(Text1, "Text1", 1, 2);
    bind(Text2, "Text2", 0, 16);
    Frame1 = controls_.get<QGroupBox>(QStringLiteral("Frame1"));
    Frame2 = controls_.get<QGroupBox>(QStringLiteral("Frame2"));
    Frame3 = controls_.get<QGroupBox>(QStringLiteral("Frame3"));
    Frame4 = controls_.get<QGroupBox>(QStringLiteral("Frame4"));
    const std::pair<QPushButton **, const char *> buttons[] = {
        {&CmdFirst, "CmdFirst"}, {&CmdPrevious, "CmdPrevious"}, {&CmdNext, "CmdNext"},
        {&CmdLast, "CmdLast"},   {&cmdAdd, "cmdAdd"},           {&cmdModify, "cmdModify"},
        {&cmdSave, "cmdSave"},   {&cmdDel, "cmdDel"},           {&cmdCancel, "cmdCancel"},
        {&Command1, "Command1"}, {&Command2, "Command2"},       {&Command3, "Command3"},
        {&Command4, "Command4"}};
    for (const auto &[member, name] : buttons)
        *member = controls_.get<QPushButton>(QLatin1String(name));
    Combo1 = controls_.get<QComboBox>(QStringLiteral("Combo1"));
    Combo2 = controls_.get<QComboBox>(QStringLiteral("Combo2"));
    Option1 = controls_.get<QRadioButton>(QStringLiteral("Option1"));
    Option2 = controls_.get<QRadioButton>(QStringLiteral("Option2"));
}

void frm_Varnob::connectHandlers() {
    connect(Combo3[5], &QComboBox::activated, this, &frm_Varnob::pickByName);
    connect(CmdFirst, &QPushButton::clicked, this, &frm_Varnob::navigateFirst);
    connect(CmdPrevious, &QPushButton::clicked, this, &frm_Varnob::navigatePrevious);
    connect(CmdNext, &QPushButton::clicked, this, &frm_Varnob::navigateNext);
    connect(CmdLast, &QPushButton::clicked, this, &frm_Varnob::navigateLast);
    connect(cmdAdd, &QPushButton::clicked, this, &frm_Varnob::addRow);
    connect(cmdModify, &QPushButton::clicked, this, &frm_Varnob::modifyRow);
    connect(cmdSave, &QPushButton::clicked, this, &frm_Varnob::saveRow);
    connect(cmdDel, &QPushButton::clicked, this, &frm_Varnob::deleteRow);
    connect(cmdCancel, &QPushButton::clicked, this, &frm_Varnob::cancelEditing);
    connect(Combo1, &QComboBox::activated, this, &frm_Varnob::pickInEstimatePicker);
    connect(Command1, &QPushButton::clicked, this, &frm_Varnob::confirmEstimate);
    connect(Command3, &QPushButton::clicked, this, &frm_Varnob::calculatePower);
    connect(Command2, &QPushButton::clicked, this, &frm_Varnob::toggleParameterEditing);
    connect(Command4, &QPushButton::clicked, this, &frm_Varnob::openEditorGate);
}

void frm_Varnob::load() {
    store_ = std::make_unique<ModuleStore>(context_.catalogue);
    // rows starts as a failure and takes either the listing or the open failure, so the single
    // check below covers both steps.
    Result<RowCursor> rows = Notice();
    if (const auto opened = store_->openStore(); opened)
        rows = store_->listRows(RowOrder::EditorOrder);
    else
        rows = opened.notice();
    // Shows the failure, ends the process with code 1 and returns, so no lists, sizes or timer are
    // set up.
    if (!rows) {
        // Without a table no handler has anything to work on; they all check for the store.
        store_.reset();
        context_.prompts.show(this, Prompt{context_.settings.messageTitle(), rows.notice().text});
        context_.processEnd.endProcess(1);
        return;
    }

    browse_ = std::move(*rows);
    // With an empty table no row is shown and SetEditing is not called, so the built defaults
    // stand, with 保存 disabled.
    if (browse_.count() > 0) {
        showBrowsedRow();
        SetEditing(false);
    }

    // The name lists come from the browse cursor itself, so they list exactly its rows in its
    // order.
    fillKeepingText(Combo3[5], browse_.names());
    fillKeepingText(Combo1, browse_.names());

    fillKeepingText(Combo3[2], displayTypes);
    fillKeepingText(Combo3[3], displayColours);
    fillKeepingText(Combo3[4], supplyTypes);
    fillKeepingText(Combo3[1], designations);

    // Client size for the opening outer size of 6870 by 7650 twips, less the border the sizes were
    // measured with.
    SetClientSize(this,
                  ClientSizeForOuter(QSize(editorOpeningWidth, editorWindowHeight),
                                     EditorWindowTable().borderTwips),
                  true);
    // All six pictures share one spot and start hidden; nextPicture shows one at a time, every 500
    // ms.
    for (auto *picture : Image1) {
        picture->move(twips(248), twips(8));
        picture->hide();
    }
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &frm_Varnob::nextPicture);
    Timer1->start();
}

void frm_Varnob::ShowRecord(const ModuleRecord &record) {
    for (const auto &field : EditorParameterFields())
        setFieldText(field.control, ColumnText(record, field.column));
    // The name also goes into Combo1, so the estimate picker shows the same module.
    Combo1->setEditText(record.显示屏名称);
}

// A row that cannot be read leaves the fields as they are and says why.
void frm_Varnob::showBrowsedRow() {
    const auto record = browse_.current();
    if (record)
        ShowRecord(*record);
    else
        reportStoreFailure(record.notice().text);
}

void frm_Varnob::SetEditing(bool editing) {
    // Turns the parameter fields, the results and 保存 on or off together, and 添加/修改 the opposite
    // way. Combo3(5), Text2(0) and Text2(14) are left as they are.
    for (auto *edit : Text3)
        edit->setEnabled(editing);
    for (int i = 1; i <= 5; ++i)
        Text4[i]->setEnabled(editing);
    for (int i = 1; i <= 4; ++i)
        Combo3[i]->setEnabled(editing);
    cmdSave->setEnabled(editing);
    Combo2->setEnabled(editing);
    for (int i = 1; i <= 16; ++i)
        if (i != 14)
            Text2[i]->setEnabled(editing);
    cmdAdd->setEnabled(!editing);
    cmdModify->setEnabled(!editing);
}

void frm_Varnob::navigateFirst() {
    if (browse_.atStart())
        return;
    browse_.moveFirst();
    showBrowsedRow();
}

void frm_Varnob::navigatePrevious() {
    // Does nothing on an empty table. If the move lands on atStart, moveFirst brings the cursor
    // back to the first row, so pressing at the first row just shows it again.
    if (browse_.count() == 0)
        return;
    if (!browse_.atStart())
        browse_.movePrevious();
    if (browse_.atStart())
        browse_.moveFirst();
    showBrowsedRow();
}

void frm_Varnob::navigateNext() {
    // Mirrors navigatePrevious: a move that lands on atEnd goes back to the last row.
    if (browse_.count() == 0)
        return;
    if (!browse_.atEnd())
        browse_.moveNext();
    if (browse_.atEnd())
        browse_.moveLast();
    showBrowsedRow();
}

void frm_Varnob::navigateLast() {
    if (browse_.atEnd())
        return;
    browse_.moveLast();
    showBrowsedRow();
}

void frm_Varnob::pickByName() {
    showPickedModule(Combo3[5]->currentText());
}

void frm_Varnob::pickInEstimatePicker() {
    const QString name = Combo1->currentText();
    // The name is copied into Combo3(5) only when a row was found and shown.
    if (showPickedModule(name))
        Combo3[5]->setEditText(name);
}

// The browse cursor stays where it stood: a pick only fills the fields.
bool frm_Varnob::showPickedModule(const QString &name) {
    // Returns false when there is no store, the lookup fails, no row has the name, or the row
    // cannot be read. Only a lookup or read failure shows a message.
    if (!store_)
        return false;
    const auto found = store_->findByName(name);
    if (!found) {
        reportStoreFailure(found.notice().text);
        return false;
    }
    if (found->count() == 0)
        return false;
    const auto read = found->current();
    if (!read) {
        reportStoreFailure(read.notice().text);
        return false;
    }
    const ModuleRecord &record = *read;
    // Skips the name column, so Combo3(5) keeps the text that was picked and Combo1 is left
    // unchanged.
    for (const auto &field : EditorParameterFields())
        if (field.column != u"显示屏名称")
            setFieldText(field.control, ColumnText(record, field.column));
    return true;
}

void frm_Varnob::nextPicture() {
    for (auto *picture : Image1)
        picture->hide();
    // Cycles 0 to 5, then wraps: after 5 comes 0.
    PictureIndex = PictureIndex < 5 ? PictureIndex + 1 : 0;
    Image1[PictureIndex]->show();
}

void frm_Varnob::done(int result) {
    // Timer1 and store_ are both null when load returned early, so each one is checked before the
    // dialog closes.
    if (Timer1)
        Timer1->stop();
    if (store_)
        store_->closeStore();
    QDialog::done(result);
}

void frm_Varnob::keyPressEvent(QKeyEvent *event) {
    // The window has no cancel key: Escape must not unload it behind the user's back.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

QWidget *frm_Varnob::fieldWidget(const QString &control) const {
    return controls_.find(control);
}

QString frm_Varnob::fieldText(const QString &control) const {
    QWidget *widget = fieldWidget(control);
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        return edit->text();
    if (auto *box = qobject_cast<QComboBox *>(widget))
        return box->currentText();
    return {};
}

// An unknown control name only logs a warning and changes nothing.
void frm_Varnob::setFieldText(const QString &control, const QString &text) {
    QWidget *widget = fieldWidget(control);
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        edit->setText(text);
    else if (auto *box = qobject_cast<QComboBox *>(widget))
        box->setEditText(text);
    else
        qWarning("frm_Varnob: no field named %s", qPrintable(control));
}

// Keyed by control name, the form RecordFromFieldTexts expects.
QHash<QString, QString> frm_Varnob::parameterTexts() const {
    QHash<QString, QString> texts;
    for (const auto &field : EditorParameterFields())
        texts.insert(field.control, fieldText(field.control));
    return texts;
}

void frm_Varnob::message(const QString &title, const QString &text) {
    context_.prompts.show(this, Prompt{title, text});
}

bool frm_Varnob::confirm(const QString &title, const QString &text) {
    // True only for a Yes answer; any other answer counts as no.
    return context_.prompts.show(this, Prompt{title, text, Prompt::Buttons::YesNo}) ==
           PromptAnswer::Yes;
}

void frm_Varnob::reportStoreFailure(const QString &error) {
    message(context_.settings.messageTitle(), error);
}

void frm_Varnob::endProcess() {
    // Exit code 0, unlike the 1 used when load fails.
    context_.processEnd.endProcess(0);
}
