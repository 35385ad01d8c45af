/*
 * Shows the angle-steel table as one picture taller than the dialog, created from a two-entry
 * control table. The scroll bar's position, in twips, moves the picture's top upward, and wheel
 * turns over the picture are passed on to the scroll bar.
 */
#include "Jtcspic.h"

#include "AppSettings.h"
#include "ControlTable.h"
#include "ScrolledPicture.h"
#include "Twips.h"

#include <QLabel>
#include <QScrollBar>

namespace {
constexpr int clientWidth = 6000;
constexpr int clientHeight = 9000;
constexpr int pictureHeight = 15660;
} // namespace

Jtcspic::Jtcspic(const UiContext &context, QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Jtcspic"));
    setWindowTitle(QStringLiteral("角钢参数表-") + context.settings.makerSignature());
    resize(twipsSize(clientWidth, clientHeight));

    const QList<ControlDescription> controls{
        {ControlKind::Picture,
         QStringLiteral("Image1"),
         {},
         QStringLiteral(":/auxiliary/angle.png"),
         {0, 0, 5640, pictureHeight},
         {},
         Clickable},
        {ControlKind::ScrollBar, QStringLiteral("VScroll1"), {}, {}, {5640, 0, 375, 9015}},
    };
    const WindowControls created = CreateControls(this, controls);
    Image1 = created.get<QLabel>(QStringLiteral("Image1"));
    VScroll1 = created.get<QScrollBar>(QStringLiteral("VScroll1"));
    // The range runs from 0 to 15660 − 9000 = 6660 twips, the scroll that brings the picture's
    // bottom to the dialog's bottom.
    SetPictureScrollRange(VScroll1, pictureHeight, clientHeight);
    ScrollPictureByWheel(Image1, VScroll1);
    // A position of 300 moves the picture's top to 300 twips, in pixels, above the dialog's top.
    connect(VScroll1, &QScrollBar::valueChanged, this,
            [this](int position) { Image1->move(0, PictureTopForScroll(position)); });
}
