#include "BatchColumns.h"

namespace {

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
        for (const auto &option : known)
            if (option.name == name)
                found = &option;
        if (!found)
            return NoticeText(QStringLiteral("表头里的“%1”不是 estimate 的选项").arg(name));
        for (const KnownOption *column : columns)
            if (column == found)
                return NoticeText(QStringLiteral("表头里“%1”出现了两次").arg(name));
        columns << found;
    }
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
    if (cells.size() > columns.size())
        return NoticeText(
            QStringLiteral("这一行有 %1 格，表头只有 %2 列").arg(cells.size()).arg(columns.size()));
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const KnownOption &option = *columns[i];
        const QString cell = cells[i].trimmed();
        if (cell.isEmpty())
            continue;
        if (option.valueCount == 0) {
            const auto on = switchCell(cell);
            if (!on)
                return NoticeText(QStringLiteral("%1 列只接受 1 或 0（是或否），不接受“%2”")
                                      .arg(option.name, cell));
            if (*on)
                options.values.insert(option.name, {});
            continue;
        }
        const QStringList values = option.valueCount == 1 ? QStringList{cell} : splitAtBlanks(cell);
        if (values.size() != option.valueCount)
            return NoticeText(QStringLiteral("%1 列要 %2 个用空格分开的数，“%3”不是")
                                  .arg(option.name)
                                  .arg(option.valueCount)
                                  .arg(cell));
        if (option.kind == OptionValues::Number)
            for (const auto &value : values)
                if (!IsPlainNumber(value))
                    return NoticeText(
                        QStringLiteral("%1 列需要数字，“%2”不是数字").arg(option.name, value));
        options.values.insert(option.name, values);
    }
    return options;
}
