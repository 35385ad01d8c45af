/*
 * Turns the cells of a batch CSV into estimate options. ReadBatchHeader maps each header cell to a
 * known option, in column order. A row then goes one of two ways. OptionsFromCells builds a
 * general table of options. BatchRowReader works out once, from the header, which request field
 * each column fills, and writes each row's values straight into an EstimateRequest. Both ways read
 * switches as yes/no words, split cells that take several values at blanks, and check number
 * cells. A row may be shorter than the header but not longer.
 */
#include "BatchColumns.h"

namespace {

// Matched without regard to case, so "YES" and "True" count. Any other word, "2" among them, gives
// nullopt for the caller to report. The caller trims the cell first.
std::optional<bool> switchCell(const QString &cell) {
    static const QStringList on{"1", "yes", "y", "true", "是"};
    static const QStringList off{"0", "no", "n", "false", "否"};
    if (on.contains(cell, Qt::CaseInsensitive))
        return true;
    if (off.contains(cell, Qt::CaseInsensitive))
        return false;
    return std::nullopt;
}

QStringList splitAtBlanks(const QString &cell) {
    QStringList parts;
    qsizetype start = -1;
    // The loop runs one past the end and treats that spot as a blank, so the last part is closed
    // too. "  3  4 " gives {"3", "4"}, and a cell of blanks gives no parts.
    for (qsizetype i = 0; i <= cell.size(); ++i) {
        const bool blank = i == cell.size() || cell[i].isSpace();
        if (!blank && start < 0)
            start = i;
        if (blank && start >= 0) {
            parts << cell.mid(start, i - start);
            start = -1;
        }
    }
    return parts;
}

Notice cellCountFault(qsizetype cells, qsizetype columns) {
    return NoticeText(QStringLiteral("这一行有 %1 格，表头只有 %2 列").arg(cells).arg(columns));
}

Notice switchFault(const KnownOption &option, const QString &cell) {
    return NoticeText(
        QStringLiteral("%1 列只接受 1 或 0（是或否），不接受“%2”").arg(option.name, cell));
}

Notice valueCountFault(const KnownOption &option, const QString &cell) {
    return NoticeText(QStringLiteral("%1 列要 %2 个用空格分开的数，“%3”不是")
                          .arg(option.name)
                          .arg(option.valueCount)
                          .arg(cell));
}

Notice numberFault(const KnownOption &option, const QString &value) {
    return NoticeText(QStringLiteral("%1 列需要数字，“%2”不是数字").arg(option.name, value));
}

// The values of a cell that is not empty and not a switch, or why the option cannot take it.
Result<QStringList> cellValues(const KnownOption &option, const QString &cell) {
    // An option with one value takes the whole cell, blanks and all. A two-value option given "3 4
    // 5" splits into three values and fails the count.
    QStringList values = option.valueCount == 1 ? QStringList{cell} : splitAtBlanks(cell);
    if (values.size() != option.valueCount)
        return valueCountFault(option, cell);
    // Only Number options are checked, value by value, and the first one that is not a plain
    // number is the one reported.
    if (option.kind == OptionValues::Number)
        for (const auto &value : values)
            if (!IsPlainNumber(value))
                return numberFault(option, value);
    return values;
}

} // namespace

// The columns of the input: each one an option of `estimate`, named without its dashes.
Result<QList<const KnownOption *>> ReadBatchHeader(const QStringList &cells,
                                                   const QList<KnownOption> &known) {
    QList<const KnownOption *> columns;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const QString name = cells[i].trimmed();
        if (name.isEmpty())
            return NoticeText(QStringLiteral("表头第 %1 列没有名字").arg(i + 1));
        const KnownOption *found = nullptr;
        // An unmatched name is refused. If `known` held a name twice, the later entry would win.
        for (const auto &option : known)
            if (option.name == name)
                found = &option;
        if (!found)
            return NoticeText(QStringLiteral("表头里的“%1”不是 estimate 的选项").arg(name));
        // Repeats are found by comparing option pointers, since every column points into the same
        // `known` list.
        for (const KnownOption *column : columns)
            if (column == found)
                return NoticeText(QStringLiteral("表头里“%1”出现了两次").arg(name));
        columns << found;
    }
    // The module column is checked for only after every cell has passed, so an unknown or repeated
    // name is reported first.
    for (const KnownOption *column : columns)
        if (column->name == QLatin1String("module"))
            return columns;
    return NoticeText(QStringLiteral("表头里没有 module 列"));
}

// One row's cells as the options they stand for. An empty cell leaves its option out; a cell of
// an option with several values holds them separated by blanks, as on the command line.
Result<ParsedOptions> OptionsFromCells(const QList<const KnownOption *> &columns,
                                       const QStringList &cells) {
    ParsedOptions options;
    // Fewer cells than columns is allowed: the missing trailing cells count as empty and leave
    // their options out.
    if (cells.size() > columns.size())
        return cellCountFault(cells.size(), columns.size());
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const KnownOption &option = *columns[i];
        const QString cell = cells[i].trimmed();
        if (cell.isEmpty())
            continue;
        // A switch that reads true is entered with no values. One that reads false is left out,
        // the same as an empty cell.
        if (option.valueCount == 0) {
            const auto on = switchCell(cell);
            if (!on)
                return switchFault(option, cell);
            if (*on)
                options.values.insert(option.name, {});
            continue;
        }
        Result<QStringList> values = cellValues(option, cell);
        if (!values)
            return values.notice();
        options.values.insert(option.name, std::move(*values));
    }
    return options;
}

// Columns whose option is not in this table get Fills::nothing. Their cells are still checked for
// form in read() but fill nothing.
BatchRowReader::BatchRowReader(QList<const KnownOption *> columns) : columns_(std::move(columns)) {
    static const std::pair<QLatin1StringView, Fills> named[] = {
        {QLatin1StringView("module"), Fills::module},
        {QLatin1StringView("metres"), Fills::metres},
        {QLatin1StringView("pixels"), Fills::pixels},
        {QLatin1StringView("modules"), Fills::modules},
        {QLatin1StringView("edging"), Fills::edging},
        {QLatin1StringView("back-cover"), Fills::backCover},
        {QLatin1StringView("two-phase"), Fills::twoPhase},
        {QLatin1StringView("card"), Fills::card},
        {QLatin1StringView("card-width"), Fills::cardWidth},
        {QLatin1StringView("card-height"), Fills::cardHeight},
        {QLatin1StringView("cabinets-per-card"), Fills::cabinetsPerCard},
        {QLatin1StringView("cabinet"), Fills::cabinet},
        {QLatin1StringView("total-power"), Fills::totalPower},
    };
    // fills_ runs in step with columns_, so read() can take column i's target by index.
    fills_.reserve(size_t(columns_.size()));
    for (const KnownOption *column : columns_) {
        Fills fills = Fills::nothing;
        for (const auto &[name, what] : named)
            if (column->name == name)
                fills = what;
        fills_.push_back(fills);
    }
}

Result<EstimateRequest> BatchRowReader::read(const QStringList &cells) const {
    if (cells.size() > columns_.size())
        return cellCountFault(cells.size(), columns_.size());
    EstimateRequest request;
    bool moduleGiven = false;
    // The sizes given, in the order metres, pixels, modules.
    bool sizeGiven[3] = {false, false, false};
    QStringList sizes[3];
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const KnownOption &option = *columns_[i];
        const QString cell = cells[i].trimmed();
        if (cell.isEmpty())
            continue;
        const Fills fills = fills_[size_t(i)];
        // Switches are checked even when their column fills nothing, so a bad word gives the same
        // fault as in OptionsFromCells.
        if (option.valueCount == 0) {
            const auto on = switchCell(cell);
            if (!on)
                return switchFault(option, cell);
            if (*on && fills == Fills::backCover)
                request.backCover = true;
            if (*on && fills == Fills::twoPhase)
                request.twoPhase = true;
            continue;
        }
        // A single text cell, the module's name above all, needs no list and no number check.
        if (option.valueCount == 1 && option.kind == OptionValues::Text) {
            if (fills == Fills::module) {
                request.moduleName = cell;
                moduleGiven = true;
            } else if (fills == Fills::card) {
                request.cardModel = cell;
            }
            continue;
        }
        Result<QStringList> values = cellValues(option, cell);
        if (!values)
            return values.notice();
        QStringList &given = *values;
        switch (fills) {
        case Fills::metres:
        case Fills::pixels:
        case Fills::modules: {
            // Relies on metres, pixels and modules being declared one after another in Fills. For
            // pixels, 2 - 1 gives mode 1, so sizes[1] takes its values.
            const int mode = int(fills) - int(Fills::metres);
            sizeGiven[mode] = true;
            sizes[mode] = std::move(given);
            break;
        }
        case Fills::edging:
            // cellValues has already matched the count to valueCount, so these indexes are
            // present.
            request.edgingSide = given.value(0);
            request.edgingTopBottom = given.value(1);
            request.edgingDepth = given.value(2);
            break;
        case Fills::cardWidth:
            request.cardWidth = given.value(0);
            break;
        case Fills::cardHeight:
            request.cardHeight = given.value(0);
            break;
        case Fills::cabinetsPerCard:
            request.cabinetsPerCard = given.value(0);
            break;
        case Fills::cabinet:
            request.cabinetWidth = given.value(0);
            request.cabinetHeight = given.value(1);
            break;
        case Fills::totalPower:
            request.totalPower = given.value(0);
            break;
        default:
            break;
        }
    }
    // Checked after every cell, so a fault in a cell is reported before a missing module, in the
    // order the general way gives.
    if (!moduleGiven)
        return NoticeText(QStringLiteral("缺少 --module（模组名称）"));
    constexpr SizeMode modes[] = {SizeMode::ByMetres, SizeMode::ByPixels, SizeMode::ByModules};
    int sizesGiven = 0;
    // Each size that was given overwrites the request's size, but a row with more than one size is
    // refused just below, so no overwrite survives.
    for (int mode = 0; mode < 3; ++mode) {
        if (!sizeGiven[mode])
            continue;
        ++sizesGiven;
        request.sizeMode = modes[mode];
        request.across = sizes[mode].value(0);
        request.down = sizes[mode].value(1);
    }
    if (sizesGiven == 0)
        return NoticeText(QStringLiteral("缺少屏幕尺寸：给 --metres、--pixels 或 --modules 之一"));
    if (sizesGiven > 1)
        return NoticeText(QStringLiteral("--metres、--pixels 和 --modules 只能给一个"));
    return request;
}
