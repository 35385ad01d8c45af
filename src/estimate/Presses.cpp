#include "EstimatePresses.h"

#include "Bindings.h"
#include "Cards.h"
#include "Current.h"
#include "Edging.h"
#include "Layout.h"
#include "ModulePick.h"

namespace {

// The window's fields as a press sees them while it runs: each step writes into this copy and
// every later step reads its inputs back from it, so the chain sees exactly the texts the
// window would show at that moment. The outcome records the same writes for the window.
class FieldSheet {
public:
    explicit FieldSheet(const FieldTexts &texts) : texts_(texts) {
        // Room for a whole "确定" up front, instead of growing the copy write by write.
        texts_.reserve(texts.size() + expectedWrites);
        outcome_.writes.reserve(expectedWrites);
    }

    QString text(QStringView control) const { return texts_.value(ControlName(control)); }
    const FieldTexts &texts() const { return texts_; }

    void write(const FieldWrites &writes) {
        for (const auto &[control, text] : writes) {
            texts_.insert(control, text);
            outcome_.writes.append({control, text});
        }
    }
    template <typename Results>
    void write(std::span<const FieldBinding<Results>> bindings, const Results &results) {
        FieldWrites writes;
        AppendWrites(writes, bindings, results);
        write(writes);
    }
    void show(const Notice &notice) { outcome_.notices.append(notice); }
    // Ends the chain at a refused step; what the steps before it wrote stays.
    PressOutcome refuse(PressStep step, const Notice &refusal) const {
        PressOutcome refused = outcome_;
        refused.refusal = refusal;
        refused.refusedStep = step;
        return refused;
    }
    void mark(const QList<std::pair<QString, FontMark>> &marks) { outcome_.fontMarks += marks; }
    void setCableOverLimit(bool overLimit) { outcome_.cableOverLimit = overLimit; }

    PressOutcome outcome() const { return outcome_; }

private:
    static constexpr qsizetype expectedWrites = 40;
    FieldTexts texts_;
    PressOutcome outcome_;
};

std::optional<ModuleRecord> lookUp(const ModuleFinder &findModule, const QString &name) {
    return findModule ? findModule(name) : std::nullopt;
}

// "确定" of either window, up to and including the power step; nothing when no module has the
// picker's name.
std::optional<Notice> layoutStep(FieldSheet &sheet, const ModuleFinder &findModule,
                                 const SizeRequest &size, const LayoutOptions &options,
                                 std::span<const FieldBinding<ScreenEstimate>> binding,
                                 std::span<const FieldBinding<ScreenEstimate>> copies) {
    const QString name = sheet.text(u"Combo1");
    const std::optional<ModuleRecord> module = lookUp(findModule, name);
    if (!module)
        return std::nullopt;
    const Checked<ScreenEstimate> layout = EstimateLayout(*module, name, size, options);
    if (layout.refused())
        return layout.refusal();
    sheet.write(binding, *layout);
    sheet.write(copies, *layout);
    return std::nullopt;
}

std::optional<Notice> currentStep(FieldSheet &sheet, SupplySystem supply) {
    const Checked<CurrentEstimate> current = EstimateCurrent(sheet.text(u"Text2(14)"), supply);
    if (current.refused())
        return current.refusal();
    sheet.write(CurrentWrites(*current));
    sheet.setCableOverLimit(current->overLimit.has_value());
    if (current->overLimit)
        sheet.show(*current->overLimit);
    return std::nullopt;
}

std::optional<Notice> cardStep(FieldSheet &sheet) {
    const Checked<CardEstimate> cards = ControlCardEstimate(CardInputsFrom(sheet.texts()));
    if (cards.refused())
        return cards.refusal();
    sheet.write(CardWrites(*cards));
    if (cards->overLimit)
        sheet.show(*cards->overLimit);
    sheet.mark(CardFontMarks(*cards));
    return std::nullopt;
}

} // namespace

PressOutcome PressConfirm(const EstimateForm &form, const ModuleFinder &findModule) {
    FieldSheet sheet(form.texts);
    const LayoutOptions options{EdgingParametersFrom(form.texts, form.backCover),
                                PowerRule::FromSupplies};
    if (auto refusal =
            layoutStep(sheet, findModule, SizeRequestFrom(form.texts, form.sizeMode), options,
                       EstimateWindowLayoutBinding(), OtherModeCopies(form.sizeMode)))
        return sheet.refuse(PressStep::Layout, *refusal);
    // Both follow also when no module was found; they then work on the texts already shown.
    if (auto refusal = currentStep(sheet, form.supply))
        return sheet.refuse(PressStep::Current, *refusal);
    if (auto refusal = cardStep(sheet))
        return sheet.refuse(PressStep::Cards, *refusal);
    return sheet.outcome();
}

PressOutcome PressPowerCalc(const EstimateForm &form) {
    FieldSheet sheet(form.texts);
    if (auto refusal = currentStep(sheet, form.supply))
        return sheet.refuse(PressStep::Current, *refusal);
    return sheet.outcome();
}

PressOutcome PressCardCalc(const EstimateForm &form) {
    FieldSheet sheet(form.texts);
    if (auto refusal = cardStep(sheet))
        return sheet.refuse(PressStep::Cards, *refusal);
    return sheet.outcome();
}

PressOutcome PickModule(const EstimateForm &form, const ModuleFinder &findModule) {
    FieldSheet sheet(form.texts);
    if (const std::optional<ModuleRecord> module = lookUp(findModule, sheet.text(u"Combo1")))
        sheet.write(ModulePickBinding(), PickedModuleTexts(*module));
    return sheet.outcome();
}

PressOutcome PressEditorConfirm(const EstimateForm &form, const ModuleFinder &findModule) {
    // The editor knows only metres, has no edging panel and no current step after the layout.
    FieldSheet sheet(form.texts);
    const LayoutOptions options{std::nullopt, PowerRule::FromDisplayArea};
    if (auto refusal =
            layoutStep(sheet, findModule, SizeRequestFrom(form.texts, SizeMode::ByMetres), options,
                       EditorWindowLayoutBinding(), {}))
        return sheet.refuse(PressStep::Layout, *refusal);
    return sheet.outcome();
}
