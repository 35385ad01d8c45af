#pragma once

#include "ProjectQuote.h"
#include "Quote.h"
#include "Result.h"

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <functional>

class QPainter;

// One A4 page with the fonts embedded. Needs a QGuiApplication (the font database).
QByteArray QuotePdfBytes(const Quote &quote);
Result<void> SaveQuotePdf(const Quote &quote, const QString &path);

// A page after the quote's own, on an A4 page turned sideways (the installer's sheet): paints
// into `page`, in device units.
using ExtraPdfPage = std::function<void(QPainter &painter, const QRectF &page)>;
QByteArray QuotePdfBytes(const Quote &quote, const ExtraPdfPage &extraPage);
Result<void> SaveQuotePdf(const Quote &quote, const QString &path, const ExtraPdfPage &extraPage);

// A project's quote on as many A4 pages as it needs; one screen of count 1 gives that screen's
// quote.
QByteArray ProjectQuotePdfBytes(const ProjectQuote &quote);
Result<void> SaveProjectQuotePdf(const ProjectQuote &quote, const QString &path);
