/*
 * Finds the feed cable a current needs from a fixed copper table. It first takes the smallest
 * single section whose rating covers the current. Failing that, it tries two to six parallel runs
 * of the largest section, derated by the grouping factor. When both sections are known, it
 * compares the estimate's own section with that total copper.
 */
#include "FeedCableCheck.h"

#include <QList>

const QList<StandardCableRow> &StandardCableTable() {
    static const QList<StandardCableRow> rows{
        {1.5, 15}, {2.5, 20}, {4, 27},   {6, 34},   {10, 46},  {16, 62},
        {25, 80},  {35, 99},  {50, 118}, {70, 149}, {95, 179}, {120, 206},
    };
    return rows;
}

double GroupingFactor(int cables) {
    switch (cables) {
    case 2:
        return 0.80;
    case 3:
        return 0.70;
    case 4:
        return 0.65;
    case 5:
        return 0.60;
    case 6:
        return 0.57;
    default:
        return 1.0;
    }
}

FeedCableCheck CheckFeedCable(double amperes, std::optional<double> estimateSection) {
    FeedCableCheck check;
    check.amperes = amperes;
    check.estimateSection = estimateSection;
    // The table is ascending, so the first row that fits is the smallest: 50 A gives 16 mm² (rated
    // 62 A).
    for (const StandardCableRow &row : StandardCableTable())
        if (amperes <= row.amperes) {
            check.section = row.section;
            break;
        }
    if (!check.section) {
        const StandardCableRow &largest = StandardCableTable().back();
        for (int runs = 2; runs <= 6; ++runs)
            if (runs * largest.amperes * GroupingFactor(runs) >= amperes) {
                check.section = largest.section;
                check.runs = runs;
                check.groupingFactor = GroupingFactor(runs);
                break;
            }
    }
    if (check.section && estimateSection)
        check.estimateSmaller = *estimateSection < *check.section * check.runs;
    return check;
}

QString FeedCableBasis() {
    return QStringLiteral("按 IEC 60364-5-52（GB/T 16895）B2 敷设、PVC 绝缘、30 °C、铜芯核对；"
                          "仅供参考，不代替设计");
}
