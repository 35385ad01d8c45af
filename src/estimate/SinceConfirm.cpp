/*
 * Tracks which estimate inputs and result groups have changed, by comparing the current form with
 * copies taken right after each finished press. inputRows ties each input to its fields or option
 * control, to the snapshot it counts from and to whether it feeds the layout. differingControls
 * compares one row, and the change and staleness queries loop over all rows with it. Every query
 * is empty or false until recordConfirm has stored atConfirm_.
 */
#include "SinceConfirm.h"

#include <array>

namespace {

using F = EstimateField;

struct InputFields {
    EstimateInput input;
    std::span<const EstimateField> fields;
};

constexpr EstimateField moduleFields[] = {F::pickedModule};
constexpr EstimateField sizeFields[] = {F::wantedLengthMetres,  F::wantedHeightMetres,
                                        F::wantedLengthPixels,  F::wantedHeightPixels,
                                        F::wantedLengthModules, F::wantedHeightModules};
constexpr EstimateField edgingFields[] = {F::sideWidth, F::topBottomHeight, F::frameThickness};
constexpr EstimateField cardFields[] = {F::cardModel,       F::cabinetsPerCard, F::cardPixelsAcross,
                                        F::cardModulesDown, F::cabinetWidth,    F::cabinetHeight};
constexpr EstimateField powerFields[] = {F::totalPower};

// totalPower is a Layout result here and also the TotalPower input. That row has feedsLayout
// false, so typing a value after a confirm makes Current stale but not Layout.
constexpr EstimateField layoutResults[] = {
    F::moduleName,    F::displayLength, F::displayHeight, F::displayArea, F::overallLength,
    F::overallHeight, F::overallArea,   F::pixelsAcross,  F::pixelsDown,  F::pixelTotal,
    F::modulesAcross, F::modulesDown,   F::moduleTotal,   F::supplyType,  F::supplyWattage,
    F::supplyCount,   F::moduleWidth,   F::moduleHeight,  F::scanMode,    F::supplyLoad,
    F::totalPower,    F::edgingArea};
constexpr EstimateField currentResults[] = {F::totalCurrent, F::cableSection};
constexpr EstimateField cardResults[] = {F::cabinetKinds, F::sendingCards, F::receivingCardsAcross,
                                         F::receivingCardsDown, F::receivingCardsTotal};

// The press whose texts an input is compared with: what a later press read again counts from
// that press.
enum class Baseline { Confirm, PowerCalc, CardCalc };

// Each input with its fields, or, for a choice of options, the first option's control.
struct InputRow {
    EstimateInput input;
    std::span<const EstimateField> fields;
    // Set only for option rows. The row then compares the choice instead of fields and reports
    // only this control.
    const char *optionControl;
    // Which snapshot the row is compared with. It also picks the one dependent result group the
    // row feeds.
    Baseline baseline;
    // A differing row with this set makes every group stale, since Current and CardOutputs were
    // computed from the layout.
    bool feedsLayout;
};

// Kept in EstimateInput order, which is the order changedInputs, changedSinceConfirm and
// changedControls report.
const InputRow inputRows[] = {
    {EstimateInput::Module, moduleFields, nullptr, Baseline::Confirm, true},
    {EstimateInput::Size, sizeFields, nullptr, Baseline::Confirm, true},
    {EstimateInput::SizeMode, {}, "Option3", Baseline::Confirm, true},
    {EstimateInput::Edging, edgingFields, nullptr, Baseline::Confirm, true},
    {EstimateInput::BackCover, {}, "Option5", Baseline::Confirm, true},
    {EstimateInput::Supply, {}, "Option1", Baseline::PowerCalc, false},
    {EstimateInput::Cards, cardFields, nullptr, Baseline::CardCalc, false},
    {EstimateInput::TotalPower, powerFields, nullptr, Baseline::PowerCalc, false},
};

bool optionDiffers(EstimateInput input, const EstimateForm &then, const EstimateForm &now) {
    switch (input) {
    case EstimateInput::SizeMode:
        return then.sizeMode != now.sizeMode;
    case EstimateInput::BackCover:
        return then.backCover != now.backCover;
    case EstimateInput::Supply:
        return then.supply != now.supply;
    default:
        return false;
    }
}

// The controls of `row` whose text or choice differs between then and now.
QStringList differingControls(const InputRow &row, const EstimateForm &then,
                              const EstimateForm &now) {
    QStringList controls;
    if (row.optionControl) {
        if (optionDiffers(row.input, then, now))
            controls.append(QString::fromLatin1(row.optionControl));
        return controls;
    }
    for (EstimateField field : row.fields)
        if (then.texts[field] != now.texts[field])
            controls.append(ControlOf(field));
    return controls;
}

} // namespace

QString InputCaption(EstimateInput input) {
    switch (input) {
    case EstimateInput::Module:
        return QStringLiteral("类型");
    case EstimateInput::Size:
        return QStringLiteral("屏长/屏高");
    case EstimateInput::SizeMode:
        return QStringLiteral("预算数值");
    case EstimateInput::Edging:
        return QStringLiteral("包边");
    case EstimateInput::BackCover:
        return QStringLiteral("后盖");
    case EstimateInput::Supply:
        return QStringLiteral("供电");
    case EstimateInput::Cards:
        return QStringLiteral("控制卡");
    case EstimateInput::TotalPower:
        return QStringLiteral("总功率");
    }
    return {};
}

std::span<const EstimateField> ResultFields(ResultGroup group) {
    switch (group) {
    case ResultGroup::Layout:
        return layoutResults;
    case ResultGroup::Current:
        return currentResults;
    case ResultGroup::CardOutputs:
        return cardResults;
    }
    return {};
}

// A confirm reads every input, so all three snapshots are replaced. A missing cable outcome clears
// the flag.
void SinceConfirm::recordConfirm(const EstimateForm &after, std::optional<bool> cableOverLimit) {
    atConfirm_ = after;
    atPowerCalc_ = after;
    atCardCalc_ = after;
    cableOverLimit_ = cableOverLimit.value_or(false);
}

// A missing cable outcome keeps the earlier flag, unlike recordConfirm, which clears it.
void SinceConfirm::recordPowerCalc(const EstimateForm &after, std::optional<bool> cableOverLimit) {
    if (atConfirm_)
        atPowerCalc_ = after;
    cableOverLimit_ = cableOverLimit.value_or(cableOverLimit_);
}

void SinceConfirm::recordCardCalc(const EstimateForm &after) {
    if (atConfirm_)
        atCardCalc_ = after;
}

void SinceConfirm::forget() {
    *this = SinceConfirm();
}

FieldTexts SinceConfirm::confirmedTexts() const {
    return atConfirm_ ? atConfirm_->texts.byControl() : FieldTexts();
}

// The Baseline enum exists only in this file, so the header declares an int. The optionals are
// dereferenced unchecked, so callers test atConfirm_ first. recordConfirm fills all three
// together, and the other record methods fill theirs only once it is set, so all three are engaged
// whenever it is.
const EstimateForm &SinceConfirm::baseline(int which) const {
    switch (Baseline(which)) {
    case Baseline::PowerCalc:
        return *atPowerCalc_;
    case Baseline::CardCalc:
        return *atCardCalc_;
    case Baseline::Confirm:
        break;
    }
    return *atConfirm_;
}

// Example: confirm, then change the supply and press the power calculation. The Supply row
// compares with the power snapshot, which already holds the new supply, so Supply is not listed
// here. changedSinceConfirm still lists it.
QList<EstimateInput> SinceConfirm::changedInputs(const EstimateForm &now) const {
    QList<EstimateInput> changed;
    if (!atConfirm_)
        return changed;
    for (const InputRow &row : inputRows)
        if (!differingControls(row, baseline(int(row.baseline)), now).isEmpty())
            changed.append(row.input);
    return changed;
}

QList<EstimateInput> SinceConfirm::changedSinceConfirm(const EstimateForm &now) const {
    QList<EstimateInput> changed;
    if (!atConfirm_)
        return changed;
    for (const InputRow &row : inputRows)
        if (!differingControls(row, *atConfirm_, now).isEmpty())
            changed.append(row.input);
    return changed;
}

// Controls come in row order and, within a row, in field order. One input can therefore add
// several controls, such as both metre size boxes.
QStringList SinceConfirm::changedControls(const EstimateForm &now) const {
    QStringList controls;
    if (!atConfirm_)
        return controls;
    for (const InputRow &row : inputRows)
        controls += differingControls(row, baseline(int(row.baseline)), now);
    return controls;
}

// Example: a card field changed after a confirm belongs to a row with feedsLayout false and the
// card baseline. So CardOutputs is stale while Layout and Current are not.
bool SinceConfirm::isStale(ResultGroup group, const EstimateForm &now) const {
    if (!atConfirm_)
        return false;
    for (const InputRow &row : inputRows) {
        const bool feedsGroup =
            row.feedsLayout ||
            (group == ResultGroup::Current && row.baseline == Baseline::PowerCalc) ||
            (group == ResultGroup::CardOutputs && row.baseline == Baseline::CardCalc);
        if (feedsGroup && !differingControls(row, baseline(int(row.baseline)), now).isEmpty())
            return true;
    }
    return false;
}

// Any Layout staleness also makes both of these true, so checking the two dependent groups covers
// all three.
bool SinceConfirm::anyStale(const EstimateForm &now) const {
    return isStale(ResultGroup::Current, now) || isStale(ResultGroup::CardOutputs, now);
}
