#include "ScrolledPicture.h"

#include "Twips.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScrollBar>

#include <algorithm>

namespace {
// One arrow click moves the picture by about a table row.
constexpr int arrowStepTwips = 300;

class WheelToScrollBar final : public QObject {
public:
    WheelToScrollBar(QWidget *picture, QScrollBar *scrollBar)
        : QObject(picture), scrollBar_(scrollBar) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() != QEvent::Wheel)
            return false;
        QCoreApplication::sendEvent(scrollBar_, event);
        return true;
    }

private:
    QScrollBar *scrollBar_;
};
} // namespace

void SetPictureScrollRange(QScrollBar *scrollBar, int pictureHeightTwips, int visibleHeightTwips) {
    scrollBar->setRange(0, std::max(0, pictureHeightTwips - visibleHeightTwips));
    scrollBar->setSingleStep(arrowStepTwips);
    // A click on the track moves by most of a window, keeping a row or two in view.
    scrollBar->setPageStep(std::max(arrowStepTwips, visibleHeightTwips - 2 * arrowStepTwips));
    scrollBar->setTracking(false);
}

void ScrollPictureByWheel(QWidget *picture, QScrollBar *scrollBar) {
    picture->installEventFilter(new WheelToScrollBar(picture, scrollBar));
}

int PictureTopForScroll(int scrollTwips) {
    return twips(-scrollTwips);
}
