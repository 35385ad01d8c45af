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
