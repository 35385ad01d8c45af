/*
 * Computes the edging area from the edging widths and the overall size the layout has just shown.
 * The top and bottom strips run along the overall length and the side strips along the height. A
 * back cover adds the overall area. EdgingArea wraps the computation so a refusal from the number
 * checks comes back as a Result.
 */
#include "Edging.h"

#include "ParseNumber.h"
#include "Units.h"

namespace {

QString edgingArea(const EdgingParameters &edging, const QString &overallLength,
                   const QString &overallHeight, const QString &overallArea) {
    const QString label = QStringLiteral("包边面积");
    // Each strip width is a sum that is kept to the shown 15 digits before it is used.
    const double topBottomStrip =
        PassThroughField(edging.topBottomHeight + edging.frameThickness, label);
    const double length = ParseNumber(overallLength);
    const double height = ParseNumber(overallHeight);
    const double sideStrip = PassThroughField(edging.sideWidth + edging.frameThickness, label);
    // Worked case with 1000 mm to the metre: top and bottom 60 plus frame 40 gives a 100 mm strip;
    // side 50 plus 40 gives 90 mm. For 5 by 3 m that is 10×100/1000 + 6×90/1000 = 1.54 m².
    double area = (length + length) * topBottomStrip / millimetresPerMetre +
                  height * 2 * sideStrip / millimetresPerMetre;
    if (edging.backCover == BackCover::With)
        area = area + ParseNumber(overallArea);
    return ShowNumber(area, label);
}

} // namespace

EdgingParameters EdgingParametersFrom(const EstimateTexts &texts, BackCover backCover) {
    const QString &side = texts[EstimateField::sideWidth];
    const QString &topBottom = texts[EstimateField::topBottomHeight];
    EdgingParameters edging;
    edging.sideWidth = ParseNumber(side);
    edging.topBottomHeight = ParseNumber(topBottom);
    edging.frameThickness = ParseNumber(texts[EstimateField::frameThickness]);
    edging.backCover = backCover;
    edging.widthsEntered = !side.isEmpty() && !topBottom.isEmpty();
    return edging;
}

Result<QString> EdgingArea(const EdgingParameters &edging, const QString &overallLength,
                           const QString &overallHeight, const QString &overallArea) {
    return RunRefusable(
        [&] { return edgingArea(edging, overallLength, overallHeight, overallArea); });
}
