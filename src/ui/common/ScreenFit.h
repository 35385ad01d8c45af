#pragma once

#include <QSize>

class QWidget;

// A window whose client area does not fit its screen's free area (the screen less its panels,
// and room for the caption bar and borders) keeps its whole area for its controls inside a
// scroll area, and is itself made only as large as fits, with its caption on the screen. A
// window that fits is left exactly as it is: no scroll area, no control moved. CreateControls
// sets this up for every window it builds; the check runs when the window is shown and when it
// changes its size.
void FitWindowToScreen(QWidget *window);

// Marks a status bar along a window's bottom edge: it stays at that edge, outside the scroll
// area, when the window has to scroll.
inline constexpr char windowEdgeBarProperty[] = "windowEdgeBar";

// Sets the window's client area to `client` through the fit above, so that a window that
// already scrolls gives the new area to its controls. `fixed` keeps the user from resizing it.
void SetClientSize(QWidget *window, const QSize &client, bool fixed = false);

// Where the window's controls sit: the window itself, or the surface inside its scroll area.
QWidget *ControlSurface(QWidget *window);
