/*
 * Checks the text-in, text-out arithmetic of the auxiliary panels: steel weights, screen sides
 * against area, and supply current against cable cross-section. Most tests are data-driven. A
 * _data function lists the typed texts and the expected shown texts, and the paired function calls
 * the calculation and compares strings. This checks the 15-digit display and the reading of empty
 * or non-numeric input exactly as a user would see them. Results are Result values: a successful
 * one is dereferenced for its texts, and a refused one carries a Notice that refusalOf or
 * negativeAreaIsRefused inspects. Runs with no GUI.
 */
#include "PowerToCable.h"
#include "ScreenRatio.h"
#include "SteelWeights.h"

#include <QTest>
#include <optional>

namespace {

// The notice of a refused calculation; nothing when it gave its texts.
template <typename Texts> std::optional<Notice> refusalOf(const Result<Texts> &result) {
    // Lets one test compare refusals from calculations whose successful texts have different
    // types.
    if (result.ok())
        return std::nullopt;
    return result.notice();
}

} // namespace

// The auxiliary panels' arithmetic on texts, as a user types them and as the fields show the
// results.
class AuxiliaryCalculationsTest : public QObject {
    Q_OBJECT

private slots:
    void pipePerMetre_data();
    void pipePerMetre();
    void pipeTotal_data();
    void pipeTotal();
    void squareTube_data();
    void squareTube();
    void plate_data();
    void plate();
    void rectangularTube_data();
    void rectangularTube();
    void hugeInputsAreRefusedNotShownAsInf_data();
    void hugeInputsAreRefusedNotShownAsInf();

    void sidesFromArea_data();
    void sidesFromArea();
    void negativeAreaIsRefused();
    void areaFromSide_data();
    void areaFromSide();

    void cableForPower_data();
    void cableForPower();
    void captionEndsWithMnemonic();
};

void AuxiliaryCalculationsTest::pipePerMetre_data() {
    QTest::addColumn<QString>("diameter");
    QTest::addColumn<QString>("wall");
    QTest::addColumn<QString>("weight");
    // The rows fit (D − t) × t × 0.02466, for example (108 − 4) × 4 × 0.02466 = 416 × 0.02466 =
    // 10.25856.
    QTest::newRow("108x4") << "108"
                           << "4"
                           << "10.25856";
    QTest::newRow("60x3") << "60"
                          << "3"
                          << "4.21686";
    QTest::newRow("89x3.5") << "89"
                            << "3.5"
                            << "7.379505";
    QTest::newRow("empty wall") << "108"
                                << ""
                                << "0";
    // "abc" reads as 0, so the difference is negative: (0 − 4) × 4 × 0.02466 = −0.39456, shown and
    // not refused.
    QTest::newRow("text reads 0") << "abc"
                                  << "4"
                                  << "-0.39456";
    // 0.1 + 0.2 style differences: D - t is shown with 15 digits before it is used.
    QTest::newRow("difference through text") << "0.3"
                                             << "0.1"
                                             << "0.0004932";
}

void AuxiliaryCalculationsTest::pipePerMetre() {
    QFETCH(QString, diameter);
    QFETCH(QString, wall);
    QFETCH(QString, weight);
    const auto outcome = PipeWeightPerMetre(diameter, wall);
    QVERIFY(outcome.ok());
    QCOMPARE(*outcome, weight);
}

void AuxiliaryCalculationsTest::pipeTotal_data() {
    QTest::addColumn<QString>("perMetre");
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("writtenLength");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("unitLabel");
    // 10.25856 × 6 = 61.55136; the label joins 总公斤, the written length and 米.
    QTest::newRow("108x4 over 6 m") << "10.25856"
                                    << "6"
                                    << "6"
                                    << "61.55136"
                                    << "总公斤6米";
    QTest::newRow("empty length writes 1") << "10.25856"
                                           << ""
                                           << "1"
                                           << "10.25856"
                                           << "总公斤1米";
    // The label repeats the length as typed, not as read.
    QTest::newRow("length as typed") << "2"
                                     << "2.50m"
                                     << "2.50m"
                                     << "5"
                                     << "总公斤2.50m米";
}

void AuxiliaryCalculationsTest::pipeTotal() {
    QFETCH(QString, perMetre);
    QFETCH(QString, length);
    QFETCH(QString, writtenLength);
    QFETCH(QString, total);
    QFETCH(QString, unitLabel);
    const auto outcome = PipeTotalWeight(perMetre, length);
    QVERIFY(outcome.ok());
    QCOMPARE(outcome->length, writtenLength);
    QCOMPARE(outcome->total, total);
    QCOMPARE(outcome->unitLabel, unitLabel);
}

void AuxiliaryCalculationsTest::squareTube_data() {
    QTest::addColumn<QString>("side");
    QTest::addColumn<QString>("wall");
    QTest::addColumn<QString>("weight");
    // The rows fit (4a − 4t) × t × 0.00785, for example (160 − 8) × 2 × 0.00785 = 2.3864.
    QTest::newRow("40x2") << "40"
                          << "2"
                          << "2.3864";
    QTest::newRow("50x3") << "50"
                          << "3"
                          << "4.4274";
    QTest::newRow("empty") << ""
                           << ""
                           << "0";
}

void AuxiliaryCalculationsTest::squareTube() {
    QFETCH(QString, side);
    QFETCH(QString, wall);
    QFETCH(QString, weight);
    QCOMPARE(*SquareTubeWeight(side, wall), weight);
}

void AuxiliaryCalculationsTest::plate_data() {
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("thickness");
    QTest::addColumn<QString>("weight");
    // 47.099999999999994 in binary; the field shows 15 digits.
    QTest::newRow("2x1x3") << "2"
                           << "1"
                           << "3"
                           << "47.1";
    // The rows fit L × W × T × 7.85, for example 1.5 × 1.2 × 2 × 7.85 = 28.26; an empty thickness
    // reads 0.
    QTest::newRow("1.5x1.2x2") << "1.5"
                               << "1.2"
                               << "2"
                               << "28.26";
    QTest::newRow("no thickness") << "2"
                                  << "1"
                                  << ""
                                  << "0";
}

void AuxiliaryCalculationsTest::plate() {
    QFETCH(QString, length);
    QFETCH(QString, width);
    QFETCH(QString, thickness);
    QFETCH(QString, weight);
    QCOMPARE(*PlateWeight(length, width, thickness), weight);
}

void AuxiliaryCalculationsTest::rectangularTube_data() {
    QTest::addColumn<QString>("sideA");
    QTest::addColumn<QString>("sideB");
    QTest::addColumn<QString>("wall");
    QTest::addColumn<QString>("weight");
    // The expected texts are 15-digit values, so any change in the formula's constants or rounding
    // shows up here.
    QTest::newRow("60x40x2") << "60"
                             << "40"
                             << "2"
                             << "3.04276127388535";
    QTest::newRow("100x50x3") << "100"
                              << "50"
                              << "3"
                              << "6.84621286624204";
}

void AuxiliaryCalculationsTest::rectangularTube() {
    QFETCH(QString, sideA);
    QFETCH(QString, sideB);
    QFETCH(QString, wall);
    QFETCH(QString, weight);
    QCOMPARE(*RectangularTubeWeight(sideA, sideB, wall), weight);
}

void AuxiliaryCalculationsTest::hugeInputsAreRefusedNotShownAsInf_data() {
    QTest::addColumn<int>("panel");
    QTest::newRow("pipe difference overflows") << 0;
    QTest::newRow("pipe total overflows") << 1;
    QTest::newRow("square tube") << 2;
    QTest::newRow("plate") << 3;
    QTest::newRow("rectangular tube") << 4;
    QTest::newRow("area to sides") << 5;
    QTest::newRow("side to area") << 6;
    QTest::newRow("power to current") << 7;
}

void AuxiliaryCalculationsTest::hugeInputsAreRefusedNotShownAsInf() {
    QFETCH(int, panel);
    // Each case below pushes an intermediate result past the largest double: a sum, a product or a
    // square. A refusal with title 提示 is expected rather than a field showing infinity.
    const QString huge = QStringLiteral("1E+308");
    const QString hugeNegative = QStringLiteral("-1E+308");
    std::optional<Notice> refusal;
    switch (panel) {
    case 0:
        // 1E+308 − (−1E+308) = 2E+308 overflows at the first step.
        refusal = refusalOf(PipeWeightPerMetre(huge, hugeNegative));
        break;
    case 1:
        refusal = refusalOf(PipeTotalWeight(huge, QStringLiteral("10")));
        break;
    case 2:
        refusal = refusalOf(SquareTubeWeight(huge, QStringLiteral("-1E+300")));
        break;
    case 3:
        refusal = refusalOf(PlateWeight(huge, huge, QStringLiteral("1")));
        break;
    case 4:
        refusal = refusalOf(RectangularTubeWeight(huge, huge, QStringLiteral("1")));
        break;
    case 5:
        refusal = refusalOf(SidesFromArea(QStringLiteral("1E+309"), AspectRatio::FourByThree));
        break;
    case 6:
        refusal = refusalOf(AreaFromSide(huge, {}, KnownSide::Length, AspectRatio::FourByThree));
        break;
    case 7:
        // In two-phase, the current is power × 1000 / 220, which overflows for 1E+308.
        refusal = refusalOf(CableForPower(huge, SupplySystem::TwoPhase));
        break;
    }
    if (panel == 5) {
        // The largest double still has a finite square root: that area is not refused.
        QVERIFY(!refusal);
        return;
    }
    QVERIFY(refusal);
    QCOMPARE(refusal->title, QStringLiteral("提示"));
    QVERIFY(!refusal->text.isEmpty());
}

void AuxiliaryCalculationsTest::sidesFromArea_data() {
    QTest::addColumn<QString>("area");
    QTest::addColumn<AspectRatio>("ratio");
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("height");
    // Length is √(area × 4/3) and height is √(area × 3/4): √16 = 4 and √9 = 3 for 12 m².
    QTest::newRow("12 at 4:3") << "12" << AspectRatio::FourByThree << "4"
                               << "3";
    QTest::newRow("144 at 16:9") << "144" << AspectRatio::SixteenByNine << "16"
                                 << "9";
    QTest::newRow("10 at 4:3") << "10" << AspectRatio::FourByThree << "3.65148371670111"
                               << "2.73861278752583";
    QTest::newRow("10 at 16:9") << "10" << AspectRatio::SixteenByNine << "4.21637021355784"
                                << "2.37170824512628";
    // An empty area reads 0 and gives "0" for both sides, not a refusal.
    QTest::newRow("empty") << "" << AspectRatio::FourByThree << "0"
                           << "0";
}

void AuxiliaryCalculationsTest::sidesFromArea() {
    QFETCH(QString, area);
    QFETCH(AspectRatio, ratio);
    QFETCH(QString, length);
    QFETCH(QString, height);
    const auto outcome = SidesFromArea(area, ratio);
    QVERIFY(outcome.ok());
    QCOMPARE(outcome->length, length);
    QCOMPARE(outcome->height, height);
}

void AuxiliaryCalculationsTest::negativeAreaIsRefused() {
    for (const AspectRatio ratio : {AspectRatio::FourByThree, AspectRatio::SixteenByNine}) {
        const auto outcome = SidesFromArea(QStringLiteral("-12"), ratio);
        QVERIFY(!outcome.ok());
        // Both ratios give the same NegativeAreaNotice, because the sign is checked before the
        // ratio is used.
        QCOMPARE(outcome.notice(), NegativeAreaNotice());
    }
}

void AuxiliaryCalculationsTest::areaFromSide_data() {
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("height");
    QTest::addColumn<KnownSide>("known");
    QTest::addColumn<AspectRatio>("ratio");
    QTest::addColumn<QString>("newLength");
    QTest::addColumn<QString>("newHeight");
    QTest::addColumn<QString>("area");
    QTest::newRow("length 4 at 4:3") << "4"
                                     << "" << KnownSide::Length << AspectRatio::FourByThree << "4"
                                     << "3"
                                     << "12";
    // 5.760000000000001 in binary, shown with 15 digits.
    QTest::newRow("length 3.2 at 16:9")
        << "3.2"
        << "" << KnownSide::Length << AspectRatio::SixteenByNine << "3.2"
        << "1.8"
        << "5.76";
    QTest::newRow("height 9 at 16:9")
        << ""
        << "9" << KnownSide::Height << AspectRatio::SixteenByNine << "16"
        << "9"
        << "144";
    // The area is taken from the written length 1.33333333333333, not from 4/3.
    QTest::newRow("height 1 at 4:3")
        << ""
        << "1" << KnownSide::Height << AspectRatio::FourByThree << "1.33333333333333"
        << "1"
        << "1.33333333333333";
    // The old text of the other side is replaced, not used.
    QTest::newRow("stale height replaced")
        << "8"
        << "99" << KnownSide::Length << AspectRatio::FourByThree << "8"
        << "6"
        << "48";
    // With nothing typed, the known length stays empty, while the derived height and the area show
    // "0".
    QTest::newRow("empty") << ""
                           << "" << KnownSide::Length << AspectRatio::FourByThree << ""
                           << "0"
                           << "0";
}

void AuxiliaryCalculationsTest::areaFromSide() {
    QFETCH(QString, length);
    QFETCH(QString, height);
    QFETCH(KnownSide, known);
    QFETCH(AspectRatio, ratio);
    QFETCH(QString, newLength);
    QFETCH(QString, newHeight);
    QFETCH(QString, area);
    const auto outcome = AreaFromSide(length, height, known, ratio);
    QVERIFY(outcome.ok());
    QCOMPARE(outcome->length, newLength);
    QCOMPARE(outcome->height, newHeight);
    QCOMPARE(outcome->area, area);
}

void AuxiliaryCalculationsTest::cableForPower_data() {
    QTest::addColumn<QString>("power");
    QTest::addColumn<SupplySystem>("supply");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("crossSection"); // empty: no cross-section, the message instead
    QTest::newRow("three-phase 10") << "10" << SupplySystem::ThreePhase << "16.882082033413"
                                    << "4";
    // The rule reads the shown current 5, which is still within the 1 mm² row.
    QTest::newRow("three-phase 2.96172") << "2.96172" << SupplySystem::ThreePhase << "5"
                                         << "1";
    // 132 × 1000 / 220 = 600 A, the last current that still gets a cross-section (300).
    QTest::newRow("two-phase 132") << "132" << SupplySystem::TwoPhase << "600"
                                   << "300";
    // 150 kW gives 681.8… A, above 600, so no cross-section is given and the 提示 notice is returned
    // instead.
    QTest::newRow("two-phase 150") << "150" << SupplySystem::TwoPhase << "681.818181818182"
                                   << "";
    // An empty power reads 0, so the current is "0" and the smallest row, 1 mm², applies.
    QTest::newRow("empty power") << "" << SupplySystem::ThreePhase << "0"
                                 << "1";
}

void AuxiliaryCalculationsTest::cableForPower() {
    QFETCH(QString, power);
    QFETCH(SupplySystem, supply);
    QFETCH(QString, current);
    QFETCH(QString, crossSection);
    const auto outcome = CableForPower(power, supply);
    QVERIFY(outcome.ok());
    QCOMPARE(outcome->current, current);
    if (crossSection.isEmpty()) {
        QVERIFY(!outcome->crossSection);
        QVERIFY(outcome->notice);
        QCOMPARE(outcome->notice->title, QStringLiteral("提示"));
        QCOMPARE(outcome->notice->text,
                 QStringLiteral("电流大于600安；电缆的直径大于300平方了，请酌情选择吧"));
    } else {
        // value_or turns a missing cross-section into an empty string, so the comparison fails
        // visibly instead of dereferencing nothing.
        QCOMPARE(outcome->crossSection.value_or(QString()), crossSection);
        QVERIFY(!outcome->notice);
    }
}

void AuxiliaryCalculationsTest::captionEndsWithMnemonic() {
    // The caption is the given text, a space and the fixed cable mnemonic.
    QCOMPARE(CableCaption(QStringLiteral("签名")),
             QStringLiteral("签名 电缆口诀：10下五，100上二，16、25四，35、50三，70、95两倍半、"
                            "100以上2倍"));
}

QTEST_GUILESS_MAIN(AuxiliaryCalculationsTest)
#include "tst_auxiliary_calculations.moc"
