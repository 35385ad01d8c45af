#pragma once

#include "PriceList.h"

#include <QString>

// The total in words, as a buyer's finance department checks it against the figures. Both work
// on the whole fen, so no amount passes through a binary fraction. The amount must lie between 0
// and LargestAmount (Money.h); the quote refuses anything larger before it gets here.

// 人民币大写 by the rules of the settlement regulations: groups of four digits (万, 亿), one 零
// for a run of zeros, 零 before a lower group under 1000, 整 only after 元.
// 1,680.32 → "人民币壹仟陆佰捌拾元零叁角贰分"; 0.05 → "人民币伍分".
QString ChineseAmountInWords(Fen amount);

// The exporters' proforma form: 16,409.02 → "SAY RMB SIXTEEN THOUSAND FOUR HUNDRED NINE AND
// CENTS TWO ONLY"; 100.00 → "SAY RMB ONE HUNDRED ONLY".
QString EnglishAmountInWords(Fen amount);
