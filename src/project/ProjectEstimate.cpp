/*
 * Runs the estimate chain again for every screen of a project, using either the module table's
 * current row or the row kept in the project, and lists what has changed in the table and the
 * price list since the project was last quoted. Each screen is estimated through a finder that
 * answers only for its one row, so RunEstimate uses that row whichever table is loaded.
 * CompareWithTable collects the changes, TableMoveLines turns them into text, and AdoptTable
 * writes the current rows and prices into the project.
 */
#include "ProjectEstimate.h"

#include "Money.h"
#include "RecordColumns.h"

namespace {

// Names match the way the table's name column does: Latin letters in any case.
bool sameModuleName(const QString &a, const QString &b) {
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

ModuleFinder rowFinder(const ModuleRecord &row) {
    // The finder keeps a reference to the row, so it must not outlive it; EstimateWithRow uses it
    // only during RunEstimate. Any other name gets no row, so inputs that name a different module
    // find nothing.
    return [&row](const QString &name) -> std::optional<ModuleRecord> {
        if (sameModuleName(name, row.显示屏名称))
            return row;
        return std::nullopt;
    };
}

QString fenText(const std::optional<Fen> &fen) {
    return fen ? YuanText(*fen, true) + QStringLiteral(" 元") : QStringLiteral("（无）");
}

QString gramsText(const std::optional<qint64> &grams) {
    return grams ? KilogramText(WholeDecimal(*grams)) + QStringLiteral(" 公斤")
                 : QStringLiteral("（无）");
}

// Values are compared as shown text, so two prices that print alike are not reported.
void comparePrice(QList<PriceChange> &changes, const QString &what, const QString &saved,
                  const QString &now) {
    if (saved != now)
        changes.append(PriceChange{what, saved, now});
}

} // namespace

QString ModuleGoneText() {
    return QStringLiteral("模组已不在参数表中");
}

EstimateResult EstimateWithRow(const EstimateRequest &inputs, const ModuleRecord &row) {
    return RunEstimate(inputs, rowFinder(row));
}

QList<ReplayedScreen> RecomputeProject(const Project &project, const ModuleFinder &table,
                                       TableChoice choice) {
    QList<ReplayedScreen> estimates;
    estimates.reserve(project.screens.size());
    for (const ProjectScreen &screen : project.screens) {
        ReplayedScreen estimate;
        const std::optional<ModuleRecord> now = table(screen.inputs.moduleName);
        // A missing row is recorded in both modes, so the window can flag it even when the saved
        // values are used.
        estimate.moduleGone = !now.has_value();
        // With the current table, a screen whose module is gone is left out: its result is only
        // the notice, and it keeps its saved row for display.
        if (estimate.moduleGone && choice == TableChoice::TableNow) {
            estimate.leftOut = true;
            estimate.module = screen.module;
            estimate.result.finished = NoticeText(ModuleGoneText());
            estimates.append(std::move(estimate));
            continue;
        }
        // With the saved values, the project's own row is used whether or not the table still has
        // the module.
        estimate.module = choice == TableChoice::SavedValues ? screen.module : *now;
        estimate.result = EstimateWithRow(screen.inputs, estimate.module);
        estimates.append(std::move(estimate));
    }
    return estimates;
}

TableMoves CompareWithTable(const Project &project, const ModuleFinder &table,
                            const std::optional<PriceList> &pricesNow) {
    TableMoves moves;
    for (int i = 0; i < project.screens.size(); ++i) {
        const ProjectScreen &screen = project.screens[i];
        const std::optional<ModuleRecord> now = table(screen.inputs.moduleName);
        // A screen whose module is gone gets a move with the gone flag set and no columns.
        if (!now) {
            moves.screens.append(ScreenMove{i, screen.name, true, {}});
            continue;
        }
        // Screens whose saved row equals the current one are not reported.
        if (*now == screen.module)
            continue;
        // If none of the listed columns differs, the move is still added, with an empty column
        // list.
        ScreenMove move{i, screen.name, false, {}};
        for (const RecordColumn &column : RecordColumns()) {
            const QString saved = ColumnText(screen.module, column.name);
            const QString current = ColumnText(*now, column.name);
            // Two doubles that show alike still differ in what the chain computes from them.
            const bool differs = column.text != nullptr
                                     ? saved != current
                                     : screen.module.*(column.number) != (*now).*(column.number);
            if (differs)
                move.columns.append(ColumnChange{column.name, saved, current});
        }
        moves.screens.append(move);
    }

    // Prices are compared only when both the quoted list and the current list exist, so a project
    // never quoted reports only row changes.
    if (!project.quotedWith || !pricesNow)
        return moves;
    const PriceList &saved = *project.quotedWith;
    const PriceList &now = *pricesNow;
    auto &changes = moves.prices;
    // The names are the union of both lists, saved names first and new ones after; a name missing
    // on one side is compared using a default-constructed ModulePrice.
    QStringList moduleNames = saved.modules.keys();
    for (const QString &name : now.modules.keys())
        if (!moduleNames.contains(name))
            moduleNames << name;
    for (const QString &name : moduleNames) {
        const ModulePrice before = saved.modules.value(name);
        const ModulePrice after = now.modules.value(name);
        comparePrice(changes, QStringLiteral("单元模组 %1 单价").arg(name),
                     fenText(before.unitPrice), fenText(after.unitPrice));
        comparePrice(changes, QStringLiteral("单元模组 %1 重量").arg(name),
                     gramsText(before.gramsPerModule), gramsText(after.gramsPerModule));
    }
    QStringList supplyTypes = saved.supplies.keys();
    for (const QString &type : now.supplies.keys())
        if (!supplyTypes.contains(type))
            supplyTypes << type;
    for (const QString &type : supplyTypes)
        comparePrice(changes, QStringLiteral("电源 %1 单价").arg(type),
                     fenText(saved.supplyPrice(type)), fenText(now.supplyPrice(type)));
    // The fixed items are compared by index, one per FixedItem value.
    for (int i = 0; i < fixedItemCount; ++i)
        comparePrice(changes, FixedItemName(FixedItem(i)) + QStringLiteral(" 单价"),
                     fenText(saved.fixed[i]), fenText(now.fixed[i]));
    // The three rates are compared as percentage text.
    const auto percent = [](BasisPoints rate) { return PercentText(rate) + u'%'; };
    comparePrice(changes, QStringLiteral("备件率"), percent(saved.spareRate),
                 percent(now.spareRate));
    comparePrice(changes, QStringLiteral("利润率"), percent(saved.markupRate),
                 percent(now.markupRate));
    comparePrice(changes, QStringLiteral("税率"), percent(saved.taxRate), percent(now.taxRate));
    return moves;
}

QStringList TableMoveLines(const TableMoves &moves) {
    QStringList lines;
    // A gone screen gives a single line; any other screen gives one line per changed column, and
    // price lines come after all screens.
    for (const ScreenMove &move : moves.screens) {
        if (move.gone) {
            lines << QStringLiteral("%1：%2").arg(move.name, ModuleGoneText());
            continue;
        }
        for (const ColumnChange &change : move.columns)
            lines << QStringLiteral("%1：%2 由“%3”改为“%4”")
                         .arg(move.name, change.column, change.saved, change.now);
    }
    for (const PriceChange &change : moves.prices)
        lines << QStringLiteral("%1 由 %2 改为 %3").arg(change.what, change.saved, change.now);
    return lines;
}

void AdoptTable(Project &project, const ModuleFinder &table,
                const std::optional<PriceList> &pricesNow) {
    // Screens whose module is no longer in the table keep their saved row.
    for (ProjectScreen &screen : project.screens)
        if (const auto now = table(screen.inputs.moduleName))
            screen.module = *now;
    // Without a current price list the prices the project was quoted with stay as they are.
    if (pricesNow)
        project.quotedWith = *pricesNow;
}
