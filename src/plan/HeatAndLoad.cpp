/*
 * Turns the screen's power and module count into the sheet's heat and weight figures. Both are
 * pure calculations, with no state shared between them.
 */
#include "HeatAndLoad.h"

#include <cmath>

double HeatBtuPerHour(double totalPowerKw) {
    // Example: 12 kW × 3412.142 = 40945.7, rounded to 40946 BTU/h.
    return std::round(totalPowerKw * btuPerHourPerKilowatt);
}

std::optional<ScreenWeight> WeighScreen(double moduleCount, std::optional<double> kgPerModule,
                                        std::optional<double> steelKg, double displayAreaM2,
                                        double displayWidthM) {
    if (!kgPerModule)
        return std::nullopt;
    ScreenWeight weight;
    weight.moduleCount = moduleCount;
    weight.modulesKg = moduleCount * *kgPerModule;
    weight.steelKg = steelKg.value_or(0);
    // A missing steel weight counts as 0 kg. Example: 100 modules at 8 kg plus 200 kg of steel
    // gives an allowance of 100 kg and a total of 1100 kg.
    weight.allowanceKg = (weight.modulesKg + weight.steelKg) * cabinetAndCableAllowance;
    weight.totalKg = weight.modulesKg + weight.steelKg + weight.allowanceKg;
    // A zero or negative area or width yields 0 rather than a division by it.
    weight.kgPerSquareMetre = displayAreaM2 > 0 ? weight.totalKg / displayAreaM2 : 0;
    weight.kgPerMetre = displayWidthM > 0 ? weight.totalKg / displayWidthM : 0;
    return weight;
}
