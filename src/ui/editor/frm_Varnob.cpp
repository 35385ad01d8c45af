#include "frm_Varnob.h"

#include "AppSettings.h"
#include "EditorFields.h"
#include "EditorWidgets.h"
#include "ProcessEnd.h"
#include "Prompts.h"
#include "Twips.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

bool frm_Varnob::IsAdding = false;

namespace {

const QStringList displayTypes{u"室内"_qs, u"室外"_qs, u"半室外"_qs};
const QStringList displayColours{u"全彩"_qs, u"双基色"_qs, u"单色"_qs};
const QStringList supplyTypes{u"5V60A"_qs, u"5V40A"_qs, u"5V30A"_qs, u"5V20A"_qs};
const QStringList designations{
    u"P1.5"_qs, u"P1.8"_qs, u"P1.9"_qs, u"P2"_qs,     u"P2.5"_qs,  u"------"_qs, u"P3"_qs,
    u"P4"_qs,   u"P5"_qs,   u"P6"_qs,   u"P6.25"_qs,  u"P7.62"_qs, u"P8"_qs,     u"P10"_qs,
    u"P12"_qs,  u"P16"_qs,  u"P20"_qs,  u"------"_qs, u"Φ3"_qs,    u"Φ3.75"_qs,  u"Φ5"_qs,
};

// Adding the list items must not change what the box shows: the row shown at load has already
// written its texts into the boxes.
void fillKeepingText(QComboBox *box, const QStringList &items) {
    const QString shown = box->currentText();
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->setEditText(shown);
}

} // namespace

frm_Varnob::frm_Varnob(const UiContext &context, QWidget *parent)
    : QDialog(parent), context_(context) {
    setWindowTitle(u"显示屏参数表-"_qs + context_.settings.makerSignature());
    buildPictures();
    buildUnseenFields();
    buildParameterFrame();
    buildButtons();
    buildEstimatePart();
    load();
}

frm_Varnob::~frm_Varnob() = default;

void frm_Varnob::buildPictures() {
    for (int i = 0; i < int(Image1.size()); ++i) {
        auto *picture = new QLabel(this);
        picture->setObjectName(QStringLiteral("Image1(%1)").arg(i));
        picture->setScaledContents(true);
        picture->setPixmap(QPixmap(QStringLiteral(":/editor/Image1_%1.png").arg(i)));
        picture->setGeometry(twipsRect(0, 0, 2775, 2055));
        Image1[i] = picture;
    }
}

void frm_Varnob::buildUnseenFields() {
    // Text3(7) to Text3(10) stand behind the parameter frame, where nobody sees or reads them;
    // they only follow the editing state and "添加" like the rest of their array.
    const std::array<const char16_t *, 4> captions{u"点间距：", u"宽度：", u"高度：", u"接口类型"};
    for (int i = 7; i <= 10; ++i) {
        const int top = 1821 + (i - 7) * 387;
        MakeLabel(this, QString::fromUtf16(captions[i - 7]), {240, top, 1200, 360});
        Text3[i] = MakeField(this, QStringLiteral("Text3(%1)").arg(i));
        Text3[i]->setGeometry(twipsRect(1440, top, 1095, 360));
        // Tab must never carry the typing into a field nobody can see.
        Text3[i]->setFocusPolicy(Qt::NoFocus);
    }
}

void frm_Varnob::buildParameterFrame() {
    Frame2 = MakeFrame(this, u"Frame2"_qs, u"单元模组参数表"_qs, {120, 240, 6495, 5535});
    for (const auto &field : EditorParameterFields()) {
        const int index = field.control.section(u'(', 1).chopped(1).toInt();
        QWidget *widget = nullptr;
        if (field.control.startsWith(u"Combo3")) {
            Combo3[index] = MakeEditableBox(Frame2, field.control);
            widget = Combo3[index];
        } else if (field.control.startsWith(u"Text3")) {
            Text3[index] = MakeField(Frame2, field.control);
            widget = Text3[index];
        } else {
            Text4[index] = MakeField(Frame2, field.control);
            widget = Text4[index];
        }
        widget->setGeometry(rectOf(field.rect));
        const QRect &r = field.rect;
        MakeLabel(Frame2, field.label,
                  {field.labelLeft, r.y(), r.x() - field.labelLeft, r.height()});
        if (!field.unit.isEmpty())
            MakeLabel(Frame2, field.unit, {r.x() + r.width() + 60, r.y(), 900, r.height()}, true);
    }
    connect(Combo3[5], &QComboBox::activated, this, &frm_Varnob::pickByName);
}

void frm_Varnob::buildButtons() {
    Frame1 = MakeFrame(this, u"Frame1"_qs, u"参数信息"_qs, {960, 5880, 5055, 795});
    CmdFirst = MakeButton(Frame1, u"CmdFirst"_qs, u"第一条"_qs, {195, 330, 1155, 330});
    CmdPrevious = MakeButton(Frame1, u"CmdPrevious"_qs, u"上一条"_qs, {1380, 330, 1155, 330});
    CmdNext = MakeButton(Frame1, u"CmdNext"_qs, u"下一条"_qs, {2565, 330, 1155, 330});
    CmdLast = MakeButton(Frame1, u"CmdLast"_qs, u"末一条"_qs, {3750, 330, 1155, 330});
    connect(CmdFirst, &QPushButton::clicked, this, &frm_Varnob::navigateFirst);
    connect(CmdPrevious, &QPushButton::clicked, this, &frm_Varnob::navigatePrevious);
    connect(CmdNext, &QPushButton::clicked, this, &frm_Varnob::navigateNext);
    connect(CmdLast, &QPushButton::clicked, this, &frm_Varnob::navigateLast);

    cmdAdd = MakeButton(this, u"cmdAdd"_qs, u"添加"_qs, {1140, 6705, 960, 360});
    cmdModify = MakeButton(this, u"cmdModify"_qs, u"修改"_qs, {2100, 6705, 960, 360});
    cmdSave = MakeButton(this, u"cmdSave"_qs, u"保存"_qs, {3060, 6705, 960, 360});
    cmdDel = MakeButton(this, u"cmdDel"_qs, u"删除"_qs, {4005, 6705, 960, 360});
    cmdCancel = MakeButton(this, u"cmdCancel"_qs, u"取消"_qs, {4965, 6705, 960, 360});
    cmdSave->setEnabled(false);
    connect(cmdAdd, &QPushButton::clicked, this, &frm_Varnob::addRow);
    connect(cmdModify, &QPushButton::clicked, this, &frm_Varnob::modifyRow);
    connect(cmdSave, &QPushButton::clicked, this, &frm_Varnob::saveRow);
    connect(cmdDel, &QPushButton::clicked, this, &frm_Varnob::deleteRow);
    connect(cmdCancel, &QPushButton::clicked, this, &frm_Varnob::cancelEditing);
}

void frm_Varnob::load() {
    QString error;
    store_ = std::make_unique<ModuleStore>(context_.moduleTablePath);
    bool loaded = store_->openStore(&error);
    if (loaded) {
        browse_ = store_->listRows(RowOrder::EditorOrder, &error);
        loaded = error.isEmpty();
    }
    if (!loaded) {
        // Without a table no handler has anything to work on; they all check for the store.
        store_.reset();
        context_.prompts.show(this, Prompt{context_.settings.messageTitle(), error});
        context_.processEnd.endProcess(1);
        return;
    }

    if (browse_.count() > 0) {
        ShowRecord(browse_.current());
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

    setFixedSize(WindowClientSize(6870, 7650));
    for (auto *picture : Image1) {
        picture->move(twips(248), twips(8));
        picture->hide();
    }
    Timer1 = new QTimer(this);
    Timer1->setObjectName(u"Timer1"_qs);
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &frm_Varnob::nextPicture);
    Timer1->start();
}

void frm_Varnob::ShowRecord(const ModuleRecord &record) {
    for (const auto &field : EditorParameterFields())
        setFieldText(field.control, ColumnText(record, field.column));
    Combo1->setEditText(record.显示屏名称);
}

void frm_Varnob::SetEditing(bool editing) {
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
    ShowRecord(browse_.current());
}

void frm_Varnob::navigatePrevious() {
    if (browse_.count() == 0)
        return;
    if (!browse_.atStart())
        browse_.movePrevious();
    if (browse_.atStart())
        browse_.moveFirst();
    ShowRecord(browse_.current());
}

void frm_Varnob::navigateNext() {
    if (browse_.count() == 0)
        return;
    if (!browse_.atEnd())
        browse_.moveNext();
    if (browse_.atEnd())
        browse_.moveLast();
    ShowRecord(browse_.current());
}

void frm_Varnob::navigateLast() {
    if (browse_.atEnd())
        return;
    browse_.moveLast();
    ShowRecord(browse_.current());
}

void frm_Varnob::pickByName() {
    showPickedModule(Combo3[5]->currentText());
}

void frm_Varnob::pickInEstimatePicker() {
    const QString name = Combo1->currentText();
    if (showPickedModule(name))
        Combo3[5]->setEditText(name);
}

// The browse cursor stays where it stood: a pick only fills the fields.
bool frm_Varnob::showPickedModule(const QString &name) {
    if (!store_)
        return false;
    QString error;
    const RowCursor found = store_->findByName(name, &error);
    if (!error.isEmpty()) {
        reportStoreFailure(error);
        return false;
    }
    if (found.count() == 0)
        return false;
    const ModuleRecord record = found.current();
    for (const auto &field : EditorParameterFields())
        if (field.column != u"显示屏名称")
            setFieldText(field.control, ColumnText(record, field.column));
    return true;
}

void frm_Varnob::nextPicture() {
    for (auto *picture : Image1)
        picture->hide();
    PictureIndex = PictureIndex < 5 ? PictureIndex + 1 : 0;
    Image1[PictureIndex]->show();
}

void frm_Varnob::done(int result) {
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
    return findChild<QWidget *>(control);
}

QString frm_Varnob::fieldText(const QString &control) const {
    QWidget *widget = fieldWidget(control);
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        return edit->text();
    if (auto *box = qobject_cast<QComboBox *>(widget))
        return box->currentText();
    return {};
}

void frm_Varnob::setFieldText(const QString &control, const QString &text) {
    QWidget *widget = fieldWidget(control);
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        edit->setText(text);
    else if (auto *box = qobject_cast<QComboBox *>(widget))
        box->setEditText(text);
}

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
    return context_.prompts.show(this, Prompt{title, text, Prompt::Buttons::YesNo}) ==
           PromptAnswer::Yes;
}

void frm_Varnob::reportStoreFailure(const QString &error) {
    message(context_.settings.messageTitle(), error);
}

void frm_Varnob::endProcess() {
    context_.processEnd.endProcess(0);
}
