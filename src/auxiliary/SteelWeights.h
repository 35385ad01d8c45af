#pragma once

#include "OutOfRange.h"

#include <QString>

// Steel weights for the supporting frame of a screen, from the texts of the weight panels.
// Each rule keeps the trade's own order of operations, so the shown digits match the
// estimators' hand calculations.

// Round pipe per metre: wall x 0.02466 x (diameter - wall), the difference passed through a
// field's text first. Result: kilograms per metre.
Result<QString> PipeWeightPerMetre(const QString &diameterMm, const QString &wallMm);

// The pipe panel's second step: the weight per metre times a length in metres.
struct PipeTotalTexts {
    QString length;    // the length field; "1" when it was empty
    QString total;     // replaces the weight per metre
    QString unitLabel; // "总公斤" + length as it stands + "米"
};
Result<PipeTotalTexts> PipeTotalWeight(const QString &weightPerMetre, const QString &lengthMetres);

// The unit after the pipe weight while it shows a weight per metre.
QString PipeWeightPerMetreUnit();

// Square tube per metre: wall x 4 x (side - wall) x 7.85 / 1000, the difference passed through
// a field's text first.
Result<QString> SquareTubeWeight(const QString &sideMm, const QString &wallMm);

// Steel plate: length (m) x width (m) x thickness (mm) x 7.85, in kilograms.
Result<QString> PlateWeight(const QString &lengthM, const QString &widthM,
                            const QString &thicknessMm);

// Rectangular tube per metre: treated as the round pipe of the same perimeter,
// ((a + b) x 2 / 3.14 - wall) x wall x 0.02466, with no pass through text.
Result<QString> RectangularTubeWeight(const QString &sideAMm, const QString &sideBMm,
                                      const QString &wallMm);
