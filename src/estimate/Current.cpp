#include "Current.h"

#include "Cable.h"
#include "ParseNumber.h"

Result<CurrentEstimate> EstimateCurrent(const QString &totalPower, SupplySystem supply) {
    return RunRefusable([&] {
        CurrentEstimate result;
        result.totalCurrent =
            ShowNumber(FeedCurrent(ParseNumber(totalPower), supply), QStringLiteral("总电流"));
        result.cableSection = CableSection(ParseNumber(result.totalCurrent));
        if (!result.cableSection)
            result.overLimit = CableOverLimitNotice();
        return result;
    });
}
