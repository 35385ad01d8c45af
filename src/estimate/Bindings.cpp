#include "Bindings.h"

#include <array>

namespace {

using S = ScreenEstimate;

constexpr FieldBinding<S> estimateWindowLayout[] = {
    {u"Combo2", &S::moduleName},      {u"Text2(0)", &S::displayLength},
    {u"Text2(1)", &S::displayHeight}, {u"Text2(2)", &S::displayArea},
    {u"Text2(3)", &S::overallLength}, {u"Text2(4)", &S::overallHeight},
    {u"Text2(5)", &S::overallArea},   {u"Text8(4)", &S::edgingArea},
    {u"Text2(6)", &S::pixelsAcross},  {u"Text2(7)", &S::pixelsDown},
    {u"Text2(8)", &S::pixelTotal},    {u"Text2(9)", &S::modulesAcross},
    {u"Text2(10)", &S::modulesDown},  {u"Text2(11)", &S::moduleTotal},
    {u"Text2(12)", &S::supplyType},   {u"Text2(13)", &S::supplyCount},
    {u"Text2(14)", &S::totalPower},   {u"Text3", &S::supplyWattage},
    {u"Text5(0)", &S::moduleWidth},   {u"Text5(1)", &S::moduleHeight},
    {u"Text5(2)", &S::scanMode},
};

constexpr FieldBinding<S> editorWindowLayout[] = {
    {u"Combo2", &S::moduleName},      {u"Text2(0)", &S::displayLength},
    {u"Text2(1)", &S::displayHeight}, {u"Text2(2)", &S::displayArea},
    {u"Text2(3)", &S::overallLength}, {u"Text2(4)", &S::overallHeight},
    {u"Text2(5)", &S::overallArea},   {u"Text2(6)", &S::pixelsAcross},
    {u"Text2(7)", &S::pixelsDown},    {u"Text2(8)", &S::pixelTotal},
    {u"Text2(9)", &S::modulesAcross}, {u"Text2(10)", &S::modulesDown},
    {u"Text2(11)", &S::moduleTotal},  {u"Text2(12)", &S::supplyType},
    {u"Text2(13)", &S::supplyCount},  {u"Text2(14)", &S::totalPower},
};

constexpr FieldBinding<S> copiesAfterMetres[] = {
    {u"Text1(3)", &S::pixelsAcross},
    {u"Text1(4)", &S::pixelsDown},
    {u"Text1(5)", &S::modulesAcross},
    {u"Text1(6)", &S::modulesDown},
};
constexpr FieldBinding<S> copiesAfterPixels[] = {
    {u"Text1(1)", &S::displayLength},
    {u"Text1(2)", &S::displayHeight},
    {u"Text1(5)", &S::modulesAcross},
    {u"Text1(6)", &S::modulesDown},
};
constexpr FieldBinding<S> copiesAfterModules[] = {
    {u"Text1(1)", &S::displayLength},
    {u"Text1(2)", &S::displayHeight},
    {u"Text1(3)", &S::pixelsAcross},
    {u"Text1(4)", &S::pixelsDown},
};

using P = ModulePick;
constexpr FieldBinding<P> modulePick[] = {
    {u"Text5(0)", &P::moduleWidth}, {u"Text5(1)", &P::moduleHeight}, {u"Text5(2)", &P::scanMode},
    {u"Text2(17)", &P::supplyLoad}, {u"Text2(12)", &P::supplyType},  {u"Text3", &P::supplyWattage},
};

using C = CardEstimate;
constexpr FieldBinding<C> unknownModelCards[] = {{u"Text6(0)", &C::sendingCards}};
constexpr FieldBinding<C> moduleCards[] = {
    {u"Text6(0)", &C::sendingCards},
    {u"Text6(1)", &C::receivingCardsAcross},
    {u"Text6(2)", &C::receivingCardsDown},
    {u"Text6(3)", &C::receivingCardsTotal},
};
// The cabinet path leaves the sending-card count as it was.
constexpr FieldBinding<C> cabinetCards[] = {
    {u"Text6(1)", &C::receivingCardsAcross},
    {u"Text6(2)", &C::receivingCardsDown},
    {u"Text6(3)", &C::receivingCardsTotal},
    {u"Combo6(1)", &C::cabinetKinds},
};

} // namespace

std::span<const FieldBinding<ScreenEstimate>> EstimateWindowLayoutBinding() {
    return estimateWindowLayout;
}

std::span<const FieldBinding<ScreenEstimate>> EditorWindowLayoutBinding() {
    return editorWindowLayout;
}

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

FieldWrites CurrentWrites(const CurrentEstimate &current) {
    FieldWrites writes{{QStringLiteral("Text2(15)"), current.totalCurrent}};
    if (current.cableSection)
        writes.append({QStringLiteral("Text2(16)"), *current.cableSection});
    return writes;
}

FieldWrites CardWrites(const CardEstimate &cards) {
    FieldWrites writes;
    if (cards.pixelFieldsReset) {
        for (QStringView control : {u"Text2(6)", u"Text2(7)", u"Text2(8)"})
            writes.append({ControlName(control), QStringLiteral("0")});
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

QList<std::pair<QString, FontMark>> CardFontMarks(const CardEstimate &cards) {
    switch (cards.path) {
    case CardPath::UnknownModel:
        return {{QStringLiteral("Text6(0)"), FontMark::CardModelHint}};
    case CardPath::Cabinet:
        return {{QStringLiteral("Text6(1)"), FontMark::Bold},
                {QStringLiteral("Text6(2)"), FontMark::Bold},
                {QStringLiteral("Text6(3)"), FontMark::Bold}};
    case CardPath::Module:
        break;
    }
    return {};
}
