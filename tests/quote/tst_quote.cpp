// Quantities, spares and money of the quotation, from the texts an estimate window shows.
#include "Cable.h"
#include "Cards.h"
#include "Money.h"
#include "Quote.h"

#include <QtTest>

namespace {

// The texts of a window after "确定" for a 10 × 6 grid of a module with a 5V40A supply.
FieldTexts estimatedWindow() {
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
        {QStringLiteral("Text8(4)"), QStringLiteral("2.675")},
    };
}

PriceList fullPrices() {
    PriceList prices;
    prices.modules.insert(QStringLiteral("室内全彩P4"), ModulePrice{12050, 450});
    prices.supplies.insert(QStringLiteral("5V40A"), 3500);
    prices.fixed = {15000, 90000, 100, 850, 2000, 50000};
    return prices;
}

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
        const QStringList texts = QuoteLineCells(line, false);
        cells << texts[4] + u'/' + texts[7];
    }
    return cells;
}

QString summaryText(const Quote &quote, const QString &label) {
    for (const SummaryEntry &entry : quote.summary)
        if (entry.label == label)
            return entry.text;
    return QStringLiteral("(none)");
}

} // namespace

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
};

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
    QTest::addRow("2.5 percent of 40") << "40" << qint64(250) << 0 << "1";
}

void QuoteTest::spares() {
    QFETCH(QString, quantity);
    QFETCH(qint64, rate);
    QFETCH(int, scale);
    QFETCH(QString, spare);
    const auto decimal = FieldDecimal(quantity, QStringLiteral("数量"));
    QVERIFY(decimal.ok());
    QCOMPARE(DecimalText(SpareOf(*decimal, rate, scale)), spare);
}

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
    QTest::addRow("whole count") << "103" << qint64(12050) << "12411.50"
                                 << "12,411.50";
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
    QCOMPARE(YuanText(AmountOf(*decimal, unitPrice), false), amount);
    QCOMPARE(YuanText(AmountOf(*decimal, unitPrice), true), shown);
}

void QuoteTest::typedValues_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("value"); // -1: refused
    QTest::addRow("yuan") << "yuan"
                          << " 120.5 " << qint64(12050);
    QTest::addRow("yuan whole") << "yuan"
                                << "35" << qint64(3500);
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
    const Result<qint64> read = kind == u"yuan"      ? YuanFromText(text, what)
                                : kind == u"percent" ? RateFromPercentText(text, what)
                                                     : GramsFromKilogramText(text, what);
    if (value < 0) {
        QVERIFY(!read.ok());
        QVERIFY2(read.notice().text.contains(what), qPrintable(read.notice().text));
    } else {
        QVERIFY2(read.ok(), qPrintable(read.ok() ? QString() : read.notice().text));
        QCOMPARE(*read, value);
    }
}

void QuoteTest::quote_data() {
    QTest::addColumn<PriceList>("prices");
    QTest::addColumn<QString>("steel");
    QTest::addColumn<qint64>("markupRate");
    QTest::addColumn<qint64>("taxRate");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("totals"); // 小计, 利润, 税金, 合计, 总重量

    const QStringList quantitiesOnly = {"103/", "10/", "4/", "2/", "2.765/", "0/", "2.4576/", "1/"};
    QTest::addRow("empty price list")
        << PriceList() << QString() << qint64(0) << qint64(0) << quantitiesOnly
        << QStringList{"0.00", "0.00", "0.00", "0.00", ""};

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

    const auto built = BuildQuote(request({}, prices, QuoteRates{300, markupRate, taxRate}, steel));
    QVERIFY2(built.ok(), qPrintable(built.ok() ? QString() : built.notice().text));
    QCOMPARE(shippedAndAmounts(*built), lines);
    QStringList totalTexts;
    for (const SummaryEntry &entry : QuoteTotals(*built, false))
        totalTexts << entry.text;
    QCOMPARE(totalTexts, totals);
    QCOMPARE(built->total, built->subtotal + built->markup + built->tax);
}

void QuoteTest::untrustedFields() {
    const FieldTexts changes{{QStringLiteral("Text6(0)"), CardModelHintText()},
                             {QStringLiteral("Text2(15)"), QStringLiteral("700.5")},
                             {QStringLiteral("Text2(16)"), QStringLiteral("300")}};
    const auto built = BuildQuote(request(changes, fullPrices(), {}));
    QVERIFY(built.ok());
    const QuoteLine &sending = built->lines[int(QuoteItem::SendingCards)];
    QVERIFY(!sending.shipped && !sending.amount);
    QCOMPARE(QuoteLineCells(sending, true)[2], CardModelHintText());
    QVERIFY(built->warnings.join(u'\n').contains(QStringLiteral("选择卡型")));
    // The window keeps the 300 of an earlier current; the quote must not show it as the cable.
    QCOMPARE(summaryText(*built, QStringLiteral("线截面")), CableOverLimitNotice().text);
    QVERIFY(built->warnings.contains(CableOverLimitNotice().text));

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
    QCOMPARE(DecimalText(*built->lines[0].theoretical), QStringLiteral("100"));
    QCOMPARE(DecimalText(*built->lines[int(QuoteItem::Edging)].shipped), QStringLiteral("0.11"));
}

QTEST_GUILESS_MAIN(QuoteTest)
#include "tst_quote.moc"
