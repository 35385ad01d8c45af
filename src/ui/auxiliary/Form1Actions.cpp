// What the buttons, the option and check boxes, the banner timer and the mouse on the
// background of the auxiliary calculator window do.
#include "Form1.h"

#include "AppSettings.h"
#include "PowerToCable.h"
#include "Prompts.h"
#include "ScreenFit.h"
#include "ScreenRatio.h"
#include "SteelWeights.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

namespace {

const QString calculateCaption = QStringLiteral("计算");
const QString totalCaption = QStringLiteral("总计算");

// Results are read from their start, as a form field shows them, even where the number is
// longer than the field.
void write(QLineEdit *field, const QString &text) {
    field->setText(text);
    field->setCursorPosition(0);
}

AspectRatio ratioOf(const QAbstractButton *fourByThree) {
    return fourByThree->isChecked() ? AspectRatio::FourByThree : AspectRatio::SixteenByNine;
}

} // namespace

void Form1::showNotice(const Notice &notice) {
    Prompt prompt;
    prompt.title = notice.title;
    prompt.text = notice.text;
    prompt.icon = notice.informationIcon ? Prompt::Icon::Information : Prompt::Icon::None;
    context_.prompts.show(this, prompt);
}

void Form1::pipeClicked() {
    if (Command1->text() == calculateCaption) {
        const auto outcome = PipeWeightPerMetre(Text1[0]->text(), Text1[1]->text());
        if (!outcome.ok()) {
            showNotice(outcome.notice());
            return;
        }
        write(Text1[2], *outcome);
        Command1->setText(totalCaption);
        Label2->show();
        Text1[3]->show();
        Label3->show();
        Label1_5->setText(PipeWeightPerMetreUnit());
        return;
    }

    const auto outcome = PipeTotalWeight(Text1[2]->text(), Text1[3]->text());
    if (!outcome.ok()) {
        // The weight per metre stays as it is, but the button still returns to "计算".
        showNotice(outcome.notice());
    } else {
        write(Text1[3], outcome->length);
        write(Text1[2], outcome->total);
        Label1_5->setText(outcome->unitLabel);
    }
    Command1->setText(calculateCaption);
    // The length keeps its text for the next total.
    Label2->hide();
    Text1[3]->hide();
    Label3->hide();
}

void Form1::squareTubeClicked() {
    const auto outcome = SquareTubeWeight(Text2[0]->text(), Text2[1]->text());
    if (!outcome.ok())
        showNotice(outcome.notice());
    else
        write(Text2[2], *outcome);
}

void Form1::plateClicked() {
    const auto outcome = PlateWeight(Text3[0]->text(), Text3[1]->text(), Text3[2]->text());
    if (!outcome.ok())
        showNotice(outcome.notice());
    else
        write(Text3[3], *outcome);
}

void Form1::rectangularTubeClicked() {
    const auto outcome =
        RectangularTubeWeight(Text4[0]->text(), Text4[1]->text(), Text4[2]->text());
    if (!outcome.ok())
        showNotice(outcome.notice());
    else
        write(Text4[3], *outcome);
}

void Form1::areaToSidesClicked() {
    const auto outcome = SidesFromArea(Text5[2]->text(), ratioOf(Option1));
    if (!outcome.ok()) {
        showNotice(outcome.notice());
        return;
    }
    write(Text5[0], outcome->length);
    write(Text5[1], outcome->height);
}

void Form1::sidesToAreaClicked() {
    const KnownSide known = Option3->isChecked() ? KnownSide::Length : KnownSide::Height;
    const auto outcome = AreaFromSide(Text6[0]->text(), Text6[1]->text(), known, ratioOf(Check1));
    if (!outcome.ok()) {
        showNotice(outcome.notice());
        return;
    }
    // The known side stays as typed; only the side found and the area are written.
    if (known == KnownSide::Length)
        write(Text6[1], outcome->height);
    else
        write(Text6[0], outcome->length);
    write(Text6[2], outcome->area);
}

void Form1::knownSideChanged() {
    const bool lengthKnown = Option3->isChecked();
    Text6[0]->setEnabled(lengthKnown);
    Text6[1]->setEnabled(!lengthKnown);
    Text6[2]->setEnabled(false);
}

void Form1::cableClicked() {
    setWindowTitle(CableCaption(context_.settings.makerSignature()));
    const SupplySystem supply =
        Option5->isChecked() ? SupplySystem::ThreePhase : SupplySystem::TwoPhase;
    const auto outcome = CableForPower(Text7[0]->text(), supply);
    if (!outcome.ok()) {
        showNotice(outcome.notice());
        return;
    }
    write(Text7[1], outcome->current);
    if (outcome->crossSection)
        write(Text7[2], *outcome->crossSection);
    if (outcome->notice)
        showNotice(*outcome->notice);
}

void Form1::advanceBanner() {
    for (QLabel *frame : Image1)
        frame->hide();
    bannerIndex_ = bannerIndex_ < 4 ? qint16(bannerIndex_ + 1) : qint16(0);
    Image1[bannerIndex_]->show();
}

void Form1::setPanelsEnabled(bool enabled) {
    Frame1->setEnabled(enabled);
    for (QGroupBox *panel : Frame2)
        panel->setEnabled(enabled);
    Label4->setVisible(enabled);
}

// Only the bare surface of the window counts: a press on a panel, a label or a picture
// belongs to that control.
bool Form1::onBackground(const QMouseEvent *event) const {
    QWidget *surface = ControlSurface(const_cast<Form1 *>(this));
    return surface->childAt(surface->mapFrom(this, event->position().toPoint())) == nullptr;
}

void Form1::keyPressEvent(QKeyEvent *event) {
    // Escape would unload the window and lose every input; it closes only by its close box.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Form1::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::RightButton && onBackground(event))
        setPanelsEnabled(false);
    QDialog::mousePressEvent(event);
}

void Form1::mouseDoubleClickEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && onBackground(event))
        setPanelsEnabled(true);
    QDialog::mouseDoubleClickEvent(event);
}
