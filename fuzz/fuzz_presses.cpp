// The estimate window's "确定", "功率计算" and card "计算" presses, from random field texts and a
// random module whose number values may be missing, infinite or huge. Each press either is
// refused (a reason, and nothing written) or writes only numbers, empty texts and the texts
// the window is meant to show; pressing again on what a press wrote keeps those promises.

#include "EstimatePresses.h"
#include "FuzzCheck.h"
#include "RecordColumns.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QSet>
#include <cmath>
#include <limits>

namespace {

QString someText(FuzzedDataProvider &input, size_t longest = 24) {
    return QString::fromUtf8(input.ConsumeRandomLengthString(longest));
}

std::optional<double> someModuleNumber(FuzzedDataProvider &input) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double huge = std::numeric_limits<double>::max();
    switch (input.ConsumeIntegralInRange(0, 7)) {
    case 0:
        return std::nullopt;
    case 1:
        return inf;
    case 2:
        return -inf;
    case 3:
        return input.ConsumeBool() ? huge : -huge;
    case 4:
        return 0.0;
    case 5:
        return input.ConsumeFloatingPoint<double>();
    default:
        return double(input.ConsumeIntegralInRange(-100000, 100000)) / 8;
    }
}

// A field text: a plain number most of the time, because that is what gets the chain far, and
// now and then anything at all.
QString someFieldText(FuzzedDataProvider &input) {
    switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0:
        return someText(input);
    case 1:
        return FormatNumber(input.ConsumeFloatingPoint<double>());
    default:
        return QString::number(input.ConsumeIntegralInRange(-5000, 5000));
    }
}

ModuleRecord someModule(FuzzedDataProvider &input) {
    ModuleRecord module;
    for (const auto &column : RecordColumns()) {
        if (column.number != nullptr)
            module.*(column.number) = someModuleNumber(input);
        else
            module.*(column.text) = input.ConsumeBool() ? QStringLiteral("5V40A") : someText(input);
    }
    return module;
}

// The texts a press may write besides numbers: the module's own texts, copied into the window,
// and the fixed hints of the calculations.
bool allowedText(const QString &text, const ModuleRecord &module) {
    if (IsFieldNumber(text))
        return true;
    for (const auto &column : RecordColumns())
        if (column.text != nullptr && module.*(column.text) == text)
            return true;
    // The fixed texts hold no Latin letters or digits that could be a broken number.
    static const QSet<QString> hints{
        QStringLiteral("请选卡型"),
        QStringLiteral("电流大于600安；电缆的直径大于300平方了，请酌情选择吧")};
    return hints.contains(text);
}

void checkPress(const PressOutcome &outcome, const ModuleRecord &module, const char *press) {
    // A refused step writes nothing of its own; the steps that finished before it keep theirs,
    // so only a refusal in the first step leaves the window as it was.
    if (outcome.refused()) {
        FuzzRequire(!outcome.refusal->text.isEmpty(), "a refusal says why", press);
        FuzzRequire(outcome.refusedStep != PressStep::Layout || outcome.writes.empty(),
                    "a press refused in its first step writes nothing", press);
    }
    for (const auto &[field, text] : outcome.writes)
        FuzzRequire(
            allowedText(text, module), "a press writes a number or an empty text",
            QStringLiteral("%1: %2 = \"%3\"").arg(QLatin1String(press), ControlOf(field), text));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider input(data, size);
    const ModuleRecord module = someModule(input);
    EstimateForm form;
    form.sizeMode = SizeMode(input.ConsumeIntegralInRange(0, 2));
    form.supply = input.ConsumeBool() ? SupplySystem::TwoPhase : SupplySystem::ThreePhase;
    form.backCover = input.ConsumeBool() ? BackCover::With : BackCover::Without;
    for (const FieldInfo &field : EstimateWindowFields())
        if (input.ConsumeBool())
            form.texts.insert(field.control, someFieldText(input));
    form.texts.insert(QStringLiteral("Combo1"), module.显示屏名称);
    const ModuleFinder finder = [&module](const QString &name) -> std::optional<ModuleRecord> {
        if (name == module.显示屏名称)
            return module;
        return std::nullopt;
    };

    // Each press on the texts as they stand, then again on what "确定" wrote, as a user
    // pressing one button after another would.
    const PressOutcome confirm = PressConfirm(form, finder);
    checkPress(confirm, module, "确定");
    checkPress(PressPowerCalc(form), module, "功率计算");
    checkPress(PressCardCalc(form), module, "计算");
    confirm.applyTo(form.texts);
    checkPress(PressPowerCalc(form), module, "功率计算 after 确定");
    checkPress(PressCardCalc(form), module, "计算 after 确定");
    checkPress(PressConfirm(form, finder), module, "确定 again");
    return 0;
}
