#include "SteelWeights.h"

#include "FormatNumber.h"
#include "ParseNumber.h"

namespace {

// Kilograms per metre of round pipe per square millimetre of (diameter - wall) x wall.
constexpr double roundPipeFactor = 0.02466;
// Kilograms per square metre per millimetre of thickness.
constexpr double steelDensity = 7.85;

Result<QString> weightText(double weight) {
    if (!AllFinite(weight))
        return ResultOutOfRangeNotice();
    return FormatNumber(weight);
}

} // namespace

Result<QString> PipeWeightPerMetre(const QString &diameterMm, const QString &wallMm) {
    const double wall = ParseNumber(wallMm);
    const double difference = ParseNumber(diameterMm) - ParseNumber(wallMm);
    // An overflowing difference would come back from its text as 0; refuse it before that.
    if (!AllFinite(difference))
        return ResultOutOfRangeNotice();
    const double innerTerm = ThroughField(difference);
    return weightText(wall * roundPipeFactor * innerTerm);
}

QString PipeWeightPerMetreUnit() {
    return QStringLiteral("公斤/米");
}

Result<PipeTotalTexts> PipeTotalWeight(const QString &weightPerMetre, const QString &lengthMetres) {
    const QString length = lengthMetres.isEmpty() ? QStringLiteral("1") : lengthMetres;
    const double total = ParseNumber(weightPerMetre) * ParseNumber(length);
    if (!AllFinite(total))
        return ResultOutOfRangeNotice();
    return PipeTotalTexts{length, FormatNumber(total),
                          QStringLiteral("总公斤") + length + QStringLiteral("米")};
}

Result<QString> SquareTubeWeight(const QString &sideMm, const QString &wallMm) {
    const double wall = ParseNumber(wallMm);
    const double difference = ParseNumber(sideMm) - wall;
    if (!AllFinite(difference))
        return ResultOutOfRangeNotice();
    const double innerTerm = ThroughField(difference);
    return weightText(wall * 4 * innerTerm * steelDensity / 1000);
}

Result<QString> PlateWeight(const QString &lengthM, const QString &widthM,
                            const QString &thicknessMm) {
    return weightText(ParseNumber(lengthM) * ParseNumber(widthM) * ParseNumber(thicknessMm) *
                      steelDensity);
}

Result<QString> RectangularTubeWeight(const QString &sideAMm, const QString &sideBMm,
                                      const QString &wallMm) {
    const double sideA = ParseNumber(sideAMm);
    const double sideB = ParseNumber(sideBMm);
    const double wall = ParseNumber(wallMm);
    // The diameter of the round pipe with the same perimeter, with the trade's 3.14 for pi.
    const double equivalentDiameter = (sideA + sideB) * 2 / 3.14;
    return weightText((equivalentDiameter - wall) * wall * roundPipeFactor);
}
