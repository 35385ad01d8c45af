#pragma once

#include "Edging.h"
#include "EstimateForm.h"
#include "Refusal.h"

#include <QString>
#include <optional>

// The wanted size as the chosen option gives it: metres, pixels or whole modules, across and
// down, as ParseNumber reads the option's two input fields (empty reads 0).
struct SizeRequest {
    SizeMode mode = SizeMode::ByMetres;
    double across = 0;
    double down = 0;
};

SizeRequest SizeRequestFrom(const EstimateTexts &texts, SizeMode mode);

// Which rule gives the total power inside the layout: the estimate window counts power supplies
// of the module's 电源类型, the parameter editor multiplies display area by 最大功率.
enum class PowerRule { FromSupplies, FromDisplayArea };

struct LayoutOptions {
    // The estimate window's edging panel. Without one (the parameter editor), the module border
    // always gives the overall size and no edging area is computed.
    std::optional<EdgingParameters> edging;
    PowerRule power = PowerRule::FromSupplies;
};

// The results of the layout estimate, each as the text its field shows. Later results are
// computed from the texts of earlier ones, exactly as the window reads them back.
struct ScreenEstimate {
    QString moduleName;    // the picker's text at the press
    QString displayLength; // m, width of the module grid
    QString displayHeight; // m
    QString displayArea;   // m²
    QString overallLength; // m, display plus border or edging
    QString overallHeight; // m
    QString overallArea;   // m²
    QString edgingArea;    // m², empty without an edging panel
    QString pixelsAcross;  // not rounded: a pitch that does not divide the module leaves a fraction
    QString pixelsDown;
    QString pixelTotal;
    QString modulesAcross; // whole modules
    QString modulesDown;
    QString moduleTotal;
    QString supplyType;    // 电源类型 as it stands
    QString supplyCount;   // whole power supplies
    QString totalPower;    // kW
    QString supplyWattage; // whole W of one supply, empty with the area rule
    QString moduleWidth;   // mm, 宽度
    QString moduleHeight;  // mm, 高度
    QString scanMode;      // 扫描方式
};

// The layout estimate for one module and one wanted size, with the edging area and the power
// step at the points where they read earlier results. Refuses a module value that is missing
// or 0 where it divides, a grid beyond 16 bits and any result that is not a finite number.
Result<ScreenEstimate> EstimateLayout(const ModuleRecord &module, const QString &moduleName,
                                      const SizeRequest &size, const LayoutOptions &options);
