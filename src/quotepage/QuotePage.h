#pragma once

#include "Quote.h"

#include <QFont>
#include <QRectF>

class QPainter;

// The one page of a quote, drawn on any paint device (the PDF writer, a printer, the preview)
// in the same layout.

// The Song face the windows use, or its installed substitute.
QFont QuoteFont(double pointSize, bool bold = false);

// Draws the quote in `page` (device units; `dotsPerMillimetre` converts the layout's
// millimetres). Cells too narrow for their text are elided with "…" rather than overflowing.
// Returns every text drawn, as drawn.
QString PaintQuotePage(QPainter &painter, const QRectF &page, double dotsPerMillimetre,
                       const Quote &quote);
