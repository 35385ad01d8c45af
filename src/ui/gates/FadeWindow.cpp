#include "FadeWindow.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

int OpacityByte(qint16 percent) {
    const qint16 opaquePercent = qint16(100 - std::clamp<qint16>(percent, 0, 100));
    // The product is floored as it comes, not rounded to decimal first: that is what makes
    // 0 % a shade short of opaque.
    return int(std::floor(opaquePercent * 2.55));
}

void FadeWindow(QWidget *window, qint16 percent) {
    if (window == nullptr)
        return;
    // Qt keeps window opacity in 8 bits as well, so byte / 255 arrives unchanged.
    window->setWindowOpacity(OpacityByte(percent) / 255.0);
}
