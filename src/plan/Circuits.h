#pragma once

#include "Result.h"
#include "SupplySystem.h"

#include <QList>
#include <optional>
#include <vector>

// Branch circuit ratings, and the larger ones a main breaker may have, in amperes.
const QList<int> &BranchBreakerRatings();
const QList<int> &MainBreakerRatings();

inline constexpr double circuitVolts = 220;
inline constexpr double continuousLoadShare = 0.8;
inline constexpr double planPowerFactor = 0.9;
// A phase is flagged when (max - min) / mean of the phase loads is above this.
inline constexpr double imbalanceLimitPercent = 15;

struct BranchCircuit {
    int number = 0;      // 1...n
    int firstSupply = 0; // 0-based; a circuit feeds consecutive supplies
    int supplies = 0;
    double watts = 0;
    int phase = 0; // 1 = L1, 2 = L2, 3 = L3
};

struct PhaseLoad {
    int phase = 0;
    double kilowatts = 0;
    double amperes = 0; // kW x 1000 / (220 x 0.9)
};

struct CircuitPlan {
    int breakerAmps = 0;
    int suppliesPerCircuit = 0; // the most one circuit may carry
    std::vector<BranchCircuit> circuits;
    std::vector<PhaseLoad> phases;
    double imbalancePercent = 0;
    bool imbalanced = false;
    std::optional<int> mainBreakerAmps; // none above the largest rating
};

// Splits the supplies evenly over the fewest circuits of the rating (each carries
// floor(B x 0.8 x 220 / W)), then spreads the circuits over L1/L2(/L3), the largest first to
// the least-loaded phase. A supply of 0 W or less, a rating not in the list or a supply larger
// than one circuit is refused.
Result<CircuitPlan> PlanCircuits(int supplyCount, double supplyWatts, int breakerAmps,
                                 SupplySystem supply);
