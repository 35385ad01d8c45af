#pragma once

#include "OutOfRange.h"

#include <QString>

// The two picture formats a screen is usually planned in.
enum class AspectRatio { FourByThree, SixteenByNine };

// "面积求长高": length and height of a screen of the given area at the ratio.
struct ScreenSidesTexts {
    QString length;
    QString height;
};
Result<ScreenSidesTexts> SidesFromArea(const QString &areaSquareMetres, AspectRatio ratio);

// The message for a negative area, which has no real side lengths.
Notice NegativeAreaNotice();

// "长、高求面积": which side the user gives.
enum class KnownSide { Length, Height };

// The other side at the ratio, then the area from both sides as their fields then read.
struct SidesAndAreaTexts {
    QString length; // unchanged when the length is known
    QString height; // unchanged when the height is known
    QString area;
};
Result<SidesAndAreaTexts> AreaFromSide(const QString &lengthMetres, const QString &heightMetres,
                                       KnownSide known, AspectRatio ratio);
