#pragma once

#include "InstallPlan.h"

#include <QColor>
#include <QRectF>
#include <QSizeF>

class QPainter;

// The installer's sheet as a picture: the rear view of the screen to scale with its module grid,
// the receiving-card regions R1...Rn coloured by port and chained by arrows, the supply circuits
// coloured by phase, a legend, a scale bar, and the screen's name and size. One routine paints
// it onto the window, PNG, SVG and the quote's PDF page alike.

// The size the picture is laid out for, in points; it scales to any other.
QSizeF PlanDrawingSize();

// Paints the whole picture into `area`, keeping its proportions. `visible`, in the same
// coordinates as `area`, is the part that will be seen: what lies wholly outside it is skipped
// (a window zoomed in paints only what shows); a null rectangle paints everything.
void PaintInstallPlan(QPainter &painter, const InstallPlan &plan, const QRectF &area,
                      const QRectF &visible = QRectF());

// The colour of a port's cards, and of a phase's circuits.
QColor PortColour(int port);
QColor PhaseColour(int phase);
