/*
 * Builds the crew's installation sheet from the estimate window's texts. Small readers each parse
 * one field and throw EstimateRefused, naming that field's label, when the text is blank, not
 * finite or out of range. take turns a failed Result from the port and circuit steps into the same
 * throw. makePlan reads the screen first, then the card grid and port packing, then circuits, feed
 * cable, heat and weight, so the first refusal stops all later steps. MakeInstallPlan runs
 * makePlan through RunRefusable and returns its Result.
 */
#include "InstallPlan.h"

#include "Cards.h"
#include "EstimateForm.h"
#include "ParseNumber.h"
#include "Refusal.h"

#include <cmath>

namespace {

using F = EstimateField;

// More cards than this is no screen anyone chains by hand; it would only exhaust memory.
constexpr qint64 mostCards = 250000;
// Whole counts the sheet reads stay within 32 bits, as the estimate's own do.
constexpr double largestCount = 2147483647.0;

QString labelOf(F field) {
    // The field's enum value indexes the window's field list, so the enum order must match that
    // list.
    return EstimateWindowFields()[qsizetype(field)].label;
}

[[noreturn]] void refuseField(F field) {
    throw EstimateRefused{
        NoticeText(QStringLiteral("“%1”没有可用的数值，请先按“确定”完成预算").arg(labelOf(field)))};
}

double number(const EstimateTexts &texts, F field) {
    const QString &text = texts[field];
    const double value = ParseNumber(text);
    // A blank text is refused whatever ParseNumber returns for it, and so is an infinite or NaN
    // value.
    if (text.trimmed().isEmpty() || !std::isfinite(value))
        refuseField(field);
    return value;
}

double positive(const EstimateTexts &texts, F field) {
    const double value = number(texts, field);
    if (!(value > 0))
        refuseField(field);
    return value;
}

qint64 count(const EstimateTexts &texts, F field, qint64 least = 0) {
    const double value = number(texts, field);
    // Refuses fractions and values above 2147483647, so the later casts to int keep the value;
    // "12.5" or "-1" with least 1 is refused.
    if (value < double(least) || value > largestCount || value != std::floor(value))
        refuseField(field);
    return qint64(value);
}

std::optional<double> optionalNumber(const QString &text) {
    const double value = ParseNumber(text);
    if (text.trimmed().isEmpty() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

template <typename T> T take(Result<T> result) {
    if (!result)
        throw EstimateRefused{result.notice()};
    return std::move(*result);
}

PlanScreen readScreen(const EstimateTexts &texts) {
    PlanScreen screen;
    // When the module name field is empty, the name of the module picked in the window is used
    // instead.
    screen.name = texts[F::moduleName].isEmpty() ? texts[F::pickedModule] : texts[F::moduleName];
    screen.displayLengthM = positive(texts, F::displayLength);
    screen.displayHeightM = positive(texts, F::displayHeight);
    screen.displayAreaM2 = positive(texts, F::displayArea);
    screen.pixelsAcross = count(texts, F::pixelsAcross, 1);
    screen.pixelsDown = count(texts, F::pixelsDown, 1);
    screen.pixelTotal = qint64(number(texts, F::pixelTotal));
    if (screen.pixelTotal < 1)
        refuseField(F::pixelTotal);
    screen.modulesAcross = int(count(texts, F::modulesAcross, 1));
    screen.modulesDown = int(count(texts, F::modulesDown, 1));
    screen.moduleWidthMm = positive(texts, F::moduleWidth);
    screen.moduleHeightMm = positive(texts, F::moduleHeight);
    // A least of 0 lets a supply load of zero modules through.
    screen.modulesPerSupply = int(count(texts, F::supplyLoad, 0));
    return screen;
}

// The grid of receiving cards the estimate counted, and the pixels a whole card covers.
std::optional<CardGrid> readGrid(const EstimateTexts &texts, const PlanScreen &screen) {
    // When the sending card field shows the card model hint, no card model was chosen; then there
    // is no grid and no packing.
    if (texts[F::sendingCards] == CardModelHintText())
        return std::nullopt;
    CardGrid grid;
    grid.pixelsAcross = screen.pixelsAcross;
    grid.pixelsDown = screen.pixelsDown;
    grid.cardsAcross = int(count(texts, F::receivingCardsAcross, 1));
    grid.cardsDown = int(count(texts, F::receivingCardsDown, 1));
    // The product is taken in 64 bits, so two large 32-bit counts cannot overflow before the
    // comparison.
    if (qint64(grid.cardsAcross) * grid.cardsDown > mostCards)
        throw EstimateRefused{
            NoticeText(QStringLiteral("接收卡超过 %1 块，无法画出配置图").arg(mostCards))};

    // Pixels per module: 1920 pixels across 15 modules gives 128.
    const double modulePixelsAcross = double(screen.pixelsAcross) / screen.modulesAcross;
    const double modulePixelsDown = double(screen.pixelsDown) / screen.modulesDown;
    const bool byCabinet = !texts[F::cabinetWidth].isEmpty() && !texts[F::cabinetHeight].isEmpty();
    double across = 0, down = 0;
    if (byCabinet) {
        // One card takes 接收卡类 cabinets across and one cabinet down.
        const double pixelsPerMmAcross = modulePixelsAcross / screen.moduleWidthMm;
        const double pixelsPerMmDown = modulePixelsDown / screen.moduleHeightMm;
        across = positive(texts, F::cabinetsPerCard) * positive(texts, F::cabinetWidth) *
                 pixelsPerMmAcross;
        down = positive(texts, F::cabinetHeight) * pixelsPerMmDown;
    } else {
        const CardModel *model = FindCardModel(texts[F::cardModel]);
        across = positive(texts, F::cardPixelsAcross);
        // A model with a fixed modules-down count takes precedence, and the field is then never
        // read or refused.
        const double modulesPerCard = model && model->modulesDownPerReceivingCard
                                          ? *model->modulesDownPerReceivingCard
                                          : positive(texts, F::cardModulesDown);
        down = modulesPerCard * modulePixelsDown;
    }
    // A card may reach past a small screen; it then covers what there is.
    if (!(across >= 0.5 && across <= largestCount))
        refuseField(byCabinet ? F::cabinetWidth : F::cardPixelsAcross);
    // Values below 0.5 would round to a zero-pixel card; a refusal names whichever field fed the
    // value.
    if (!(down >= 0.5 && down <= largestCount))
        refuseField(byCabinet ? F::cabinetHeight : F::cardModulesDown);
    // Rounded to the nearest pixel: 511.6 becomes 512.
    grid.cardPixelsAcross = qint64(std::llround(across));
    grid.cardPixelsDown = qint64(std::llround(down));
    return grid;
}

InstallPlan makePlan(const EstimateTexts &texts, SupplySystem supply, const PlanOptions &given) {
    InstallPlan plan;
    plan.options = given;
    // An empty sender name means none was chosen; the first generic sender is stored in
    // plan.options, so the sheet shows the sender actually used.
    if (plan.options.sender.name.isEmpty())
        plan.options.sender = GenericSenders().front();
    const SenderModel &sender = plan.options.sender;
    if (sender.ports < 1 || sender.pixelLimit < 1)
        throw EstimateRefused{NoticeText(
            QStringLiteral("发送器“%1”的网口数和带载像素上限都应至少是 1").arg(sender.name))};
    if (given.fillPercent < 1 || given.fillPercent > 100)
        throw EstimateRefused{NoticeText(QStringLiteral("网口带载上限应在 1% 到 100% 之间"))};

    plan.screen = readScreen(texts);
    // The port minimum depends only on the total pixels and the port capacity, so it is known even
    // when there is no card map.
    plan.portCapacity = take(PortCapacity(given.portRule));
    plan.portsMinimum = PortsMinimum(plan.screen.pixelTotal, plan.portCapacity);
    plan.grid = readGrid(texts, plan.screen);
    plan.estimateSendingCards = texts[F::sendingCards];
    if (plan.grid) {
        plan.packing = take(PackPorts(*plan.grid, given.pattern, given.start, plan.portCapacity,
                                      given.fillPercent));
        // One network cable is counted for each entry in packing.cards.
        plan.networkCables = qint64(plan.packing.cards.size());
        plan.sendersNeeded = SendersNeeded(plan.portsUsed(), plan.screen.pixelTotal, sender);
    } else {
        plan.cardMapMessage = CardModelHintText();
    }

    plan.supply = supply;
    // Watts are read without a positivity check, so 0 W reaches PlanCircuits and is refused there
    // with that step's own message.
    plan.supplyWatts = number(texts, F::supplyWattage);
    plan.supplyCount = int(count(texts, F::supplyCount));
    plan.circuits =
        take(PlanCircuits(plan.supplyCount, plan.supplyWatts, given.breakerAmps, supply));
    plan.totalPowerKw = number(texts, F::totalPower);
    plan.totalCurrentA = number(texts, F::totalCurrent);
    // These checks run after the circuit plan, so a circuit refusal is reported first.
    if (plan.totalPowerKw < 0)
        refuseField(F::totalPower);
    if (plan.totalCurrentA < 0)
        refuseField(F::totalCurrent);
    plan.estimateCableSection = texts[F::cableSection];
    // A section that is not a number becomes std::nullopt, and the comparison with the standard is
    // then skipped.
    plan.feedCable = CheckFeedCable(plan.totalCurrentA, optionalNumber(texts[F::cableSection]));

    plan.heatBtuPerHour = HeatBtuPerHour(plan.totalPowerKw);
    plan.weight =
        WeighScreen(number(texts, F::moduleTotal), given.kilogramsPerModule, given.steelKilograms,
                    plan.screen.displayAreaM2, plan.screen.displayLengthM);
    if (!plan.weight)
        plan.weightMessage = QStringLiteral("缺少模组重量（单价表的 kg/块），无法计算重量与荷载");
    return plan;
}

} // namespace

Result<InstallPlan> MakeInstallPlan(const EstimateTexts &texts, SupplySystem supply,
                                    const PlanOptions &options) {
    return RunRefusable([&] { return makePlan(texts, supply, options); });
}
