#include "AppSettings.h"
#include "CliCommands.h"
#include "CsvText.h"
#include "ModuleLookup.h"
#include "ModuleStore.h"
#include "Money.h"
#include "PriceStore.h"
#include "SecretReader.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace {

const QString command = QStringLiteral("prices");

struct PriceEntry {
    QString kind; // 模组, 电源, 固定, 费率
    QString name;
    QString price;  // yuan, or a percentage for a rate
    QString weight; // kg per module
};

QList<PriceEntry> entriesOf(const PriceList &prices) {
    QList<PriceEntry> entries;
    const auto yuan = [](const std::optional<Fen> &fen) {
        return fen ? YuanText(*fen, false) : QString();
    };
    for (auto it = prices.modules.cbegin(); it != prices.modules.cend(); ++it)
        entries.append(
            {QStringLiteral("模组"), it.key(), yuan(it->unitPrice),
             it->gramsPerModule ? KilogramText(Decimal{*it->gramsPerModule, 0}) : QString()});
    for (auto it = prices.supplies.cbegin(); it != prices.supplies.cend(); ++it)
        entries.append({QStringLiteral("电源"), it.key(), yuan(it.value()), QString()});
    for (int i = 0; i < fixedItemCount; ++i)
        entries.append(
            {QStringLiteral("固定"), FixedItemName(FixedItem(i)), yuan(prices.fixed[i]), {}});
    entries.append({QStringLiteral("费率"), QStringLiteral("备件率"), PercentText(prices.spareRate),
                    QString()});
    entries.append({QStringLiteral("费率"), QStringLiteral("利润率"),
                    PercentText(prices.markupRate), QString()});
    entries.append(
        {QStringLiteral("费率"), QStringLiteral("税率"), PercentText(prices.taxRate), QString()});
    return entries;
}

int listPrices(const PriceList &prices, OutputFormat format, CliStreams &io) {
    const QList<PriceEntry> entries = entriesOf(prices);
    switch (format) {
    case OutputFormat::Text:
        for (const PriceEntry &entry : entries) {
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
        for (const PriceEntry &entry : entries)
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
        io.out << CsvRow({QStringLiteral("类别"), QStringLiteral("名称"), QStringLiteral("单价"),
                          QStringLiteral("重量")});
        for (const PriceEntry &entry : entries)
            io.out << CsvRow({entry.kind, entry.name, entry.price, entry.weight});
        break;
    }
    return ExitCode::Success;
}

// module,单价,重量 rows; a first row naming the columns is skipped. Every row must name a module
// of the table; a fault anywhere refuses the whole file, naming its line.
Result<QList<std::pair<QString, ModulePrice>>> readImport(const QString &text,
                                                          ModuleLookup &lookup) {
    const auto rows = ParseCsv(text);
    if (!rows)
        return NoticeText(QStringLiteral("CSV 读不通：%1").arg(rows.notice().text));
    QList<std::pair<QString, ModulePrice>> prices;
    for (qsizetype r = 0; r < rows->size(); ++r) {
        const QStringList &row = rows->at(r);
        const QString at = QStringLiteral("第 %1 行").arg(r + 1);
        if (row.size() == 1 && row.first().trimmed().isEmpty())
            continue;
        const QString first = row.value(0).trimmed();
        if (r == 0 && (first == u"module" || first == u"模组" || first == u"显示屏名称"))
            continue;
        if (row.size() != 3)
            return NoticeText(QStringLiteral("%1：要三列（模组,单价,重量），这一行有 %2 列")
                                  .arg(at)
                                  .arg(row.size()));
        if (first.isEmpty())
            return NoticeText(QStringLiteral("%1：没有模组名称").arg(at));
        const auto module = lookup.find(first);
        if (!module)
            return module.notice();
        if (!*module)
            return NoticeText(QStringLiteral("%1：模组参数表里没有“%2”").arg(at, first));
        ModulePrice price;
        if (!row[1].trimmed().isEmpty()) {
            const auto fen = YuanFromText(row[1], QStringLiteral("单价"));
            if (!fen)
                return NoticeText(at + QStringLiteral("：") + fen.notice().text);
            price.unitPrice = *fen;
        }
        if (!row[2].trimmed().isEmpty()) {
            const auto grams = GramsFromKilogramText(row[2], QStringLiteral("重量"));
            if (!grams)
                return NoticeText(at + QStringLiteral("：") + grams.notice().text);
            price.gramsPerModule = *grams;
        }
        // The table's own spelling of the name, so the quote finds it as the window names it.
        prices.append({(*module)->显示屏名称, price});
    }
    return prices;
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
    auto prices = store.load();
    if (!prices)
        return ReportFailure(io, command, prices.notice().text);
    if (!options.has(QStringLiteral("import")))
        return listPrices(*prices, *format, io);

    // Changing prices is the editor's business, behind its password as in the window.
    if (!env.secrets)
        return ReportFailure(io, command, QStringLiteral("无法读取密码"));
    io.err.flush();
    const auto typed = env.secrets->readSecret(QStringLiteral("“参数设置”的密码："));
    const AppSettings settings(options.value(QStringLiteral("settings"), env.settingsPath));
    if (!typed || settings.checkPassword(GateId::Editor, *typed) != PasswordVerdict::Right)
        return ReportFailure(io, command, QStringLiteral("密码不对，单价没有改"));

    const QString importPath = options.value(QStringLiteral("import"));
    QFile file(importPath);
    if (!file.open(QIODevice::ReadOnly))
        return ReportFailure(
            io, command, QStringLiteral("打不开「%1」：%2").arg(importPath, file.errorString()));
    ModuleStore modules(*catalogue);
    if (!OpenModuleTable(modules, io, command))
        return ExitCode::Failure;
    ModuleLookup lookup(modules);
    const auto imported = readImport(QString::fromUtf8(file.readAll()), lookup);
    if (!imported)
        return ReportFailure(io, command,
                             imported.notice().text + QStringLiteral("；整个文件没有导入"));
    for (const auto &[name, price] : *imported)
        prices->setModulePrice(name, price);
    if (auto saved = store.save(*prices); !saved)
        return ReportFailure(io, command, saved.notice().text);
    io.out << QStringLiteral("已导入 %1 个模组的单价\n").arg(imported->size());
    return ExitCode::Success;
}
