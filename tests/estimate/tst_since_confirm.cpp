// What the record of the last "确定" says after each kind of change, and what the later presses
// clear. The presses run for real over the worked example's module.

#include "EstimateFixture.h"
#include "EstimatePresses.h"
#include "SinceConfirm.h"

#include <QTest>

namespace {

// Applies one change as the window would hold it: a text typed into a control, or an option
// chosen ("Option4" and so on).
void change(EstimateForm &form, const QString &control, const QString &text) {
    // Option4 and Option7 set pixel and module mode, Option2 the two-phase supply and Option6 the
    // back cover. Any other name, option or not, is inserted as typed text.
    if (control == QLatin1String("Option4"))
        form.sizeMode = SizeMode::ByPixels;
    else if (control == QLatin1String("Option7"))
        form.sizeMode = SizeMode::ByModules;
    else if (control == QLatin1String("Option2"))
        form.supply = SupplySystem::TwoPhase;
    else if (control == QLatin1String("Option6"))
        form.backCover = BackCover::With;
    else
        form.texts.insert(control, text);
}

// Holds a form and its SinceConfirm record together, so presses and later edits act on one shared
// state.
struct Window {
    EstimateForm form = FormFor(ExampleModule());
    SinceConfirm record;

    // Any label other than 确定 and 功率计算, such as 计算, runs the card calculation.
    void press(const QString &button) {
        PressOutcome outcome;
        if (button == u"确定")
            outcome = PressConfirm(form, FinderFor(ExampleModule()));
        else if (button == u"功率计算")
            outcome = PressPowerCalc(form);
        else
            outcome = PressCardCalc(form);
        // The outcome's texts reach the form even when it was refused, but the record is updated
        // just after success.
        outcome.applyTo(form.texts);
        if (outcome.refused())
            return;
        // Each successful press records the form as it now stands. Confirm and power calc also
        // keep the cable flag; card calc has none to pass.
        if (button == u"确定")
            record.recordConfirm(form, outcome.cableOverLimit);
        else if (button == u"功率计算")
            record.recordPowerCalc(form, outcome.cableOverLimit);
        else
            record.recordCardCalc(form);
    }
};

} // namespace

class SinceConfirmTest : public QObject {
    Q_OBJECT

private slots:
    void changesMarkTheResultsThatDependOnThem_data();
    void changesMarkTheResultsThatDependOnThem();
    void nothingIsStaleBeforeTheFirstConfirm();
    void cableOverLimitFollowsTheLastCurrentStep();
};

// Each row starts from a confirmed 6 × 3 m form, makes one change and may press again. It lists
// which result groups are stale and which controls count as changed.
void SinceConfirmTest::changesMarkTheResultsThatDependOnThem_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pressAfter"); // empty: none
    QTest::addColumn<bool>("layoutStale");
    QTest::addColumn<bool>("currentStale");
    QTest::addColumn<bool>("cardsStale");
    QTest::addColumn<QStringList>("changed");

    const QStringList none;
    QTest::newRow("length") << "Text1(1)"
                            << "8"
                            << "" << true << true << true << QStringList{"Text1(1)"};
    QTest::newRow("length then power calc")
        << "Text1(1)"
        << "8"
        << "功率计算" << true << true << true << QStringList{"Text1(1)"};
    QTest::newRow("length then confirm") << "Text1(1)"
                                         << "8"
                                         << "确定" << false << false << false << none;
    QTest::newRow("module text") << "Combo1"
                                 << "户内全彩P1"
                                 << "" << true << true << true << QStringList{"Combo1"};
    // Choosing Option4 is reported as Option3 in the changed controls, just as Option6 is reported
    // as Option5 and Option2 as Option1.
    QTest::newRow("mode") << "Option4"
                          << ""
                          << "" << true << true << true << QStringList{"Option3"};
    QTest::newRow("edging") << "Text8(3)"
                            << "40"
                            << "" << true << true << true << QStringList{"Text8(3)"};
    QTest::newRow("back cover") << "Option6"
                                << ""
                                << "" << true << true << true << QStringList{"Option5"};
    // Supply and total power affect just the current results; a power calc re-records them and
    // clears the mark.
    QTest::newRow("supply") << "Option2"
                            << ""
                            << "" << false << true << false << QStringList{"Option1"};
    QTest::newRow("supply then power calc") << "Option2"
                                            << ""
                                            << "功率计算" << false << false << false << none;
    QTest::newRow("total power") << "Text2(14)"
                                 << "30"
                                 << "" << false << true << false << QStringList{"Text2(14)"};
    QTest::newRow("total power then power calc") << "Text2(14)"
                                                 << "30"
                                                 << "功率计算" << false << false << false << none;
    // Card fields and cabinet sizes affect just the card outputs, which 计算 clears.
    QTest::newRow("card field") << "Combo6(3)"
                                << "256"
                                << "" << false << false << true << QStringList{"Combo6(3)"};
    QTest::newRow("cabinet width") << "Text6(4)"
                                   << "640"
                                   << "" << false << false << true << QStringList{"Text6(4)"};
    QTest::newRow("card field then card calc") << "Combo6(3)"
                                               << "256"
                                               << "计算" << false << false << false << none;
    // Typing back the confirmed 6 leaves nothing stale, because the check compares against the
    // recorded texts rather than noting that an edit happened.
    QTest::newRow("typed back as it was") << "Text1(1)"
                                          << "6"
                                          << "" << false << false << false << none;
}

void SinceConfirmTest::changesMarkTheResultsThatDependOnThem() {
    QFETCH(QString, control);
    QFETCH(QString, text);
    QFETCH(QString, pressAfter);
    QFETCH(bool, layoutStale);
    QFETCH(bool, currentStale);
    QFETCH(bool, cardsStale);
    QFETCH(QStringList, changed);

    Window w;
    // Confirming once gives the record a baseline with nothing stale.
    w.form.texts.insert(QStringLiteral("Text1(1)"), QStringLiteral("6"));
    w.form.texts.insert(QStringLiteral("Text1(2)"), QStringLiteral("3"));
    w.press(QStringLiteral("确定"));
    QVERIFY(w.record.confirmed());
    QVERIFY(!w.record.anyStale(w.form));

    change(w.form, control, text);
    if (!pressAfter.isEmpty())
        w.press(pressAfter);

    QCOMPARE(w.record.resultsStale(w.form), layoutStale);
    QCOMPARE(w.record.currentStale(w.form), currentStale);
    QCOMPARE(w.record.cardOutputsStale(w.form), cardsStale);
    // anyStale must equal the three groups OR-ed together, and changedInputs must be empty exactly
    // when changedControls is.
    QCOMPARE(w.record.anyStale(w.form), layoutStale || currentStale || cardsStale);
    QCOMPARE(w.record.changedControls(w.form), changed);
    QCOMPARE(w.record.changedInputs(w.form).isEmpty(), changed.isEmpty());
}

// With no confirm recorded, edits report nothing stale and no changed inputs.
void SinceConfirmTest::nothingIsStaleBeforeTheFirstConfirm() {
    Window w;
    change(w.form, QStringLiteral("Text1(1)"), QStringLiteral("8"));
    QVERIFY(!w.record.confirmed());
    QVERIFY(!w.record.anyStale(w.form));
    QVERIFY(w.record.changedInputs(w.form).isEmpty());
    QVERIFY(w.record.confirmedTexts().isEmpty());

    // A refused "确定" records nothing either.
    change(w.form, QStringLiteral("Text1(2)"), QStringLiteral("1e309"));
    // 1e309 cannot be held as a finite double, so this confirm is refused and the record must stay
    // unconfirmed.
    w.press(QStringLiteral("确定"));
    QVERIFY(!w.record.confirmed());
}

// The cable flag follows whichever of confirm or power calc ran last: 1000 in Text2(14) trips it
// and 10 clears it. currentStale stays false because power calc re-records.
void SinceConfirmTest::cableOverLimitFollowsTheLastCurrentStep() {
    Window w;
    w.form.texts.insert(QStringLiteral("Text1(1)"), QStringLiteral("6"));
    w.form.texts.insert(QStringLiteral("Text1(2)"), QStringLiteral("3"));
    w.press(QStringLiteral("确定"));
    QVERIFY(!w.record.cableOverLimit());
    // confirmedTexts holds the form as it was confirmed, including the typed 6.
    QCOMPARE(w.record.confirmedTexts().value(QStringLiteral("Text1(1)")), QStringLiteral("6"));

    change(w.form, QStringLiteral("Text2(14)"), QStringLiteral("1000"));
    w.press(QStringLiteral("功率计算"));
    QVERIFY(w.record.cableOverLimit());
    QVERIFY(!w.record.currentStale(w.form));

    change(w.form, QStringLiteral("Text2(14)"), QStringLiteral("10"));
    w.press(QStringLiteral("功率计算"));
    QVERIFY(!w.record.cableOverLimit());
}

QTEST_GUILESS_MAIN(SinceConfirmTest)
#include "tst_since_confirm.moc"
