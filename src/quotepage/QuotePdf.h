#pragma once

#include "Quote.h"
#include "Result.h"

#include <QByteArray>
#include <QString>

// One A4 page with the fonts embedded. Needs a QGuiApplication (the font database).
QByteArray QuotePdfBytes(const Quote &quote);
Result<void> SaveQuotePdf(const Quote &quote, const QString &path);
