#pragma once

// Three-phase (380 V) or two-phase (220 V) supply.
enum class SupplySystem { ThreePhase, TwoPhase };
