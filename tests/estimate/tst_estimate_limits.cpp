/*
 * Checks that out-of-range input makes a press refuse at a named step with one exact message
 * titled 提示. Each data row is a Scenario: a change to the example module, a change to the form,
 * and the press to run. The test applies both changes to fresh copies, dispatches through press(),
 * and checks the outcome's refusal, refusedStep and writes. A card-step refusal during a full
 * confirm is the one case expected to keep writes from the steps before it.
 */
#include "EstimateFixture.h"
#include "EstimatePresses.h"

#include <QTest>

#include <functional>

// Input beyond the limits of the calculations: the step at fault is refused with one message
// naming the field or module value, writes nothing of its own and stops the press; the steps
// before it keep what they wrote.
class EstimateLimitsTest : public QObject {
    Q_OBJECT

private slots:
    void refusedStepWritesNothingOfItsOwn_data();
    void refusedStepWritesNothingOfItsOwn();
    void borderNotNeededWhenEdgingWidthsGiven();
};

namespace {

// Which entry point a row drives; PowerCalc runs without a module finder.
enum class Press { Confirm, EditorConfirm, PowerCalc };

// changeModule runs before the form is built from the module and changeForm after it, so form
// edits overlay the module's defaults.
struct Scenario {
    std::function<void(ModuleRecord &)> changeModule;
    std::function<void(EstimateForm &)> changeForm;
    Press press = Press::Confirm;
};

// Both finder-based presses look modules up through a finder for the changed module. Confirm
// breaks out to the shared final call so every path returns a value.
PressOutcome press(const Scenario &scenario, const EstimateForm &form, const ModuleRecord &module) {
    switch (scenario.press) {
    case Press::EditorConfirm:
        return PressEditorConfirm(form, FinderFor(module));
    case Press::PowerCalc:
        return PressPowerCalc(form);
    case Press::Confirm:
        break;
    }
    return PressConfirm(form, FinderFor(module));
}

} // namespace

// Lets a Scenario, with its std::function members, be stored in a QTest data column and read back
// with QFETCH.
Q_DECLARE_METATYPE(Scenario)

void EstimateLimitsTest::refusedStepWritesNothingOfItsOwn_data() {
    QTest::addColumn<Scenario>("scenario");
    QTest::addColumn<QString>("message");
    QTest::addColumn<PressStep>("step");

    // module builds a row that edits only the record. texts builds one that sets the size mode
    // (metres unless given) and types the map, leaving the module as it is.
    const auto module = [](std::function<void(ModuleRecord &)> change) {
        return Scenario{std::move(change), [](EstimateForm &) {}};
    };
    const auto texts = [](TextMap map, SizeMode mode = SizeMode::ByMetres) {
        return Scenario{[](ModuleRecord &) {},
                        [map, mode](EstimateForm &form) {
                            form.sizeMode = mode;
                            for (auto it = map.cbegin(); it != map.cend(); ++it)
                                form.texts.insert(it.key(), it.value());
                        }};
    };

    // Missing and zero get different messages; each names the 模组 field and stops at the layout
    // step.
    QTest::newRow("module width missing")
        << module([](ModuleRecord &m) { m.宽度.reset(); }) << "模组「宽度」为空或不是数字，无法计算"
        << PressStep::Layout;
    QTest::newRow("module width 0") << module([](ModuleRecord &m) { m.宽度 = 0; })
                                    << "模组「宽度」不能为0，无法计算" << PressStep::Layout;
    QTest::newRow("module height 0") << module([](ModuleRecord &m) { m.高度 = 0; })
                                     << "模组「高度」不能为0，无法计算" << PressStep::Layout;
    QTest::newRow("pitch 0") << module([](ModuleRecord &m) { m.点间距 = 0; })
                             << "模组「点间距」不能为0，无法计算" << PressStep::Layout;
    QTest::newRow("supply load missing")
        << module([](ModuleRecord &m) { m.电源带载.reset(); })
        << "模组「电源带载」为空或不是数字，无法计算" << PressStep::Layout;
    QTest::newRow("supply load 0") << module([](ModuleRecord &m) { m.电源带载 = 0; })
                                   << "模组「电源带载」不能为0，无法计算" << PressStep::Layout;
    // 边框宽度 is needed just when no edging widths are typed; borderNotNeededWhenEdgingWidthsGiven
    // covers the other side.
    QTest::newRow("border missing, no edging widths")
        << module([](ModuleRecord &m) { m.边框宽度.reset(); })
        << "模组「边框宽度」为空或不是数字，无法计算" << PressStep::Layout;
    QTest::newRow("supply wattage beyond 16 bits")
        << module([](ModuleRecord &m) { m.电源类型 = QStringLiteral("9V9E9A"); })
        << "模组「电源类型」算出的电源功率超出可计算的范围（-32768～32767），无法计算"
        << PressStep::Layout;
    // 1e306 mm × 30000 modules is 3e310, past the largest double, so the length is not finite.
    QTest::newRow("display length not finite")
        << Scenario{[](ModuleRecord &m) { m.宽度 = 1e306; },
                    [](EstimateForm &form) {
                        form.sizeMode = SizeMode::ByModules;
                        form.texts.insert(QStringLiteral("Text1(5)"), QStringLiteral("30000"));
                    }}
        << "「显示长度」的计算结果超出数值范围，无法计算" << PressStep::Layout;

    // 20000 m / 0.32 m = 62500 modules, above 32767; 40000 modules down exceed it directly.
    QTest::newRow("grid across beyond 16 bits")
        << texts({{"Text1(1)", "20000"}})
        << "「屏长」折合的模组数超出可计算的范围（-32768～32767），无法计算" << PressStep::Layout;
    QTest::newRow("grid down beyond 16 bits")
        << texts({{"Text1(6)", "40000"}}, SizeMode::ByModules)
        << "「屏高」折合的模组数超出可计算的范围（-32768～32767），无法计算" << PressStep::Layout;
    QTest::newRow("grid of an enormous pixel count")
        << texts({{"Text1(3)", "1e400"}}, SizeMode::ByPixels)
        << "「屏长」折合的模组数超出可计算的范围（-32768～32767），无法计算" << PressStep::Layout;

    // Card rows start from the worked 5 × 3 m size, so the layout passes and the card step is the
    // one refused.
    const TextMap screen{{"Text1(1)", "5"}, {"Text1(2)", "3"}};
    auto with = [](TextMap map, const TextMap &more) {
        map.insert(more);
        return map;
    };
    QTest::newRow("card width 0") << texts(with(screen, {{"Combo6(3)", "0"}}))
                                  << "「卡宽度控点」不能为0或非数字，无法计算" << PressStep::Cards;
    QTest::newRow("card width no number")
        << texts(with(screen, {{"Combo6(3)", "宽"}})) << "「卡宽度控点」不能为0或非数字，无法计算"
        << PressStep::Cards;
    // 0.3 becomes 0 once rounded to a whole number, so it gets the same message as 0.
    QTest::newRow("card width rounding to 0")
        << texts(with(screen, {{"Combo6(3)", "0.3"}})) << "「卡宽度控点」不能为0或非数字，无法计算"
        << PressStep::Cards;
    QTest::newRow("card height empty")
        << texts(with(screen, {{"Combo6(4)", ""}})) << "「卡高度模组」不能为0或非数字，无法计算"
        << PressStep::Cards;
    // 3e9 exceeds 2147483647, the 32-bit limit.
    QTest::newRow("card width beyond 32 bits")
        << texts(with(screen, {{"Combo6(3)", "3e9"}}))
        << "「卡宽度控点」超出可计算的范围（-2147483648～2147483647），无法计算"
        << PressStep::Cards;
    // Cabinet rows type both sizes; either one being zero or not a number is refused by name.
    QTest::newRow("cabinet width 0")
        << texts(with(screen, {{"Text6(4)", "0"}, {"Text6(5)", "480"}}))
        << "「箱体宽度」不能为0或非数字，无法计算" << PressStep::Cards;
    QTest::newRow("cabinet height no number")
        << texts(with(screen, {{"Text6(4)", "640"}, {"Text6(5)", "mm"}}))
        << "「箱体高度」不能为0或非数字，无法计算" << PressStep::Cards;
    QTest::newRow("0 cabinets per card")
        << texts(with(screen, {{"Text6(4)", "640"}, {"Text6(5)", "480"}, {"Combo6(2)", "0"}}))
        << "「接收卡类」不能为0或非数字，无法计算" << PressStep::Cards;
    // 3000 × 3000 modules of 32 × 16 pixels is 4.608e9 pixels, over the 32-bit limit.
    QTest::newRow("pixel total beyond 32 bits")
        << texts({{"Text1(5)", "3000"}, {"Text1(6)", "3000"}}, SizeMode::ByModules)
        << "「整屏点数」超出可计算的范围（-2147483648～2147483647），无法计算" << PressStep::Cards;
    // 30000 modules × 100000 mm = 3e9 mm, beyond 32 bits, refused at the card step.
    QTest::newRow("display length in mm beyond 32 bits")
        << Scenario{[](ModuleRecord &m) { m.宽度 = 100000; },
                    [](EstimateForm &form) {
                        form.sizeMode = SizeMode::ByModules;
                        form.texts.insert(QStringLiteral("Text1(5)"), QStringLiteral("30000"));
                        form.texts.insert(QStringLiteral("Text1(6)"), QStringLiteral("1"));
                        form.texts.insert(QStringLiteral("Text6(4)"), QStringLiteral("640"));
                        form.texts.insert(QStringLiteral("Text6(5)"), QStringLiteral("480"));
                    }}
        << "「显示长度」超出可计算的范围（-2147483648～2147483647），无法计算" << PressStep::Cards;

    // 1e308 is a finite power, but the current derived from it is not. 1e309 cannot be held as a
    // finite double at all and gets its own message.
    QTest::newRow("current of an enormous typed power")
        << Scenario{[](ModuleRecord &) {},
                    [](EstimateForm &form) {
                        form.supply = SupplySystem::TwoPhase;
                        form.texts.insert(QStringLiteral("Text2(14)"), QStringLiteral("1e308"));
                    },
                    Press::PowerCalc}
        << "「总电流」的计算结果超出数值范围，无法计算" << PressStep::Current;
    QTest::newRow("typed power beyond any number")
        << Scenario{[](ModuleRecord &) {},
                    [](EstimateForm &form) {
                        form.texts.insert(QStringLiteral("Text2(14)"), QStringLiteral("1e309"));
                    },
                    Press::PowerCalc}
        << "「总功率」的数字太大，无法计算" << PressStep::Current;
    // The editor's confirm reads 最大功率, and a missing value refuses its layout step.
    QTest::newRow("editor: maximum power missing")
        << Scenario{[](ModuleRecord &m) { m.最大功率.reset(); },
                    [](EstimateForm &form) {
                        form.texts.insert(QStringLiteral("Text1(1)"), QStringLiteral("5"));
                    },
                    Press::EditorConfirm}
        << "模组「最大功率」为空或不是数字，无法计算" << PressStep::Layout;
}

void EstimateLimitsTest::refusedStepWritesNothingOfItsOwn() {
    QFETCH(Scenario, scenario);
    QFETCH(QString, message);
    QFETCH(PressStep, step);

    ModuleRecord module = ExampleModule();
    scenario.changeModule(module);
    EstimateForm form = FormFor(module);
    scenario.changeForm(form);

    const PressOutcome outcome = press(scenario, form, module);

    // Every refusal is titled 提示 and sets no font marks, whatever the step.
    QVERIFY(outcome.refused());
    QCOMPARE(outcome.refusal->title, QStringLiteral("提示"));
    QCOMPARE(outcome.refusal->text, message);
    QCOMPARE(outcome.refusedStep, step);
    QVERIFY(outcome.fontMarks.isEmpty());
    // Outside a full confirm's card step, nothing before the failing step writes, so the outcome
    // must hold no writes and no notices.
    if (step != PressStep::Cards || scenario.press != Press::Confirm) {
        QVERIFY(outcome.writes.empty());
        QVERIFY(outcome.notices.isEmpty());
        return;
    }
    // The cards come last in "确定": the layout, current and cable before them keep their
    // results, and no card count is written.
    QVERIFY(outcome.written(QStringLiteral("Text2(13)")));
    QVERIFY(outcome.written(QStringLiteral("Text2(15)")));
    for (const auto &[control, text] : outcome.writesByControl())
        QVERIFY2(!control.startsWith(QStringLiteral("Text6")), qPrintable(control));
}

// Same missing 边框宽度 as the refused row, but with both edging widths typed the confirm goes
// through.
void EstimateLimitsTest::borderNotNeededWhenEdgingWidthsGiven() {
    ModuleRecord module = ExampleModule();
    module.边框宽度.reset();
    EstimateForm form = FormFor(module);
    form.texts.insert(QStringLiteral("Text8(1)"), QStringLiteral("50"));
    form.texts.insert(QStringLiteral("Text8(2)"), QStringLiteral("60"));
    QVERIFY(!PressConfirm(form, FinderFor(module)).refused());
}

QTEST_APPLESS_MAIN(EstimateLimitsTest)
#include "tst_estimate_limits.moc"
