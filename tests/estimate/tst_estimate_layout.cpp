/*
 * Drives the estimate's presses over a form built from the example module and checks, control by
 * control, the text each press writes. Each test fills an EstimateForm's texts and modes, then
 * runs PressConfirm, PickModule or PressEditorConfirm with a finder for the same module. It reads
 * the PressOutcome either as the ordered write list or one control at a time through written().
 * Data-driven rows vary the module record, size mode, back cover and typed texts, and compare only
 * the controls they name. The last test ties every written control to the window's field list.
 */
#include "EstimateFixture.h"
#include "EstimatePresses.h"
#include "Power.h"

#include <QSet>
#include <QTest>

// "确定" from the texts of the window to the texts it shows: the layout with its edging and
// power steps, the copies into the other modes' fields, the module pick and the editor's
// older copy of the layout.
class EstimateLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void workedExampleWritesEveryFieldInOrder();
    void layoutEdgeCases_data();
    void layoutEdgeCases();
    void supplyWattageAndTotalPower_data();
    void supplyWattageAndTotalPower();
    void unknownModuleKeepsLayoutButRunsCurrentAndCards();
    void modulePickShowsModuleData();
    void editorConfirmIsMetresBorderAndAreaPower();
    void everyWrittenFieldIsDescribedOnce();
};

namespace {

// Marker for controls a row expects to stay untouched: written() has no value for them and
// value_or substitutes this, so it must differ from any text a press can write.
const QString unwritten = QStringLiteral("<not written>");

using Writes = QList<std::pair<QString, QString>>;

} // namespace

// Traces one metre-mode press. 5 m over a 320 mm module is 15.625, rounded to 16 modules, and 16 ×
// 0.32 = 5.12 m. 3 m over 160 mm is 18.75, so 19 modules and 3.04 m. The 512 and 304 pixels are 32
// and 16 per module.
void EstimateLayoutTest::workedExampleWritesEveryFieldInOrder() {
    EstimateForm form = FormFor(ExampleModule());
    // The form starts in metres mode, as the copies into Text1(3) through Text1(6) show.
    form.texts.insert(QStringLiteral("Text1(1)"), QStringLiteral("5"));
    form.texts.insert(QStringLiteral("Text1(2)"), QStringLiteral("3"));

    const PressOutcome outcome = PressConfirm(form, FinderFor(ExampleModule()));

    QVERIFY(!outcome.refused());
    // The overall size adds 0.02 m each way to the grid, 5.14 × 3.06 = 15.7284. 16 × 19 = 304
    // modules over 12 per supply is 25.33, raised to 26 supplies, and 26 × 200 W = 5200 is shown
    // as 5.2.
    const Writes expected{
        {"Combo2", "户内全彩P10"},
        {"Text2(0)", "5.12"},
        {"Text2(1)", "3.04"},
        {"Text2(2)", "15.5648"},
        {"Text2(3)", "5.14"},
        {"Text2(4)", "3.06"},
        {"Text2(5)", "15.7284"},
        {"Text8(4)", "0"}, // edging panel never opened, no back cover
        {"Text2(6)", "512"},
        {"Text2(7)", "304"},
        {"Text2(8)", "155648"},
        {"Text2(9)", "16"},
        {"Text2(10)", "19"},
        {"Text2(11)", "304"},
        {"Text2(12)", "5V40A"},
        {"Text2(13)", "26"}, // 25.3333333333333 supplies raised to the next whole one
        {"Text2(14)", "5.2"},
        {"Text3", "200"},
        {"Text5(0)", "320"},
        {"Text5(1)", "160"},
        {"Text5(2)", "16"},
        {"Text1(3)", "512"},
        {"Text1(4)", "304"},
        {"Text1(5)", "16"},
        {"Text1(6)", "19"},
        {"Text2(15)", "8.77868265737477"},
        {"Text2(16)", "2.5"},
        {"Text6(0)", "1"},
        {"Text6(1)", "4"},
        {"Text6(2)", "3"},
        {"Text6(3)", "12"},
    };
    // writesByControl keeps the press's order, so a write that is added, dropped or moved fails
    // here as well as a wrong value.
    QCOMPARE(outcome.writesByControl(), expected);
    QVERIFY(outcome.notices.isEmpty());
    QVERIFY(outcome.fontMarks.isEmpty());
}

// Each row gives a module, size mode, back cover, typed texts and just the controls it checks;
// controls absent from expected are not compared.
void EstimateLayoutTest::layoutEdgeCases_data() {
    QTest::addColumn<ModuleRecord>("module");
    QTest::addColumn<SizeMode>("mode");
    QTest::addColumn<BackCover>("backCover");
    QTest::addColumn<TextMap>("inputs");
    QTest::addColumn<TextMap>("expected");

    const ModuleRecord example = ExampleModule();
    // An empty size gives a zero grid in every mode: no modules, pixels or supplies. The overall
    // size is still the 0.02 m border on its own.
    const TextMap zeroGrid{{"Text2(0)", "0"},    {"Text2(1)", "0"}, {"Text2(3)", "0.02"},
                           {"Text2(4)", "0.02"}, {"Text2(6)", "0"}, {"Text2(11)", "0"},
                           {"Text2(13)", "0"}};
    QTest::newRow("empty size, metres")
        << example << SizeMode::ByMetres << BackCover::Without << TextMap{} << zeroGrid;
    QTest::newRow("empty size, pixels")
        << example << SizeMode::ByPixels << BackCover::Without << TextMap{} << zeroGrid;
    QTest::newRow("empty size, modules")
        << example << SizeMode::ByModules << BackCover::Without << TextMap{} << zeroGrid;

    // Pixel counts become modules at 32 pixels each with round-half-to-even, so 272/32 = 8.5 and
    // 240/32 = 7.5 both land on 8.
    QTest::newRow("8.5 modules of pixels round to even 8")
        << example << SizeMode::ByPixels << BackCover::Without
        << TextMap{{"Text1(3)", "272"}, {"Text1(4)", "0"}} << TextMap{{"Text2(9)", "8"}};
    QTest::newRow("7.5 modules of pixels round to even 8")
        << example << SizeMode::ByPixels << BackCover::Without
        << TextMap{{"Text1(3)", "240"}, {"Text1(4)", "0"}} << TextMap{{"Text2(9)", "8"}};
    QTest::newRow("2.5 modules round to even 2")
        << example << SizeMode::ByModules << BackCover::Without
        << TextMap{{"Text1(5)", "2.5"}, {"Text1(6)", "1"}} << TextMap{{"Text2(9)", "2"}};
    // 15.625 rounded to nearest gives 16 where truncation would give 15; metres mode also leaves
    // its own input Text1(1) unwritten.
    QTest::newRow("5 m of 320 mm is the nearest 16, not the floor")
        << example << SizeMode::ByMetres << BackCover::Without
        << TextMap{{"Text1(1)", "5"}, {"Text1(2)", "3"}}
        << TextMap{{"Text2(9)", "16"}, {"Text2(10)", "19"}, {"Text1(1)", unwritten}};

    // 2.08 m / 0.32 m is 6.500000000000001 in doubles. Cut to 15 significant digits it is exactly
    // 6.5, which half-to-even rounding takes to 6 rather than 7.
    QTest::newRow("metres quotient kept to 15 digits: 6.500000000000001 is 6.5, so 6")
        << example << SizeMode::ByMetres << BackCover::Without
        << TextMap{{"Text1(1)", "2.08"}, {"Text1(2)", "0"}} << TextMap{{"Text2(9)", "6"}};

    // 250 mm over a 3.91 mm pitch is not whole: 10 modules give 2500 / 3.91 = 639.386… pixels,
    // written unrounded, and 2.5 m of length.
    ModuleRecord oddPitch = example;
    oddPitch.宽度 = 250;
    oddPitch.点间距 = 3.91;
    QTest::newRow("pitch not dividing the module leaves fractional pixels")
        << oddPitch << SizeMode::ByModules << BackCover::Without
        << TextMap{{"Text1(5)", "10"}, {"Text1(6)", "1"}}
        << TextMap{{"Text2(0)", "2.5"}, {"Text2(6)", "639.386189258312"}};

    // Supplies are modules over 电源带载, raised to a whole number: 240/12 is exactly 20, while 250/12
    // = 20.83 becomes 21.
    QTest::newRow("240 modules on 12 per supply need 20")
        << example << SizeMode::ByModules << BackCover::Without
        << TextMap{{"Text1(5)", "240"}, {"Text1(6)", "1"}}
        << TextMap{{"Text2(11)", "240"}, {"Text2(13)", "20"}};
    QTest::newRow("250 modules on 12 per supply need 21")
        << example << SizeMode::ByModules << BackCover::Without
        << TextMap{{"Text1(5)", "250"}, {"Text1(6)", "1"}}
        << TextMap{{"Text2(11)", "250"}, {"Text2(13)", "21"}};
    // 21 / 0.7 is not exactly 30 in doubles. Cut to 15 digits it is 30, so no 31st supply is
    // added.
    ModuleRecord fractionalLoad = example;
    fractionalLoad.电源带载 = 0.7;
    QTest::newRow("supply quotient whole to 15 digits is not raised")
        << fractionalLoad << SizeMode::ByModules << BackCover::Without
        << TextMap{{"Text1(5)", "21"}, {"Text1(6)", "1"}} << TextMap{{"Text2(13)", "30"}};
    // Negative sizes are not refused: -16 × 19 = -304 modules, and -304/12 = -25.33 is raised to
    // -25.
    QTest::newRow("negative size passes through, supplies rounded up toward zero")
        << example << SizeMode::ByModules << BackCover::Without
        << TextMap{{"Text1(5)", "-16"}, {"Text1(6)", "19"}}
        << TextMap{{"Text2(0)", "-5.12"}, {"Text2(11)", "-304"}, {"Text2(13)", "-25"}};

    // metres is the worked 5 × 3 m size; with merges extra texts into a copy of it.
    const TextMap metres{{"Text1(1)", "5"}, {"Text1(2)", "3"}};
    auto with = [](TextMap texts, const TextMap &more) {
        texts.insert(more);
        return texts;
    };
    // One empty edging width keeps the module's own border on both sides, the same 5.14 × 3.06 as
    // with no edging at all.
    QTest::newRow("one edging width empty: border both ways")
        << example << SizeMode::ByMetres << BackCover::Without
        << with(metres, {{"Text8(1)", "50"}, {"Text8(2)", ""}})
        << TextMap{{"Text2(3)", "5.14"}, {"Text2(4)", "3.06"}};
    // Explicit zeros in both widths drop the border, so the overall size equals the display size.
    QTest::newRow("both edging widths 0: no border at all")
        << example << SizeMode::ByMetres << BackCover::Without
        << with(metres, {{"Text8(1)", "0"}, {"Text8(2)", "0"}})
        << TextMap{{"Text2(3)", "5.12"}, {"Text2(4)", "3.04"}, {"Text2(5)", "15.5648"}};
    // The 50 and 60 mm widths add 0.1 m to the length and 0.12 m to the height, giving 5.22 × 3.16
    // = 16.4952.
    const TextMap edging{{"Text8(1)", "50"}, {"Text8(2)", "60"}, {"Text8(3)", "100"}};
    QTest::newRow("edging without back cover")
        << example << SizeMode::ByMetres << BackCover::Without << with(metres, edging)
        << TextMap{{"Text2(3)", "5.22"},
                   {"Text2(4)", "3.16"},
                   {"Text2(5)", "16.4952"},
                   {"Text8(4)", "2.6184"}};
    // With the back cover, Text8(4) grows by the overall area: 2.6184 + 16.4952 = 19.1136.
    QTest::newRow("edging with back cover")
        << example << SizeMode::ByMetres << BackCover::With << with(metres, edging)
        << TextMap{{"Text8(4)", "19.1136"}};
    // Without edging, the back cover alone gives the overall area with the module border, 15.7284.
    QTest::newRow("back cover alone is the overall area")
        << example << SizeMode::ByMetres << BackCover::With << metres
        << TextMap{{"Text2(5)", "15.7284"}, {"Text8(4)", "15.7284"}};
    // A depth of 100 mm alone keeps the module border. Its 1.64 equals the 8.2 m perimeter of 5.14
    // × 3.06 times 0.1 m.
    QTest::newRow("frame depth alone: border for the size, depth for the strips")
        << example << SizeMode::ByMetres << BackCover::Without
        << with(metres, {{"Text8(3)", "100"}})
        << TextMap{{"Text2(3)", "5.14"}, {"Text2(4)", "3.06"}, {"Text8(4)", "1.64"}};

    // The mode's own inputs stay unwritten while the other two forms of the size are filled. 500
    // px is 15.625 modules, so 16 and 5.12 m; 300 px is 18.75, so 19 and 3.04 m.
    QTest::newRow("pixels mode copies metres and modules")
        << example << SizeMode::ByPixels << BackCover::Without
        << TextMap{{"Text1(3)", "500"}, {"Text1(4)", "300"}}
        << TextMap{{"Text1(1)", "5.12"}, {"Text1(2)", "3.04"},    {"Text1(5)", "16"},
                   {"Text1(6)", "19"},   {"Text1(3)", unwritten}, {"Text1(4)", unwritten}};
    QTest::newRow("modules mode copies metres and pixels")
        << example << SizeMode::ByModules << BackCover::Without
        << TextMap{{"Text1(5)", "16"}, {"Text1(6)", "19"}}
        << TextMap{{"Text1(1)", "5.12"}, {"Text1(2)", "3.04"},    {"Text1(3)", "512"},
                   {"Text1(4)", "304"},  {"Text1(5)", unwritten}, {"Text1(6)", unwritten}};
}

// Applies the row's module, mode and cover, types the inputs over the form's defaults, then
// compares each expected control, falling back to unwritten when written() has nothing.
void EstimateLayoutTest::layoutEdgeCases() {
    QFETCH(ModuleRecord, module);
    QFETCH(SizeMode, mode);
    QFETCH(BackCover, backCover);
    QFETCH(TextMap, inputs);
    QFETCH(TextMap, expected);

    EstimateForm form = FormFor(module);
    form.sizeMode = mode;
    form.backCover = backCover;
    for (auto it = inputs.cbegin(); it != inputs.cend(); ++it)
        form.texts.insert(it.key(), it.value());

    const PressOutcome outcome = PressConfirm(form, FinderFor(module));

    QVERIFY(!outcome.refused());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(outcome.written(it.key()).value_or(unwritten), it.value());
}

// Wattage comes from 电源类型 as voltage × current, rounded half to even. The power column is 10
// supplies × that wattage / 1000.
void EstimateLayoutTest::supplyWattageAndTotalPower_data() {
    QTest::addColumn<QString>("supplyType");
    QTest::addColumn<QString>("wattage");
    QTest::addColumn<QString>("totalPowerOfTenSupplies");

    QTest::newRow("5V40A") << "5V40A"
                           << "200"
                           << "2";
    QTest::newRow("5V60A") << "5V60A"
                           << "300"
                           << "3";
    QTest::newRow("5V30A") << "5V30A"
                           << "150"
                           << "1.5";
    QTest::newRow("5V20A") << "5V20A"
                           << "100"
                           << "1";
    QTest::newRow("three-digit current") << "5V100A"
                                         << "500"
                                         << "5";
    // 22.5 W rounds to 22, and the power uses the rounded value: 10 × 22 = 220, shown as 0.22.
    QTest::newRow("22.5 W rounds to even") << "5V4.5A"
                                           << "22"
                                           << "0.22";
    QTest::newRow("12.5 W rounds to even") << "5V2.5A"
                                           << "12"
                                           << "0.12";
    // 12V10A gives 0 W, and an empty type also gives 0 instead of a refusal.
    QTest::newRow("two-digit voltage reads 1 x V10") << "12V10A"
                                                     << "0"
                                                     << "0";
    QTest::newRow("empty supply type") << ""
                                       << "0"
                                       << "0";
}

// 10 × 12 = 120 modules at 12 per supply fixes exactly 10 supplies, so Text2(14) reads 10 ×
// wattage / 1000.
void EstimateLayoutTest::supplyWattageAndTotalPower() {
    QFETCH(QString, supplyType);
    QFETCH(QString, wattage);
    QFETCH(QString, totalPowerOfTenSupplies);

    ModuleRecord module = ExampleModule();
    module.电源类型 = supplyType;
    EstimateForm form = FormFor(module);
    form.sizeMode = SizeMode::ByModules;
    form.texts.insert(QStringLiteral("Text1(5)"), QStringLiteral("10"));
    form.texts.insert(QStringLiteral("Text1(6)"), QStringLiteral("12"));

    const PressOutcome outcome = PressConfirm(form, FinderFor(module));

    QCOMPARE(outcome.written(QStringLiteral("Text2(13)")), QStringLiteral("10"));
    QCOMPARE(outcome.written(QStringLiteral("Text3")), wattage);
    QCOMPARE(outcome.written(QStringLiteral("Text2(14)")), totalPowerOfTenSupplies);
}

// If the finder cannot resolve the module name, the layout step writes nothing, but the current
// and card steps still run on the texts already in the form. The typed Text2(14) of 10 gives a
// current 10/5.2 times the worked example's 8.7787.
void EstimateLayoutTest::unknownModuleKeepsLayoutButRunsCurrentAndCards() {
    EstimateForm form = FormFor(ExampleModule());
    form.texts.insert(QStringLiteral("Combo1"), QStringLiteral("no such module"));
    form.texts.insert(QStringLiteral("Text1(1)"), QStringLiteral("5"));
    form.texts.insert(QStringLiteral("Text1(2)"), QStringLiteral("3"));
    form.texts.insert(QStringLiteral("Text2(0)"), QStringLiteral("4.8"));
    form.texts.insert(QStringLiteral("Text2(14)"), QStringLiteral("10"));
    form.texts.insert(QStringLiteral("Text2(10)"), QStringLiteral("68"));

    const PressOutcome outcome = PressConfirm(form, FinderFor(ExampleModule()));

    const Writes expected{
        {"Text2(15)", "16.882082033413"},
        {"Text2(16)", "4"},
        // No pixel counts yet: the card step zeroes them and counts from 0.
        {"Text2(6)", "0"},
        {"Text2(7)", "0"},
        {"Text2(8)", "0"},
        {"Text6(0)", "0"},
        {"Text6(1)", "0"},
        {"Text6(2)", "9"},
        {"Text6(3)", "0"},
    };
    // The whole list is compared, so the typed 4.8 and 68 remain as they were and no layout
    // control is written.
    QCOMPARE(outcome.writesByControl(), expected);
}

// Picking a module fills its data boxes without running the layout. Here 5 V × 4.5 A shows as
// 22.5, where a confirm writes 22.
void EstimateLayoutTest::modulePickShowsModuleData() {
    ModuleRecord module = ExampleModule();
    module.电源类型 = QStringLiteral("5V4.5A");
    module.扫描方式.reset();
    EstimateForm form = FormFor(module);

    const PressOutcome picked = PickModule(form, FinderFor(module));

    // The "W" box shows the product before rounding; a missing scan mode shows empty.
    const Writes expected{{"Text5(0)", "320"}, {"Text5(1)", "160"},     {"Text5(2)", ""},
                          {"Text2(17)", "12"}, {"Text2(12)", "5V4.5A"}, {"Text3", "22.5"}};
    QCOMPARE(picked.writesByControl(), expected);

    // Text in Combo1 that names no module makes the pick write nothing at all.
    form.texts.insert(QStringLiteral("Combo1"), QStringLiteral("typed, not a module"));
    QVERIFY(PickModule(form, FinderFor(module)).writes.empty());
}

// The editor's confirm ignores the size mode and reads metres: 5 / 0.5 = 10 and 2.5 / 0.5 = 5
// modules make 12.5 m² of display. The 5.02 length shows the module border, not the 50 mm edging
// texts.
void EstimateLayoutTest::editorConfirmIsMetresBorderAndAreaPower() {
    ModuleRecord module = ExampleModule();
    module.宽度 = 500;
    module.高度 = 500;
    EstimateForm form = FormFor(module);
    form.sizeMode = SizeMode::ByPixels; // the editor has no modes: metres always
    form.texts.insert(QStringLiteral("Text1(1)"), QStringLiteral("5"));
    form.texts.insert(QStringLiteral("Text1(2)"), QStringLiteral("2.5"));
    form.texts.insert(QStringLiteral("Text8(1)"), QStringLiteral("50")); // no edging panel there
    form.texts.insert(QStringLiteral("Text8(2)"), QStringLiteral("50"));

    const PressOutcome outcome = PressEditorConfirm(form, FinderFor(module));

    // Collects control names in write order, so the editor must write exactly Combo2, then
    // Text2(0) through Text2(14), and nothing for other modes, edging or cards.
    QStringList controls;
    for (const auto &write : outcome.writesByControl())
        controls << write.first;
    QStringList expectedControls{QStringLiteral("Combo2")};
    for (int i = 0; i <= 14; ++i)
        expectedControls << QStringLiteral("Text2(%1)").arg(i);
    QCOMPARE(controls, expectedControls);
    QCOMPARE(outcome.written(QStringLiteral("Text2(2)")), QStringLiteral("12.5"));
    QCOMPARE(outcome.written(QStringLiteral("Text2(3)")), QStringLiteral("5.02"));
    QCOMPARE(outcome.written(QStringLiteral("Text2(14)")), QStringLiteral("10"));
    QVERIFY(outcome.notices.isEmpty());
}

void EstimateLayoutTest::everyWrittenFieldIsDescribedOnce() {
    // The field list is what a front end prints; a result it lacks would silently vanish.
    QSet<QString> described;
    // A control may appear just once in EstimateWindowFields and must carry a name; QVERIFY2
    // prints the one at fault.
    for (const FieldInfo &field : EstimateWindowFields()) {
        QVERIFY2(!described.contains(field.control), qPrintable(field.control));
        described.insert(field.control);
        QVERIFY(!field.name.isEmpty());
    }

    EstimateForm form = FormFor(ExampleModule());
    form.texts.insert(QStringLiteral("Text1(1)"), QStringLiteral("5"));
    form.texts.insert(QStringLiteral("Text1(2)"), QStringLiteral("3"));
    // Writes are gathered from a plain confirm, a second confirm with Text6(4) and Text6(5) typed,
    // and a module pick. Each path's controls are then checked against the list.
    QList<std::pair<QString, QString>> writes =
        PressConfirm(form, FinderFor(ExampleModule())).writesByControl();
    form.texts.insert(QStringLiteral("Text6(4)"), QStringLiteral("640"));
    form.texts.insert(QStringLiteral("Text6(5)"), QStringLiteral("480"));
    writes += PressConfirm(form, FinderFor(ExampleModule())).writesByControl();
    writes += PickModule(form, FinderFor(ExampleModule())).writesByControl();
    for (const auto &write : writes)
        QVERIFY2(described.contains(write.first), qPrintable(write.first));
}

QTEST_APPLESS_MAIN(EstimateLayoutTest)
#include "tst_estimate_layout.moc"
