#include "Current.h"

#include "Cable.h"
#include "ParseNumber.h"

Checked<CurrentEstimate> EstimateCurrent(const QString &totalPower, SupplySystem supply) {
    return RunChecked([&] {
        CurrentEstimate result;
        result.totalCurrent =
            ShowNumber(FeedCurrent(ParseNumber(totalPower), supply), QStringLiteral("总电流"));
        result.cableSection = CableSection(ParseNumber(result.totalCurrent));
        if (!result.cableSection)
            result.overLimit = CableOverLimitNotice();
        return result;
    });
}
