#include "ScrolledPicture.h"

#include "Twips.h"

#include <QScrollBar>

#include <algorithm>

namespace {
// One arrow click moves the picture by about a table row.
constexpr int arrowStepTwips = 300;
} // namespace

void SetPictureScrollRange(QScrollBar *scrollBar, int pictureHeightTwips, int visibleHeightTwips) {
    scrollBar->setRange(0, std::max(0, pictureHeightTwips - visibleHeightTwips));
    scrollBar->setSingleStep(arrowStepTwips);
    // A click on the track moves by most of a window, keeping a row or two in view.
    scrollBar->setPageStep(std::max(arrowStepTwips, visibleHeightTwips - 2 * arrowStepTwips));
    scrollBar->setTracking(false);
}

int PictureTopForScroll(int scrollTwips) {
    return twips(-scrollTwips);
}
