#include "ScreenRatio.h"

#include "FormatNumber.h"
#include "ParseNumber.h"

#include <cmath>

namespace {

struct RatioSides {
    int length;
    int height;
};

RatioSides sidesOf(AspectRatio ratio) {
    return ratio == AspectRatio::FourByThree ? RatioSides{4, 3} : RatioSides{16, 9};
}

} // namespace

Notice NegativeAreaNotice() {
    return {QStringLiteral("提示"), QStringLiteral("面积不能为负数，无法求长高。"), false};
}

Result<ScreenSidesTexts> SidesFromArea(const QString &areaSquareMetres, AspectRatio ratio) {
    const double area = ParseNumber(areaSquareMetres);
    if (area < 0)
        return NegativeAreaNotice();
    const RatioSides sides = sidesOf(ratio);
    // A screen of unit k at length:height has the area length*k x height*k.
    const double unit = std::sqrt(area / (sides.length * sides.height));
    const double length = unit * sides.length;
    const double height = unit * sides.height;
    if (!AllFinite(length, height))
        return ResultOutOfRangeNotice();
    return ScreenSidesTexts{FormatNumber(length), FormatNumber(height)};
}

Result<SidesAndAreaTexts> AreaFromSide(const QString &lengthMetres, const QString &heightMetres,
                                       KnownSide known, AspectRatio ratio) {
    const RatioSides sides = sidesOf(ratio);
    SidesAndAreaTexts texts{lengthMetres, heightMetres, {}};
    // The factor is the quotient of the two small whole numbers, formed before it meets the
    // known side, so 3.2 at 16:9 is 3.2 x 0.5625 and not 3.2 x 9 / 16.
    if (known == KnownSide::Length) {
        const double factor = static_cast<double>(sides.height) / sides.length;
        const double height = ParseNumber(lengthMetres) * factor;
        if (!AllFinite(height))
            return ResultOutOfRangeNotice();
        texts.height = FormatNumber(height);
    } else {
        const double factor = static_cast<double>(sides.length) / sides.height;
        const double length = ParseNumber(heightMetres) * factor;
        if (!AllFinite(length))
            return ResultOutOfRangeNotice();
        texts.length = FormatNumber(length);
    }
    // The area comes from the two sides as their fields read, the one just written included.
    const double area = ParseNumber(texts.length) * ParseNumber(texts.height);
    if (!AllFinite(area))
        return ResultOutOfRangeNotice();
    texts.area = FormatNumber(area);
    return texts;
}
