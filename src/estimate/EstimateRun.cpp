/*
 * Replays one estimate on a window's texts. It starts from the opening texts, applies the module
 * pick and the request's inputs, presses "确定", and then presses "功率计算" when a total power was
 * given. Each press is applied through applyPress, which keeps the writes of finished steps and
 * collects notices, the cable flag and a refusal into the result. RunEstimateOn skips the pick so
 * a batch can reuse one picked window.
 */
#include "EstimateRun.h"

#include "EstimatePresses.h"

EstimateTexts OpeningTexts() {
    // Built once; each call returns a copy, so callers may change their texts freely.
    static const EstimateTexts opening = [] {
        using F = EstimateField;
        // Every other field opens empty.
        EstimateTexts texts;
        // The control-card pickers open on their first items; "箱体种类" starts at "1".
        texts[F::cardModel] = QStringLiteral("LXY");
        texts[F::cabinetKinds] = QStringLiteral("1");
        texts[F::cabinetsPerCard] = QStringLiteral("1");
        texts[F::cardPixelsAcross] = QStringLiteral("128");
        texts[F::cardModulesDown] = QStringLiteral("8");
        return texts;
    }();
    return opening;
}

namespace {

// Applies one press, what its finished steps wrote included; false (with the refusal kept) when
// one of its steps was refused.
bool applyPress(const PressOutcome &outcome, EstimateForm &form, EstimateResult &result) {
    // Writes are applied before the refusal is looked at, so steps that finished keep their texts,
    // as the window does.
    outcome.applyTo(form.texts);
    result.notices += outcome.notices;
    // Only a press whose current step ran changes the flag, so a later press without one keeps the
    // earlier value.
    if (outcome.cableOverLimit)
        result.cableOverLimit = outcome.cableOverLimit;
    if (outcome.refused()) {
        result.finished = *outcome.refusal;
        return false;
    }
    return true;
}

} // namespace

Result<EstimateTexts> PickModuleFromList(const QString &moduleName,
                                         const ModuleFinder &findModule) {
    // This lookup only decides the failure; PickModule looks the name up again to get the module's
    // fields.
    if (!findModule(moduleName))
        return NoticeText(QStringLiteral("没有名为“%1”的模组").arg(moduleName));
    EstimateForm form;
    form.texts = OpeningTexts();
    form.texts[EstimateField::pickedModule] = moduleName;
    const PressOutcome pick = PickModule(form, findModule);
    if (pick.refused())
        return NoticeText(pick.refusal->text);
    pick.applyTo(form.texts);
    return std::move(form.texts);
}

EstimateResult RunEstimate(const EstimateRequest &request, const ModuleFinder &findModule) {
    Result<EstimateTexts> picked = PickModuleFromList(request.moduleName, findModule);
    if (!picked) {
        EstimateResult result;
        result.finished = picked.notice();
        return result;
    }
    return RunEstimateOn(std::move(*picked), request, findModule);
}

EstimateResult RunEstimateOn(EstimateTexts picked, const EstimateRequest &request,
                             const ModuleFinder &findModule) {
    EstimateResult result;
    EstimateForm form;
    form.texts = std::move(picked);
    PutRequestIntoForm(request, form);
    // The power press only runs when "确定" was not refused and a total power was given, and it
    // reads the texts "确定" left.
    if (applyPress(PressConfirm(form, findModule), form, result) && request.totalPower) {
        form.texts[EstimateField::totalPower] = *request.totalPower;
        applyPress(PressPowerCalc(form), form, result);
    }
    result.texts = std::move(form.texts);
    return result;
}
