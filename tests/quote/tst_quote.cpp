// Quantities, spares and money of the quotation, from the texts an estimate window shows.
#include "AmountInWords.h"
#include "Cable.h"
#include "Cards.h"
#include "Money.h"
#include "ProjectQuote.h"
#include "Quote.h"
#include "QuoteDocument.h"

#include <QtTest>

namespace {

// The texts of a window after "确定" for a 10 × 6 grid of a module with a 5V40A supply.
FieldTexts estimatedWindow() {
    // The window's control texts, keyed by control name. The sums in quote_data show how they are
    // read: 100 modules in Text2(11), 9 supplies in Text2(13), 3 receiving cards in Text6(3) and 1
    // sending card in Text6(0). Text8(4) holds 2.675 m² of edging, and the 2.4576 area (2.56 ×
    // 0.96) is the installation quantity. Controls left out here, such as Text6(4), are added only
    // by the cases that need them.
    return {
        {QStringLiteral("Combo1"), QStringLiteral("室内全彩P4")},
        {QStringLiteral("Text2(0)"), QStringLiteral("2.56")},
        {QStringLiteral("Text2(1)"), QStringLiteral("0.96")},
        {QStringLiteral("Text2(2)"), QStringLiteral("2.4576")},
        {QStringLiteral("Text2(3)"), QStringLiteral("2.6")},
        {QStringLiteral("Text2(4)"), QStringLiteral("1")},
        {QStringLiteral("Text2(6)"), QStringLiteral("640")},
        {QStringLiteral("Text2(7)"), QStringLiteral("240")},
        {QStringLiteral("Text2(9)"), QStringLiteral("10")},
        {QStringLiteral("Text2(10)"), QStringLiteral("6")},
        {QStringLiteral("Text2(11)"), QStringLiteral("100")},
        {QStringLiteral("Text2(12)"), QStringLiteral("5V40A")},
        {QStringLiteral("Text2(13)"), QStringLiteral("9")},
        {QStringLiteral("Text2(14)"), QStringLiteral("1.2")},
        {QStringLiteral("Text2(15)"), QStringLiteral("2.02")},
        {QStringLiteral("Text2(16)"), QStringLiteral("1")},
        {QStringLiteral("Text6(0)"), QStringLiteral("1")},
        {QStringLiteral("Text6(3)"), QStringLiteral("3")},
        {QStringLiteral("Combo6(0)"), QStringLiteral("LXY")},
        {QStringLiteral("Combo6(3)"), QStringLiteral("256")},
        {QStringLiteral("Combo6(4)"), QStringLiteral("8")},
        {QStringLiteral("Text8(4)"), QStringLiteral("2.675")},
    };
}

// Every price is whole fen: the module's 12050 is 120.50 yuan and the 5V40A supply's 3500 is
// 35.00. The worked sums in quote_data read the fixed entries as cards at 150 and 900, edging at
// 1, steel at 8.50 per kg, installation at 20 and transport at 500 yuan.
PriceList fullPrices() {
    PriceList prices;
    prices.modules.insert(QStringLiteral("室内全彩P4"), ModulePrice{12050, 450});
    prices.supplies.insert(QStringLiteral("5V40A"), 3500);
    prices.fixed = {15000, 90000, 100, 850, 2000, 50000};
    return prices;
}

// Starts from the estimated window and lays each change over it. Insert on the keyed container
// replaces an existing key, so a change overrides that control's default text rather than sitting
// beside it. An empty steel text leaves the steel line at 0, as the quote_data rows show.
QuoteRequest request(const FieldTexts &changes, const PriceList &prices, QuoteRates rates,
                     const QString &steel = {}) {
    QuoteRequest r;
    r.texts = estimatedWindow();
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        r.texts.insert(it.key(), it.value());
    r.prices = prices;
    r.rates = rates;
    r.steelKilograms = steel;
    return r;
}

// Each line as "发货数量/金额", in the quote's order.
QStringList shippedAndAmounts(const Quote &quote) {
    QStringList cells;
    for (const QuoteLine &line : quote.lines) {
        // Cell 4 is the shipped quantity and cell 7 the amount. An unpriced line has an empty
        // amount cell, which is why rows like "103/" end at the slash. With false the amounts
        // carry no thousands separators, which matches figures such as "12411.50".
        const QStringList texts = QuoteLineCells(line, false);
        cells << texts[4] + u'/' + texts[7];
    }
    return cells;
}

// Returns the text of the first entry carrying the label. When no entry has it, "(none)" stands
// out plainly in a failed comparison.
QString summaryText(const Quote &quote, const QString &label) {
    for (const SummaryEntry &entry : quote.summary)
        if (entry.label == label)
            return entry.text;
    return QStringLiteral("(none)");
}

} // namespace

// Each name_data slot adds rows with QTest::addRow, and its partner slot runs once per row,
// reading the columns through QFETCH.
class QuoteTest : public QObject {
    Q_OBJECT

private slots:
    void spares_data();
    void spares();
    void amounts_data();
    void amounts();
    void typedValues_data();
    void typedValues();
    void quote_data();
    void quote();
    void untrustedFields();
    void refusedFields_data();
    void refusedFields();
    void fieldsReadByNumberRules();
    void amountInWords_data();
    void amountInWords();
    void largestAmount();
    void staleCards_data();
    void staleCards();
    void incompleteTotal();
    void customerPrecision();
    void headerIsOneLine();
    void documentTerms();
};

// Rates are basis points, so 300 is 3 percent. Scale is the number of decimals a spare is counted
// to. A spare is the quantity times the rate, raised to the next unit at that scale. For 101 at
// scale 0, 3.03 goes up to 4. For 12.345 m² at scale 2, 0.37035 goes up to 0.38.
void QuoteTest::spares_data() {
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<qint64>("rate");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("spare");
    // 0.03 × 100 is 3.0000000000000004 in binary; in basis points it is exactly 3.
    QTest::addRow("3 percent of 100 is 3") << "100" << qint64(300) << 0 << "3";
    QTest::addRow("3 percent of 101 rounds up to 4") << "101" << qint64(300) << 0 << "4";
    QTest::addRow("3 percent of 1 rounds up to 1") << "1" << qint64(300) << 0 << "1";
    QTest::addRow("no quantity, no spares") << "0" << qint64(300) << 0 << "0";
    QTest::addRow("rate 0") << "100" << qint64(0) << 0 << "0";
    QTest::addRow("edging to 0.01 m²") << "12.345" << qint64(300) << 2 << "0.38";
    QTest::addRow("edging exact hundredth") << "10" << qint64(300) << 2 << "0.3";
    // 40 × 2.5 percent is exactly 1.0, so nothing is raised and the spare stays 1.
    QTest::addRow("2.5 percent of 40") << "40" << qint64(250) << 0 << "1";
}

void QuoteTest::spares() {
    QFETCH(QString, quantity);
    QFETCH(qint64, rate);
    QFETCH(int, scale);
    QFETCH(QString, spare);
    // The quantity is first read as an exact decimal, so the spare is worked out on decimal digits
    // and not on a double.
    const auto decimal = FieldDecimal(quantity, QStringLiteral("数量"));
    QVERIFY(decimal.ok());
    // DecimalText drops trailing zeros: the edging row's exact 0.30 prints as "0.3".
    QCOMPARE(DecimalText(SpareOf(*decimal, rate, scale)), spare);
}

// Unit prices are fen. Amounts print as yuan with two decimals, and half a fen rounds away from
// zero. The shown form differs only by its thousands separators.
void QuoteTest::amounts_data() {
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<qint64>("unitPrice");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("shown");
    // 2.675 × 100 is 267.49999… in binary; exact decimals round the half up.
    QTest::addRow("half a fen rounds away from zero") << "2.675" << qint64(100) << "2.68"
                                                      << "2.68";
    QTest::addRow("below half rounds down") << "2.674" << qint64(100) << "2.67"
                                            << "2.67";
    // 103 × 12050 fen = 1241150 fen, printed as 12411.50, or 12,411.50 with separators.
    QTest::addRow("whole count") << "103" << qint64(12050) << "12411.50"
                                 << "12,411.50";
    // 1000 × 123456789 fen = 123456789000 fen, so the yuan part 1234567890 takes three separators.
    QTest::addRow("millions with separators") << "1000" << qint64(123456789) << "1234567890.00"
                                              << "1,234,567,890.00";
    QTest::addRow("under a yuan") << "1" << qint64(5) << "0.05"
                                  << "0.05";
}

void QuoteTest::amounts() {
    QFETCH(QString, quantity);
    QFETCH(qint64, unitPrice);
    QFETCH(QString, amount);
    QFETCH(QString, shown);
    const auto decimal = FieldDecimal(quantity, QStringLiteral("数量"));
    QVERIFY(decimal.ok());
    // Both calls format the same fen amount; only the separator flag differs between them.
    QCOMPARE(YuanText(*AmountOf(*decimal, unitPrice), false), amount);
    QCOMPARE(YuanText(*AmountOf(*decimal, unitPrice), true), shown);
}

// Each kind becomes a whole count of its smallest unit: yuan to fen, percent to basis points,
// kilograms to grams. The refused rows here are texts finer than that unit, texts with a sign, a
// unit suffix or an exponent, and an empty text.
void QuoteTest::typedValues_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("value"); // -1: refused
    // Blanks around the number are accepted: " 120.5 " reads as 12050 fen.
    QTest::addRow("yuan") << "yuan"
                          << " 120.5 " << qint64(12050);
    QTest::addRow("yuan whole") << "yuan"
                                << "35" << qint64(3500);
    // Three decimals of yuan would be a tenth of a fen, which no whole fen count can hold.
    QTest::addRow("yuan with three decimals") << "yuan"
                                              << "1.234" << qint64(-1);
    QTest::addRow("yuan negative") << "yuan"
                                   << "-1" << qint64(-1);
    QTest::addRow("yuan with unit") << "yuan"
                                    << "12元" << qint64(-1);
    QTest::addRow("yuan empty") << "yuan"
                                << "" << qint64(-1);
    QTest::addRow("yuan exponent") << "yuan"
                                   << "1e3" << qint64(-1);
    QTest::addRow("percent") << "percent"
                             << "2.5" << qint64(250);
    QTest::addRow("percent three decimals") << "percent"
                                            << "2.125" << qint64(-1);
    // 1001 percent lies above the range a percent text may take and is refused.
    QTest::addRow("percent beyond 1000") << "percent"
                                         << "1001" << qint64(-1);
    QTest::addRow("kilograms") << "kg"
                               << "6.25" << qint64(6250);
    QTest::addRow("kilograms four decimals") << "kg"
                                             << "6.2501" << qint64(-1);
}

void QuoteTest::typedValues() {
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(qint64, value);
    const QString what = QStringLiteral("单价");
    // The kind column picks the reader; any kind other than yuan or percent falls through to the
    // kilogram reader.
    const Result<qint64> read = kind == u"yuan"      ? YuanFromText(text, what)
                                : kind == u"percent" ? RateFromPercentText(text, what)
                                                     : GramsFromKilogramText(text, what);
    // A refusal's notice must contain the field name passed in as what.
    if (value < 0) {
        QVERIFY(!read.ok());
        QVERIFY2(read.notice().text.contains(what), qPrintable(read.notice().text));
    } else {
        QVERIFY2(read.ok(), qPrintable(read.ok() ? QString() : read.notice().text));
        QCOMPARE(*read, value);
    }
}

// Each row builds a whole quote at a 3 percent spare rate and checks every line as shipped/amount,
// plus the five totals. Rates are basis points, so 1000 is a 10 percent markup and 1300 a 13
// percent tax.
void QuoteTest::quote_data() {
    QTest::addColumn<PriceList>("prices");
    QTest::addColumn<QString>("steel");
    QTest::addColumn<qint64>("markupRate");
    QTest::addColumn<qint64>("taxRate");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("totals"); // 小计, 利润, 税金, 合计, 总重量

    // Quantities with their spares: 100 modules + 3, 9 supplies + 1 (0.27 raised), 3 receiving
    // cards + 1 and 1 sending card + 1. Edging is 2.675 m² + 0.09 (0.08025 raised). Steel is 0
    // with no steel text. Installation (2.4576) and transport (1) take no spares. With no prices
    // every amount is empty, and so is the weight.
    const QStringList quantitiesOnly = {"103/", "10/", "4/", "2/", "2.765/", "0/", "2.4576/", "1/"};
    QTest::addRow("empty price list")
        << PriceList() << QString() << qint64(0) << qint64(0) << quantitiesOnly
        << QStringList{"0.00", "0.00", "0.00", "0.00", ""};

    // Replacing the module map leaves this screen's module unpriced, so its line shows only 103
    // while the other lines are priced. The subtotal is 350 + 600 + 1800 + 2.77 + 49.15 + 500 =
    // 3301.92. Steel at 0 kg prices to 0.00.
    PriceList otherModule = fullPrices();
    otherModule.modules = {{QStringLiteral("户外P10"), ModulePrice{99900, 9000}}};
    QTest::addRow("module without a price")
        << otherModule << QString() << qint64(0) << qint64(0)
        << QStringList{"103/",       "10/350.00", "4/600.00",     "2/1800.00",
                       "2.765/2.77", "0/0.00",    "2.4576/49.15", "1/500.00"}
        << QStringList{"3301.92", "0.00", "0.00", "3301.92", ""};

    // Modules 103 × 120.50 = 12411.50; supplies 10 × 35 = 350; cards 4 × 150 + 2 × 900;
    // edging 2.675 + 0.09 spare = 2.765 m² × 1 → 2.77; steel 120.5 kg × 8.50 = 1024.25;
    // installation 2.4576 × 20 = 49.152 → 49.15; transport 500. Subtotal 16737.67; markup
    // 10 % 1673.767 → 1673.77; tax 13 % of 18411.44 = 2393.4872 → 2393.49.
    QTest::addRow("full price list with markup and tax")
        << fullPrices() << QStringLiteral("120.5") << qint64(1000) << qint64(1300)
        << QStringList{"103/12411.50", "10/350.00",     "4/600.00",     "2/1800.00",
                       "2.765/2.77",   "120.5/1024.25", "2.4576/49.15", "1/500.00"}
        << QStringList{"16737.67", "1673.77", "2393.49", "20804.93", "166.85"};

    // 1 % of 0.50 is half a fen: rounds away from zero to 1 fen.
    PriceList halfFen;
    // Indexing fixed by FixedItem prices this one entry and leaves the rest unpriced, so only the
    // transport line carries an amount.
    halfFen.fixed[int(FixedItem::Transport)] = 50;
    QTest::addRow("markup of half a fen")
        << halfFen << QString() << qint64(100) << qint64(0)
        << QStringList{"103/", "10/", "4/", "2/", "2.765/", "0/", "2.4576/", "1/0.50"}
        << QStringList{"0.50", "0.01", "0.00", "0.51", ""};
}

void QuoteTest::quote() {
    QFETCH(PriceList, prices);
    QFETCH(QString, steel);
    QFETCH(qint64, markupRate);
    QFETCH(qint64, taxRate);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, totals);

    // The first rate, 300, is the spare rate behind every quantity above. In the full row the
    // weight of 166.85 equals 103 modules at 0.450 kg (46.35 kg) plus 120.5 kg of steel.
    const auto built = BuildQuote(request({}, prices, QuoteRates{300, markupRate, taxRate}, steel));
    QVERIFY2(built.ok(), qPrintable(built.ok() ? QString() : built.notice().text));
    QCOMPARE(shippedAndAmounts(*built), lines);
    QStringList totalTexts;
    for (const SummaryEntry &entry : QuoteTotals(*built, false))
        totalTexts << entry.text;
    QCOMPARE(totalTexts, totals);
    // The rounded parts must add up exactly to the total, e.g. 16737.67 + 1673.77 + 2393.49 =
    // 20804.93.
    QCOMPARE(built->total, built->subtotal + built->markup + built->tax);
}

void QuoteTest::untrustedFields() {
    // Text6(0) holds the window's own hint asking for a card model in place of a count. The cable
    // field holds 300 while the current is 700.5. Neither text may reach the quote as a figure.
    const FieldTexts changes{{QStringLiteral("Text6(0)"), CardModelHintText()},
                             {QStringLiteral("Text2(15)"), QStringLiteral("700.5")},
                             {QStringLiteral("Text2(16)"), QStringLiteral("300")}};
    const auto built = BuildQuote(request(changes, fullPrices(), {}));
    QVERIFY(built.ok());
    const QuoteLine &sending = built->lines[int(QuoteItem::SendingCards)];
    // The sending line keeps neither quantity nor amount and shows the hint in cell 2, and a
    // warning asks for a card type.
    QVERIFY(!sending.shipped && !sending.amount);
    QCOMPARE(QuoteLineCells(sending, true)[2], CardModelHintText());
    QVERIFY(built->warnings.join(u'\n').contains(QStringLiteral("选择卡型")));
    // The window keeps the 300 of an earlier current; the quote must not show it as the cable.
    QCOMPARE(summaryText(*built, QStringLiteral("线截面")), CableOverLimitNotice().text);
    QVERIFY(built->warnings.contains(CableOverLimitNotice().text));

    // With the default 2.02 current and a cable of 1, the summary shows the cable as typed, "1
    // 平方".
    const auto within = BuildQuote(request({}, fullPrices(), {}));
    QCOMPARE(summaryText(*within, QStringLiteral("线截面")), QStringLiteral("1 平方"));
}

void QuoteTest::refusedFields_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("named");
    QTest::addRow("negative module count") << "Text2(11)"
                                           << "-5"
                                           << "模组数量";
    // 1E+20 is a readable number, but it lies outside the range a module count may take, so it is
    // refused just as a negative count is.
    QTest::addRow("module count beyond range") << "Text2(11)"
                                               << "1E+20"
                                               << "模组数量";
    QTest::addRow("negative edging") << "Text8(4)"
                                     << "-0.5"
                                     << "包边面积";
    QTest::addRow("negative steel") << "steel"
                                    << "-3"
                                    << "钢结构";
}

// Steel is not a window control, so its row passes the text as the steel kilograms and leaves the
// window unchanged. Every row must refuse the whole quote, and the notice must name the field.
void QuoteTest::refusedFields() {
    QFETCH(QString, control);
    QFETCH(QString, text);
    QFETCH(QString, named);
    const bool steel = control == u"steel";
    const FieldTexts changes = steel ? FieldTexts() : FieldTexts{{control, text}};
    const auto built = BuildQuote(request(changes, fullPrices(), {}, steel ? text : QString()));
    QVERIFY(!built.ok());
    QVERIFY2(built.notice().text.contains(named), qPrintable(built.notice().text));
}

void QuoteTest::fieldsReadByNumberRules() {
    // A field reads like every other field of the window: blanks skipped, the number as far as
    // it goes, the shown 15 digits and not the binary value behind them.
    const FieldTexts changes{{QStringLiteral("Text2(11)"), QStringLiteral(" 100 块")},
                             {QStringLiteral("Text8(4)"), QStringLiteral("0.1")}};
    const auto built = BuildQuote(request(changes, fullPrices(), {}));
    QVERIFY(built.ok());
    // " 100 块" reads as 100: the leading blank is skipped and reading stops where the number ends.
    QCOMPARE(DecimalText(*built->lines[0].theoretical), QStringLiteral("100"));
    // Edging of 0.1 plus a 3 percent spare of 0.003, raised to the next hundredth, ships as 0.11.
    QCOMPARE(DecimalText(*built->lines[int(QuoteItem::Edging)].shipped), QStringLiteral("0.11"));
}

void QuoteTest::amountInWords_data() {
    QTest::addColumn<qint64>("fen");
    QTest::addColumn<QString>("chinese");
    QTest::addColumn<QString>("english");
    // Rows given no English text check only the Chinese wording; the lambda's default empty string
    // marks them.
    const auto row = [](const char *name, qint64 fen, const char *chinese,
                        const char *english = "") {
        QTest::addRow("%s", name) << fen << QString::fromUtf8(chinese)
                                  << QString::fromUtf8(english);
    };
    // The settlement rules' own cases.
    row("1,409.50", 140950, "人民币壹仟肆佰零玖元伍角");
    row("6,007.14", 600714, "人民币陆仟零柒元壹角肆分");
    row("1,680.32", 168032, "人民币壹仟陆佰捌拾元零叁角贰分");
    row("107,000.53", 10700053, "人民币壹拾万柒仟元零伍角叁分");
    row("16,409.02", 1640902, "人民币壹万陆仟肆佰零玖元零贰分",
        "SAY RMB SIXTEEN THOUSAND FOUR HUNDRED NINE AND CENTS TWO ONLY");
    row("325.04", 32504, "人民币叁佰贰拾伍元零肆分");
    row("2.01", 201, "人民币贰元零壹分");
    row("100,000,000.00", 10000000000, "人民币壹亿元整", "SAY RMB ONE HUNDRED MILLION ONLY");
    row("0.00", 0, "人民币零元整", "SAY RMB ZERO ONLY");
    // Zeros at every position.
    row("0.05", 5, "人民币伍分", "SAY RMB ZERO AND CENTS FIVE ONLY");
    row("0.50", 50, "人民币伍角");
    row("10.00", 1000, "人民币壹拾元整", "SAY RMB TEN ONLY");
    row("10.05", 1005, "人民币壹拾元零伍分");
    row("100.00", 10000, "人民币壹佰元整", "SAY RMB ONE HUNDRED ONLY");
    row("1,001.00", 100100, "人民币壹仟零壹元整");
    row("1,010.10", 101010, "人民币壹仟零壹拾元零壹角");
    row("100,700.00", 10070000, "人民币壹拾万零柒佰元整");
    row("10,001.00", 1000100, "人民币壹万零壹元整");
    row("110,000.00", 11000000, "人民币壹拾壹万元整");
    row("21.00", 2100, "人民币贰拾壹元整", "SAY RMB TWENTY ONE ONLY");
    // 亿 and 万 boundaries.
    row("9,999.99", 999999, "人民币玖仟玖佰玖拾玖元玖角玖分");
    row("10,000.00", 1000000, "人民币壹万元整");
    row("99,999,999.00", 9999999900, "人民币玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元整");
    row("100,000,001.00", 10000000100, "人民币壹亿零壹元整");
    row("107,000,000.00", 10700000000, "人民币壹亿零柒佰万元整");
    row("110,001,000.00", 11000100000, "人民币壹亿壹仟万壹仟元整");
    row("100,010,000.00", 10001000000, "人民币壹亿零壹万元整");
    row("1,000,000,000,000.00", 100000000000000, "人民币壹万亿元整", "SAY RMB ONE TRILLION ONLY");
    // LargestAmount is the top of the range, 9999999999999.99 yuan, worded in both languages. The
    // English counts in trillions and billions.
    row("largest", LargestAmount,
        "人民币玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分",
        "SAY RMB NINE TRILLION NINE HUNDRED NINETY NINE BILLION NINE HUNDRED NINETY NINE "
        "MILLION NINE HUNDRED NINETY NINE THOUSAND NINE HUNDRED NINETY NINE AND CENTS NINETY "
        "NINE ONLY");
}

void QuoteTest::amountInWords() {
    QFETCH(qint64, fen);
    QFETCH(QString, chinese);
    QFETCH(QString, english);
    // Every row checks the Chinese form; the English form is checked only where the row gives one.
    QCOMPARE(ChineseAmountInWords(fen), chinese);
    if (!english.isEmpty())
        QCOMPARE(EnglishAmountInWords(fen), english);
}

void QuoteTest::largestAmount() {
    // A price at the largest amount is accepted; a fen more is refused with the limit named.
    QCOMPARE(*YuanFromText(QStringLiteral("9999999999999.99"), QStringLiteral("单价")),
             LargestAmount);
    // One fen past the top, 10000000000000 yuan, is refused, and the notice quotes the limit
    // itself.
    const auto beyond = YuanFromText(QStringLiteral("10000000000000"), QStringLiteral("单价"));
    QVERIFY(!beyond.ok());
    QVERIFY2(beyond.notice().text.contains(QStringLiteral("9999999999999.99")),
             qPrintable(beyond.notice().text));

    // 32767 × 32767 modules at 99,999,999.99 would wrap a 64-bit sum of fen: refused, naming it.
    PriceList dear = fullPrices();
    dear.modules.insert(QStringLiteral("室内全彩P4"), ModulePrice{9999999999, 450});
    // 1073676289 modules plus their 3 percent spare, at 99,999,999.99 each, make a line far past
    // the limit. The refusal names the module line 单元模组, not a later sum.
    const auto line = BuildQuote(
        request({{QStringLiteral("Text2(11)"), QStringLiteral("1073676289")}}, dear, {}));
    QVERIFY(!line.ok());
    QVERIFY2(line.notice().text.contains(QStringLiteral("单元模组")),
             qPrintable(line.notice().text));

    // Each line fits, the sum does not; then the markup takes it over.
    PriceList nearLimit;
    // The module is priced at a 103rd of the limit. Rates {0, 0, 0} give no spares, so 100 modules
    // take about 97 percent of the limit. Half the limit added as transport then pushes only the
    // 小计 over.
    nearLimit.modules.insert(QStringLiteral("室内全彩P4"), ModulePrice{LargestAmount / 103, 450});
    nearLimit.fixed[int(FixedItem::Transport)] = LargestAmount / 2;
    const auto sum = BuildQuote(request({}, nearLimit, QuoteRates{0, 0, 0}));
    QVERIFY(!sum.ok());
    QVERIFY2(sum.notice().text.contains(QStringLiteral("小计")), qPrintable(sum.notice().text));
    // reset() leaves transport unpriced, so the subtotal of about 97 percent fits. A 10 percent
    // markup brings subtotal plus markup to about 107 percent, and the refusal names 利润.
    nearLimit.fixed[int(FixedItem::Transport)].reset();
    QVERIFY(BuildQuote(request({}, nearLimit, QuoteRates{0, 0, 0})).ok());
    const auto markup = BuildQuote(request({}, nearLimit, QuoteRates{0, 1000, 0}));
    QVERIFY(!markup.ok());
    QVERIFY2(markup.notice().text.contains(QStringLiteral("利润")),
             qPrintable(markup.notice().text));

    // A project of screens that each fit, whose sum does not: refused as one screen's is.
    Quote screen;
    // The limit is odd, so half of it plus one fen, taken twice, comes to exactly one fen over.
    screen.subtotal = LargestAmount / 2 + 1;
    const QList<QuoteSection> two{{QStringLiteral("东墙"), 1, screen},
                                  {QStringLiteral("西墙"), 1, screen}};
    const auto project = CombineQuotes(QuoteHeader{}, QuoteRates{}, two, {});
    QVERIFY(!project.ok());
    QCOMPARE(project.notice().text, AmountTooLargeNotice(QStringLiteral("小计")).text);
    // Two plain halves come to one fen under the limit and fit. A 13 percent tax on top then takes
    // the 合计 past it.
    screen.subtotal = LargestAmount / 2;
    const QList<QuoteSection> fits{{QStringLiteral("东墙"), 1, screen},
                                   {QStringLiteral("西墙"), 1, screen}};
    QVERIFY(CombineQuotes(QuoteHeader{}, QuoteRates{}, fits, {}).ok());
    const auto taxed = CombineQuotes(QuoteHeader{}, QuoteRates{0, 0, 1300}, fits, {});
    QVERIFY(!taxed.ok());
    QCOMPARE(taxed.notice().text, AmountTooLargeNotice(QStringLiteral("合计")).text);
}

// In each row the card step gives no fresh counts, so the card counts the window still shows must
// not reach the quote.
void QuoteTest::staleCards_data() {
    QTest::addColumn<FieldTexts>("changes");
    QTest::addColumn<QString>("sendingNote");
    QTest::addColumn<QString>("warning");
    // "nova" is no model the card step knows: it asks for one and writes no counts, so the 3
    // receiving cards shown are an earlier press's.
    QTest::addRow("unknown model")
        << FieldTexts{{QStringLiteral("Combo6(0)"), QStringLiteral("nova")}} << CardModelHintText()
        << QStringLiteral("选择卡型");
    QTest::addRow("model asked for")
        << FieldTexts{{QStringLiteral("Text6(0)"), CardModelHintText()}} << CardModelHintText()
        << QStringLiteral("选择卡型");
    // The cabinet path with no cabinets per card refuses and writes nothing.
    QTest::addRow("card step refuses")
        << FieldTexts{{QStringLiteral("Text6(4)"), QStringLiteral("640")},
                      {QStringLiteral("Text6(5)"), QStringLiteral("480")},
                      {QStringLiteral("Combo6(2)"), QStringLiteral("0")}}
        << NotComputedText() << QStringLiteral("接收卡类");
}

void QuoteTest::staleCards() {
    QFETCH(FieldTexts, changes);
    QFETCH(QString, sendingNote);
    QFETCH(QString, warning);
    const auto built = BuildQuote(request(changes, fullPrices(), {}));
    QVERIFY(built.ok());
    const QuoteLine &receiving = built->lines[int(QuoteItem::ReceivingCards)];
    const QuoteLine &sending = built->lines[int(QuoteItem::SendingCards)];
    // Both card lines lose quantity, amount and unit price, and each is listed by name in
    // incomplete, so the total declares it leaves them out.
    for (const QuoteLine *line : {&receiving, &sending}) {
        QVERIFY(!line->shipped && !line->amount && !line->unitPrice);
        QVERIFY(built->incomplete.contains(line->name));
    }
    // In every row here the receiving line reads as not computed. The sending line shows the hint
    // when a model is asked for, and not computed when the step refused.
    QCOMPARE(receiving.note, NotComputedText());
    QCOMPARE(sending.note, sendingNote);
    QVERIFY2(built->warnings.join(u'\n').contains(warning),
             qPrintable(built->warnings.join(u'\n')));
    // Modules 12411.50, supplies 350, edging 2.77, installation 49.15, transport 500.
    QCOMPARE(YuanText(built->subtotal, false), QStringLiteral("13313.42"));
}

void QuoteTest::incompleteTotal() {
    // Clearing module and supply prices leaves both lines unpriced, yet the quote still builds.
    // The note lists the two in line order.
    PriceList noModuleNoSupply = fullPrices();
    noModuleNoSupply.modules.clear();
    noModuleNoSupply.supplies.clear();
    const auto partial = BuildQuote(request({}, noModuleNoSupply, {}));
    QVERIFY(partial.ok());
    QCOMPARE(IncompleteNote(*partial), QStringLiteral("不含未定价项目：单元模组、电源"));
    // Steel of 0 kg without a price leaves nothing out.
    const auto full = BuildQuote(request({}, fullPrices(), {}));
    QVERIFY(full->incomplete.isEmpty() && IncompleteNote(*full).isEmpty());
    // With no prices at all, every line but steel, which is 0 kg, is listed as incomplete, in
    // quote order.
    const auto empty = BuildQuote(request({}, PriceList(), {}));
    QCOMPARE(empty->incomplete,
             QStringList({"单元模组", "电源", "接收卡", "发送卡", "包边", "安装", "运输"}));
}

void QuoteTest::customerPrecision() {
    // Window texts carry up to 15 significant digits. The summary keeps the full text and rounds
    // only the customer's view.
    const FieldTexts changes{{QStringLiteral("Text2(15)"), QStringLiteral("17.2197236740813")},
                             {QStringLiteral("Text2(6)"), QStringLiteral("19557.8673602081")},
                             {QStringLiteral("Text2(7)"), QStringLiteral("9778.93368010403")}};
    const auto built = BuildQuote(request(changes, fullPrices(), {}));
    QVERIFY(built.ok());
    const auto entry = [&](const QString &label) {
        for (const SummaryEntry &e : built->summary)
            if (e.label == label)
                return e;
        return SummaryEntry{};
    };
    // The current is rounded to one decimal for the customer: 17.2197… shows as 17.2 安.
    QCOMPARE(entry(QStringLiteral("总电流")).shownToCustomer(), QStringLiteral("17.2 安"));
    QCOMPARE(entry(QStringLiteral("总电流")).text, QStringLiteral("17.2197236740813 安"));
    // The resolution is cut down to whole points, not rounded: 19557.867 gives 19557 and 9778.934
    // gives 9778.
    QCOMPARE(entry(QStringLiteral("分辨率")).shownToCustomer(), QStringLiteral("19557 × 9778 点"));
    // Half rounds away from zero at either sign: 1725 hundredths, 17.25, goes to 17.3, and -17.25
    // to -17.3.
    QCOMPARE(RoundedDecimalText(Decimal{1725, 2}, 1), QStringLiteral("17.3"));
    QCOMPARE(RoundedDecimalText(Decimal{-1725, 2}, 1), QStringLiteral("-17.3"));
    // With the third argument set, -1.5 at zero decimals gives -2.
    QCOMPARE(RoundedDecimalText(Decimal{-15, 1}, 0, true), QStringLiteral("-2"));
    // Separators go only into the integer part. The decimals stay ungrouped, and a three-digit
    // negative is left unchanged.
    QCOMPARE(WithThousandsSeparators(QStringLiteral("1234567.125")),
             QStringLiteral("1,234,567.125"));
    QCOMPARE(WithThousandsSeparators(QStringLiteral("-123")), QStringLiteral("-123"));
}

void QuoteTest::headerIsOneLine() {
    QuoteRequest r = request({}, fullPrices(), {});
    // Each line break, a \r\n pair included, becomes a single space, so the project name stays on
    // one header line.
    r.header.project = QStringLiteral("大厅\r\n主屏\n二期");
    r.header.customer = QStringLiteral("=HYPERLINK(\"x\")");
    const auto built = BuildQuote(r);
    QCOMPARE(built->header.project, QStringLiteral("大厅 主屏 二期"));
}

void QuoteTest::documentTerms() {
    // 3 percent spares, no markup and 13 percent tax; the tax rate prints as "13%".
    QuoteRequest r = request({}, fullPrices(), QuoteRates{300, 0, 1300});
    r.header.date = QStringLiteral("2026-12-13");
    // The validity term gives the number of days and the day they end, counted from the header
    // date.
    r.profile.validityDays = 45;
    r.profile.warranty = QStringLiteral("两年");
    const auto taxed = BuildQuote(r);
    QCOMPARE(TaxStatement(*taxed), QStringLiteral("以上报价含 13% 增值税"));
    QStringList terms;
    for (const SummaryEntry &term : TermEntries(*taxed))
        terms << term.label + u'=' + term.text;
    QCOMPARE(terms, QStringList({"含税说明=以上报价含 13% 增值税",
                                 "报价有效期=45 天，至 2027年1月27日", "质保期=两年"}));
    // With the tax rate at 0, the statement says the prices exclude tax instead.
    r.rates.taxRate = 0;
    QCOMPARE(TaxStatement(*BuildQuote(r)), QStringLiteral("以上报价不含税"));

    // The sending card's note stands in 备注, not in place of its quantity.
    const auto asked =
        BuildQuote(request({{QStringLiteral("Text6(0)"), CardModelHintText()}}, fullPrices(), {}));
    // Document cells for the sending line at position 4. The first cell is the 4 passed in, cell 3
    // stays empty where a quantity would stand, and the hint fills the last column.
    const QStringList cells =
        DocumentLineCells(asked->lines[int(QuoteItem::SendingCards)], 4, false);
    QCOMPARE(cells.size(), DocumentColumnTitles().size());
    QCOMPARE(cells.first(), QStringLiteral("4"));
    QCOMPARE(cells[3], QString());
    QCOMPARE(cells.last(), CardModelHintText());
}

// The GUI-less main: none of these cases draws anything.
QTEST_GUILESS_MAIN(QuoteTest)
#include "tst_quote.moc"
