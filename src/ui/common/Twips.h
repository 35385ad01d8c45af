#pragma once

#include <QRect>
#include <QSize>

// Window and control positions are given in twips; Qt works in device-independent pixels and
// scales those for HiDPI by itself, so one conversion at 15 twips per pixel is all we need.
constexpr int twips(int value) {
    return (value + (value >= 0 ? 7 : -7)) / 15;
}
constexpr QRect twipsRect(int left, int top, int width, int height) {
    return QRect(twips(left), twips(top), twips(width), twips(height));
}
constexpr QSize twipsSize(int width, int height) {
    return QSize(twips(width), twips(height));
}
