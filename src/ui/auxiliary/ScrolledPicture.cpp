#include "ScrolledPicture.h"

#include "ClickableImage.h"
#include "Twips.h"

#include <QLabel>
#include <QPixmap>
#include <QScrollBar>

namespace {
// One arrow click moves the picture by about a table row.
constexpr int arrowStepTwips = 300;
} // namespace

ClickableImage *AddStretchedPicture(QWidget *window, const QString &objectName,
                                    const QString &resource, const QRect &rect) {
    auto *picture = new ClickableImage(window);
    picture->setObjectName(objectName);
    picture->setPixmap(QPixmap(resource));
    picture->setScaledContents(true);
    picture->setGeometry(rect);
    return picture;
}

QScrollBar *AddPictureScrollBar(QWidget *window, const QRect &rect, int pictureHeightTwips,
                                int visibleHeightTwips) {
    auto *scrollBar = new QScrollBar(Qt::Vertical, window);
    scrollBar->setObjectName(QStringLiteral("VScroll1"));
    scrollBar->setGeometry(rect);
    scrollBar->setRange(0, std::max(0, pictureHeightTwips - visibleHeightTwips));
    scrollBar->setSingleStep(arrowStepTwips);
    // A click on the track moves by most of a window, keeping a row or two in view.
    scrollBar->setPageStep(std::max(arrowStepTwips, visibleHeightTwips - 2 * arrowStepTwips));
    scrollBar->setTracking(false);
    return scrollBar;
}

int PictureTopForScroll(int scrollTwips) {
    return twips(-scrollTwips);
}
