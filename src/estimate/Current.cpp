/*
 * Turns the typed total power into a feed current for the supply system and shows it. The cable is
 * then picked from the current as shown. A current above the cable table leaves the section empty
 * and adds a notice instead.
 */
#include "Current.h"

#include "Cable.h"
#include "ParseNumber.h"
#include "Refusal.h"

Result<CurrentEstimate> EstimateCurrent(const QString &totalPower, SupplySystem supply) {
    return RunRefusable([&] {
        CurrentEstimate result;
        const double power = TypedNumber(totalPower, QStringLiteral("总功率"));
        const ShownNumber totalCurrent =
            ShowNumberRead(FeedCurrent(power, supply), QStringLiteral("总电流"));
        result.totalCurrent = totalCurrent.text;
        result.cableSection = CableSection(totalCurrent.value);
        if (!result.cableSection)
            result.overLimit = CableOverLimitNotice();
        return result;
    });
}
