#pragma once

#include "Result.h"

#include <QDate>
#include <QString>

// 报价编号: the date and a running sequence, "20261213-0042". The sequence lives in a small file
// in the per-user data folder, so numbers never repeat on one desk; a lock keeps two programs
// that quote at the same moment from taking the same number.

// The per-user data folder the sequence is kept in.
QString QuoteSequenceFolder();

// Takes the next number and stores it; a missing or unreadable sequence file starts at 1.
Result<QString> TakeQuoteNumber(const QString &folder, const QDate &today);
