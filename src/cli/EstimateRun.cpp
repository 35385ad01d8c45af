#include "EstimateRun.h"

#include "EstimatePresses.h"

FieldTexts OpeningTexts() {
    static const FieldTexts opening = [] {
        FieldTexts texts;
        for (const auto &field : EstimateWindowFields())
            texts.insert(field.control, QString());
        // The control-card pickers open on their first items; "箱体种类" starts at "1".
        texts.insert(QStringLiteral("Combo6(0)"), QStringLiteral("LXY"));
        texts.insert(QStringLiteral("Combo6(1)"), QStringLiteral("1"));
        texts.insert(QStringLiteral("Combo6(2)"), QStringLiteral("1"));
        texts.insert(QStringLiteral("Combo6(3)"), QStringLiteral("128"));
        texts.insert(QStringLiteral("Combo6(4)"), QStringLiteral("8"));
        return texts;
    }();
    return opening;
}

namespace {

// Applies one press; false (with the failure set) when the press was refused.
bool applyPress(const PressOutcome &outcome, EstimateForm &form, EstimateResult &result) {
    if (outcome.refused()) {
        result.failure = outcome.refusal->text;
        return false;
    }
    outcome.applyTo(form.texts);
    result.notices += outcome.notices;
    return true;
}

} // namespace

EstimateResult RunEstimate(const EstimateRequest &request, const ModuleFinder &findModule) {
    EstimateResult result;
    if (!findModule(request.moduleName)) {
        result.failure = QStringLiteral("没有名为“%1”的模组").arg(request.moduleName);
        return result;
    }

    EstimateForm form;
    form.texts = OpeningTexts();
    form.texts.insert(QStringLiteral("Combo1"), request.moduleName);
    // The pick fills the module's own fields (电源带载 among them) before anything is typed.
    if (!applyPress(PickModule(form, findModule), form, result))
        return result;
    PutRequestIntoForm(request, form);
    if (!applyPress(PressConfirm(form, findModule), form, result))
        return result;
    if (request.totalPower) {
        form.texts.insert(QStringLiteral("Text2(14)"), *request.totalPower);
        if (!applyPress(PressPowerCalc(form), form, result))
            return result;
    }
    result.texts = std::move(form.texts);
    return result;
}
