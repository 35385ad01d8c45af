/*
 * Checks the press of the control-card panel, PressCardCalc, and the RoundUpQuotient rule behind
 * its counts. Each form starts from the example module with the card panel at its initial choices
 * (LXY, Combo6(3) at 128, Combo6(4) at 8) and overrides only the texts a case needs. With the
 * pixel fields filled in, the module path writes sending cards, cards across, cards down and their
 * total to Text6(0) through Text6(3), with a message when a model's limits are passed. With both
 * cabinet sizes set, the press writes cabinet counts instead, and an unrecognised model only gets
 * a request to pick one. The last case runs the whole PressConfirm chain to check the order of its
 * messages.
 */
#include "Cards.h"
#include "EstimateFixture.h"
#include "EstimatePresses.h"

#include <QTest>

#include <limits>

// "计算" of the control-card panel: the module path per card model with its over-limit
// messages, the cabinet path, the unknown model, and the rounding rule behind every count.
class EstimateCardsTest : public QObject {
    Q_OBJECT

private slots:
    void roundUpQuotient_data();
    void roundUpQuotient();
    void modulePath_data();
    void modulePath();
    void emptyPixelFieldsAreZeroedFirst();
    void unknownModelAsksForOne();
    void cabinetPath_data();
    void cabinetPath();
    void chainShowsCableMessageBeforeCardMessage();
};

namespace {

const QString unwritten = QStringLiteral("<not written>");

// Inserting replaces the value FormFor already set for a key, so a case can also change the
// initial card choices.
EstimateForm cardForm(const TextMap &texts) {
    EstimateForm form = FormFor(ExampleModule());
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        form.texts.insert(it.key(), it.value());
    return form;
}

} // namespace

void EstimateCardsTest::roundUpQuotient_data() {
    QTest::addColumn<double>("dividend");
    QTest::addColumn<double>("divisor");
    QTest::addColumn<int>("extra");
    QTest::addColumn<std::optional<double>>("count");

    // The extra is added only when a remainder is left. 155648 / 1310720 is 0 with a remainder, so
    // 0 + 1 = 1. 2764800 / 1368064 is 2 with remainder 28672, so 2 + 2 = 4. 2736128 is exactly 2 ×
    // 1368064, so it stays 2.
    QTest::newRow("part of a card is one card") << 155648.0 << 1310720.0 << 1 << std::optional(1.0);
    QTest::newRow("exact multiple gets no extra")
        << 2736128.0 << 1368064.0 << 2 << std::optional(2.0);
    QTest::newRow("remainder with extra 2") << 2764800.0 << 1368064.0 << 2 << std::optional(4.0);
    // The operands are rounded before dividing: 1280.4 becomes 1280, which is exactly 10 × 128, so
    // no extra is added.
    QTest::newRow("remainder of rounded operands decides")
        << 1280.4 << 128.0 << 1 << std::optional(10.0);
    // -100 / 128 floors to -1, and the extra 1 brings the count to 0.
    QTest::newRow("negative dividend, Int toward minus infinity")
        << -100.0 << 128.0 << 1 << std::optional(0.0);
    // -2147483648 / -1 comes back as 2147483648 in a double. A dividend of 2147483648 itself is
    // out of range and, like a divisor that rounds to 0, yields no count.
    QTest::newRow("smallest 32-bit dividend by -1 does not trap")
        << -2147483648.0 << -1.0 << 1 << std::optional(2147483648.0);
    QTest::newRow("dividend beyond 32 bits")
        << 2147483648.0 << 128.0 << 1 << std::optional<double>();
    QTest::newRow("divisor rounding to 0") << 100.0 << 0.4 << 1 << std::optional<double>();
}

void EstimateCardsTest::roundUpQuotient() {
    QFETCH(double, dividend);
    QFETCH(double, divisor);
    QFETCH(int, extra);
    QFETCH(std::optional<double>, count);
    QCOMPARE(RoundUpQuotient(dividend, divisor, extra), count);
}

// Each expected sending count is RoundUpQuotient of the total pixels over one card's capacity. As
// the exactly-one-card rows show, that capacity is 2048 × 640 = 1310720 for LXY and 2048 × 668 =
// 1368064 for NOVA.
void EstimateCardsTest::modulePath_data() {
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("pixelsAcross");
    QTest::addColumn<int>("pixelsDown");
    QTest::addColumn<QString>("cardModulesDown");
    QTest::addColumn<QStringList>("counts"); // sending, across, down, total
    QTest::addColumn<QList<Notice>>("notices");

    const auto notice = [](const char *title, const char *text) {
        return QList<Notice>{{QString::fromUtf8(title), QString::fromUtf8(text), true}};
    };
    // For 1920 × 1080, 2073600 / 1310720 leaves a remainder, so 1 + 1 = 2 sending cards. Across,
    // 1920 / 128 = 15. Down, 1080 rows over 8 modules of 16 rows (160 mm at pitch 10) is 8.4, so
    // 9. The total is 15 × 9 = 135.
    const QStringList fullHd{"2", "15", "9", "135"};
    QTest::newRow("LXY within limits") << "LXY" << 1920 << 1080 << "8" << fullHd << QList<Notice>{};
    // Passing one limit adds 1: 2560 × 1080 = 2764800 is 2 cards with a remainder, so 3. Passing
    // both limits adds 2: 2560 × 1440 = 3686400 is 2 with a remainder, so 4.
    QTest::newRow("LXY too wide") << "LXY" << 2560 << 1080 << "8"
                                  << QStringList{"3", "20", "9", "180"}
                                  << notice("提示001", "请酌情选择控制发送卡--001");
    QTest::newRow("LXY too high") << "LXY" << 1920 << 1440 << "8"
                                  << QStringList{"3", "15", "9", "135"}
                                  << notice("提示002", "请酌情选择控制发送卡--002");
    QTest::newRow("LXY too wide and too high: two extra")
        << "LXY" << 2560 << 1440 << "8" << QStringList{"4", "20", "9", "180"}
        << notice("提示003", "请酌情选择控制发送卡-003");
    QTest::newRow("LXY exactly one card")
        << "LXY" << 2048 << 640 << "8" << QStringList{"1", "16", "9", "144"} << QList<Notice>{};
    // One pixel row more than a card holds, 2048 × 641 = 1312768, already takes a second card.
    QTest::newRow("LXY one row over one card")
        << "LXY" << 2048 << 641 << "8" << QStringList{"2", "16", "9", "144"} << QList<Notice>{};
    // NOVA adds 2 when too wide, but only if a remainder is left. 4096 × 668 is exactly 2 cards
    // and stays 2, yet the message still shows.
    QTest::newRow("NOVA too wide: two extra")
        << "NOVA" << 2560 << 1080 << "8" << QStringList{"4", "20", "9", "180"}
        << notice("提示", "请酌情选择控制发送卡");
    QTest::newRow("NOVA too wide, exact multiple: no extra")
        << "NOVA" << 4096 << 668 << "8" << QStringList{"2", "32", "9", "288"}
        << notice("提示", "请酌情选择控制发送卡");
    QTest::newRow("NOVA exactly one card")
        << "NOVA" << 2048 << 668 << "8" << QStringList{"1", "16", "9", "144"} << QList<Notice>{};
    // NOVA ignores the chosen card height of 16 and still counts 9 down. KLT uses it: 1080 / (16 ×
    // 16) is 4.2, so 5 down and 15 × 5 = 75 in total.
    QTest::newRow("NOVA always 8 modules down per card")
        << "NOVA" << 1920 << 1080 << "16" << QStringList{"2", "15", "9", "135"} << QList<Notice>{};
    QTest::newRow("KLT uses the chosen card height")
        << "KLT" << 1920 << 1080 << "16" << QStringList{"2", "15", "5", "75"} << QList<Notice>{};
}

void EstimateCardsTest::modulePath() {
    QFETCH(QString, model);
    QFETCH(int, pixelsAcross);
    QFETCH(int, pixelsDown);
    QFETCH(QString, cardModulesDown);
    QFETCH(QStringList, counts);
    QFETCH(QList<Notice>, notices);

    // Text2(8) is set to the product of the two pixel fields, so no pixel field is empty and the
    // counts come from these pixels.
    const EstimateForm form =
        cardForm({{"Combo6(0)", model},
                  {"Combo6(4)", cardModulesDown},
                  {"Text2(6)", QString::number(pixelsAcross)},
                  {"Text2(7)", QString::number(pixelsDown)},
                  {"Text2(8)", QString::number(qint64(pixelsAcross) * pixelsDown)},
                  {"Text2(10)", "68"},
                  {"Text6(4)", "640"}}); // one cabinet size alone keeps the module path

    const PressOutcome outcome = PressCardCalc(form);

    const QList<std::pair<QString, QString>> expected{{"Text6(0)", counts.at(0)},
                                                      {"Text6(1)", counts.at(1)},
                                                      {"Text6(2)", counts.at(2)},
                                                      {"Text6(3)", counts.at(3)}};
    QCOMPARE(outcome.writesByControl(), expected);
    QCOMPARE(outcome.notices, notices);
    // The module path marks no fonts.
    QVERIFY(outcome.fontMarks.isEmpty());
}

void EstimateCardsTest::emptyPixelFieldsAreZeroedFirst() {
    // One empty pixel field resets all three, even those that held a count.
    const PressOutcome outcome =
        PressCardCalc(cardForm({{"Combo6(0)", "KLT"}, {"Text2(6)", "1920"}, {"Text2(7)", "1080"}}));
    const QList<std::pair<QString, QString>> expected{
        {"Text2(6)", "0"}, {"Text2(7)", "0"}, {"Text2(8)", "0"}, {"Text6(0)", "0"},
        {"Text6(1)", "0"}, {"Text6(2)", "0"}, {"Text6(3)", "0"}};
    QCOMPARE(outcome.writesByControl(), expected);
    QVERIFY(outcome.notices.isEmpty());
}

void EstimateCardsTest::unknownModelAsksForOne() {
    // Case counts; the other outputs keep their texts, and a card width of 0 does not matter
    // because nothing is counted.
    const PressOutcome outcome = PressCardCalc(cardForm({{"Combo6(0)", "nova"},
                                                         {"Combo6(3)", "0"},
                                                         {"Text2(6)", "1920"},
                                                         {"Text2(7)", "1080"},
                                                         {"Text2(8)", "2073600"}}));
    // An unknown model is not a refusal: the press writes only the hint into Text6(0) and gives it
    // the card-model hint font.
    QVERIFY(!outcome.refused());
    const QList<std::pair<QString, QString>> expected{{"Text6(0)", "请选卡型"}};
    QCOMPARE(outcome.writesByControl(), expected);
    const QList<std::pair<QString, FontMark>> marks{{"Text6(0)", FontMark::CardModelHint}};
    QCOMPARE(outcome.fontMarks, marks);
    QVERIFY(outcome.notices.isEmpty());
}

void EstimateCardsTest::cabinetPath_data() {
    QTest::addColumn<QString>("displayLength");
    QTest::addColumn<QString>("displayHeight");
    QTest::addColumn<QString>("cabinetsPerCard");
    QTest::addColumn<QStringList>("results"); // across, down, total, kinds

    // With 640 × 480 mm cabinets, 5.12 m / 0.64 = 8 across and 2.88 / 0.48 = 6 down. That is 48 in
    // total, all of one kind.
    QTest::newRow("whole cabinets, 1 per card") << "5.12"
                                                << "2.88"
                                                << "1" << QStringList{"8", "6", "48", "1"};
    // 5.2 / 0.64 = 8.125 takes 9, and 2.9 / 0.48 = 6.04 takes 7. Part cabinets in both directions
    // make 4 kinds.
    QTest::newRow("part cabinets both ways: 4 kinds") << "5.2"
                                                      << "2.9"
                                                      << "1" << QStringList{"9", "7", "63", "4"};
    // With 2 cabinets per card, the 9 across become 4.5, taken as 5, so the total is 5 × 7 = 35.
    QTest::newRow("2 per card: 4.5 cards take 5") << "5.2"
                                                  << "2.9"
                                                  << "2" << QStringList{"5", "7", "35", "4"};
    QTest::newRow("part cabinets across only: 2 kinds") << "5.2"
                                                        << "2.88"
                                                        << "1" << QStringList{"9", "6", "54", "2"};
}

void EstimateCardsTest::cabinetPath() {
    QFETCH(QString, displayLength);
    QFETCH(QString, displayHeight);
    QFETCH(QString, cabinetsPerCard);
    QFETCH(QStringList, results);

    // The pixel fields are set to 1 so none is empty, and both cabinet sizes are given, which
    // takes the cabinet path even with an unknown model.
    const PressOutcome outcome = PressCardCalc(cardForm({{"Text2(0)", displayLength},
                                                         {"Text2(1)", displayHeight},
                                                         {"Text2(6)", "1"},
                                                         {"Text2(7)", "1"},
                                                         {"Text2(8)", "1"},
                                                         {"Combo6(0)", "unknown model"},
                                                         {"Combo6(2)", cabinetsPerCard},
                                                         {"Text6(4)", "640"},
                                                         {"Text6(5)", "480"}}));

    // The sending-card count is left as it was, whatever the model.
    const QList<std::pair<QString, QString>> expected{{"Text6(1)", results.at(0)},
                                                      {"Text6(2)", results.at(1)},
                                                      {"Text6(3)", results.at(2)},
                                                      {"Combo6(1)", results.at(3)}};
    QCOMPARE(outcome.writesByControl(), expected);
    // Only the three cabinet counts are made bold; the kinds field in Combo6(1) gets no mark.
    const QList<std::pair<QString, FontMark>> bold{
        {"Text6(1)", FontMark::Bold}, {"Text6(2)", FontMark::Bold}, {"Text6(3)", FontMark::Bold}};
    QCOMPARE(outcome.fontMarks, bold);
}

void EstimateCardsTest::chainShowsCableMessageBeforeCardMessage() {
    // 2000 modules, one 300 W supply each: 600 kW is over 600 A, and 3200 pixels across are
    // over the LXY width.
    ModuleRecord module = ExampleModule();
    module.电源类型 = QStringLiteral("5V60A");
    module.电源带载 = 1;
    EstimateForm form = FormFor(module);
    form.sizeMode = SizeMode::ByModules;
    form.texts.insert(QStringLiteral("Text1(5)"), QStringLiteral("100"));
    form.texts.insert(QStringLiteral("Text1(6)"), QStringLiteral("20"));
    form.texts.insert(QStringLiteral("Text2(16)"), QStringLiteral("old section"));

    const PressOutcome outcome = PressConfirm(form, FinderFor(module));

    QCOMPARE(outcome.written(QStringLiteral("Text2(14)")), QStringLiteral("600"));
    // The current from 600 kW is over 600 A, so Text2(16) keeps its old text and the cable notice
    // is raised.
    QCOMPARE(outcome.written(QStringLiteral("Text2(15)")), QStringLiteral("1012.92492200478"));
    QCOMPARE(outcome.written(QStringLiteral("Text2(16)")), std::nullopt);
    // 100 modules of 32 pixels make 3200 across, which is over the LXY width. Yet 3200 × 320
    // pixels fit in one card, so the count is 0 + 1 = 1, with the width message.
    QCOMPARE(outcome.written(QStringLiteral("Text6(0)")), QStringLiteral("1"));
    QCOMPARE(outcome.notices.size(), 2);
    QCOMPARE(outcome.notices.at(0).text,
             QStringLiteral("电流大于600安；电缆的直径大于300平方了，请酌情选择吧"));
    // The cable notice comes before the card notice in the chain's output.
    QCOMPARE(outcome.notices.at(1).title, QStringLiteral("提示001"));
}

QTEST_APPLESS_MAIN(EstimateCardsTest)
#include "tst_estimate_cards.moc"
