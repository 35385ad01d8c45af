#pragma once

#include "EstimateForm.h"
#include "Refusal.h"

#include <QString>

// The inputs of the edging panel "框架包边参数". Lengths are millimetres as ParseNumber reads the
// texts (empty reads 0).
struct EdgingParameters {
    double sideWidth = 0;       // "左右宽度" Text8(1): the strip on the left and on the right
    double topBottomHeight = 0; // "上下高度" Text8(2): the strip at the top and at the bottom
    double frameThickness = 0;  // "框架厚度" Text8(3): the frame depth the cladding also covers
    BackCover backCover = BackCover::Without;
    // Both width texts non-empty (any text, also "0" or blanks): then they, not the module's
    // border, decide the overall screen size.
    bool widthsEntered = false;
};

EdgingParameters EdgingParametersFrom(const EstimateTexts &texts, BackCover backCover);

// "包边面积" in m²: top and bottom strips along the overall length, side strips along the overall
// height (corners counted both ways), plus the whole overall area with a back cover. Reads the
// overall size from the texts the layout has just shown. Refuses an area that is not finite.
Result<QString> EdgingArea(const EdgingParameters &edging, const QString &overallLength,
                           const QString &overallHeight, const QString &overallArea);
