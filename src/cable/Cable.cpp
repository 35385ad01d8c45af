#include "Cable.h"

#include "Units.h"

#include <array>

namespace {

// 380 V line voltage x 1.732 (for the square root of 3) x 0.9 power factor, multiplied in this
// order so the divisor is the same double every estimate of this kind has always used.
constexpr double threePhaseDivisor = 380.0 * 1.732 * 0.9;
constexpr double twoPhaseDivisor = 220.0;

} // namespace

double FeedCurrent(double totalPowerKw, SupplySystem supply) {
    const double divisor = supply == SupplySystem::ThreePhase ? threePhaseDivisor : twoPhaseDivisor;
    // Divide first, then scale: the shown digits of the current depend on this order.
    return totalPowerKw / divisor * wattsPerKilowatt;
}

const std::array<CableRow, 17> &CableTable() {
    // Current limits are cross-section x multiple rounded up to a whole ampere (7.5 -> 8,
    // 12.5 -> 13, 237.5 -> 238); the rule compares against the whole limits.
    static const std::array<CableRow, 17> rows{{
        {1, 5, 5, u"1"},
        {1.5, 5, 8, u"1.5"},
        {2.5, 5, 13, u"2.5"},
        {4, 5, 20, u"4"},
        {6, 5, 30, u"6"},
        {10, 5, 50, u"10"},
        {16, 4, 64, u"16"},
        {25, 4, 100, u"25"},
        {35, 3, 105, u"35"},
        {50, 3, 150, u"50"},
        {70, 2.5, 175, u"70"},
        {95, 2.5, 238, u"95"},
        {120, 2, 240, u"120"},
        {150, 2, 300, u"150"},
        {185, 2, 370, u"185"},
        {240, 2, 480, u"240"},
        {300, 2, 600, u"300"},
    }};
    return rows;
}

std::optional<QString> CableSection(double current) {
    // Zero and negative currents take the first row; a NaN fits no row and is over the limit.
    for (const CableRow &row : CableTable()) {
        if (current <= row.currentLimit)
            return QString::fromUtf16(row.sectionText);
    }
    return std::nullopt;
}

Notice CableOverLimitNotice() {
    return Notice{QStringLiteral("提示"),
                  QStringLiteral("电流大于600安；电缆的直径大于300平方了，请酌情选择吧"), false};
}

QString CableReferenceText() {
    return QStringLiteral(
        "绝缘导线载流量与截面的倍数关系\n"
        "截面：1 1.5  2.5  4  6  10  16 25  35  50  70   95   120  150 185 240 300 400 500\n"
        "倍数：5  5   5    5  5   5  4  4    3  3   2.5  2.5   2   2   2   2   2\n"
        "电流：5  8   13  20 30  50  64 100 105 150 175  238  240  300 370 480 600\n");
}

QString CableMnemonic() {
    return QStringLiteral(
        "电缆口诀：10下五，100上二，16、25四，35、50三，70、95两倍半、100以上2倍");
}
