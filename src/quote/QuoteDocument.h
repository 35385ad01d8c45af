#pragma once

#include "Quote.h"

#include <QList>
#include <QString>
#include <QStringList>

// The quote as the document a customer signs: the line items numbered with their notes, the
// seller's details, the tax statement and the terms, and the seal areas. The PDF, the print,
// the preview, the workbook, the CSV and the JSON all take their texts from here.

// 序号, the quote's columns, 备注.
QStringList DocumentColumnTitles(QuoteLanguage language = QuoteLanguage::Chinese);
// A line's cells under DocumentColumnTitles(); `number` counts from 1. A line without a
// quantity shows why in 备注, not in place of the quantity.
QStringList DocumentLineCells(const QuoteLine &line, int number, bool separators);
// Indexes of DocumentColumnTitles() for writers that treat columns apart.
inline constexpr int documentShippedColumn = 5;
inline constexpr int documentUnitColumn = 6;
inline constexpr int documentPriceColumn = 7;
inline constexpr int documentAmountColumn = 8;
inline constexpr int documentNoteColumn = 9;
// Whether a column of DocumentColumnTitles() holds figures, aligned to the right.
bool IsFigureColumn(int column);

// The seller's details that are filled in: 公司名称, 地址, 电话, 联系人, 开户行, 账号.
QList<SummaryEntry> SellerEntries(const QuoteProfile &profile,
                                  QuoteLanguage language = QuoteLanguage::Chinese);

// "以上报价含 13% 增值税", or "以上报价不含税" at a tax rate of 0.
QString TaxStatement(const Quote &quote);

// The terms below the totals: the tax statement, 报价有效期 as a date, then 付款方式, 交货期,
// 质保期 and 备注 where filled in.
QList<SummaryEntry> TermEntries(const Quote &quote);

// The two areas for a seal or a signature, each with its date line.
struct SealArea {
    QString caption;  // "报价单位（盖章）：", "客户确认（签字/盖章）："
    QString name;     // the seller's company, or empty for the customer to fill in
    QString dateLine; // "日期：    年    月    日"
};
QList<SealArea> SealAreas(const Quote &quote);
