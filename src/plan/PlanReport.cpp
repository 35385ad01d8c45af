/*
 * Turns a finished install plan into the installer's sheet in three forms. PlanFigures builds the
 * ordered list of labelled figures, with headings and warning flags. PlanPlainText prints those
 * figures, then a listing per card and per circuit. PlanJson writes the same plan as one indented
 * JSON object, using plain words where the sheet uses captions. The helpers in the anonymous
 * namespace only format: they round to fixed decimals, group thousands with commas, and word the
 * port rule, the supply system and the feed cable. Nothing here computes the plan; every figure is
 * read from the InstallPlan and its options as they stand.
 */
#include "PlanReport.h"

#include "FormatNumber.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <cmath>

namespace {

// Figures the sheet shows with at most two decimals.
double hundredths(double value) {
    // Rounds to two decimals for the JSON figures: 37.456 becomes 3745.6, rounds to 3746 and comes
    // back as 37.46.
    return std::round(value * 100) / 100;
}

QString decimals(double value, int places = 2) {
    return FormatNumber(std::round(value * std::pow(10, places)) / std::pow(10, places));
}

// Rounds to the nearest whole number and groups thousands with commas in the English locale,
// whatever the user's locale is: 650000 becomes "650,000".
QString grouped(double value) {
    return QLocale(QLocale::English).toString(qint64(std::llround(value)));
}

// Any supply value other than three-phase is worded as two-phase.
QString supplySystemName(SupplySystem supply) {
    return supply == SupplySystem::ThreePhase ? QStringLiteral("三相制") : QStringLiteral("两相制");
}

// Tested in the same order PortCapacity uses: a given figure wins over colour depth, and with
// neither set the trade rule applies.
QString portRuleText(const PortRule &rule) {
    if (rule.pixelsPerPort)
        return QStringLiteral("给定");
    if (rule.colourDepthBits)
        return QStringLiteral("%1 位色深 × %2 Hz").arg(rule.colourDepthBits).arg(rule.frameRateHz);
    return QStringLiteral("行业惯例");
}

// The same three cases as portRuleText, as the plain words written under the JSON's portRule key.
QString portRuleWord(const PortRule &rule) {
    if (rule.pixelsPerPort)
        return QStringLiteral("given");
    if (rule.colourDepthBits)
        return QStringLiteral("colour-depth");
    return QStringLiteral("trade");
}

// Three outcomes of the feed-cable check. With no section, the current is beyond the table and is
// quoted in amperes. With more than one run, the answer is parallel 120 mm² cables with their
// grouping factor. Otherwise it is the single standard section.
QString standardCableText(const FeedCableCheck &cable) {
    if (!cable.section)
        return QStringLiteral("超出表（%1 A 超过 6 路 120 mm² 并联）").arg(decimals(cable.amperes));
    if (cable.runs > 1)
        return QStringLiteral("%1 路 × 120 mm² 并联（成组系数 %2）")
            .arg(cable.runs)
            .arg(FormatNumber(cable.groupingFactor));
    return QStringLiteral("%1 mm²").arg(FormatNumber(*cable.section));
}

} // namespace

// Phases are numbered from 1, so phase 2 is named "L2".
QString PhaseName(int phase) {
    return QStringLiteral("L%1").arg(phase);
}

// Builds the figures top to bottom in the order the sheet shows them. Each group opens with a
// heading entry and is followed by its labelled rows. A row is marked as a warning where its
// figure passes a limit or could not be worked out.
QList<PlanFigure> PlanFigures(const InstallPlan &plan) {
    QList<PlanFigure> rows;
    // A heading carries an empty value and is never a warning; row takes a warning flag that
    // defaults to false.
    const auto heading = [&](const QString &text) { rows.append({text, QString(), true, false}); };
    const auto row = [&](const QString &label, const QString &value, bool warning = false) {
        rows.append({label, value, false, warning});
    };
    const PlanScreen &screen = plan.screen;
    heading(QStringLiteral("屏体"));
    row(QStringLiteral("规格"), screen.name);
    row(QStringLiteral("显示尺寸"),
        QStringLiteral("%1 × %2 米")
            .arg(FormatNumber(screen.displayLengthM), FormatNumber(screen.displayHeightM)));
    row(QStringLiteral("分辨率"),
        QStringLiteral("%1 × %2 点").arg(screen.pixelsAcross).arg(screen.pixelsDown));

    heading(QStringLiteral("数据：网口与发送器"));
    // The capacity is shown together with the rule that produced it and the fill share the packing
    // was held to.
    row(QStringLiteral("网口带载"),
        QStringLiteral("%1 点（%2），上限 %3%")
            .arg(grouped(double(plan.portCapacity)), portRuleText(plan.options.portRule))
            .arg(plan.options.fillPercent));
    row(QStringLiteral("最少网口数"), QString::number(plan.portsMinimum));
    // Without a card grid, the data group keeps only the minimum port count and a single warning
    // row carrying the reason the cards could not be mapped.
    if (plan.grid) {
        const CardGrid &grid = *plan.grid;
        // The card total is taken from the packing, so it is the number of cards actually chained,
        // not cardsAcross × cardsDown read separately.
        row(QStringLiteral("接收卡"), QStringLiteral("%1 × %2 = %3 块，每块 %4 × %5 点")
                                          .arg(grid.cardsAcross)
                                          .arg(grid.cardsDown)
                                          .arg(plan.packing.cards.size())
                                          .arg(grid.cardPixelsAcross)
                                          .arg(grid.cardPixelsDown));
        row(QStringLiteral("走线"),
            QStringLiteral("%1，从后视%2起")
                .arg(PatternCaption(plan.options.pattern), CornerCaption(plan.options.start)));
        row(QStringLiteral("实用网口数"), QString::number(plan.portsUsed()));
        // One row per used port, with its fill shown to one decimal. A port filled past the crew's
        // fill share is flagged as a warning.
        for (const PortLoad &port : plan.packing.ports)
            row(QStringLiteral("网口 %1").arg(port.port),
                QStringLiteral("%1 块卡，%2 点，%3%")
                    .arg(port.cards)
                    .arg(grouped(double(port.pixels)))
                    .arg(decimals(port.fillPercent, 1)),
                port.fillPercent > plan.options.fillPercent);
        row(QStringLiteral("发送器"), QStringLiteral("%1（%2 网口，%3 点）")
                                          .arg(plan.options.sender.name)
                                          .arg(plan.options.sender.ports)
                                          .arg(grouped(double(plan.options.sender.pixelLimit))));
        // Shows two counts: the senders needed by ports and pixels, and, beside it, the estimate's
        // sending-card count.
        row(QStringLiteral("需发送器"), QStringLiteral("%1 台（报价按发送卡数量 %2）")
                                            .arg(plan.sendersNeeded)
                                            .arg(plan.estimateSendingCards));
        row(QStringLiteral("网线"), QStringLiteral("%1 根").arg(plan.networkCables));
    } else {
        row(QStringLiteral("接收卡"), plan.cardMapMessage, true);
    }

    heading(QStringLiteral("供电：回路与相位"));
    const CircuitPlan &circuits = plan.circuits;
    row(QStringLiteral("电源"),
        QStringLiteral("%1 个 × %2 W").arg(plan.supplyCount).arg(FormatNumber(plan.supplyWatts)));
    row(QStringLiteral("支路断路器"), QStringLiteral("%1 A，每路至多 %2 个电源（80% 持续负载）")
                                          .arg(circuits.breakerAmps)
                                          .arg(circuits.suppliesPerCircuit));
    // Supply counts per circuit, in circuit order, joined into one list such as "4、4、3".
    QStringList perCircuit;
    for (const BranchCircuit &circuit : circuits.circuits)
        perCircuit << QString::number(circuit.supplies);
    row(QStringLiteral("回路"), QStringLiteral("%1 路：%2")
                                    .arg(circuits.circuits.size())
                                    .arg(perCircuit.join(QStringLiteral("、"))));
    for (const PhaseLoad &phase : circuits.phases)
        row(PhaseName(phase.phase),
            QStringLiteral("%1 kW，%2 A").arg(decimals(phase.kilowatts), decimals(phase.amperes)));
    // The "%" between the two placeholders stays a literal percent sign. A flagged plan therefore
    // reads like "18.4%（超过 15%）", and an unflagged one just "6.2%".
    row(QStringLiteral("三相不平衡"),
        QStringLiteral("%1%%2").arg(decimals(circuits.imbalancePercent, 1),
                                    circuits.imbalanced ? QStringLiteral("（超过 15%）")
                                                        : QString()),
        circuits.imbalanced);
    // With no main breaker figure, the row states that the load is beyond 630 A and is flagged as
    // a warning.
    row(QStringLiteral("总断路器"),
        circuits.mainBreakerAmps ? QStringLiteral("%1 A").arg(*circuits.mainBreakerAmps)
                                 : QStringLiteral("超过 630 A，需另行设计"),
        !circuits.mainBreakerAmps);

    heading(QStringLiteral("进线电缆"));
    row(QStringLiteral("总功率"),
        QStringLiteral("%1 kW（%2）")
            .arg(FormatNumber(plan.totalPowerKw), supplySystemName(plan.supply)));
    row(QStringLiteral("总电流"), QStringLiteral("%1 A").arg(decimals(plan.totalCurrentA)));
    // An empty estimate section is shown as a dash. The row is flagged when the estimate is
    // smaller than the standard section.
    row(QStringLiteral("预算线截面"),
        plan.estimateCableSection.isEmpty() ? QStringLiteral("—")
                                            : plan.estimateCableSection + QStringLiteral(" mm²"),
        plan.feedCable.estimateSmaller);
    // The standard row is flagged in two cases: when the estimate is too small, and when the
    // current lies beyond the table.
    row(QStringLiteral("规范线截面"),
        standardCableText(plan.feedCable) +
            (plan.feedCable.estimateSmaller ? QStringLiteral("，预算线截面偏小") : QString()),
        plan.feedCable.estimateSmaller || !plan.feedCable.section);
    row(QStringLiteral("依据"), FeedCableBasis());

    heading(QStringLiteral("散热与荷载"));
    row(QStringLiteral("发热"),
        QStringLiteral("%1 BTU/h（%2 kW）")
            .arg(grouped(plan.heatBtuPerHour), FormatNumber(plan.totalPowerKw)));
    // The weight group appears only when the plan has a weight. The module weight itself is read
    // from the options, so a plan with a weight needs kilogramsPerModule to be set.
    if (const auto &weight = plan.weight) {
        row(QStringLiteral("模组重量"),
            QStringLiteral("%1 块 × %2 kg = %3 kg")
                .arg(FormatNumber(weight->moduleCount),
                     FormatNumber(*plan.options.kilogramsPerModule), decimals(weight->modulesKg)));
        row(QStringLiteral("钢结构"), QStringLiteral("%1 kg").arg(decimals(weight->steelKg)));
        row(QStringLiteral("箱体与线缆"),
            QStringLiteral("%1 kg（模组与钢结构的 10%）").arg(decimals(weight->allowanceKg)));
        row(QStringLiteral("总重量"), QStringLiteral("%1 kg").arg(decimals(weight->totalKg)));
        row(QStringLiteral("荷载"),
            QStringLiteral("%1 kg/m²，%2 kg/m（宽度）")
                .arg(decimals(weight->kgPerSquareMetre), decimals(weight->kgPerMetre)));
    } else {
        // Otherwise a single warning row carries the reason the weight could not be worked out.
        row(QStringLiteral("重量"), plan.weightMessage, true);
    }
    return rows;
}

// Each heading adds a newline before its bracketed name. Each row is "label：value", with a leading
// "！" when it is a warning.
QString PlanPlainText(const InstallPlan &plan) {
    QString text;
    for (const PlanFigure &figure : PlanFigures(plan)) {
        if (figure.heading)
            text += QStringLiteral("\n[%1]\n").arg(figure.label);
        else
            text += QStringLiteral("%1%2：%3\n")
                        .arg(figure.warning ? QStringLiteral("！") : QString(), figure.label,
                             figure.value);
    }
    // The card listing follows only when cards were chained. Rows and columns are shown counting
    // from 1, while the plan counts them from 0.
    if (!plan.packing.cards.empty()) {
        text += QStringLiteral("\n[接收卡]\n");
        for (const PlanCard &card : plan.packing.cards)
            text += QStringLiteral("R%1：网口 %2 第 %3 块，后视第 %4 行第 %5 列，%6 × %7 点\n")
                        .arg(card.number)
                        .arg(card.port)
                        .arg(card.placeOnPort)
                        .arg(card.row + 1)
                        .arg(card.column + 1)
                        .arg(card.width)
                        .arg(card.height);
    }
    // The circuit listing is written even when there are no circuits. firstSupply counts from 0,
    // so a circuit with firstSupply 8 and 4 supplies reads "电源 9–12（4 个）".
    text += QStringLiteral("\n[回路]\n");
    for (const BranchCircuit &circuit : plan.circuits.circuits)
        text += QStringLiteral("回路 %1：%2，电源 %3–%4（%5 个），%6 W\n")
                    .arg(circuit.number)
                    .arg(PhaseName(circuit.phase))
                    .arg(circuit.firstSupply + 1)
                    .arg(circuit.firstSupply + circuit.supplies)
                    .arg(circuit.supplies)
                    .arg(FormatNumber(circuit.watts));
    // Drops the newline that the first heading put at the very start of the text.
    return text.mid(1);
}

// Writes one JSON object in which every key is always present. A missing card grid, main breaker,
// standard section or weight is written as null, not left out. Derived figures are rounded to
// hundredths (phase kilowatts to thousandths), while totalPowerKw, totalCurrentA and
// heatBtuPerHour go out unrounded.
QByteArray PlanJson(const InstallPlan &plan) {
    const PlanScreen &screen = plan.screen;
    QJsonObject json;
    json[QStringLiteral("screen")] = QJsonObject{
        {QStringLiteral("name"), screen.name},
        {QStringLiteral("displayLengthM"), screen.displayLengthM},
        {QStringLiteral("displayHeightM"), screen.displayHeightM},
        {QStringLiteral("displayAreaM2"), screen.displayAreaM2},
        {QStringLiteral("pixelsAcross"), screen.pixelsAcross},
        {QStringLiteral("pixelsDown"), screen.pixelsDown},
        {QStringLiteral("pixelTotal"), screen.pixelTotal},
        {QStringLiteral("modulesAcross"), screen.modulesAcross},
        {QStringLiteral("modulesDown"), screen.modulesDown},
    };
    const PlanOptions &options = plan.options;
    // The rule is written as its word (given, colour-depth or trade), next to the capacity it
    // yields.
    json[QStringLiteral("portRule")] = portRuleWord(options.portRule);
    json[QStringLiteral("portCapacity")] = plan.portCapacity;
    json[QStringLiteral("fillPercent")] = options.fillPercent;
    json[QStringLiteral("pattern")] = PatternWord(options.pattern);
    json[QStringLiteral("start")] = CornerWord(options.start);
    json[QStringLiteral("portsMinimum")] = plan.portsMinimum;
    json[QStringLiteral("portsUsed")] = plan.portsUsed();
    json[QStringLiteral("cardMapMessage")] = plan.cardMapMessage;
    // cardGrid is null rather than absent when the cards could not be mapped; cardMapMessage then
    // holds the reason.
    if (plan.grid)
        json[QStringLiteral("cardGrid")] = QJsonObject{
            {QStringLiteral("cardsAcross"), plan.grid->cardsAcross},
            {QStringLiteral("cardsDown"), plan.grid->cardsDown},
            {QStringLiteral("cardPixelsAcross"), plan.grid->cardPixelsAcross},
            {QStringLiteral("cardPixelsDown"), plan.grid->cardPixelsDown},
        };
    else
        json[QStringLiteral("cardGrid")] = QJsonValue::Null;
    QJsonArray ports;
    // Each port's fillPercent here is rounded to hundredths, where the sheet shows one decimal.
    for (const PortLoad &port : plan.packing.ports)
        ports.append(QJsonObject{{QStringLiteral("port"), port.port},
                                 {QStringLiteral("cards"), port.cards},
                                 {QStringLiteral("pixels"), port.pixels},
                                 {QStringLiteral("fillPercent"), hundredths(port.fillPercent)}});
    json[QStringLiteral("ports")] = ports;
    QJsonArray cards;
    // Column and row are written counting from 1 to match the sheet. x and y stay pixel offsets
    // counted from 0, seen from behind.
    for (const PlanCard &card : plan.packing.cards)
        cards.append(QJsonObject{{QStringLiteral("card"), QStringLiteral("R%1").arg(card.number)},
                                 {QStringLiteral("port"), card.port},
                                 {QStringLiteral("placeOnPort"), card.placeOnPort},
                                 {QStringLiteral("column"), card.column + 1},
                                 {QStringLiteral("row"), card.row + 1},
                                 {QStringLiteral("x"), card.x},
                                 {QStringLiteral("y"), card.y},
                                 {QStringLiteral("width"), card.width},
                                 {QStringLiteral("height"), card.height},
                                 {QStringLiteral("pixels"), card.pixels()}});
    json[QStringLiteral("cards")] = cards;
    json[QStringLiteral("sender")] =
        QJsonObject{{QStringLiteral("name"), options.sender.name},
                    {QStringLiteral("ports"), options.sender.ports},
                    {QStringLiteral("pixelLimit"), options.sender.pixelLimit}};
    json[QStringLiteral("sendersNeeded")] = plan.sendersNeeded;
    json[QStringLiteral("estimateSendingCards")] = plan.estimateSendingCards;
    json[QStringLiteral("networkCables")] = plan.networkCables;

    const CircuitPlan &circuitPlan = plan.circuits;
    // Any supply other than three-phase is written as two-phase, as on the sheet.
    json[QStringLiteral("supplySystem")] = plan.supply == SupplySystem::ThreePhase
                                               ? QStringLiteral("three-phase")
                                               : QStringLiteral("two-phase");
    json[QStringLiteral("supplyWatts")] = plan.supplyWatts;
    json[QStringLiteral("supplyCount")] = plan.supplyCount;
    json[QStringLiteral("breakerAmps")] = circuitPlan.breakerAmps;
    json[QStringLiteral("suppliesPerCircuit")] = circuitPlan.suppliesPerCircuit;
    QJsonArray circuits;
    // firstSupply is written counting from 1, matching the text listing.
    for (const BranchCircuit &circuit : circuitPlan.circuits)
        circuits.append(QJsonObject{{QStringLiteral("circuit"), circuit.number},
                                    {QStringLiteral("phase"), PhaseName(circuit.phase)},
                                    {QStringLiteral("firstSupply"), circuit.firstSupply + 1},
                                    {QStringLiteral("supplies"), circuit.supplies},
                                    {QStringLiteral("watts"), circuit.watts}});
    json[QStringLiteral("circuits")] = circuits;
    QJsonArray phases;
    // Phase kilowatts are kept to thousandths and amperes to hundredths.
    for (const PhaseLoad &phase : circuitPlan.phases)
        phases.append(
            QJsonObject{{QStringLiteral("phase"), PhaseName(phase.phase)},
                        {QStringLiteral("kilowatts"), std::round(phase.kilowatts * 1000) / 1000},
                        {QStringLiteral("amperes"), hundredths(phase.amperes)}});
    json[QStringLiteral("phases")] = phases;
    json[QStringLiteral("phaseImbalancePercent")] = hundredths(circuitPlan.imbalancePercent);
    json[QStringLiteral("phaseImbalanced")] = circuitPlan.imbalanced;
    // Null when the load is beyond the largest main breaker, matching the sheet's warning row.
    json[QStringLiteral("mainBreakerAmps")] =
        circuitPlan.mainBreakerAmps ? QJsonValue(*circuitPlan.mainBreakerAmps) : QJsonValue::Null;
    json[QStringLiteral("totalPowerKw")] = plan.totalPowerKw;
    json[QStringLiteral("totalCurrentA")] = plan.totalCurrentA;

    const FeedCableCheck &cable = plan.feedCable;
    // estimateSection is the estimate's text as given, possibly empty. standardSectionMm2 is null
    // when the current is beyond the table.
    json[QStringLiteral("feedCable")] = QJsonObject{
        {QStringLiteral("estimateSection"), plan.estimateCableSection},
        {QStringLiteral("standardSectionMm2"),
         cable.section ? QJsonValue(*cable.section) : QJsonValue::Null},
        {QStringLiteral("parallelRuns"), cable.runs},
        {QStringLiteral("groupingFactor"), cable.groupingFactor},
        {QStringLiteral("estimateSmaller"), cable.estimateSmaller},
        {QStringLiteral("basis"), FeedCableBasis()},
    };
    json[QStringLiteral("heatBtuPerHour")] = plan.heatBtuPerHour;
    // The heat in kilowatts is the total electrical power, written again under its own key.
    json[QStringLiteral("heatKw")] = plan.totalPowerKw;
    // kgPerModule is dereferenced from the options, so it must hold a value whenever the plan
    // carries a weight.
    if (const auto &weight = plan.weight)
        json[QStringLiteral("weight")] = QJsonObject{
            {QStringLiteral("moduleCount"), weight->moduleCount},
            {QStringLiteral("kgPerModule"), *options.kilogramsPerModule},
            {QStringLiteral("modulesKg"), hundredths(weight->modulesKg)},
            {QStringLiteral("steelKg"), hundredths(weight->steelKg)},
            {QStringLiteral("allowanceKg"), hundredths(weight->allowanceKg)},
            {QStringLiteral("totalKg"), hundredths(weight->totalKg)},
            {QStringLiteral("kgPerSquareMetre"), hundredths(weight->kgPerSquareMetre)},
            {QStringLiteral("kgPerMetre"), hundredths(weight->kgPerMetre)},
        };
    else
        json[QStringLiteral("weight")] = QJsonValue::Null;
    json[QStringLiteral("weightMessage")] = plan.weightMessage;
    // Written with indentation, one key per line.
    return QJsonDocument(json).toJson(QJsonDocument::Indented);
}
