#pragma once

// The quotation (报价单) of one estimated screen. It reads the estimate window's field texts
// after the last "确定" by the number rules and prices what they show; it never computes a
// quantity of its own, so the quote and the window cannot disagree. Where a field cannot be
// trusted (no card model chosen, a current beyond the cable table) the quote names it instead
// of pricing a wrong figure.

#include "EstimateForm.h"
#include "ModuleRecord.h"
#include "Money.h"
#include "PriceList.h"
#include "QuoteLabels.h"
#include "QuoteProfile.h"
#include "Result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct QuoteHeader {
    QString customer;  // 客户
    QString project;   // 项目
    QString date;      // 日期, yyyy-MM-dd
    QString number;    // 报价编号
    QString signature; // the maker's signature
};

// The rates a quote uses: the price list's, unless the estimator changes them for this quote.
struct QuoteRates {
    BasisPoints spareRate = 300;
    BasisPoints markupRate = 0;
    BasisPoints taxRate = 0;
};
QuoteRates RatesOf(const PriceList &prices);

struct QuoteRequest {
    FieldTexts texts;                   // the estimate window after the last "确定"
    std::optional<ModuleRecord> module; // the picked module's row, for 点间距 and 可视距离
    PriceList prices;
    QuoteRates rates;
    QString steelKilograms; // typed, for one screen; empty is none
    QuoteHeader header;
    // How many identical screens the quote is for. Every quantity is multiplied by it before
    // spares are reckoned, so three screens of 304 modules at 3 % get 28 spares, not 3 × 10.
    qint64 count = 1;
    QuoteProfile profile; // the seller's details and terms
    // The card inputs were changed after the card counts shown were computed, so the counts
    // are an earlier press's and the card lines are not priced.
    bool cardCountsStale = false;
    QuoteLanguage language = QuoteLanguage::Chinese; // of the document's own texts
};

enum class QuoteItem {
    Modules,
    Supplies,
    ReceivingCards,
    SendingCards,
    Edging,
    Steel,
    Installation,
    Transport
};

struct QuoteLine {
    QuoteItem item;
    QString name;   // 单元模组, 电源, ...
    QString detail; // the module name, the supply type, ...
    std::optional<Decimal> theoretical;
    Decimal spare;
    std::optional<Decimal> shipped;
    QString unit;
    std::optional<Fen> unitPrice; // none: the price list has no price for it
    std::optional<Fen> amount;
    QString note; // why the line holds no quantity
};

// One labelled figure of the screen summary, as the estimate window shows it.
struct SummaryEntry {
    QString label;
    QString text;
    // At a customer's precision, where it differs (总电流 to 0.1 A, 分辨率 in whole pixels); the
    // PDF, the print and the preview show it, the files for programs keep `text`.
    QString customerText = {};

    const QString &shownToCustomer() const { return customerText.isEmpty() ? text : customerText; }
};

struct Quote {
    QuoteHeader header;
    QuoteProfile profile;
    QuoteRates rates;
    QList<SummaryEntry> summary;
    QList<QuoteLine> lines;
    Fen subtotal = 0;                  // 小计
    Fen markup = 0;                    // 利润
    Fen tax = 0;                       // 税金
    Fen total = 0;                     // 合计
    std::optional<Decimal> totalGrams; // shipped modules and steel; none without a module weight
    QStringList incomplete; // names of the lines that 合计 leaves out: no price, or not computed
    QStringList warnings;   // what the estimator must settle before sending it
    QuoteLanguage language = QuoteLanguage::Chinese;

    const QuoteLabels &labels() const { return LabelsOf(language); }
};

// Refuses a field whose value is negative or beyond the quote's range, naming it, and any line
// or sum beyond the largest amount (LargestAmount).
Result<Quote> BuildQuote(const QuoteRequest &request);

// A header field is one line: a pasted line break becomes a space.
QString SingleLineText(const QString &text);

// The note of a card line whose count the last card step did not compute: "未计算".
QString NotComputedText();
// "不含未定价项目：单元模组、电源", or empty when 合计 leaves nothing out. Stands beside 合计 in
// every output, so nobody reads a partial total as complete.
QString IncompleteNote(const Quote &quote);
// "合计金额（大写）" and "人民币……" of the quote's 合计; in English "Amount in words" and
// "SAY RMB … ONLY".
QString TotalInWordsLabel();
QString TotalInWordsLabel(const Quote &quote);
QString TotalInWords(const Quote &quote);

// The texts of a line item, in the order of the quote's columns.
QStringList QuoteColumnTitles();
QStringList QuoteLineCells(const QuoteLine &line, bool separators);

// The totals below the line items: label and amount text; 合计 at quoteGrandTotalIndex.
inline constexpr qsizetype quoteGrandTotalIndex = 3;
QList<SummaryEntry> QuoteTotals(const Quote &quote, bool separators);
