/*
 * Holds constant tables that pair each EstimateField with the member of a result struct that fills
 * it, and the functions that turn results into ordered field writes. The order of a table's
 * entries is the order in which the texts are written. The screen-size, module-pick and card
 * results each have their own tables. The card result's path chooses which card table applies.
 * Current results are turned into writes directly, without a table.
 */
#include "Bindings.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

using F = EstimateField;
using S = ScreenEstimate;

// The entries follow the window's computing order, so moving one changes the order of the writes a
// window receives.
constexpr FieldBinding<S> estimateWindowLayout[] = {
    {F::moduleName, &S::moduleName},       {F::displayLength, &S::displayLength},
    {F::displayHeight, &S::displayHeight}, {F::displayArea, &S::displayArea},
    {F::overallLength, &S::overallLength}, {F::overallHeight, &S::overallHeight},
    {F::overallArea, &S::overallArea},     {F::edgingArea, &S::edgingArea},
    {F::pixelsAcross, &S::pixelsAcross},   {F::pixelsDown, &S::pixelsDown},
    {F::pixelTotal, &S::pixelTotal},       {F::modulesAcross, &S::modulesAcross},
    {F::modulesDown, &S::modulesDown},     {F::moduleTotal, &S::moduleTotal},
    {F::supplyType, &S::supplyType},       {F::supplyCount, &S::supplyCount},
    {F::totalPower, &S::totalPower},       {F::supplyWattage, &S::supplyWattage},
    {F::moduleWidth, &S::moduleWidth},     {F::moduleHeight, &S::moduleHeight},
    {F::scanMode, &S::scanMode},
};

// A subset of the layout above, without edging area, supply wattage, module size or scan mode.
constexpr FieldBinding<S> editorWindowLayout[] = {
    {F::moduleName, &S::moduleName},       {F::displayLength, &S::displayLength},
    {F::displayHeight, &S::displayHeight}, {F::displayArea, &S::displayArea},
    {F::overallLength, &S::overallLength}, {F::overallHeight, &S::overallHeight},
    {F::overallArea, &S::overallArea},     {F::pixelsAcross, &S::pixelsAcross},
    {F::pixelsDown, &S::pixelsDown},       {F::pixelTotal, &S::pixelTotal},
    {F::modulesAcross, &S::modulesAcross}, {F::modulesDown, &S::modulesDown},
    {F::moduleTotal, &S::moduleTotal},     {F::supplyType, &S::supplyType},
    {F::supplyCount, &S::supplyCount},     {F::totalPower, &S::totalPower},
};

// Each copy table leaves out the fields of its own mode, so what was typed in the chosen mode
// stays. After a metres estimate, the pixel and module inputs receive the computed counts.
constexpr FieldBinding<S> copiesAfterMetres[] = {
    {F::wantedLengthPixels, &S::pixelsAcross},
    {F::wantedHeightPixels, &S::pixelsDown},
    {F::wantedLengthModules, &S::modulesAcross},
    {F::wantedHeightModules, &S::modulesDown},
};
constexpr FieldBinding<S> copiesAfterPixels[] = {
    {F::wantedLengthMetres, &S::displayLength},
    {F::wantedHeightMetres, &S::displayHeight},
    {F::wantedLengthModules, &S::modulesAcross},
    {F::wantedHeightModules, &S::modulesDown},
};
constexpr FieldBinding<S> copiesAfterModules[] = {
    {F::wantedLengthMetres, &S::displayLength},
    {F::wantedHeightMetres, &S::displayHeight},
    {F::wantedLengthPixels, &S::pixelsAcross},
    {F::wantedHeightPixels, &S::pixelsDown},
};

using P = ModulePick;
constexpr FieldBinding<P> modulePick[] = {
    {F::moduleWidth, &P::moduleWidth}, {F::moduleHeight, &P::moduleHeight},
    {F::scanMode, &P::scanMode},       {F::supplyLoad, &P::supplyLoad},
    {F::supplyType, &P::supplyType},   {F::supplyWattage, &P::supplyWattage},
};

using C = CardEstimate;
// With an unknown model, only the sending-card count is written and the receiving-card fields keep
// their texts.
constexpr FieldBinding<C> unknownModelCards[] = {{F::sendingCards, &C::sendingCards}};
constexpr FieldBinding<C> moduleCards[] = {
    {F::sendingCards, &C::sendingCards},
    {F::receivingCardsAcross, &C::receivingCardsAcross},
    {F::receivingCardsDown, &C::receivingCardsDown},
    {F::receivingCardsTotal, &C::receivingCardsTotal},
};
// The cabinet path leaves the sending-card count as it was.
constexpr FieldBinding<C> cabinetCards[] = {
    {F::receivingCardsAcross, &C::receivingCardsAcross},
    {F::receivingCardsDown, &C::receivingCardsDown},
    {F::receivingCardsTotal, &C::receivingCardsTotal},
    {F::cabinetKinds, &C::cabinetKinds},
};

} // namespace

std::span<const FieldBinding<ScreenEstimate>> EstimateWindowLayoutBinding() {
    return estimateWindowLayout;
}

std::span<const FieldBinding<ScreenEstimate>> EditorWindowLayoutBinding() {
    return editorWindowLayout;
}

// ByMetres, and any value outside the three cases, falls through to the metres copy table.
std::span<const FieldBinding<ScreenEstimate>> OtherModeCopies(SizeMode chosen) {
    switch (chosen) {
    case SizeMode::ByPixels:
        return copiesAfterPixels;
    case SizeMode::ByModules:
        return copiesAfterModules;
    case SizeMode::ByMetres:
        break;
    }
    return copiesAfterMetres;
}

std::span<const FieldBinding<ModulePick>> ModulePickBinding() {
    return modulePick;
}

// The total current is always written. With no cable section there is no write at all, so that
// control keeps whatever it showed before.
FieldWrites CurrentWrites(const CurrentEstimate &current) {
    FieldWrites writes{{F::totalCurrent, current.totalCurrent}};
    if (current.cableSection)
        writes.emplace_back(F::cableSection, *current.cableSection);
    return writes;
}

// Room is reserved for the three reset pixel fields plus the largest path table, so no path
// reallocates.
FieldWrites CardWrites(const CardEstimate &cards) {
    FieldWrites writes;
    writes.reserve(3 + std::max({std::size(unknownModelCards), std::size(moduleCards),
                                 std::size(cabinetCards)}));
    // The reset zeros come before the path's writes, so a window applying them in order ends with
    // the path's values.
    if (cards.pixelFieldsReset) {
        for (const F field : {F::pixelsAcross, F::pixelsDown, F::pixelTotal})
            writes.emplace_back(field, QStringLiteral("0"));
    }
    switch (cards.path) {
    case CardPath::UnknownModel:
        AppendWrites<C>(writes, unknownModelCards, cards);
        break;
    case CardPath::Module:
        AppendWrites<C>(writes, moduleCards, cards);
        break;
    case CardPath::Cabinet:
        AppendWrites<C>(writes, cabinetCards, cards);
        break;
    }
    return writes;
}

// The module path changes no font and gets an empty list.
QList<std::pair<QString, FontMark>> CardFontMarks(const CardEstimate &cards) {
    switch (cards.path) {
    case CardPath::UnknownModel:
        return {{ControlOf(F::sendingCards), FontMark::CardModelHint}};
    case CardPath::Cabinet:
        return {{ControlOf(F::receivingCardsAcross), FontMark::Bold},
                {ControlOf(F::receivingCardsDown), FontMark::Bold},
                {ControlOf(F::receivingCardsTotal), FontMark::Bold}};
    case CardPath::Module:
        break;
    }
    return {};
}
