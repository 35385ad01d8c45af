/*
 * Implements the `senders` command, which either prints the sending-device table of the chosen
 * catalogue as text, JSON or CSV, or changes it with exactly one of --import, --add or --remove.
 * The checks run from cheapest to costliest. Options and the --add entry are checked first, then
 * the import file, then the table is opened and loaded. With no change asked for, the loaded list
 * is printed. Otherwise every refusal (duplicate add, unknown or last row removed, unsaveable
 * catalogue) comes before the password prompt. After the password, the change is applied to the
 * in-memory list and written with one save. readImport merges a file row by row and refuses names
 * repeated within the file.
 */
#include "CliCommands.h"
#include "CsvRecordReader.h"
#include "CsvText.h"
#include "EditorChange.h"
#include "SenderStore.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace {

const QString command = QStringLiteral("senders");

// Text puts one line per sender. JSON is an indented array of objects. CSV is a header row, then
// one row per sender. Every format ends in Success.
int listSenders(const QList<SenderModel> &senders, OutputFormat format, CliStreams &io) {
    switch (format) {
    case OutputFormat::Text:
        for (const SenderModel &sender : senders)
            io.out << sender.name << "  " << sender.ports << " 口  " << sender.pixelLimit
                   << " 点\n";
        break;
    case OutputFormat::Json: {
        QJsonArray array;
        for (const SenderModel &sender : senders)
            array.append(QJsonObject{{QStringLiteral("name"), sender.name},
                                     {QStringLiteral("ports"), sender.ports},
                                     {QStringLiteral("pixelLimit"), double(sender.pixelLimit)}});
        io.out << QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
        break;
    }
    case OutputFormat::Csv:
        io.out << CsvRow(
            {QStringLiteral("名称"), QStringLiteral("网口数"), QStringLiteral("带载像素上限")});
        for (const SenderModel &sender : senders)
            io.out << CsvRow(
                {sender.name, QString::number(sender.ports), QString::number(sender.pixelLimit)});
        break;
    }
    return ExitCode::Success;
}

// Puts `sender` in the list: in place of the entry of the same name, or at the end.
void putSender(QList<SenderModel> &senders, const SenderModel &sender) {
    // Matching goes through FindSender on a one-entry list, so an entry counts as the same exactly
    // when a lookup by that name would find it. A replaced entry keeps its position in the list.
    for (SenderModel &kept : senders)
        if (FindSender({kept}, sender.name)) {
            kept = sender;
            return;
        }
    senders.append(sender);
}

// Reads the whole file onto `senders`, a record at a time so that no input takes more than a
// line's worth of memory; a fault anywhere refuses the whole file, naming its line. Returns the
// number of entries read.
Result<int> readImport(CsvRecordReader &reader, QList<SenderModel> &senders) {
    // Maps each case-folded name to the place text of the row that first had it, so a duplicate
    // error can name both rows.
    QHash<QString, QString> rowOfName;
    // A first cell of 名称, spaces trimmed, marks a header row rather than data.
    const auto isHeader = [](const QStringList &row) { return row.first().trimmed() == u"名称"; };
    const auto read = ReadImportRows(
        reader, isHeader, [&](const QStringList &row, const QString &at) -> Result<void> {
            // The column count is checked before any cell is parsed, so a short or long row is
            // refused with its count.
            if (row.size() != 3)
                return NoticeText(
                    QStringLiteral("%1：要三列（名称,网口数,带载像素上限），这一行有 %2 列")
                        .arg(at)
                        .arg(row.size()));
            const auto sender = SenderFromText(at, row[0], row[1], row[2]);
            if (!sender)
                return sender.notice();
            // Case-folding makes "Abc" and "ABC" in two rows of one file a refusal, even though
            // putSender would simply let the later one overwrite.
            const QString key = sender->name.toCaseFolded();
            if (const auto earlier = rowOfName.constFind(key); earlier != rowOfName.cend())
                return NoticeText(QStringLiteral("%1和%2是同一个发送器“%3”，一个发送器只能有一行")
                                      .arg(*earlier, at, sender->name));
            rowOfName.insert(key, at);
            putSender(senders, *sender);
            return {};
        });
    // A file that yields no entries, such as one with only a header, is refused instead of saving
    // an unchanged table.
    if (read && *read == 0)
        return NoticeText(QStringLiteral("文件里没有发送器"));
    return read;
}

// Strips trailing full-width stops, so a notice can be followed by a "；…" suffix or shown as a
// usage error without doubled punctuation.
QString withoutStop(QString text) {
    while (text.endsWith(u'。'))
        text.chop(1);
    return text;
}

} // namespace

int RunSendersCommand(const QStringList &args, CliStreams &io, const CliEnvironment &env) {
    // --add takes three values in the order name, ports, pixel limit. The others take one value
    // each.
    static const QList<KnownOption> known =
        QList<KnownOption>{{QStringLiteral("format"), 1, OptionValues::Text},
                           {QStringLiteral("settings"), 1, OptionValues::Text},
                           {QStringLiteral("import"), 1, OptionValues::Text},
                           {QStringLiteral("add"), 3, OptionValues::Text},
                           {QStringLiteral("remove"), 1, OptionValues::Text}} +
        CatalogueOptions();
    ParsedOptions options;
    if (auto done = ParseCommandOptions(args, known, command, io, options))
        return *done;
    const auto format = FormatFromOption(options.value(QStringLiteral("format"), "text"));
    if (!format)
        return ReportUsageError(io, command,
                                QStringLiteral("选项 --format 只接受 text、json 或 csv"));
    // At most one change option is allowed. Zero changes means the command only lists.
    int changes = 0;
    for (const char *change : {"import", "add", "remove"})
        changes += options.has(QString::fromLatin1(change)) ? 1 : 0;
    if (changes > 1)
        return ReportUsageError(io, command,
                                QStringLiteral("--import、--add 和 --remove 一次只能用一个"));

    // An entry to add is checked before anything is opened or asked for.
    std::optional<SenderModel> added;
    // QStringList::value returns an empty string for a missing index, so SenderFromText gets all
    // three arguments and reports the fault itself.
    if (const QStringList *values = options.values.find(QStringLiteral("add"))) {
        const auto sender = SenderFromText(QStringLiteral("--add"), values->value(0),
                                           values->value(1), values->value(2));
        if (!sender)
            return ReportUsageError(io, command, withoutStop(sender.notice().text));
        added = *sender;
    }
    // The import path must name a regular file before the catalogue is even opened.
    const QString importPath = options.value(QStringLiteral("import"));
    if (options.has(QStringLiteral("import")))
        if (const QString refused = NotARegularFile(importPath); !refused.isEmpty())
            return ReportFailure(io, command, refused);

    const auto catalogue = CommandCatalogue(options, env);
    if (!catalogue)
        return ReportFailure(io, command, catalogue.notice().text);
    SenderStore store(*catalogue);
    if (auto opened = store.open(); !opened)
        return ReportFailure(io, command, opened.notice().text);
    auto loaded = store.load();
    if (!loaded)
        return ReportFailure(io, command, loaded.notice().text);
    QList<SenderModel> senders = *loaded;
    // Listing needs no password and no save check.
    if (changes == 0)
        return listSenders(senders, *format, io);

    // What cannot be done is said before the password is asked for.
    if (added && FindSender(senders, added->name))
        return ReportFailure(
            io, command,
            QStringLiteral(
                "发送器表里已有“%1”（名称不分大小写）；要改它，用 --import 或先 --remove")
                .arg(FindSender(senders, added->name)->name));
    const QString removed = options.value(QStringLiteral("remove"));
    if (options.has(QStringLiteral("remove"))) {
        // removeIf drops every entry that the same match finds, not only the first one.
        const auto found = FindSender(senders, removed);
        if (!found)
            return ReportFailure(io, command, QStringLiteral("发送器表里没有“%1”").arg(removed));
        senders.removeIf(
            [&](const SenderModel &s) { return FindSender({s}, removed).has_value(); });
        // The table must keep at least one row, so removing the only entry is refused before the
        // password is asked for.
        if (senders.isEmpty())
            return ReportFailure(
                io, command,
                QStringLiteral("“%1”是发送器表的最后一行，发送器表至少要有一行").arg(found->name));
    }
    // A catalogue that cannot be saved is reported now, so nobody types a password for a change
    // that could not be written.
    if (const QString why = WhyCatalogueCannotBeSaved(*catalogue); !why.isEmpty())
        return ReportFailure(io, command, why + QStringLiteral("，发送器表没有改"));

    // Changing the table is the editor's business, behind its password as in the window.
    if (!env.secrets)
        return ReportFailure(io, command, QStringLiteral("无法读取密码"));
    if (!EditorPasswordGiven(options, io, env))
        return ReportFailure(io, command, QStringLiteral("密码不对，发送器表没有改"));

    QString done;
    // A new entry goes at the end. The duplicate check above guarantees no entry of that name
    // exists yet.
    if (added) {
        senders.append(*added);
        done = QStringLiteral("已添加发送器“%1”").arg(added->name);
    } else if (options.has(QStringLiteral("remove"))) {
        done = QStringLiteral("已删除发送器“%1”").arg(removed.trimmed());
    } else {
        // The import file is opened only after the password. readImport adds onto the loaded list,
        // so same-name entries are replaced in place and new names are appended.
        QFile file(importPath);
        if (!file.open(QIODevice::ReadOnly))
            return ReportFailure(
                io, command,
                QStringLiteral("打不开「%1」：%2").arg(importPath, file.errorString()));
        CsvRecordReader reader(file, importPath);
        const auto imported = readImport(reader, senders);
        if (!imported)
            return ReportFailure(io, command,
                                 withoutStop(imported.notice().text) +
                                     QStringLiteral("；整个文件没有导入"));
        done = QStringLiteral("已导入 %1 个发送器").arg(*imported);
    }
    // One save, in one transaction: the whole change or nothing.
    if (auto saved = store.save(senders); !saved)
        return ReportFailure(io, command, saved.notice().text);
    // The summary line is printed only after the save has succeeded.
    io.out << done << '\n';
    return ExitCode::Success;
}
