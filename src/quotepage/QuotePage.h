#pragma once

#include "PageFlow.h"
#include "ProjectQuote.h"
#include "Quote.h"

#include <QFont>
#include <QRectF>
#include <functional>

class QPainter;

// The quote as the customer's document, drawn on any paint device (the PDF writer, a printer,
// the preview) in the same layout, on as many A4 pages as it needs.

// The Song face the windows use, or its installed substitute.
QFont QuoteFont(double pointSize, bool bold = false);

// Draws the quote in `page` (device units; `dotsPerMillimetre` converts the layout's
// millimetres); `newPage` starts the device's next page. Long names wrap; a cell too narrow for
// its text is elided with "…" rather than overflowing. Returns every text drawn, as drawn.
QString PaintQuotePages(QPainter &painter, const QRectF &page, double dotsPerMillimetre,
                        const Quote &quote, const std::function<bool()> &newPage);

// A project's quote in the same layout: the head once, each screen as its own section (its
// parameters, its line items, 本屏小计), then the project's totals, terms and seals. One screen
// of count 1 is drawn exactly as that screen's quote.
QString PaintProjectQuotePages(QPainter &painter, const QRectF &page, double dotsPerMillimetre,
                               const ProjectQuote &quote, const std::function<bool()> &newPage);
