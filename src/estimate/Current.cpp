#include "Current.h"

#include "Cable.h"
#include "ParseNumber.h"
#include "Refusal.h"

Result<CurrentEstimate> EstimateCurrent(const QString &totalPower, SupplySystem supply) {
    return RunRefusable([&] {
        CurrentEstimate result;
        const double power = TypedNumber(totalPower, QStringLiteral("总功率"));
        result.totalCurrent = ShowNumber(FeedCurrent(power, supply), QStringLiteral("总电流"));
        result.cableSection = CableSection(ParseNumber(result.totalCurrent));
        if (!result.cableSection)
            result.overLimit = CableOverLimitNotice();
        return result;
    });
}
