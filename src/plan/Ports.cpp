/*
 * Works out how many pixels one network port carries, the order in which the chain visits a grid
 * of receiving cards, and how the chained cards are shared out over ports. PackPorts walks
 * ChainOrder's sequence and sizes each card from the grid. It opens a new port whenever the next
 * card would pass the port's limit. PortsMinimum and SendersNeeded are plain ceiling divisions on
 * top of those figures.
 */
#include "Ports.h"

#include <cmath>

namespace {

// Bits sent per pixel for each supported colour depth. 0 marks an unsupported depth, which
// PortCapacity refuses.
int bitsPerPixel(int colourDepthBits) {
    switch (colourDepthBits) {
    case 8:
        return 24;
    case 10:
        return 32;
    case 12:
        return 48;
    default:
        return 0;
    }
}

// Ceiling division for non-negative dividends: 7 over 3 gives (7 + 2) / 3 = 3. A divisor of 0 or
// less yields 0 instead of dividing.
qint64 ceilDiv(qint64 dividend, qint64 divisor) {
    return divisor <= 0 ? 0 : (dividend + divisor - 1) / divisor;
}

} // namespace

Result<qint64> PortCapacity(const PortRule &rule) {
    if (rule.pixelsPerPort) {
        if (*rule.pixelsPerPort < 1)
            return NoticeText(QStringLiteral("每个网口的带载点数至少是 1"));
        return *rule.pixelsPerPort;
    }
    // Neither depth nor rate set means the trade rule. Setting only one of them falls through and
    // is refused below, since depth 0 has no bit count and rate 0 is out of range.
    if (rule.colourDepthBits == 0 && rule.frameRateHz == 0)
        return tradePixelsPerPort;
    // For 8-bit colour at 60 Hz: 24 bits, so floor(0.95 × 10^9 / 1440) = 659722 pixels per port.
    const int bits = bitsPerPixel(rule.colourDepthBits);
    if (bits == 0)
        return NoticeText(QStringLiteral("色深只能是 8、10 或 12 位"));
    if (rule.frameRateHz < 1 || rule.frameRateHz > 1000)
        return NoticeText(QStringLiteral("刷新帧率应在 1 到 1000 Hz 之间"));
    // A gigabit link keeps 5 % for its own framing.
    return qint64(std::floor(1e9 * 0.95 / (double(bits) * rule.frameRateHz)));
}

// For 3 × 2 cards in rows from the top left, the order is (0,0), (1,0), (2,0), (2,1), (1,1),
// (0,1). Starting top right mirrors the columns: (2,0), (1,0), (0,0), (0,1), (1,1), (2,1). A grid
// with no cards across or down gives an empty order.
std::vector<std::pair<int, int>> ChainOrder(int cardsAcross, int cardsDown, ChainPattern pattern,
                                            StartCorner start) {
    std::vector<std::pair<int, int>> order;
    if (cardsAcross <= 0 || cardsDown <= 0)
        return order;
    order.reserve(size_t(cardsAcross) * size_t(cardsDown));
    // Walked from the top left, then mirrored to the start corner.
    const bool fromRight = start == StartCorner::TopRight || start == StartCorner::BottomRight;
    const bool fromBottom = start == StartCorner::BottomLeft || start == StartCorner::BottomRight;
    const auto put = [&](int column, int row) {
        order.emplace_back(fromRight ? cardsAcross - 1 - column : column,
                           fromBottom ? cardsDown - 1 - row : row);
    };
    switch (pattern) {
    case ChainPattern::Rows:
        for (int row = 0; row < cardsDown; ++row)
            for (int step = 0; step < cardsAcross; ++step)
                put(row % 2 == 0 ? step : cardsAcross - 1 - step, row);
        break;
    case ChainPattern::Columns:
        for (int column = 0; column < cardsAcross; ++column)
            for (int step = 0; step < cardsDown; ++step)
                put(column, column % 2 == 0 ? step : cardsDown - 1 - step);
        break;
    case ChainPattern::UTurn:
        for (int row = 0; row < cardsDown; ++row)
            for (int column = 0; column < cardsAcross; ++column)
                put(column, row);
        break;
    }
    return order;
}

Result<PortPacking> PackPorts(const CardGrid &grid, ChainPattern pattern, StartCorner start,
                              qint64 capacity, int fillPercent) {
    // The per-port limit in whole pixels, rounded down: 650000 at 90 % gives 585000.
    const qint64 limit = capacity * fillPercent / 100;
    PortPacking packing;
    const auto order = ChainOrder(grid.cardsAcross, grid.cardsDown, pattern, start);
    packing.cards.reserve(order.size());
    PortLoad port;
    for (const auto &[column, row] : order) {
        PlanCard card;
        card.number = int(packing.cards.size()) + 1;
        card.column = column;
        card.row = row;
        // Seen from behind, the front's last (partial) column is on the left.
        const qint64 frontX = qint64(grid.cardsAcross - 1 - column) * grid.cardPixelsAcross;
        card.width = qBound<qint64>(0, grid.pixelsAcross - frontX, grid.cardPixelsAcross);
        card.x = qMax<qint64>(0, grid.pixelsAcross - frontX - card.width);
        card.y = qint64(row) * grid.cardPixelsDown;
        // The bottom row is cut the same way, to the pixels left below it.
        card.height = qBound<qint64>(0, grid.pixelsDown - card.y, grid.cardPixelsDown);
        if (card.pixels() > limit)
            return NoticeText(
                QStringLiteral("接收卡 R%1（后视第 %2 行第 %3 列）带载 %4 点，超过一个网口的 %5 点")
                    .arg(card.number)
                    .arg(row + 1)
                    .arg(column + 1)
                    .arg(card.pixels())
                    .arg(limit));
        // The first card always opens port 1. After that, a card that would push the running total
        // past the limit closes the current port and opens the next. Ports therefore fill in chain
        // order, and each port's cards are consecutive.
        if (port.port == 0 || port.pixels + card.pixels() > limit) {
            if (port.port != 0)
                packing.ports.push_back(port);
            port = PortLoad{port.port + 1, 0, 0, 0};
        }
        port.cards += 1;
        port.pixels += card.pixels();
        card.port = port.port;
        card.placeOnPort = port.cards;
        packing.cards.push_back(card);
    }
    if (port.port != 0)
        packing.ports.push_back(port);
    // Fill is measured against the full capacity, not the limited share, so a port packed right up
    // to a 90 % limit shows 90.
    for (PortLoad &load : packing.ports)
        load.fillPercent = 100.0 * double(load.pixels) / double(capacity);
    return packing;
}

qint64 PortsMinimum(qint64 pixelTotal, qint64 capacity) {
    return ceilDiv(pixelTotal, capacity);
}

// Example: 5 ports on 4-port senders need 2; if the pixels need 3 by the sender's pixel limit, 3
// senders are needed. A sender with 0 ports or a 0 pixel limit adds 0 through ceilDiv.
qint64 SendersNeeded(qint64 portsUsed, qint64 pixelTotal, const SenderModel &sender) {
    return qMax(ceilDiv(portsUsed, sender.ports), ceilDiv(pixelTotal, sender.pixelLimit));
}
