#pragma once

#include "InstallPlan.h"

#include <QByteArray>
#include <QList>
#include <QString>

// One line of the sheet's figures: a heading starts a group (value empty), a warning is shown in
// red on the sheet and marked "！" in text.
struct PlanFigure {
    QString label;
    QString value;
    bool heading = false;
    bool warning = false;
};

// Every figure of the sheet in the order it shows them, for the window, the drawn page, text and
// CSV alike.
QList<PlanFigure> PlanFigures(const InstallPlan &plan);

// "L1", "L2", "L3".
QString PhaseName(int phase);

// The figures as lines of text, then the ports, cards and circuits.
QString PlanPlainText(const InstallPlan &plan);

// Every figure, each card with its port and place in the chain, each circuit with its phase.
// The keys are named in the README.
QByteArray PlanJson(const InstallPlan &plan);
