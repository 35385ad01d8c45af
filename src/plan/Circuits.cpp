/*
 * Plans branch circuits and phase balance for a run of identical supplies. PlanCircuits checks its
 * inputs and derives how many supplies one circuit may carry. It splits the supplies over the
 * fewest circuits, then hands circuits out to phases largest first, each to the least-loaded
 * phase. Finally it derives phase currents, the imbalance and the smallest main breaker that
 * covers the heaviest phase. The two rating lists are built once as function-local statics.
 */
#include "Circuits.h"

#include <algorithm>
#include <cmath>

const QList<int> &BranchBreakerRatings() {
    static const QList<int> ratings{6, 10, 16, 20, 25, 32, 40, 50, 63};
    return ratings;
}

const QList<int> &MainBreakerRatings() {
    static const QList<int> ratings = [] {
        // Main ratings begin with every branch rating, and the combined list stays ascending,
        // which the first-fit search for the main breaker relies on.
        QList<int> all = BranchBreakerRatings();
        all += {80, 100, 125, 160, 200, 250, 315, 400, 500, 630};
        return all;
    }();
    return ratings;
}

Result<CircuitPlan> PlanCircuits(int supplyCount, double supplyWatts, int breakerAmps,
                                 SupplySystem supply) {
    if (!BranchBreakerRatings().contains(breakerAmps))
        return NoticeText(QStringLiteral("回路断路器只能是 6、10、16、20、25、32、40、50 或 63 A"));
    // The negated comparison also refuses NaN, since NaN > 0 is false.
    if (!(supplyWatts > 0) || !std::isfinite(supplyWatts))
        return NoticeText(
            QStringLiteral("电源功率为 %1 W，无法分配回路；请核对电源类型").arg(supplyWatts));
    if (supplyCount < 0)
        return NoticeText(QStringLiteral("电源数量不能为负数"));
    CircuitPlan plan;
    plan.breakerAmps = breakerAmps;
    // Continuous loads may use 80 % of the rating.
    plan.suppliesPerCircuit =
        int(std::floor(breakerAmps * continuousLoadShare * circuitVolts / supplyWatts));
    // Example: 16 A × 0.8 × 220 V / 200 W = 14.08, so 14 supplies per circuit; a 3000 W supply on
    // 16 A gives 0.93 and is refused here.
    if (plan.suppliesPerCircuit < 1)
        return NoticeText(QStringLiteral("一个 %1 W 的电源超过 %2 A 回路的带载，请选更大的断路器")
                              .arg(supplyWatts)
                              .arg(breakerAmps));

    // Ceiling division: 30 supplies at 14 per circuit need 3 circuits. A count of 0 gives no
    // circuits, so every phase then carries 0 W.
    const int circuitCount = (supplyCount + plan.suppliesPerCircuit - 1) / plan.suppliesPerCircuit;
    int first = 0;
    for (int i = 0; i < circuitCount; ++i) {
        // The first circuits take one more where the count does not split evenly.
        const int count = supplyCount / circuitCount + (i < supplyCount % circuitCount ? 1 : 0);
        plan.circuits.push_back(BranchCircuit{i + 1, first, count, count * supplyWatts, 0});
        first += count;
    }

    // Any system other than ThreePhase is spread over two phases.
    const int phaseCount = supply == SupplySystem::ThreePhase ? 3 : 2;
    for (int p = 1; p <= phaseCount; ++p)
        plan.phases.push_back(PhaseLoad{p, 0, 0});
    std::vector<BranchCircuit *> largestFirst;
    for (BranchCircuit &circuit : plan.circuits)
        largestFirst.push_back(&circuit);
    // The stable sort keeps equal circuits in number order, and min_element returns the first of
    // equal minimums, so ties go to L1 first; the result is repeatable.
    std::stable_sort(
        largestFirst.begin(), largestFirst.end(),
        [](const BranchCircuit *a, const BranchCircuit *b) { return a->watts > b->watts; });
    std::vector<double> watts(size_t(phaseCount), 0.0);
    for (BranchCircuit *circuit : largestFirst) {
        const auto least = std::min_element(watts.begin(), watts.end());
        *least += circuit->watts;
        circuit->phase = int(least - watts.begin()) + 1;
    }
    // lowest starts from the first phase rather than 0, so the minimum reflects a real phase load.
    double highest = 0, lowest = watts.front(), sum = 0;
    for (int p = 0; p < phaseCount; ++p) {
        PhaseLoad &load = plan.phases[size_t(p)];
        load.kilowatts = watts[size_t(p)] / 1000;
        load.amperes = load.kilowatts * 1000 / (circuitVolts * planPowerFactor);
        highest = std::max(highest, watts[size_t(p)]);
        lowest = std::min(lowest, watts[size_t(p)]);
        sum += watts[size_t(p)];
    }
    const double mean = sum / phaseCount;
    // Example: phases of 3000, 2000 and 2000 W give a mean of 2333.3 and 100 × 1000 / 2333.3 =
    // 42.9 %, which is flagged. A zero total gives 0 instead of dividing by zero.
    plan.imbalancePercent = mean > 0 ? 100 * (highest - lowest) / mean : 0;
    plan.imbalanced = plan.imbalancePercent > imbalanceLimitPercent;

    // The main breaker is sized on the heaviest phase's current. When even 630 A is too small,
    // mainBreakerAmps stays empty.
    const double highestAmperes = highest / (circuitVolts * planPowerFactor);
    for (int rating : MainBreakerRatings())
        if (rating >= highestAmperes) {
            plan.mainBreakerAmps = rating;
            break;
        }
    return plan;
}
