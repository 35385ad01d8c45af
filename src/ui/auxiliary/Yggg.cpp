/*
 * Builds the round-pipe dialog from a control table: two clickable pictures of one size at one
 * place, with a scroll bar and a name label over them. The scroll bar moves both pictures
 * together. A click on the visible picture swaps to the other through showPicture, and the label
 * shows the name passed for the picture made visible. The dialog opens on Image2, named "图片2".
 */
#include "Yggg.h"

#include "AppSettings.h"
#include "ClickableImage.h"
#include "ControlTable.h"
#include "Fonts.h"
#include "ScrolledPicture.h"
#include "Twips.h"

#include <QLabel>
#include <QScrollBar>

namespace {
constexpr int clientWidth = 10575;
constexpr int clientHeight = 10335;
constexpr int pictureHeight = 16440;
} // namespace

Yggg::Yggg(const UiContext &context, QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Yggg"));
    setWindowTitle(QStringLiteral("圆管常用规格表-") + context.settings.makerSignature());
    resize(twipsSize(clientWidth, clientHeight));

    // Both pictures lie in one place; a click on either reports itself.
    const auto picture = [](const QString &name, const QString &resource) {
        // Clickable makes CreateControls build each picture as a ClickableImage, which the lookups
        // below ask for by that type.
        return ControlDescription{ControlKind::Picture,
                                  name,
                                  {},
                                  resource,
                                  QRect(0, 0, 10260, pictureHeight),
                                  {},
                                  Clickable};
    };
    // The name of the picture on show, centred in height: the Song face's line is taller than
    // the box, its glyphs are not.
    ControlDescription name{ControlKind::Label,
                            QStringLiteral("Picture1"),
                            {},
                            {},
                            QRect(0, 0, 615, 255),
                            Song(9, true),
                            FillBackground};
    // applyTraits puts this colour into the label palette's WindowText role.
    name.textColour = Qt::red;
    const QList<ControlDescription> controls{
        picture(QStringLiteral("Image1"), QStringLiteral(":/auxiliary/pipe_list.png")),
        picture(QStringLiteral("Image2"), QStringLiteral(":/auxiliary/pipe_table.png")),
        {ControlKind::ScrollBar, QStringLiteral("VScroll1"), {}, {}, {10200, 0, 375, 10215}},
        name,
    };
    const WindowControls created = CreateControls(this, controls);
    Image1 = created.get<ClickableImage>(QStringLiteral("Image1"));
    Image2 = created.get<ClickableImage>(QStringLiteral("Image2"));
    VScroll1 = created.get<QScrollBar>(QStringLiteral("VScroll1"));
    // The range runs from 0 to 16440 − 10335 = 6105 twips.
    SetPictureScrollRange(VScroll1, pictureHeight, clientHeight);
    Picture1 = created.get<QLabel>(QStringLiteral("Picture1"));
    // Two pixels of indent keep the name off the box's left edge.
    Picture1->setIndent(2);
    // The pictures lie below the scroll bar and the name box.
    VScroll1->raise();
    Picture1->raise();

    ScrollPictureByWheel(Image1, VScroll1);
    ScrollPictureByWheel(Image2, VScroll1);
    // Moving the hidden picture too means a swap shows the other picture at the current scroll.
    connect(VScroll1, &QScrollBar::valueChanged, this, [this](int position) {
        const int top = PictureTopForScroll(position);
        Image1->move(0, top);
        Image2->move(0, top);
    });
    connect(Image1, &ClickableImage::clicked, this,
            [this] { showPicture(Image2, Image1, QStringLiteral("图片2")); });
    connect(Image2, &ClickableImage::clicked, this,
            [this] { showPicture(Image1, Image2, QStringLiteral("图片1")); });

    // Both start at the top, matching a scroll position of 0.
    Image1->move(0, 0);
    Image2->move(0, 0);
    showPicture(Image2, Image1, QStringLiteral("图片2"));
}

// Hides one picture, shows the other and replaces the label's text; the caller chooses the name
// that goes with the picture it shows.
void Yggg::showPicture(ClickableImage *shown, ClickableImage *hidden, const QString &name) {
    hidden->hide();
    shown->show();
    Picture1->clear();
    Picture1->setText(name);
}
