#pragma once

#include "PlanOptions.h"
#include "Result.h"

#include <QtGlobal>
#include <vector>

// The trade rule: pixels one gigabit port carries.
inline constexpr qint64 tradePixelsPerPort = 650000;

// Pixels per port by the rule: a given figure, floor(10^9 x 0.95 / (bits x Hz)) from the colour
// depth (24, 32 or 48 bits for 8, 10 or 12 bit colour) and frame rate, or else the trade rule.
// A figure below one pixel, an unknown depth or a rate outside 1...1000 Hz is refused.
Result<qint64> PortCapacity(const PortRule &rule);

// One receiving card on the map, as seen from behind the screen.
struct PlanCard {
    int number = 0; // R1...Rn: its place in the whole chain
    int column = 0; // 0 at the left, seen from behind
    int row = 0;    // 0 at the top
    qint64 x = 0;   // pixels from the left edge, seen from behind
    qint64 y = 0;
    qint64 width = 0; // pixels it covers; the last row and column may cover less
    qint64 height = 0;
    int port = 0;        // 1...portsUsed
    int placeOnPort = 0; // 1 for the card the port's cable reaches first

    qint64 pixels() const { return width * height; }
};

// The grid of receiving cards over the screen's pixels, before chaining.
struct CardGrid {
    int cardsAcross = 0;
    int cardsDown = 0;
    qint64 cardPixelsAcross = 0; // a whole card
    qint64 cardPixelsDown = 0;
    qint64 pixelsAcross = 0; // the screen
    qint64 pixelsDown = 0;
};

// The order the chain visits the cards: (column, row) pairs seen from behind.
std::vector<std::pair<int, int>> ChainOrder(int cardsAcross, int cardsDown, ChainPattern pattern,
                                            StartCorner start);

struct PortLoad {
    int port = 0;
    int cards = 0;
    qint64 pixels = 0;
    double fillPercent = 0; // of the port's capacity
};

struct PortPacking {
    std::vector<PlanCard> cards; // in chain order
    std::vector<PortLoad> ports;
};

// Chains the grid's cards in the pattern and fills the ports one after the other: a port takes
// cards until the next one would pass capacity x fill. A card larger than that is refused with a
// message that names it.
Result<PortPacking> PackPorts(const CardGrid &grid, ChainPattern pattern, StartCorner start,
                              qint64 capacity, int fillPercent);

// The least ports the pixels need: ceil(pixels / capacity).
qint64 PortsMinimum(qint64 pixelTotal, qint64 capacity);

// max(ceil(ports / sender's ports), ceil(pixels / sender's pixel limit)).
qint64 SendersNeeded(qint64 portsUsed, qint64 pixelTotal, const SenderModel &sender);
