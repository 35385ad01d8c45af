// The older estimate panel beyond the editor's right edge: "预算数值" with its "确定", and the
// result frame "屏体参数表" with "功率计算". It works on this window's own controls only.

#include "frm_Varnob.h"

#include "EditorWidgets.h"
#include "EstimatePresses.h"
#include "Fonts.h"
#include "Prompts.h"
#include "Twips.h"
#include "WindowOpener.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

struct ResultField {
    int index; // Text2(index)
    const char16_t *label;
    const char16_t *unit;
};

// Two columns of the frame "屏体参数表": "规格：" (Combo2) heads the first, then the results.
constexpr std::array<ResultField, 17> resultFields{{
    {0, u"显示长度", u"米"},
    {1, u"显示高度", u"米"},
    {2, u"显示面积", u"平米"},
    {3, u"整屏长度", u"米"},
    {4, u"整屏高度", u"米"},
    {5, u"整屏面积", u"平米"},
    {6, u"长度点数", u"点"},
    {7, u"高度点数", u"点"},
    {8, u"整屏点数", u"点"},
    {9, u"长度模组", u"个"},
    {10, u"高度模组", u"个"},
    {11, u"模组数量", u"个"},
    {12, u"电源类型", u""},
    {13, u"电源数量", u"个"},
    {14, u"总功率", u"千瓦"},
    {15, u"总电流", u"安"},
    {16, u"线截面", u"平方"},
}};

constexpr int rowsPerColumn = 9;
constexpr int firstRowTop = 360;
constexpr int rowStep = 420;

QRect labelRect(int column, int row) {
    return {120 + column * 3120, firstRowTop + row * rowStep, 1000, 360};
}
QRect fieldRect(int column, int row) {
    return {1140 + column * 3120, firstRowTop + row * rowStep, 1395, 360};
}
QRect unitRect(int column, int row) {
    return {2595 + column * 3120, firstRowTop + row * rowStep, 600, 360};
}

} // namespace

void frm_Varnob::buildEstimatePart() {
    Frame4 = MakeFrame(this, u"Frame4"_qs, u"预算数值"_qs, {7080, 360, 3135, 1935});
    MakeLabel(Frame4, u"类型："_qs, {120, 360, 720, 360});
    Combo1 = MakeEditableBox(Frame4, u"Combo1"_qs);
    Combo1->setGeometry(rectOf({840, 360, 2175, 360}));
    const std::array<const char16_t *, 3> sizeCaptions{u"", u"屏长：", u"屏高："};
    for (int i = 1; i <= 2; ++i) {
        const int top = 840 + (i - 1) * 480;
        MakeLabel(Frame4, QString::fromUtf16(sizeCaptions[i]), {120, top, 720, 360});
        Text1[i] = MakeField(Frame4, QStringLiteral("Text1(%1)").arg(i));
        Text1[i]->setGeometry(rectOf({840, top, 1095, 360}));
        MakeLabel(Frame4, u"米"_qs, {1995, top, 300, 360}, true);
    }
    Command1 = MakeButton(Frame4, u"Command1"_qs, u"确定"_qs, {2355, 840, 660, 840});

    Frame3 = MakeFrame(this, u"Frame3"_qs, u"屏体参数表"_qs, {7080, 2280, 6375, 4935});
    MakeLabel(Frame3, u"规格："_qs, labelRect(0, 0));
    Combo2 = MakeEditableBox(Frame3, u"Combo2"_qs);
    Combo2->setGeometry(rectOf(fieldRect(0, 0)));
    for (const auto &result : resultFields) {
        const int slot = result.index + 1;
        const int column = slot / rowsPerColumn;
        const int row = slot % rowsPerColumn;
        MakeLabel(Frame3, QString::fromUtf16(result.label), labelRect(column, row));
        auto *field = MakeField(Frame3, QStringLiteral("Text2(%1)").arg(result.index));
        field->setGeometry(rectOf(fieldRect(column, row)));
        Text2[result.index] = field;
        if (*result.unit)
            MakeLabel(Frame3, QString::fromUtf16(result.unit), unitRect(column, row), true);
    }
    const int lastTop = firstRowTop + rowsPerColumn * rowStep + 60;
    Option1 = new QRadioButton(u"三项制"_qs, Frame3);
    Option1->setFont(SongFont(12));
    Option1->setObjectName(u"Option1"_qs);
    Option1->setGeometry(rectOf({1080, lastTop, 1200, 360}));
    Option1->setChecked(true);
    Option2 = new QRadioButton(u"两项制"_qs, Frame3);
    Option2->setFont(SongFont(12));
    Option2->setObjectName(u"Option2"_qs);
    Option2->setGeometry(rectOf({2400, lastTop, 1200, 360}));
    Command3 = MakeButton(Frame3, u"Command3"_qs, u"功率计算"_qs, {4200, lastTop - 60, 1455, 495});

    Command2 = MakeButton(this, u"Command2"_qs, u"参数编辑"_qs, {12360, 1440, 1335, 495});
    Command4 = MakeButton(this, u"Command4"_qs, u"参数"_qs, {12360, 1920, 1335, 495});
    Command2->hide();
    Command4->hide();

    // Tab stays within the part of the window that can be seen; a click still focuses a field
    // here once "参数编辑" has widened the window.
    for (QWidget *widget : Frame4->findChildren<QWidget *>() + Frame3->findChildren<QWidget *>())
        if (widget->focusPolicy() & Qt::TabFocus)
            widget->setFocusPolicy(Qt::ClickFocus);

    connect(Combo1, &QComboBox::activated, this, &frm_Varnob::pickInEstimatePicker);
    connect(Command1, &QPushButton::clicked, this, &frm_Varnob::confirmEstimate);
    connect(Command3, &QPushButton::clicked, this, &frm_Varnob::calculatePower);
    connect(Command2, &QPushButton::clicked, this, &frm_Varnob::toggleParameterEditing);
    connect(Command4, &QPushButton::clicked, this, &frm_Varnob::openEditorGate);
}

EstimateForm frm_Varnob::estimateForm() const {
    EstimateForm form;
    form.texts.insert(u"Combo1"_qs, Combo1->currentText());
    form.texts.insert(u"Combo2"_qs, Combo2->currentText());
    for (int i = 1; i <= 2; ++i)
        form.texts.insert(Text1[i]->objectName(), Text1[i]->text());
    for (auto *field : Text2)
        form.texts.insert(field->objectName(), field->text());
    form.sizeMode = SizeMode::ByMetres;
    form.supply = Option2->isChecked() ? SupplySystem::TwoPhase : SupplySystem::ThreePhase;
    return form;
}

void frm_Varnob::confirmEstimate() {
    const ModuleFinder findModule = [this](const QString &name) -> std::optional<ModuleRecord> {
        if (!store_)
            return std::nullopt;
        const RowCursor found = store_->findByName(name);
        if (found.count() == 0)
            return std::nullopt;
        return found.current();
    };
    applyOutcome(PressEditorConfirm(estimateForm(), findModule));
}

void frm_Varnob::calculatePower() {
    applyOutcome(PressPowerCalc(estimateForm()));
}

void frm_Varnob::applyOutcome(const PressOutcome &outcome) {
    if (outcome.refused()) {
        showNotice(*outcome.refusal);
        return;
    }
    for (const auto &[control, text] : outcome.writes)
        setFieldText(control, text);
    for (const auto &notice : outcome.notices)
        showNotice(notice);
}

void frm_Varnob::showNotice(const Notice &notice) {
    context_.prompts.show(
        this, Prompt{notice.title, notice.text, Prompt::Buttons::Ok,
                     notice.informationIcon ? Prompt::Icon::Information : Prompt::Icon::None});
}

void frm_Varnob::toggleParameterEditing() {
    if (Command2->text() == u"参数编辑") {
        setFixedSize(WindowClientSize(13470, 7650));
        Command2->setText(u"关闭编辑"_qs);
        Frame1->show();
        Frame2->show();
    } else {
        setFixedSize(WindowClientSize(6825, 7650));
        Command2->setText(u"参数编辑"_qs);
        Frame1->hide();
        Frame2->hide();
    }
}

void frm_Varnob::openEditorGate() {
    // QDialog::setVisible(false) would leave the modal loop this window runs in and unload it;
    // the window only steps aside while the gate is open.
    QWidget::setVisible(false);
    context_.opener.openModal(WindowId::EditorGate, this);
    QWidget::setVisible(true);
}
