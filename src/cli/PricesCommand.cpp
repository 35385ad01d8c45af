/*
 * Lists the catalogue's price list, or overwrites parts of it from a CSV file, for the `prices`
 * command. Listing flattens the list into PriceLine rows (modules, supplies, fixed items, then the
 * three rates) and writes them as text, JSON or CSV. Importing loads the stored list, applies each
 * CSV row onto it in memory through applyRow, and saves once, only when every row was accepted. A
 * module row must name a module of the module table, and that table's spelling of the name becomes
 * the key. An import needs a saveable catalogue and the editor password before the file is opened.
 */
#include "CliCommands.h"
#include "CsvRecordReader.h"
#include "CsvText.h"
#include "EditorChange.h"
#include "ModuleLookup.h"
#include "ModuleStore.h"
#include "Money.h"
#include "PriceStore.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace {

const QString command = QStringLiteral("prices");

// One listed row, already as text; an empty price or weight means no value is set.
struct PriceLine {
    QString kind; // 模组, 电源, 固定, 费率
    QString name;
    QString price;  // yuan, or a percentage for a rate
    QString weight; // kg per module
};

QList<PriceLine> entriesOf(const PriceList &prices) {
    QList<PriceLine> entries;
    // A missing price becomes an empty string, which the writers show as the unpriced marker, an
    // empty cell or null.
    const auto yuan = [](const std::optional<Fen> &fen) {
        return fen ? YuanText(*fen, false) : QString();
    };
    for (auto it = prices.modules.cbegin(); it != prices.modules.cend(); ++it)
        entries.append(
            {QStringLiteral("模组"), it.key(), yuan(it->unitPrice),
             it->gramsPerModule ? KilogramText(Decimal{*it->gramsPerModule, 0}) : QString()});
    for (auto it = prices.supplies.cbegin(); it != prices.supplies.cend(); ++it)
        entries.append({QStringLiteral("电源"), it.key(), yuan(it.value()), QString()});
    // Every fixed item is listed in FixedItem order, priced or not.
    for (int i = 0; i < fixedItemCount; ++i)
        entries.append(
            {QStringLiteral("固定"), FixedItemName(FixedItem(i)), yuan(prices.fixed[i]), {}});
    // The three rates are always listed, shown as percentages.
    entries.append({QStringLiteral("费率"), QStringLiteral("备件率"), PercentText(prices.spareRate),
                    QString()});
    entries.append({QStringLiteral("费率"), QStringLiteral("利润率"),
                    PercentText(prices.markupRate), QString()});
    entries.append(
        {QStringLiteral("费率"), QStringLiteral("税率"), PercentText(prices.taxRate), QString()});
    return entries;
}

int listPrices(const PriceList &prices, OutputFormat format, CliStreams &io) {
    const QList<PriceLine> entries = entriesOf(prices);
    switch (format) {
    case OutputFormat::Text:
        for (const PriceLine &entry : entries) {
            // The kind decides the unit: rates get " %" and everything else " 元". An empty price
            // prints the unpriced marker instead of a unit.
            const bool rate = entry.kind == u"费率";
            io.out << entry.kind << "  " << entry.name << "  "
                   << (entry.price.isEmpty()
                           ? QStringLiteral("（未定价）")
                           : entry.price + (rate ? QStringLiteral(" %") : QStringLiteral(" 元")));
            if (!entry.weight.isEmpty())
                io.out << "  " << entry.weight << " kg";
            io.out << '\n';
        }
        break;
    case OutputFormat::Json: {
        QJsonArray array;
        for (const PriceLine &entry : entries)
            array.append(QJsonObject{
                {QStringLiteral("kind"), entry.kind},
                {QStringLiteral("name"), entry.name},
                {QStringLiteral("price"),
                 entry.price.isEmpty() ? QJsonValue() : QJsonValue(entry.price.toDouble())},
                {QStringLiteral("weightKg"),
                 entry.weight.isEmpty() ? QJsonValue() : QJsonValue(entry.weight.toDouble())}});
        io.out << QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
        break;
    }
    case OutputFormat::Csv:
        // The header row written here is one that isHeaderRow skips, so a CSV listing can be
        // imported back as it stands.
        io.out << CsvRow({QStringLiteral("类别"), QStringLiteral("名称"), QStringLiteral("单价"),
                          QStringLiteral("重量")});
        for (const PriceLine &entry : entries)
            io.out << CsvRow({entry.kind, entry.name, entry.price, entry.weight});
        break;
    }
    return ExitCode::Success;
}

// The header rows the export and the help write, and the old module layout's first cells.
bool isHeaderRow(const QStringList &row) {
    // Only the first cell is compared, after trimming.
    const QString first = row.value(0).trimmed();
    return first == u"类别" || first == u"模组名称" || first == u"module" || first == u"模组" ||
           first == u"显示屏名称";
}

// A notice of a row, without a doubled stop when it is joined to what follows.
QString rowNotice(const QString &at, const QString &text) {
    QString message = at + QStringLiteral("：") + text;
    // Every trailing stop is removed, so a text ending in two stops loses both.
    while (message.endsWith(u'。'))
        message.chop(1);
    return message;
}

Result<std::optional<Fen>> optionalYuan(const QString &text, const QString &at) {
    // A blank cell means no price. Module and fixed rows store it as unset, and a supply row turns
    // it into removal.
    if (text.trimmed().isEmpty())
        return std::optional<Fen>();
    const auto fen = YuanFromText(text, QStringLiteral("单价"));
    if (!fen)
        return NoticeText(rowNotice(at, fen.notice().text));
    return std::optional<Fen>(*fen);
}

// Sets one row of either layout on `prices`: 模组,名称,单价,重量 / 电源,类型,单价 / 固定,名称,单价
// / 费率,名称,百分数, or the old three columns 模组名称,单价,重量. A module must be in the module
// table; a module named twice is refused, naming both rows.
Result<void> applyRow(const QStringList &row, const QString &at, PriceList &prices,
                      ModuleLookup &lookup, QHash<QString, QString> &moduleRows) {
    QString kind;
    QStringList cells = row;
    // The column count decides the layout: four cells carry their kind in the first, and three are
    // the old module-only layout. Either way, cells ends up as name, price, weight; for example
    // "电源,A,85," gives name A, price 85 and an empty weight.
    if (row.size() == 4) {
        kind = row[0].trimmed();
        cells = row.mid(1);
    } else if (row.size() == 3) {
        kind = QStringLiteral("模组");
    } else {
        return NoticeText(
            QStringLiteral("%1：要四列（类别,名称,单价,重量）或三列（模组名称,单价,重量），"
                           "这一行有 %2 列")
                .arg(at)
                .arg(row.size()));
    }
    const QString name = cells[0].trimmed();
    if (name.isEmpty())
        return NoticeText(QStringLiteral("%1：没有名称").arg(at));
    // Only module rows may carry a weight. Any other kind with a non-blank weight cell is refused
    // here, before the kind itself is checked.
    const QString weight = cells[2].trimmed();
    if (kind != u"模组" && !weight.isEmpty())
        return NoticeText(QStringLiteral("%1：只有模组有重量").arg(at));

    if (kind == u"模组") {
        // The lookup has two layers: an outer fault from reading the table, and an inner empty
        // value when the name is not in it.
        const auto module = lookup.find(name);
        if (!module)
            return module.notice();
        if (!*module)
            return NoticeText(QStringLiteral("%1：模组参数表里没有“%2”").arg(at, name));
        // The table's own spelling of the name, so the quote finds it as the window names it.
        const QString tableName = (*module)->显示屏名称;
        // Duplicates are keyed by the case-folded table name, so two rows that find the same
        // module collide even when typed differently. The map keeps the first row's position for
        // the message.
        const QString key = tableName.toCaseFolded();
        if (const auto earlier = moduleRows.constFind(key); earlier != moduleRows.cend())
            return NoticeText(QStringLiteral("%1和%2都是模组“%3”，一个模组只能有一行")
                                  .arg(*earlier, at, tableName));
        // The row is recorded before its price is parsed; a later price fault refuses the whole
        // file anyway.
        moduleRows.insert(key, at);
        ModulePrice price;
        const auto fen = optionalYuan(cells[1], at);
        if (!fen)
            return fen.notice();
        price.unitPrice = *fen;
        if (!weight.isEmpty()) {
            const auto grams = GramsFromKilogramText(weight, QStringLiteral("重量"));
            if (!grams)
                return NoticeText(rowNotice(at, grams.notice().text));
            price.gramsPerModule = *grams;
        }
        prices.setModulePrice(tableName, price);
        return {};
    }
    if (kind == u"电源") {
        const auto fen = optionalYuan(cells[1], at);
        if (!fen)
            return fen.notice();
        // A blank price removes the supply type from the list rather than storing an unpriced
        // entry.
        if (*fen)
            prices.supplies.insert(name, **fen);
        else
            prices.supplies.remove(name);
        return {};
    }
    if (kind == u"固定") {
        // The trimmed name must equal a FixedItemName exactly, with no case folding; the first
        // match is set and the row ends there.
        for (int i = 0; i < fixedItemCount; ++i) {
            if (FixedItemName(FixedItem(i)) != name)
                continue;
            const auto fen = optionalYuan(cells[1], at);
            if (!fen)
                return fen.notice();
            // A blank price unsets the fixed item.
            prices.fixed[i] = *fen;
            return {};
        }
        QStringList names;
        for (int i = 0; i < fixedItemCount; ++i)
            names << FixedItemName(FixedItem(i));
        return NoticeText(QStringLiteral("%1：固定项目“%2”不认识（可用：%3）")
                              .arg(at, name, names.join(QStringLiteral("、"))));
    }
    if (kind == u"费率") {
        // Each rate name maps to a pointer to its PriceList member, so the three rates share one
        // read path.
        const struct {
            const char16_t *name;
            BasisPoints PriceList::*rate;
        } rates[] = {{u"备件率", &PriceList::spareRate},
                     {u"利润率", &PriceList::markupRate},
                     {u"税率", &PriceList::taxRate}};
        for (const auto &rate : rates) {
            if (name != QString::fromUtf16(rate.name))
                continue;
            // Unlike the other kinds, a blank rate cell is not taken as unset; it is handed to
            // RateFromPercentText like any other value.
            const auto read = RateFromPercentText(cells[1], name);
            if (!read)
                return NoticeText(rowNotice(at, read.notice().text));
            prices.*rate.rate = *read;
            return {};
        }
        return NoticeText(
            QStringLiteral("%1：费率“%2”不认识（可用：备件率、利润率、税率）").arg(at, name));
    }
    return NoticeText(
        QStringLiteral("%1：类别“%2”不认识（可用：模组、电源、固定、费率）").arg(at, kind));
}

// Reads the whole file onto `prices`, a record at a time so that no input can take more than a
// line's worth of memory; a fault anywhere refuses the whole file, naming its line, so nothing of
// it is stored. Returns the number of rows read.
Result<int> readImport(CsvRecordReader &reader, PriceList &prices, ModuleLookup &lookup) {
    // Duplicate detection spans one file only: the map is new for each import, and modules already
    // priced in the stored list are not counted.
    QHash<QString, QString> moduleRows;
    return ReadImportRows(reader, isHeaderRow, [&](const QStringList &row, const QString &at) {
        return applyRow(row, at, prices, lookup, moduleRows);
    });
}

} // namespace

int RunPricesCommand(const QStringList &args, CliStreams &io, const CliEnvironment &env) {
    static const QList<KnownOption> known =
        QList<KnownOption>{{QStringLiteral("format"), 1, OptionValues::Text},
                           {QStringLiteral("settings"), 1, OptionValues::Text},
                           {QStringLiteral("import"), 1, OptionValues::Text}} +
        CatalogueOptions();
    ParsedOptions options;
    if (auto done = ParseCommandOptions(args, known, command, io, options))
        return *done;
    // Without --format the text listing is used. The word is checked before the catalogue opens,
    // so a bad one fails even when --import is given, though an import never uses it.
    const auto format = FormatFromOption(options.value(QStringLiteral("format"), "text"));
    if (!format)
        return ReportUsageError(io, command,
                                QStringLiteral("选项 --format 只接受 text、json 或 csv"));
    const auto catalogue = CommandCatalogue(options, env);
    if (!catalogue)
        return ReportFailure(io, command, catalogue.notice().text);
    PriceStore store(*catalogue);
    if (auto opened = store.open(); !opened)
        return ReportFailure(io, command, opened.notice().text);
    // The loaded list is the base an import writes onto, so anything the file does not name keeps
    // its stored price.
    auto prices = store.load();
    if (!prices)
        return ReportFailure(io, command, prices.notice().text);
    if (!options.has(QStringLiteral("import")))
        return listPrices(*prices, *format, io);

    const QString importPath = options.value(QStringLiteral("import"));
    // These checks come before the password prompt, so a path that is not a regular file, or a
    // catalogue that cannot be saved, fails without asking for the password.
    if (const QString refused = NotARegularFile(importPath); !refused.isEmpty())
        return ReportFailure(io, command, refused);
    if (const QString why = WhyCatalogueCannotBeSaved(*catalogue); !why.isEmpty())
        return ReportFailure(io, command, why + QStringLiteral("，单价没有导入"));

    // Changing prices is the editor's business, behind its password as in the window.
    if (!env.secrets)
        return ReportFailure(io, command, QStringLiteral("无法读取密码"));
    if (!EditorPasswordGiven(options, io, env))
        return ReportFailure(io, command, QStringLiteral("密码不对，单价没有改"));

    QFile file(importPath);
    if (!file.open(QIODevice::ReadOnly))
        return ReportFailure(
            io, command, QStringLiteral("打不开「%1」：%2").arg(importPath, file.errorString()));
    // The module table is opened only for an import, after the password, since a listing needs no
    // module lookup.
    ModuleStore modules(*catalogue);
    if (!OpenModuleTable(modules, io, command))
        return ExitCode::Failure;
    ModuleLookup lookup(modules);
    CsvRecordReader reader(file, importPath);
    // Rows are written straight onto *prices; on a fault that altered copy is dropped without
    // being saved.
    const auto imported = readImport(reader, *prices, lookup);
    if (!imported) {
        QString message = imported.notice().text;
        // Trailing stops are removed so the appended clause does not follow a doubled mark.
        while (message.endsWith(u'。'))
            message.chop(1);
        return ReportFailure(io, command, message + QStringLiteral("；整个文件没有导入"));
    }
    // One save, in one transaction: the whole file or nothing.
    if (auto saved = store.save(*prices); !saved)
        return ReportFailure(io, command, saved.notice().text);
    // The count is the number of rows readImport reports as read.
    io.out << QStringLiteral("已导入 %1 行单价\n").arg(*imported);
    return ExitCode::Success;
}
