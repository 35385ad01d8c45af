// The installer's sheet's calculations: port capacity and packing, chain orders, circuits and
// phases, the wiring standard's cable table, heat and weight, and the sheet from an estimate's
// texts.
#include "InstallPlan.h"
#include "PlanReport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

// Writes each (column, row) pair as a letter and a number, column 0 as a and row 0 as 1, joined by
// blanks, e.g. {(2,0),(2,1)} gives c1 c2.
QString orderText(const std::vector<std::pair<int, int>> &order) {
    QStringList cells;
    for (const auto &[column, row] : order)
        cells << QStringLiteral("%1%2").arg(QChar(u'a' + column)).arg(row + 1);
    return cells.join(u' ');
}

// Takes cards across and down, one card's width and height, and the whole screen's pixels across
// and down, e.g. grid(4, 1, 100, 100, 400, 100).
CardGrid grid(int across, int down, qint64 cardWidth, qint64 cardHeight, qint64 pixelsAcross,
              qint64 pixelsDown) {
    return CardGrid{across, down, cardWidth, cardHeight, pixelsAcross, pixelsDown};
}

// Lists the card count of each port in port order, e.g. 2 2.
QString portCards(const PortPacking &packing) {
    QStringList ports;
    for (const PortLoad &port : packing.ports)
        ports << QString::number(port.cards);
    return ports.join(u' ');
}

// The texts an estimate window holds after "确定" for a 15 x 17 module screen of 128 x 64 pixel
// modules (320 x 160 mm) with LXY cards of 128 points and 8 modules.
EstimateTexts estimatedTexts() {
    using F = EstimateField;
    EstimateTexts texts;
    texts[F::moduleName] = QStringLiteral("室内全彩P2.5");
    texts[F::cardModel] = QStringLiteral("LXY");
    texts[F::cabinetsPerCard] = QStringLiteral("1");
    texts[F::cardPixelsAcross] = QStringLiteral("128");
    texts[F::cardModulesDown] = QStringLiteral("8");
    // 4.8 m = 15 × 320 mm and 2.72 m = 17 × 160 mm, whose product is 13.056 m².
    texts[F::displayLength] = QStringLiteral("4.8");
    texts[F::displayHeight] = QStringLiteral("2.72");
    texts[F::displayArea] = QStringLiteral("13.056");
    // The counts agree: 15 × 128 = 1920 pixels across, 17 × 64 = 1088 down, 1920 × 1088 = 2088960,
    // and 15 × 17 = 255 modules.
    texts[F::pixelsAcross] = QStringLiteral("1920");
    texts[F::pixelsDown] = QStringLiteral("1088");
    texts[F::pixelTotal] = QStringLiteral("2088960");
    texts[F::modulesAcross] = QStringLiteral("15");
    texts[F::modulesDown] = QStringLiteral("17");
    texts[F::moduleTotal] = QStringLiteral("255");
    texts[F::supplyType] = QStringLiteral("5V40A");
    texts[F::supplyWattage] = QStringLiteral("200");
    texts[F::supplyCount] = QStringLiteral("43");
    texts[F::moduleWidth] = QStringLiteral("320");
    texts[F::moduleHeight] = QStringLiteral("160");
    texts[F::supplyLoad] = QStringLiteral("6");
    // These 10 kW and 100 A feed the heat and feed cable results that sheetFromTheEstimate checks.
    texts[F::totalPower] = QStringLiteral("10");
    texts[F::totalCurrent] = QStringLiteral("100");
    texts[F::cableSection] = QStringLiteral("25");
    texts[F::sendingCards] = QStringLiteral("2");
    // 15 cards across at 128 pixels each, and 3 down since 17 modules at 8 a card split as 8 + 8 +
    // 1; 15 × 3 = 45.
    texts[F::receivingCardsAcross] = QStringLiteral("15");
    texts[F::receivingCardsDown] = QStringLiteral("3");
    texts[F::receivingCardsTotal] = QStringLiteral("45");
    return texts;
}

} // namespace

class PlanTest : public QObject {
    Q_OBJECT

private slots:
    void portCapacity_data();
    void portCapacity();
    void packing_data();
    void packing();
    void chainOrder_data();
    void chainOrder();
    void circuits_data();
    void circuits();
    void standardCable_data();
    void standardCable();
    void heatAndWeight();
    void sheetFromTheEstimate();
    void sheetRefusals_data();
    void sheetRefusals();
};

void PlanTest::portCapacity_data() {
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("hz");
    QTest::addColumn<qint64>("given");
    QTest::addColumn<qint64>("pixels"); // 0: refused
    // With no depth, no rate and no given count the capacity is 650000 pixels.
    QTest::newRow("trade rule") << 0 << 0 << qint64(0) << qint64(650000);
    QTest::newRow("8 bit 60 Hz") << 8 << 60 << qint64(0) << qint64(659722);
    QTest::newRow("10 bit 60 Hz") << 10 << 60 << qint64(0) << qint64(494791);
    // 12 bit at 60 Hz and 8 bit at 120 Hz both expect 329861, half of the 8 bit 60 Hz count.
    QTest::newRow("12 bit 60 Hz") << 12 << 60 << qint64(0) << qint64(329861);
    QTest::newRow("8 bit 120 Hz") << 8 << 120 << qint64(0) << qint64(329861);
    QTest::newRow("given") << 0 << 0 << qint64(500000) << qint64(500000);
    // A depth of 16 and a zero rate are both refused.
    QTest::newRow("16 bit") << 16 << 60 << qint64(0) << qint64(0);
    QTest::newRow("no rate") << 8 << 0 << qint64(0) << qint64(0);
    QTest::newRow("given 0") << 0 << 0 << qint64(-1) << qint64(0);
}

void PlanTest::portCapacity() {
    QFETCH(int, depth);
    QFETCH(int, hz);
    QFETCH(qint64, given);
    QFETCH(qint64, pixels);
    PortRule rule{std::nullopt, depth, hz};
    // A given of 0 leaves pixelsPerPort empty so that depth and rate decide, a positive given is
    // used as it is, and -1 sets an explicit 0, which must be refused.
    if (given > 0)
        rule.pixelsPerPort = given;
    else if (given < 0)
        rule.pixelsPerPort = 0;
    const auto capacity = PortCapacity(rule);
    // A refusal must carry a notice with text; a success carries the pixel count.
    if (pixels == 0) {
        QVERIFY(!capacity);
        QVERIFY(!capacity.notice().text.isEmpty());
    } else {
        QVERIFY(capacity);
        QCOMPARE(*capacity, pixels);
    }
}

// Cards of 100 × 100 hold 10000 pixels, and a port takes at most capacity × fill / 100: 21000 × 90
// / 100 = 18900 fits one card, 22300 × 90 / 100 = 20070 two. In the partial row, widths 100, 100,
// 50 and heights 100, 50 give a first row of 25000 that fills one port exactly and a second row of
// 12500 on the next.
void PlanTest::packing_data() {
    QTest::addColumn<CardGrid>("cards");
    QTest::addColumn<qint64>("capacity");
    QTest::addColumn<int>("fill");
    QTest::addColumn<QString>("perPort"); // cards on each port; "refused R<n>" for a refusal
    // Four whole cards of 100 x 100 in a row.
    QTest::newRow("exactly two cards a port")
        << grid(4, 1, 100, 100, 400, 100) << qint64(20000) << 100 << "2 2";
    // 19999 is one pixel short of two cards' 20000, so each card needs its own port.
    QTest::newRow("one pixel short of two")
        << grid(4, 1, 100, 100, 400, 100) << qint64(19999) << 100 << "1 1 1 1";
    QTest::newRow("fill limit 90 %")
        << grid(4, 1, 100, 100, 400, 100) << qint64(21000) << 90 << "1 1 1 1";
    QTest::newRow("fill limit leaves room")
        << grid(4, 1, 100, 100, 400, 100) << qint64(22300) << 90 << "2 2";
    QTest::newRow("card exactly one port")
        << grid(2, 1, 100, 100, 200, 100) << qint64(10000) << 100 << "1 1";
    // A card above the port's capacity cannot be placed, and the refusal names it, here R1.
    QTest::newRow("card too big") << grid(2, 1, 100, 100, 200, 100) << qint64(9999) << 100
                                  << "refused R1";
    // 10000 × 99 / 100 = 9900, below the card's 10000.
    QTest::newRow("card too big under the fill")
        << grid(2, 1, 100, 100, 200, 100) << qint64(10000) << 99 << "refused R1";
    // The last column (seen from behind: the first) and row cover less.
    QTest::newRow("partial last row and column")
        << grid(3, 2, 100, 100, 250, 150) << qint64(25000) << 100 << "3 3";
}

void PlanTest::packing() {
    QFETCH(CardGrid, cards);
    QFETCH(qint64, capacity);
    QFETCH(int, fill);
    QFETCH(QString, perPort);
    // Every row chains rows from the top left, so cards fill the ports in reading order.
    const auto packed = PackPorts(cards, ChainPattern::Rows, StartCorner::TopLeft, capacity, fill);
    if (perPort.startsWith(QLatin1String("refused"))) {
        QVERIFY(!packed);
        // mid(8) drops the word refused and its blank, leaving the card name that the notice must
        // mention.
        QVERIFY2(packed.notice().text.contains(perPort.mid(8)), qPrintable(packed.notice().text));
        return;
    }
    QVERIFY2(packed, qPrintable(packed ? QString() : packed.notice().text));
    QCOMPARE(portCards(*packed), perPort);
    // Summing each card's pixels checks that the partial column and row are cut to the screen
    // rather than counted as whole cards.
    qint64 pixels = 0;
    for (const PlanCard &card : packed->cards)
        pixels += card.pixels();
    // Every pixel is on exactly one card.
    QCOMPARE(pixels, cards.pixelsAcross * cards.pixelsDown);
    // The limit uses integer division, e.g. 22300 × 90 / 100 = 20070.
    for (const PortLoad &port : packed->ports)
        QVERIFY(port.pixels <= capacity * fill / 100);
}

// ChainOrder(3, 2, ...) covers three columns and two rows. Rows turns back at each row's end and
// Columns at each column's end, while UTurn starts every row from the same side.
void PlanTest::chainOrder_data() {
    QTest::addColumn<ChainPattern>("pattern");
    QTest::addColumn<StartCorner>("start");
    QTest::addColumn<QString>("order"); // columns a, b, c from the left seen from behind; rows 1, 2
    using P = ChainPattern;
    using C = StartCorner;
    QTest::newRow("rows top-left") << P::Rows << C::TopLeft << "a1 b1 c1 c2 b2 a2";
    QTest::newRow("rows top-right") << P::Rows << C::TopRight << "c1 b1 a1 a2 b2 c2";
    QTest::newRow("rows bottom-left") << P::Rows << C::BottomLeft << "a2 b2 c2 c1 b1 a1";
    QTest::newRow("rows bottom-right") << P::Rows << C::BottomRight << "c2 b2 a2 a1 b1 c1";
    QTest::newRow("columns top-left") << P::Columns << C::TopLeft << "a1 a2 b2 b1 c1 c2";
    QTest::newRow("columns top-right") << P::Columns << C::TopRight << "c1 c2 b2 b1 a1 a2";
    QTest::newRow("columns bottom-left") << P::Columns << C::BottomLeft << "a2 a1 b1 b2 c2 c1";
    QTest::newRow("columns bottom-right") << P::Columns << C::BottomRight << "c2 c1 b1 b2 a2 a1";
    QTest::newRow("u-turn top-left") << P::UTurn << C::TopLeft << "a1 b1 c1 a2 b2 c2";
    QTest::newRow("u-turn top-right") << P::UTurn << C::TopRight << "c1 b1 a1 c2 b2 a2";
    QTest::newRow("u-turn bottom-left") << P::UTurn << C::BottomLeft << "a2 b2 c2 a1 b1 c1";
    QTest::newRow("u-turn bottom-right") << P::UTurn << C::BottomRight << "c2 b2 a2 c1 b1 a1";
}

void PlanTest::chainOrder() {
    QFETCH(ChainPattern, pattern);
    QFETCH(StartCorner, start);
    QFETCH(QString, order);
    QCOMPARE(orderText(ChainOrder(3, 2, pattern, start)), order);
}

void PlanTest::circuits_data() {
    QTest::addColumn<int>("supplies");
    QTest::addColumn<double>("watts");
    QTest::addColumn<int>("breaker");
    QTest::addColumn<bool>("threePhase");
    QTest::addColumn<QString>("perCircuit");
    QTest::addColumn<QString>("phaseWatts");
    QTest::addColumn<bool>("imbalanced");
    QTest::addColumn<int>("mainBreaker");
    // 16 A x 0.8 x 220 / 200 W = 14 a circuit: four circuits, 43 split as evenly as they go.
    QTest::newRow("43 x 200 W three-phase") << 43 << 200.0 << 16 << true << "11 11 11 10"
                                            << "4200 2200 2200" << true << 25;
    QTest::newRow("43 x 200 W two-phase") << 43 << 200.0 << 16 << false << "11 11 11 10"
                                          << "4400 4200" << false << 25;
    // 84 supplies fill six circuits of 14, two on each phase, 5600 W each. 5600 / (220 × 0.9) ≈
    // 28.3 A calls for a 32 A main breaker, where 4400 / 198 ≈ 22.2 A needed only 25.
    QTest::newRow("six even circuits") << 84 << 200.0 << 16 << true << "14 14 14 14 14 14"
                                       << "5600 5600 5600" << false << 32;
    // 32 A × 0.8 × 220 / 200 W = 28.16, so 28 a circuit; 43 supplies need two circuits of 22 and
    // 21, leaving the third phase at 0 W.
    QTest::newRow("larger breaker") << 43 << 200.0 << 32 << true << "22 21"
                                    << "4400 4200 0" << true << 25;
    // No supplies give no circuits and zero loads, yet a 6 A main breaker is still expected.
    QTest::newRow("no supplies") << 0 << 200.0 << 16 << true << ""
                                 << "0 0 0" << false << 6;
    QTest::newRow("0 W refused") << 10 << 0.0 << 16 << true << "refused"
                                 << "" << false << 0;
    // 6 A × 0.8 × 220 = 1056 W a circuit is below one 2000 W supply, so no circuit can hold it.
    QTest::newRow("supply above a circuit") << 10 << 2000.0 << 6 << true << "refused"
                                            << "" << false << 0;
    // Only listed breaker ratings are accepted, and 15 is not among them.
    QTest::newRow("rating not in the list") << 10 << 200.0 << 15 << true << "refused"
                                            << "" << false << 0;
}

void PlanTest::circuits() {
    QFETCH(int, supplies);
    QFETCH(double, watts);
    QFETCH(int, breaker);
    QFETCH(bool, threePhase);
    QFETCH(QString, perCircuit);
    QFETCH(QString, phaseWatts);
    QFETCH(bool, imbalanced);
    QFETCH(int, mainBreaker);
    const auto plan = PlanCircuits(supplies, watts, breaker,
                                   threePhase ? SupplySystem::ThreePhase : SupplySystem::TwoPhase);
    if (perCircuit == QLatin1String("refused")) {
        QVERIFY(!plan);
        QVERIFY(!plan.notice().text.isEmpty());
        return;
    }
    QVERIFY(plan);
    QStringList counts, loads;
    // next walks the supplies: each circuit must start where the previous one ended, and together
    // they must cover all the supplies.
    int next = 0;
    for (const BranchCircuit &circuit : plan->circuits) {
        counts << QString::number(circuit.supplies);
        QCOMPARE(circuit.firstSupply, next);
        next += circuit.supplies;
        // Phases are numbered from 1, up to 3 or 2.
        QVERIFY(circuit.phase >= 1 && circuit.phase <= (threePhase ? 3 : 2));
    }
    QCOMPARE(next, supplies);
    for (const PhaseLoad &phase : plan->phases) {
        loads << QString::number(phase.kilowatts * 1000);
        // Phase current must be watts over 220 V × 0.9; the + 1 on both sides lets qFuzzyCompare
        // handle a 0 A phase, which it cannot compare with zero.
        QVERIFY(qFuzzyCompare(phase.amperes + 1, phase.kilowatts * 1000 / (220 * 0.9) + 1));
    }
    QCOMPARE(counts.join(u' '), perCircuit);
    QCOMPARE(loads.join(u' '), phaseWatts);
    QCOMPARE(plan->imbalanced, imbalanced);
    // Every accepted plan must have a main breaker.
    QVERIFY(plan->mainBreakerAmps);
    QCOMPARE(*plan->mainBreakerAmps, mainBreaker);
}

void PlanTest::standardCable_data() {
    QTest::addColumn<double>("amperes");
    QTest::addColumn<double>("estimateSection");
    // A section of 0 marks currents beyond the table; runs and groupingFactor describe parallel
    // runs of the section.
    QTest::addColumn<double>("section"); // 0: beyond the table
    QTest::addColumn<int>("runs");
    QTest::addColumn<double>("factor");
    QTest::addColumn<bool>("estimateSmaller");
    QTest::newRow("15 A") << 15.0 << 1.5 << 1.5 << 1 << 1.0 << false;
    // 15 A is the limit for 1.5 mm²; 15.01 A needs 2.5, and the estimate's 1.5 falls short of it.
    QTest::newRow("just above 15 A") << 15.01 << 1.5 << 2.5 << 1 << 1.0 << true;
    QTest::newRow("20 A") << 20.0 << 4.0 << 2.5 << 1 << 1.0 << false;
    QTest::newRow("80 A") << 80.0 << 25.0 << 25.0 << 1 << 1.0 << false;
    QTest::newRow("100 A, estimate 25") << 100.0 << 25.0 << 50.0 << 1 << 1.0 << true;
    QTest::newRow("206 A") << 206.0 << 120.0 << 120.0 << 1 << 1.0 << false;
    // Above 206 A on one 120 mm² run the check moves to two runs at factor 0.8: 2 × 206 × 0.8 =
    // 329.6 A, so 329.5 still takes two and 330 needs three at 0.7.
    QTest::newRow("just above 206 A") << 206.5 << 150.0 << 120.0 << 2 << 0.8 << true;
    QTest::newRow("two runs near their limit") << 329.5 << 240.0 << 120.0 << 2 << 0.8 << false;
    // In these rows estimateSmaller holds when the estimate's section is below runs × section: 300
    // against 3 × 120 = 360 is, but 240 against 2 × 120 is not.
    QTest::newRow("three runs") << 330.0 << 300.0 << 120.0 << 3 << 0.7 << true;
    // Six runs at 0.57 carry 6 × 206 × 0.57 = 704.52 A, so 704 fits. 705 is beyond the table and
    // gives no section, one run, factor 1 and no shortfall.
    QTest::newRow("six runs") << 704.0 << 300.0 << 120.0 << 6 << 0.57 << true;
    QTest::newRow("beyond six runs") << 705.0 << 300.0 << 0.0 << 1 << 1.0 << false;
}

void PlanTest::standardCable() {
    QFETCH(double, amperes);
    QFETCH(double, estimateSection);
    QFETCH(double, section);
    QFETCH(int, runs);
    QFETCH(double, factor);
    QFETCH(bool, estimateSmaller);
    const FeedCableCheck check = CheckFeedCable(amperes, estimateSection);
    // value_or(0) turns an absent section into the column's 0.
    QCOMPARE(check.section.value_or(0), section);
    QCOMPARE(check.runs, runs);
    QCOMPARE(check.groupingFactor, factor);
    QCOMPARE(check.estimateSmaller, estimateSmaller);
}

void PlanTest::heatAndWeight() {
    QCOMPARE(HeatBtuPerHour(10), 34121.0);
    QCOMPARE(HeatBtuPerHour(0), 0.0);
    // The result must be whole BTU per hour, as the fuzzy compare would not pass 5118.213 against
    // 5118.
    QCOMPARE(HeatBtuPerHour(1.5), 5118.0); // 5118.213
    // 255 modules of 0.5 kg and 300 kg of steel, 10 % on top, over 13.056 m² and 4.8 m.
    const auto weight = WeighScreen(255, 0.5, 300, 13.056, 4.8);
    QVERIFY(weight);
    QCOMPARE(weight->modulesKg, 127.5);
    QCOMPARE(weight->allowanceKg, 42.75);
    QCOMPARE(weight->totalKg, 470.25);
    QVERIFY(qFuzzyCompare(weight->kgPerSquareMetre, 470.25 / 13.056));
    QVERIFY(qFuzzyCompare(weight->kgPerMetre, 470.25 / 4.8));
    // Without a module weight there is no weight result at all.
    QVERIFY(!WeighScreen(255, std::nullopt, 300, 13.056, 4.8));
}

// Default options leave out the module weight, so the sheet has no weight but must still give a
// message.
void PlanTest::sheetFromTheEstimate() {
    PlanOptions options;
    const auto plan = MakeInstallPlan(estimatedTexts(), SupplySystem::ThreePhase, options);
    QVERIFY2(plan, qPrintable(plan ? QString() : plan.notice().text));
    QCOMPARE(plan->portsMinimum, qint64(4));
    QCOMPARE(plan->portsUsed(), qint64(4));
    // 512 = 8 modules down × 64 pixels each.
    QCOMPARE(plan->grid->cardPixelsDown, qint64(512));
    // The last card row covers one module of 64 pixels.
    QCOMPARE(plan->packing.cards.back().height, qint64(64));
    // One network cable for each of the 45 receiving cards.
    QCOMPARE(plan->networkCables, qint64(45));
    QCOMPARE(plan->sendersNeeded, qint64(2)); // 4 ports on two-port senders
    QCOMPARE(plan->heatBtuPerHour, 34121.0);
    // 100 A on the estimate's 25 mm² gives 50 mm² from the table, as in the 100 A row of
    // standardCable.
    QVERIFY(plan->feedCable.estimateSmaller);
    QCOMPARE(*plan->feedCable.section, 50.0);
    QVERIFY(!plan->weight);
    QVERIFY(!plan->weightMessage.isEmpty());

    // PlanJson's output must parse as an object carrying every listed key, and the first card must
    // be named R1.
    const QJsonObject json = QJsonDocument::fromJson(PlanJson(*plan)).object();
    for (const char *key : {"portsMinimum", "portsUsed", "heatBtuPerHour", "totalPowerKw", "cards",
                            "circuits", "phases", "feedCable", "sendersNeeded", "networkCables"})
        QVERIFY2(json.contains(QLatin1String(key)), key);
    QCOMPARE(json[QStringLiteral("cards")][0][QStringLiteral("card")].toString(),
             QStringLiteral("R1"));

    // With this sender model one sender is enough for the 4 ports, and 0.5 kg a module gives the
    // 127.5 kg found in heatAndWeight.
    options.sender = SenderModel{QStringLiteral("四口"), 4, 2300000};
    options.kilogramsPerModule = 0.5;
    const auto weighed = MakeInstallPlan(estimatedTexts(), SupplySystem::ThreePhase, options);
    QVERIFY(weighed);
    QCOMPARE(weighed->sendersNeeded, qint64(1));
    QCOMPARE(weighed->weight->modulesKg, 127.5);
}

void PlanTest::sheetRefusals_data() {
    // Each row overwrites one control's text in the estimate. It then expects either a refusal
    // whose notice contains message, or a sheet with no card map.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message"); // empty: no refusal, but no card map
    QTest::newRow("no card model") << "Text6(0)"
                                   << "请选卡型"
                                   << "";
    QTest::newRow("no pixels") << "Text2(6)"
                               << ""
                               << "长度点数";
    QTest::newRow("0 W supply") << "Text3"
                                << "0"
                                << "0 W";
    QTest::newRow("card count not whole") << "Text6(1)"
                                          << "1.5"
                                          << "接收卡宽度";
    QTest::newRow("too many cards") << "Text6(1)"
                                    << "100000"
                                    << "接收卡超过";
}

void PlanTest::sheetRefusals() {
    QFETCH(QString, control);
    QFETCH(QString, text);
    QFETCH(QString, message);
    EstimateTexts texts = estimatedTexts();
    // FieldOfControl maps a control name to its field; the optional is dereferenced, so every
    // row's control must map to a field.
    texts[*FieldOfControl(control)] = text;
    const auto plan = MakeInstallPlan(texts, SupplySystem::TwoPhase, PlanOptions());
    // A card model text that names no model still yields a sheet, but with no grid, no ports and
    // that text as cardMapMessage.
    if (message.isEmpty()) {
        QVERIFY(plan);
        QVERIFY(!plan->grid);
        QCOMPARE(plan->cardMapMessage, QStringLiteral("请选卡型"));
        QCOMPARE(plan->portsUsed(), qint64(0));
        return;
    }
    QVERIFY(!plan);
    // The refusal's notice must contain the row's message.
    QVERIFY2(plan.notice().text.contains(message), qPrintable(plan.notice().text));
}

// The GUILESS main runs the tests under a core application object only.
QTEST_GUILESS_MAIN(PlanTest)
#include "tst_plan.moc"
