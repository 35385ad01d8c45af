#pragma once

#include <QString>
#include <optional>

inline constexpr double btuPerHourPerKilowatt = 3412.142;
// Cabinets, brackets and cables, as a share of modules and steel.
inline constexpr double cabinetAndCableAllowance = 0.10;

// Heat the screen gives off at full power, in whole BTU/h.
double HeatBtuPerHour(double totalPowerKw);

struct ScreenWeight {
    double moduleCount = 0;
    double modulesKg = 0;
    double steelKg = 0;
    double allowanceKg = 0; // 10 % of modules and steel
    double totalKg = 0;
    double kgPerSquareMetre = 0; // of display area
    double kgPerMetre = 0;       // of display width
};

// Weight of the theoretical modules, the steel and the allowance, and what it puts on the
// structure. Without a module weight there is no weight: the caller says so.
std::optional<ScreenWeight> WeighScreen(double moduleCount, std::optional<double> kgPerModule,
                                        std::optional<double> steelKg, double displayAreaM2,
                                        double displayWidthM);
