#include "PowerToCable.h"

#include "Cable.h"
#include "FormatNumber.h"
#include "ParseNumber.h"

Result<PowerToCableTexts> CableForPower(const QString &totalPowerKw, SupplySystem supply) {
    const double current = FeedCurrent(ParseNumber(totalPowerKw), supply);
    if (!AllFinite(current))
        return ResultOutOfRangeNotice();
    PowerToCableTexts texts;
    texts.current = FormatNumber(current);
    // The rule sees the current as shown, so 5.0000x shown as 5 still takes the 1 mm² row.
    texts.crossSection = CableSection(ParseNumber(texts.current));
    if (!texts.crossSection)
        texts.notice = CableOverLimitNotice();
    return texts;
}

QStringList CableReferenceLines() {
    return CableReferenceText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString CableCaption(const QString &makerSignature) {
    return makerSignature + QLatin1Char(' ') + CableMnemonic();
}
