// The older estimate panel beyond the editor's right edge: "预算数值" with its "确定", and the
// result frame "屏体参数表" with "功率计算". It works on this window's own controls only.

#include "frm_Varnob.h"

#include "EditorControls.h"
#include "EstimatePresses.h"
#include "Prompts.h"
#include "ScreenFit.h"
#include "WindowOpener.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// Tab stays within the part of the window that can be seen; a click still focuses a field
// here once "参数编辑" has widened the window.
void frm_Varnob::keepEstimatePartOutOfTabOrder() {
    for (QWidget *widget : Frame4->findChildren<QWidget *>() + Frame3->findChildren<QWidget *>())
        if (widget->focusPolicy() & Qt::TabFocus)
            widget->setFocusPolicy(Qt::ClickFocus);
}

EstimateForm frm_Varnob::estimateForm() const {
    EstimateForm form;
    form.texts.insert(QStringLiteral("Combo1"), Combo1->currentText());
    form.texts.insert(QStringLiteral("Combo2"), Combo2->currentText());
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
        const auto found = store_->findByName(name);
        if (found && found->count() == 0)
            return std::nullopt;
        auto record = found ? found->current() : Result<ModuleRecord>(found.notice());
        if (!record) {
            reportStoreFailure(record.notice().text);
            return std::nullopt;
        }
        return *record;
    };
    applyOutcome(PressEditorConfirm(estimateForm(), findModule));
}

void frm_Varnob::calculatePower() {
    applyOutcome(PressPowerCalc(estimateForm()));
}

void frm_Varnob::applyOutcome(const PressOutcome &outcome) {
    for (const auto &[control, text] : outcome.writesByControl())
        setFieldText(control, text);
    for (const auto &notice : outcome.notices)
        showNotice(notice);
    if (outcome.refused())
        showNotice(*outcome.refusal);
}

void frm_Varnob::showNotice(const Notice &notice) {
    context_.prompts.show(
        this, Prompt{notice.title, notice.text, Prompt::Buttons::Ok,
                     notice.informationIcon ? Prompt::Icon::Information : Prompt::Icon::None});
}

void frm_Varnob::toggleParameterEditing() {
    if (Command2->text() == u"参数编辑") {
        SetClientSize(this,
                      ClientSizeForOuter(QSize(editorWideWidth, editorWindowHeight),
                                         EditorWindowTable().borderTwips),
                      true);
        Command2->setText(QStringLiteral("关闭编辑"));
        Frame1->show();
        Frame2->show();
    } else {
        SetClientSize(this,
                      ClientSizeForOuter(QSize(editorNarrowWidth, editorWindowHeight),
                                         EditorWindowTable().borderTwips),
                      true);
        Command2->setText(QStringLiteral("参数编辑"));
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
