#pragma once

#include "EstimateRun.h"
#include "Project.h"

#include <QList>
#include <QString>
#include <optional>

// Which module rows and prices a project is estimated and priced with when the table moved
// since it was saved: the values the project kept, or the table and price list as they are now.
enum class TableChoice { SavedValues, TableNow };

// One screen after its inputs were replayed from a freshly opened estimate window.
struct ReplayedScreen {
    EstimateResult result;
    ModuleRecord module;     // the row it was estimated with
    bool moduleGone = false; // the table no longer has the module
    bool leftOut = false;    // not estimated: gone, and the table as it is now was chosen

    // The screen can be priced: a whole "确定" ran for a module.
    bool quotable() const { return !leftOut && !result.failed(); }
};

// What a screen shows in its row when its module left the table.
QString ModuleGoneText();

// Replays one screen's inputs on a window whose module lookup answers with `row`.
EstimateResult EstimateWithRow(const EstimateRequest &inputs, const ModuleRecord &row);

// Estimates every screen. `table` is the module table as it is now. With SavedValues each
// screen uses its kept row; with TableNow the table's row, and a screen whose module is gone is
// left out (with the gone text as its message).
QList<ReplayedScreen> RecomputeProject(const Project &project, const ModuleFinder &table,
                                       TableChoice choice);

struct ColumnChange {
    QString column;
    QString saved;
    QString now;
};

struct ScreenMove {
    int screen = 0; // index in the project
    QString name;
    bool gone = false;
    QList<ColumnChange> columns; // empty when gone
};

struct PriceChange {
    QString what; // "单元模组 P4 单价", "备件率", ...
    QString saved;
    QString now;
};

struct TableMoves {
    QList<ScreenMove> screens;
    QList<PriceChange> prices;
    bool isEmpty() const { return screens.isEmpty() && prices.isEmpty(); }
};

// What moved under the project since it was saved: screens whose module row differs or is gone,
// and prices or rates that differ from those it was last quoted with (none when it never was,
// or when `pricesNow` is none).
TableMoves CompareWithTable(const Project &project, const ModuleFinder &table,
                            const std::optional<PriceList> &pricesNow);

// The moves as lines for a person: one per screen and changed column, one per price.
QStringList TableMoveLines(const TableMoves &moves);

// Takes the table as it is now into the project: each screen's kept row becomes the table's
// (a gone module keeps its old row) and the prices become `pricesNow` when given.
void AdoptTable(Project &project, const ModuleFinder &table,
                const std::optional<PriceList> &pricesNow);
