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
    explicit FieldSheet(const EstimateTexts &texts) : texts_(texts) {
        // Room for a whole "确定" up front, instead of growing the list write by write.
        outcome_.writes.reserve(expectedWrites);
    }

    const QString &text(EstimateField field) const { return texts_[field]; }
    const EstimateTexts &texts() const { return texts_; }

    void write(const FieldWrites &writes) {
        for (const auto &[field, text] : writes)
            write(field, text);
    }
    template <typename Results>
    void write(std::span<const FieldBinding<Results>> bindings, const Results &results) {
        for (const FieldBinding<Results> &binding : bindings)
            write(binding.field, results.*binding.result);
    }
    void show(const Notice &notice) { outcome_.notices.append(notice); }
    // Ends the chain at a refused step; what the steps before it wrote stays.
    PressOutcome refuse(PressStep step, const Notice &refusal) {
        outcome_.refusal = refusal;
        outcome_.refusedStep = step;
        return finish();
    }
    void mark(const QList<std::pair<QString, FontMark>> &marks) { outcome_.fontMarks += marks; }
    void setCableOverLimit(bool overLimit) { outcome_.cableOverLimit = overLimit; }

    // The press's outcome; the sheet is done with after this.
    PressOutcome finish() { return std::move(outcome_); }

private:
    void write(EstimateField field, const QString &text) {
        texts_[field] = text;
        outcome_.writes.emplace_back(field, text);
    }

    // A whole "确定" writes 31; 32 entries of 32 bytes stay within the allocator's small
    // per-thread sizes.
    static constexpr size_t expectedWrites = 32;
    EstimateTexts texts_;
    PressOutcome outcome_;
};

std::optional<ModuleRecord> lookUp(const ModuleFinder &findModule, const QString &name) {
    return findModule ? findModule(name) : std::nullopt;
}

// "确定" of either window, up to and including the power step; nothing when no module has the
// picker's name.
Result<void> layoutStep(FieldSheet &sheet, const ModuleFinder &findModule, const SizeRequest &size,
                        const LayoutOptions &options,
                        std::span<const FieldBinding<ScreenEstimate>> binding,
                        std::span<const FieldBinding<ScreenEstimate>> copies) {
    const QString name = sheet.text(EstimateField::pickedModule);
    const std::optional<ModuleRecord> module = lookUp(findModule, name);
    if (!module)
        return {};
    const Result<ScreenEstimate> layout = EstimateLayout(*module, name, size, options);
    if (!layout.ok())
        return layout.notice();
    sheet.write(binding, *layout);
    sheet.write(copies, *layout);
    return {};
}

Result<void> currentStep(FieldSheet &sheet, SupplySystem supply) {
    const Result<CurrentEstimate> current =
        EstimateCurrent(sheet.text(EstimateField::totalPower), supply);
    if (!current.ok())
        return current.notice();
    sheet.write(CurrentWrites(*current));
    sheet.setCableOverLimit(current->overLimit.has_value());
    if (current->overLimit)
        sheet.show(*current->overLimit);
    return {};
}

Result<void> cardStep(FieldSheet &sheet) {
    const Result<CardEstimate> cards = ControlCardEstimate(CardInputsFrom(sheet.texts()));
    if (!cards.ok())
        return cards.notice();
    sheet.write(CardWrites(*cards));
    if (cards->overLimit)
        sheet.show(*cards->overLimit);
    sheet.mark(CardFontMarks(*cards));
    return {};
}

} // namespace

PressOutcome PressConfirm(const EstimateForm &form, const ModuleFinder &findModule) {
    FieldSheet sheet(form.texts);
    const LayoutOptions options{EdgingParametersFrom(form.texts, form.backCover),
                                PowerRule::FromSupplies};
    if (const Result<void> layout =
            layoutStep(sheet, findModule, SizeRequestFrom(form.texts, form.sizeMode), options,
                       EstimateWindowLayoutBinding(), OtherModeCopies(form.sizeMode));
        !layout.ok())
        return sheet.refuse(PressStep::Layout, layout.notice());
    // Both follow also when no module was found; they then work on the texts already shown.
    if (const Result<void> current = currentStep(sheet, form.supply); !current.ok())
        return sheet.refuse(PressStep::Current, current.notice());
    if (const Result<void> cards = cardStep(sheet); !cards.ok())
        return sheet.refuse(PressStep::Cards, cards.notice());
    return sheet.finish();
}

PressOutcome PressPowerCalc(const EstimateForm &form) {
    FieldSheet sheet(form.texts);
    if (const Result<void> current = currentStep(sheet, form.supply); !current.ok())
        return sheet.refuse(PressStep::Current, current.notice());
    return sheet.finish();
}

PressOutcome PressCardCalc(const EstimateForm &form) {
    FieldSheet sheet(form.texts);
    if (const Result<void> cards = cardStep(sheet); !cards.ok())
        return sheet.refuse(PressStep::Cards, cards.notice());
    return sheet.finish();
}

PressOutcome PickModule(const EstimateForm &form, const ModuleFinder &findModule) {
    FieldSheet sheet(form.texts);
    if (const std::optional<ModuleRecord> module =
            lookUp(findModule, sheet.text(EstimateField::pickedModule)))
        sheet.write(ModulePickBinding(), PickedModuleTexts(*module));
    return sheet.finish();
}

PressOutcome PressEditorConfirm(const EstimateForm &form, const ModuleFinder &findModule) {
    // The editor knows only metres, has no edging panel and no current step after the layout.
    FieldSheet sheet(form.texts);
    const LayoutOptions options{std::nullopt, PowerRule::FromDisplayArea};
    if (const Result<void> layout =
            layoutStep(sheet, findModule, SizeRequestFrom(form.texts, SizeMode::ByMetres), options,
                       EditorWindowLayoutBinding(), {});
        !layout.ok())
        return sheet.refuse(PressStep::Layout, layout.notice());
    return sheet.finish();
}
