#pragma once

#include "SenderList.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

// How the receiving cards are chained, as seen from behind the screen.
enum class ChainPattern {
    Rows,    // S-shape: along a row, back along the next
    Columns, // S-shape: down a column, back up the next
    UTurn,   // every row from the start side: the cable turns back at each row's end
};

enum class StartCorner { TopLeft, TopRight, BottomLeft, BottomRight };

// How many pixels one port carries: the trade rule, or worked out from colour depth and rate.
struct PortRule {
    std::optional<qint64> pixelsPerPort; // a given figure; the trade rule when neither is set
    int colourDepthBits = 0;             // 8, 10 or 12, with frameRateHz
    int frameRateHz = 0;
};

// The crew's choices on the installer's sheet.
struct PlanOptions {
    PortRule portRule;
    int fillPercent = 100; // a port is filled up to this share of its capacity
    ChainPattern pattern = ChainPattern::Rows;
    StartCorner start = StartCorner::TopLeft;
    int breakerAmps = 16; // branch circuits
    SenderModel sender;   // empty name: the first generic sender
    // Weights come from the caller (the price list's kg per module, the steel worked out in the
    // auxiliary window); plan/ reads no price list itself.
    std::optional<double> kilogramsPerModule;
    std::optional<double> steelKilograms;
};

// The words of the command line and the window's pickers for the choices above.
QString PatternWord(ChainPattern pattern);
std::optional<ChainPattern> PatternFromWord(const QString &word);
QString CornerWord(StartCorner corner);
std::optional<StartCorner> CornerFromWord(const QString &word);
// "S 形（按行）", ... and "左上", ..., for the window.
QString PatternCaption(ChainPattern pattern);
QString CornerCaption(StartCorner corner);
