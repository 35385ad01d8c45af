/*
 * Replays the estimate window's presses on a map of field texts. RunEstimate first puts the module
 * into the opening texts through PickModuleFromList. RunEstimateOn then types the request in and
 * presses confirm. Only if that press succeeds and a total power was given does it type the power
 * and press the power calculation. Notices and the cable flag build up across the presses in one
 * result; a refusal stops the chain but keeps the texts written so far.
 */
#include "EstimateRun.h"

#include "EstimatePresses.h"

FieldTexts OpeningTexts() {
    // Built once on the first call and returned by reference; every field starts empty, then the
    // listed pickers get their opening items.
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

// Applies one press, what its finished steps wrote included; false (with the refusal kept) when
// one of its steps was refused.
bool applyPress(const PressOutcome &outcome, EstimateForm &form, EstimateResult &result) {
    outcome.applyTo(form.texts);
    result.notices += outcome.notices;
    // Only a set flag is copied, so a later press without it cannot clear one that an earlier
    // press raised.
    if (outcome.cableOverLimit)
        result.cableOverLimit = outcome.cableOverLimit;
    if (outcome.refused()) {
        result.finished = *outcome.refusal;
        return false;
    }
    return true;
}

} // namespace

Result<FieldTexts> PickModuleFromList(const QString &moduleName, const ModuleFinder &findModule) {
    // The name is checked before the pick, so an unknown module is a failure here instead of
    // leaving the opening texts unchanged.
    if (!findModule(moduleName))
        return NoticeText(QStringLiteral("没有名为“%1”的模组").arg(moduleName));
    EstimateForm form;
    form.texts = OpeningTexts();
    form.texts.insert(QStringLiteral("Combo1"), moduleName);
    const PressOutcome pick = PickModule(form, findModule);
    if (pick.refused())
        return NoticeText(pick.refusal->text);
    // The returned texts already hold the picked module, so RunEstimateOn can start from them
    // without picking again.
    pick.applyTo(form.texts);
    return std::move(form.texts);
}

EstimateResult RunEstimate(const EstimateRequest &request, const ModuleFinder &findModule) {
    Result<FieldTexts> picked = PickModuleFromList(request.moduleName, findModule);
    if (!picked) {
        EstimateResult result;
        result.finished = picked.notice();
        return result;
    }
    return RunEstimateOn(std::move(*picked), request, findModule);
}

EstimateResult RunEstimateOn(FieldTexts picked, const EstimateRequest &request,
                             const ModuleFinder &findModule) {
    EstimateResult result;
    EstimateForm form;
    form.texts = std::move(picked);
    PutRequestIntoForm(request, form);
    // && short-circuits: the power press runs only when confirm succeeded and a total power was
    // given, and its own outcome ends the chain either way.
    if (applyPress(PressConfirm(form, findModule), form, result) && request.totalPower) {
        // The power goes into that field before the press, as a user would type it.
        form.texts.insert(QStringLiteral("Text2(14)"), *request.totalPower);
        applyPress(PressPowerCalc(form), form, result);
    }
    result.texts = std::move(form.texts);
    return result;
}
