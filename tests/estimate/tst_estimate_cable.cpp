/*
 * Checks the cable part of the estimate. CableSection picks a conductor cross-section for a
 * current by walking a table of whole-ampere row limits. FeedCurrent turns a total power and a
 * supply system into a current, and FormatNumber gives the digits shown in a field. PressPowerCalc
 * joins them: it reads the power in Text2(14) and writes the shown current to Text2(15). When a
 * row exists it also writes the section to Text2(16); above 600 A it leaves that field and raises
 * CableOverLimitNotice. The press cases show that the row is chosen from the shown digits, not
 * from the unrounded current.
 */
#include "Cable.h"
#include "EstimatePresses.h"
#include "FormatNumber.h"

#include <QTest>

class EstimateCableTest : public QObject {
    Q_OBJECT

private slots:
    void sectionAtRowBoundaries_data();
    void sectionAtRowBoundaries();
    void aboveSixHundredAmperesHasNoSection();
    void feedCurrentShownDigits_data();
    void feedCurrentShownDigits();
    void referenceTexts();
    void powerCalcPress_data();
    void powerCalcPress();
};

void EstimateCableTest::sectionAtRowBoundaries_data() {
    QTest::addColumn<double>("current");
    QTest::addColumn<QString>("section");

    // Each row's whole-ampere limit takes that row; a hair above takes the next one.
    const struct {
        double limit;
        const char *section;
        const char *next;
    } rows[] = {{5, "1", "1.5"},     {8, "1.5", "2.5"},   {13, "2.5", "4"},    {20, "4", "6"},
                {30, "6", "10"},     {50, "10", "16"},    {64, "16", "25"},    {100, "25", "35"},
                {105, "35", "50"},   {150, "50", "70"},   {175, "70", "95"},   {238, "95", "120"},
                {240, "120", "150"}, {300, "150", "185"}, {370, "185", "240"}, {480, "240", "300"}};
    for (const auto &row : rows) {
        QTest::addRow("at %g", row.limit) << row.limit << QString::fromLatin1(row.section);
        // Adding 0.0001 to a limit is enough to move to the next row, so a limit itself belongs to
        // its own row: 13 gives 2.5, while 13.0001 gives 4.
        QTest::addRow("above %g", row.limit) << row.limit + 0.0001 << QString::fromLatin1(row.next);
    }
    QTest::newRow("at 600") << 600.0 << QStringLiteral("300");
    // Values between limits take the row above them: 237.9 is under 238 and takes 95, and 12.5
    // lies between 8 and 13 and takes 2.5.
    QTest::newRow("half-ampere product 237.9") << 237.9 << QStringLiteral("95");
    QTest::newRow("half-ampere product 12.5") << 12.5 << QStringLiteral("2.5");
    // Zero and negative currents fall into the first row instead of getting no section.
    QTest::newRow("zero") << 0.0 << QStringLiteral("1");
    QTest::newRow("negative") << -3.0 << QStringLiteral("1");
}

void EstimateCableTest::sectionAtRowBoundaries() {
    QFETCH(double, current);
    QFETCH(QString, section);
    QCOMPARE(CableSection(current), std::optional<QString>(section));
}

void EstimateCableTest::aboveSixHundredAmperesHasNoSection() {
    // Both a current just above 600 A and NaN give no section at all.
    QCOMPARE(CableSection(600.01), std::nullopt);
    QCOMPARE(CableSection(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
    const Notice notice = CableOverLimitNotice();
    QCOMPARE(notice.title, QStringLiteral("提示"));
    QCOMPARE(notice.text, QStringLiteral("电流大于600安；电缆的直径大于300平方了，请酌情选择吧"));
    // The over-limit notice is shown without the information icon.
    QVERIFY(!notice.informationIcon);
}

void EstimateCableTest::feedCurrentShownDigits_data() {
    QTest::addColumn<double>("totalPower");
    QTest::addColumn<SupplySystem>("supply");
    QTest::addColumn<QString>("shown");

    // Values are shown with at most 15 significant digits and no trailing zeros: 681.818181818182
    // and 240.045454545455 both have 15.
    QTest::newRow("three-phase 10 kW")
        << 10.0 << SupplySystem::ThreePhase << QStringLiteral("16.882082033413");
    // 2.96172 kW on three-phase is just above 5 A unrounded but shows as 5, and 355.4064 kW shows
    // as exactly 600.
    QTest::newRow("three-phase just above 5 A")
        << 2.96172 << SupplySystem::ThreePhase << QStringLiteral("5");
    QTest::newRow("three-phase 600 A")
        << 355.4064 << SupplySystem::ThreePhase << QStringLiteral("600");
    // The two-phase rows are proportional: 132 kW gives 600 A and 52.8 kW gives 240 A, about 4.545
    // A per kW. So 150 kW gives 681.818181818182 A, beyond the last row.
    QTest::newRow("two-phase 600 A") << 132.0 << SupplySystem::TwoPhase << QStringLiteral("600");
    QTest::newRow("two-phase 240 A") << 52.8 << SupplySystem::TwoPhase << QStringLiteral("240");
    QTest::newRow("two-phase over 240 A")
        << 52.81 << SupplySystem::TwoPhase << QStringLiteral("240.045454545455");
    QTest::newRow("two-phase over 600 A")
        << 150.0 << SupplySystem::TwoPhase << QStringLiteral("681.818181818182");
    QTest::newRow("no power") << 0.0 << SupplySystem::TwoPhase << QStringLiteral("0");
}

void EstimateCableTest::feedCurrentShownDigits() {
    QFETCH(double, totalPower);
    QFETCH(SupplySystem, supply);
    QFETCH(QString, shown);
    QCOMPARE(FormatNumber(FeedCurrent(totalPower, supply)), shown);
}

void EstimateCableTest::referenceTexts() {
    // The unrounded three-phase current of 2.96172 kW lies above 5 A; only the shown digits
    // bring it back into the first row.
    QVERIFY(FeedCurrent(2.96172, SupplySystem::ThreePhase) > 5.0);

    const QStringList lines = CableReferenceText().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 5); // four lines, each ending with a line feed
    QCOMPARE(lines.last(), QString());
    // These lines of the reference text list the sections and the current limits; the currents
    // match the row limits used in sectionAtRowBoundaries_data.
    QCOMPARE(lines.at(1),
             QStringLiteral("截面：1 1.5  2.5  4  6  10  16 25  35  50  70   95   120  "
                            "150 185 240 300 400 500"));
    QCOMPARE(lines.at(3),
             QStringLiteral("电流：5  8   13  20 30  50  64 100 105 150 175  238  240  "
                            "300 370 480 600"));
    // Only the start of the mnemonic is fixed here.
    QVERIFY(CableMnemonic().startsWith(QStringLiteral("电缆口诀：10下五")));
}

void EstimateCableTest::powerCalcPress_data() {
    QTest::addColumn<QString>("totalPower");
    QTest::addColumn<SupplySystem>("supply");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("section"); // empty: the field keeps its text and a message shows

    // 2.96172 kW on three-phase is more than 5 A unrounded, yet the section is 1, the 5 A row,
    // because the shown text 5 is what picks the row.
    QTest::newRow("shown 5 A takes the 1 mm² row") << "2.96172" << SupplySystem::ThreePhase << "5"
                                                   << "1";
    QTest::newRow("three-phase 600 A") << "355.4064" << SupplySystem::ThreePhase << "600"
                                       << "300";
    QTest::newRow("two-phase 240.045 A") << "52.81" << SupplySystem::TwoPhase << "240.045454545455"
                                         << "150";
    // Above 600 A only the current is written; the preset 95 stays in Text2(16) and the notice is
    // raised instead.
    QTest::newRow("two-phase over 600 A") << "150" << SupplySystem::TwoPhase << "681.818181818182"
                                          << "";
    // Empty or non-numeric power counts as 0 kW, which gives 0 A and the first row.
    QTest::newRow("empty total power") << "" << SupplySystem::ThreePhase << "0"
                                       << "1";
    QTest::newRow("typed text is no power") << "abc" << SupplySystem::TwoPhase << "0"
                                            << "1";
}

void EstimateCableTest::powerCalcPress() {
    QFETCH(QString, totalPower);
    QFETCH(SupplySystem, supply);
    QFETCH(QString, current);
    QFETCH(QString, section);

    EstimateForm form;
    form.supply = supply;
    form.texts.insert(QStringLiteral("Text2(14)"), totalPower);
    // Text2(16) is preset to 95 so a case that leaves the field alone can be told apart from one
    // that writes it.
    form.texts.insert(QStringLiteral("Text2(16)"), QStringLiteral("95"));

    const PressOutcome outcome = PressPowerCalc(form);

    // QList comparison is ordered, so the press must write the current before the section.
    QList<std::pair<QString, QString>> expected{{"Text2(15)", current}};
    if (!section.isEmpty())
        expected.append({"Text2(16)", section});
    QCOMPARE(outcome.writesByControl(), expected);
    QCOMPARE(outcome.notices,
             section.isEmpty() ? QList<Notice>{CableOverLimitNotice()} : QList<Notice>{});
}

QTEST_APPLESS_MAIN(EstimateCableTest)
#include "tst_estimate_cable.moc"
