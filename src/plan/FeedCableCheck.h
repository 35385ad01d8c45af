#pragma once

#include <QList>
#include <QString>
#include <optional>

// One row of the copper table for installation method B2, PVC insulation, 30 °C.
struct StandardCableRow {
    double section; // mm²
    double amperes;
};
const QList<StandardCableRow> &StandardCableTable();

// Grouping factor for n bunched cables, 2...6.
double GroupingFactor(int cables);

// What the wiring standard asks of the feed for a current, beside the estimate's own cable.
struct FeedCableCheck {
    double amperes = 0;
    std::optional<double> section;         // mm² of one run; none beyond the table
    int runs = 1;                          // parallel 120 mm² runs above 206 A
    double groupingFactor = 1;             // used for the parallel runs
    std::optional<double> estimateSection; // the estimate's 线截面, when it is a number
    bool estimateSmaller = false;          // the estimate's cable is below the standard's
};

// The smallest section the table allows for the current, or the least n of parallel 120 mm²
// runs with n x 206 x k(n) >= I; no section beyond six runs. The estimate's section is compared
// with the standard's copper in all (runs x section).
FeedCableCheck CheckFeedCable(double amperes, std::optional<double> estimateSection);

// "IEC 60364-5-52 (GB/T 16895)，B2 敷设，PVC 绝缘，30 °C，铜芯；仅供核对，不代替设计".
QString FeedCableBasis();
