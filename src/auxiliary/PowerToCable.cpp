#include "PowerToCable.h"

#include "Cable.h"
#include "FormatNumber.h"
#include "ParseNumber.h"

AuxiliaryOutcome<PowerToCableTexts> CableForPower(const QString &totalPowerKw,
                                                  SupplySystem supply) {
    const double current = FeedCurrent(ParseNumber(totalPowerKw), supply);
    if (!AllFinite(current))
        return AuxiliaryOutcome<PowerToCableTexts>::refused(ResultOutOfRangeNotice());
    PowerToCableTexts texts;
    texts.current = FormatNumber(current);
    // The rule sees the current as shown, so 5.0000x shown as 5 still takes the 1 mm² row.
    texts.crossSection = CableSection(ParseNumber(texts.current));
    if (!texts.crossSection)
        texts.notice = CableOverLimitNotice();
    return AuxiliaryOutcome<PowerToCableTexts>::written(texts);
}

QString CableCaption(const QString &makerSignature) {
    return makerSignature + QLatin1Char(' ') + CableMnemonic();
}
