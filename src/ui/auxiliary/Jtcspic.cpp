#include "Jtcspic.h"

#include "AppSettings.h"
#include "ClickableImage.h"
#include "ScrolledPicture.h"
#include "Twips.h"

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

    Image1 =
        AddStretchedPicture(this, QStringLiteral("Image1"), QStringLiteral(":/auxiliary/angle.png"),
                            twipsRect(0, 0, 5640, pictureHeight));
    VScroll1 =
        AddPictureScrollBar(this, twipsRect(5640, 0, 375, 9015), pictureHeight, clientHeight);
    connect(VScroll1, &QScrollBar::valueChanged, this,
            [this](int position) { Image1->move(0, PictureTopForScroll(position)); });
}
