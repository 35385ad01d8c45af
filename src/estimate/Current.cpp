#include "Current.h"

#include "Cable.h"
#include "ParseNumber.h"

Result<CurrentEstimate> EstimateCurrent(const QString &totalPower, SupplySystem supply) {
    return RunRefusable([&] {
        CurrentEstimate result;
        const ShownNumber totalCurrent =
            ShowNumberRead(FeedCurrent(ParseNumber(totalPower), supply), QStringLiteral("总电流"));
        result.totalCurrent = totalCurrent.text;
        result.cableSection = CableSection(totalCurrent.value);
        if (!result.cableSection)
            result.overLimit = CableOverLimitNotice();
        return result;
    });
}
