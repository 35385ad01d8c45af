#include "ScreenPlacement.h"

#include <algorithm>

QPoint CentredFrameOnScreen(const QSize &frame, const QRect &available) {
    const auto place = [](int start, int length, int frameLength) {
        const int centred = start + (length - frameLength) / 2;
        // The far edge first, then the near one, so the near edge wins when the frame is larger.
        return std::max(start, std::min(centred, start + length - frameLength));
    };
    return {place(available.x(), available.width(), frame.width()),
            place(available.y(), available.height(), frame.height())};
}

QPoint FrameBeside(const QSize &frame, const QRect &other, const QRect &available) {
    // Inside the area, the near edge winning when the frame is larger.
    const auto inside = [](int wanted, int start, int length, int frameLength) {
        return std::max(start, std::min(wanted, start + length - frameLength));
    };
    int x = other.right() + 1;
    if (x + frame.width() > available.right() + 1 &&
        other.left() - frame.width() >= available.left())
        x = other.left() - frame.width();
    return {inside(x, available.x(), available.width(), frame.width()),
            inside(other.top(), available.y(), available.height(), frame.height())};
}
