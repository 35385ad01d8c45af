/*
 * Copies an estimate request into a window's texts and reads one back out. Only the size fields of
 * the chosen mode are written. Optional inputs are written only when given, so absent ones keep
 * what the form already held, such as the opening or module-pick texts. Reading back fills every
 * optional input with its current text but never the total power. Putting such a request into a
 * form therefore writes each of those fields.
 */
#include "EstimateRequest.h"

namespace {

void putIfGiven(EstimateTexts &texts, EstimateField field, const std::optional<QString> &text) {
    if (text)
        texts[field] = *text;
}

} // namespace

void PutRequestIntoForm(const EstimateRequest &request, EstimateForm &form) {
    using F = EstimateField;
    EstimateTexts &texts = form.texts;
    texts[F::pickedModule] = request.moduleName;

    form.sizeMode = request.sizeMode;
    // The other two modes' size fields are left as they were.
    switch (request.sizeMode) {
    case SizeMode::ByMetres:
        texts[F::wantedLengthMetres] = request.across;
        texts[F::wantedHeightMetres] = request.down;
        break;
    case SizeMode::ByPixels:
        texts[F::wantedLengthPixels] = request.across;
        texts[F::wantedHeightPixels] = request.down;
        break;
    case SizeMode::ByModules:
        texts[F::wantedLengthModules] = request.across;
        texts[F::wantedHeightModules] = request.down;
        break;
    }

    putIfGiven(texts, F::sideWidth, request.edgingSide);
    putIfGiven(texts, F::topBottomHeight, request.edgingTopBottom);
    putIfGiven(texts, F::frameThickness, request.edgingDepth);
    // Unlike the optional texts, these two choices are always overwritten, so false means without
    // back cover and three-phase.
    form.backCover = request.backCover ? BackCover::With : BackCover::Without;
    form.supply = request.twoPhase ? SupplySystem::TwoPhase : SupplySystem::ThreePhase;

    putIfGiven(texts, F::cardModel, request.cardModel);
    putIfGiven(texts, F::cardPixelsAcross, request.cardWidth);
    putIfGiven(texts, F::cardModulesDown, request.cardHeight);
    putIfGiven(texts, F::cabinetsPerCard, request.cabinetsPerCard);
    putIfGiven(texts, F::cabinetWidth, request.cabinetWidth);
    putIfGiven(texts, F::cabinetHeight, request.cabinetHeight);
}

EstimateRequest RequestFromForm(const EstimateForm &form) {
    using F = EstimateField;
    const EstimateTexts &texts = form.texts;
    EstimateRequest request;
    request.moduleName = texts[F::pickedModule];
    request.sizeMode = form.sizeMode;
    // Only the chosen mode's pair is read, so sizes typed under another mode are not part of the
    // request.
    switch (form.sizeMode) {
    case SizeMode::ByMetres:
        request.across = texts[F::wantedLengthMetres];
        request.down = texts[F::wantedHeightMetres];
        break;
    case SizeMode::ByPixels:
        request.across = texts[F::wantedLengthPixels];
        request.down = texts[F::wantedHeightPixels];
        break;
    case SizeMode::ByModules:
        request.across = texts[F::wantedLengthModules];
        request.down = texts[F::wantedHeightModules];
        break;
    }
    // Each optional input is set, even to an empty text, so putting the request back writes that
    // field instead of keeping an older text.
    request.edgingSide = texts[F::sideWidth];
    request.edgingTopBottom = texts[F::topBottomHeight];
    request.edgingDepth = texts[F::frameThickness];
    request.backCover = form.backCover == BackCover::With;
    request.twoPhase = form.supply == SupplySystem::TwoPhase;
    request.cardModel = texts[F::cardModel];
    request.cardWidth = texts[F::cardPixelsAcross];
    request.cardHeight = texts[F::cardModulesDown];
    request.cabinetsPerCard = texts[F::cabinetsPerCard];
    request.cabinetWidth = texts[F::cabinetWidth];
    request.cabinetHeight = texts[F::cabinetHeight];
    return request;
}
