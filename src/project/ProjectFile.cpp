/*
 * Turns a Project into an indented JSON document and back, and loads a project file from disk
 * after checking its kind and size. Writing is plain: each part of the project becomes a JSON
 * object whose member names match the ones the readers look for. Reading goes through Reader,
 * which keeps only the first fault it finds and names it by its dotted path. Nested parts get
 * their own Reader from inside() and hand their fault up with take(). Readers carry on after a
 * fault with fallback values, so a read is judged once, at the end of ProjectFromJson, and no
 * partly read project is returned.
 */
#include "ProjectFile.h"

#include "RecordColumns.h"
#include "SafeSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace {

// ProjectFromJson compares the document's "format" member with this exact text and refuses
// anything else as not a project file.
const QString formatName = QStringLiteral("ledestimate-project");

// An empty optional is written as JSON null, which the Reader treats like a missing member, so an
// unset field stays unset after a save and reload.
QJsonValue optionalText(const std::optional<QString> &text) {
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

QJsonValue optionalWhole(const std::optional<qint64> &value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// The words must match those sizeModeOf accepts; a value outside the three cases gives an empty
// word, which reading then refuses.
QString sizeModeWord(SizeMode mode) {
    switch (mode) {
    case SizeMode::ByMetres:
        return QStringLiteral("metres");
    case SizeMode::ByPixels:
        return QStringLiteral("pixels");
    case SizeMode::ByModules:
        return QStringLiteral("modules");
    }
    return {};
}

// The member names here must match readInputs one for one.
QJsonObject inputsJson(const EstimateRequest &in) {
    return QJsonObject{
        {QStringLiteral("module"), in.moduleName},
        {QStringLiteral("sizeMode"), sizeModeWord(in.sizeMode)},
        {QStringLiteral("across"), in.across},
        {QStringLiteral("down"), in.down},
        {QStringLiteral("edgingSide"), optionalText(in.edgingSide)},
        {QStringLiteral("edgingTopBottom"), optionalText(in.edgingTopBottom)},
        {QStringLiteral("edgingDepth"), optionalText(in.edgingDepth)},
        {QStringLiteral("backCover"), in.backCover},
        {QStringLiteral("twoPhase"), in.twoPhase},
        {QStringLiteral("cardModel"), optionalText(in.cardModel)},
        {QStringLiteral("cardWidth"), optionalText(in.cardWidth)},
        {QStringLiteral("cardHeight"), optionalText(in.cardHeight)},
        {QStringLiteral("cabinetsPerCard"), optionalText(in.cabinetsPerCard)},
        {QStringLiteral("cabinetWidth"), optionalText(in.cabinetWidth)},
        {QStringLiteral("cabinetHeight"), optionalText(in.cabinetHeight)},
        {QStringLiteral("totalPower"), optionalText(in.totalPower)},
    };
}

// The row's 17 values by column name: texts as strings, numbers as JSON numbers (written so
// that they read back to the same double), a missing number as null.
QJsonObject moduleJson(const ModuleRecord &row) {
    QJsonObject values;
    for (const RecordColumn &column : RecordColumns()) {
        if (column.text != nullptr) {
            values.insert(column.name, row.*(column.text));
            continue;
        }
        // Each column has either a text member pointer or a number member pointer; the text one is
        // tested first, so a column without one is read through its number pointer.
        const std::optional<double> &number = row.*(column.number);
        values.insert(column.name, number ? QJsonValue(*number) : QJsonValue(QJsonValue::Null));
    }
    return values;
}

// Modules and supplies are written as arrays of objects carrying their name or type, and fixed
// items as one object keyed by FixedItemName. Every amount and rate stays a whole number or null.
QJsonObject pricesJson(const PriceList &prices) {
    QJsonArray modules;
    for (auto it = prices.modules.cbegin(); it != prices.modules.cend(); ++it)
        modules.append(QJsonObject{{QStringLiteral("name"), it.key()},
                                   {QStringLiteral("priceFen"), optionalWhole(it->unitPrice)},
                                   {QStringLiteral("grams"), optionalWhole(it->gramsPerModule)}});
    QJsonArray supplies;
    for (auto it = prices.supplies.cbegin(); it != prices.supplies.cend(); ++it)
        supplies.append(
            QJsonObject{{QStringLiteral("type"), it.key()}, {QStringLiteral("priceFen"), *it}});
    QJsonObject fixed;
    for (int i = 0; i < fixedItemCount; ++i)
        fixed.insert(FixedItemName(FixedItem(i)), optionalWhole(prices.fixed[i]));
    return QJsonObject{{QStringLiteral("modules"), modules},
                       {QStringLiteral("supplies"), supplies},
                       {QStringLiteral("items"), fixed},
                       {QStringLiteral("spareRateBasisPoints"), prices.spareRate},
                       {QStringLiteral("markupRateBasisPoints"), prices.markupRate},
                       {QStringLiteral("taxRateBasisPoints"), prices.taxRate}};
}

// Reads members by name and type, naming the first one at fault by its path in the document.
class Reader {
public:
    // The path is the prefix put before every member name in messages; an empty path stands for
    // the document root.
    explicit Reader(QString path) : path_(std::move(path)) {}

    bool failed() const { return fault_.has_value(); }
    // Call only once failed() is true, because it dereferences the kept fault.
    Notice fault() const { return *fault_; }

    QJsonValue member(const QJsonObject &object, const QString &name) const {
        return object.value(name);
    }
    // Missing or null reads as empty text with no fault. A value of another type records a fault
    // and still returns a fallback, so reading can go on.
    QString text(const QJsonObject &object, const QString &name) {
        const QJsonValue value = object.value(name);
        if (value.isUndefined() || value.isNull())
            return {};
        if (!value.isString())
            wrongType(name, QStringLiteral("文字"));
        return value.toString();
    }
    std::optional<QString> optionalText(const QJsonObject &object, const QString &name) {
        const QJsonValue value = object.value(name);
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        if (!value.isString())
            wrongType(name, QStringLiteral("文字"));
        return value.toString();
    }
    bool flag(const QJsonObject &object, const QString &name) {
        const QJsonValue value = object.value(name);
        if (value.isUndefined() || value.isNull())
            return false;
        if (!value.isBool())
            wrongType(name, QStringLiteral("true 或 false"));
        return value.toBool();
    }
    // Accepts only JSON numbers with no fraction and within ±9.0e15: 1250 passes, while 12.5 and
    // "1250" are refused. Both a refusal and a missing member return empty.
    std::optional<qint64> optionalWhole(const QJsonObject &object, const QString &name) {
        const QJsonValue value = object.value(name);
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        // A non-number becomes NaN here, and NaN never equals its floor, so the fraction test
        // below refuses it as well.
        const double number = value.toDouble(std::nan(""));
        // Whole numbers beyond 2^53 do not survive a JSON number; money never comes near.
        if (!value.isDouble() || number != std::floor(number) || std::fabs(number) > 9.0e15) {
            wrongType(name, QStringLiteral("整数"));
            return std::nullopt;
        }
        return qint64(number);
    }
    // Unlike optionalWhole, a missing member is a fault here. A wrong type was already recorded by
    // optionalWhole, and either way the result is 0.
    qint64 whole(const QJsonObject &object, const QString &name) {
        const auto value = optionalWhole(object, name);
        if (!value && !failed())
            wrongType(name, QStringLiteral("整数"));
        return value.value_or(0);
    }
    std::optional<double> optionalNumber(const QJsonObject &object, const QString &name) {
        const QJsonValue value = object.value(name);
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        if (!value.isDouble())
            wrongType(name, QStringLiteral("数字"));
        return value.toDouble();
    }
    // With required false, a missing or null member gives an empty object. Every lookup in it then
    // reads as missing, so each member read from it falls back to its default.
    QJsonObject object(const QJsonObject &object, const QString &name, bool required = true) {
        const QJsonValue value = object.value(name);
        if (!required && (value.isUndefined() || value.isNull()))
            return {};
        if (!value.isObject())
            wrongType(name, QStringLiteral("对象"));
        return value.toObject();
    }
    // Arrays are always required. When one is missing, the empty array returned makes the caller's
    // loop run zero times.
    QJsonArray array(const QJsonObject &object, const QString &name) {
        const QJsonValue value = object.value(name);
        if (!value.isArray())
            wrongType(name, QStringLiteral("数组"));
        return value.toArray();
    }
    // Only the first fault is kept and later calls are ignored, so the message names the earliest
    // problem in reading order.
    void refuse(const QString &name, const QString &why) {
        if (!fault_)
            fault_ = NoticeText(QStringLiteral("工程文件中“%1”%2").arg(at(name), why));
    }

    // The child starts with no fault and a longer path. Its fault reaches this reader only through
    // take(), and a fault this reader already holds wins.
    Reader inside(const QString &name) const { return Reader(at(name)); }
    void take(const Reader &inner) {
        if (!fault_ && inner.fault_)
            fault_ = inner.fault_;
    }

private:
    // At the root "header" stays "header", and under "header" a name becomes "header.customer". A
    // name starting with '[' joins without a dot, so "screens" and "[3]" give "screens[3]".
    QString at(const QString &name) const {
        if (path_.isEmpty())
            return name;
        return name.startsWith(u'[') ? path_ + name : path_ + u'.' + name;
    }
    void wrongType(const QString &name, const QString &wanted) {
        refuse(name, QStringLiteral("应为%1。").arg(wanted));
    }

    QString path_;
    std::optional<Notice> fault_;
};

// An unknown word gives no mode, and so does the empty text a missing member reads as.
std::optional<SizeMode> sizeModeOf(const QString &word) {
    if (word == QLatin1String("metres"))
        return SizeMode::ByMetres;
    if (word == QLatin1String("pixels"))
        return SizeMode::ByPixels;
    if (word == QLatin1String("modules"))
        return SizeMode::ByModules;
    return std::nullopt;
}

EstimateRequest readInputs(Reader &r, const QJsonObject &o) {
    EstimateRequest in;
    in.moduleName = r.text(o, QStringLiteral("module"));
    const QString mode = r.text(o, QStringLiteral("sizeMode"));
    const auto sizeMode = sizeModeOf(mode);
    // The refusal names the member; the ByMetres fallback below only keeps the request filled
    // while reading goes on to the end.
    if (!sizeMode)
        r.refuse(QStringLiteral("sizeMode"), QStringLiteral("应为 metres、pixels 或 modules。"));
    in.sizeMode = sizeMode.value_or(SizeMode::ByMetres);
    in.across = r.text(o, QStringLiteral("across"));
    in.down = r.text(o, QStringLiteral("down"));
    in.edgingSide = r.optionalText(o, QStringLiteral("edgingSide"));
    in.edgingTopBottom = r.optionalText(o, QStringLiteral("edgingTopBottom"));
    in.edgingDepth = r.optionalText(o, QStringLiteral("edgingDepth"));
    in.backCover = r.flag(o, QStringLiteral("backCover"));
    in.twoPhase = r.flag(o, QStringLiteral("twoPhase"));
    in.cardModel = r.optionalText(o, QStringLiteral("cardModel"));
    in.cardWidth = r.optionalText(o, QStringLiteral("cardWidth"));
    in.cardHeight = r.optionalText(o, QStringLiteral("cardHeight"));
    in.cabinetsPerCard = r.optionalText(o, QStringLiteral("cabinetsPerCard"));
    in.cabinetWidth = r.optionalText(o, QStringLiteral("cabinetWidth"));
    in.cabinetHeight = r.optionalText(o, QStringLiteral("cabinetHeight"));
    in.totalPower = r.optionalText(o, QStringLiteral("totalPower"));
    return in;
}

// Reads the same columns moduleJson writes, in RecordColumns order, so the two stay in step. A
// missing number reads as empty and a missing text as empty text.
ModuleRecord readModule(Reader &r, const QJsonObject &o) {
    ModuleRecord row;
    for (const RecordColumn &column : RecordColumns()) {
        if (column.text != nullptr)
            row.*(column.text) = r.text(o, column.name);
        else
            row.*(column.number) = r.optionalNumber(o, column.name);
    }
    return row;
}

// Each array entry gets its own child reader named like "modules[2]", so a fault points at that
// entry. The loops stop after the first entry that left a fault on this reader.
PriceList readPrices(Reader &r, const QJsonObject &o) {
    PriceList prices;
    const QJsonArray modules = r.array(o, QStringLiteral("modules"));
    for (qsizetype i = 0; i < modules.size() && !r.failed(); ++i) {
        Reader item = r.inside(QStringLiteral("modules[%1]").arg(i));
        // A non-object entry becomes an empty object. Its fault is recorded on this reader first,
        // so it wins over the member faults the child then finds in the empty object.
        const QJsonObject entry = modules[i].toObject();
        if (!modules[i].isObject())
            r.refuse(QStringLiteral("modules[%1]").arg(i), QStringLiteral("应为对象。"));
        ModulePrice price{item.optionalWhole(entry, QStringLiteral("priceFen")),
                          item.optionalWhole(entry, QStringLiteral("grams"))};
        prices.modules.insert(item.text(entry, QStringLiteral("name")), price);
        r.take(item);
    }
    const QJsonArray supplies = r.array(o, QStringLiteral("supplies"));
    for (qsizetype i = 0; i < supplies.size() && !r.failed(); ++i) {
        Reader item = r.inside(QStringLiteral("supplies[%1]").arg(i));
        const QJsonObject entry = supplies[i].toObject();
        if (!supplies[i].isObject())
            r.refuse(QStringLiteral("supplies[%1]").arg(i), QStringLiteral("应为对象。"));
        // A supply's price is required, unlike a module's price and grams, which may be null.
        const qint64 price = item.whole(entry, QStringLiteral("priceFen"));
        prices.supplies.insert(item.text(entry, QStringLiteral("type")), price);
        r.take(item);
    }
    const QJsonObject items = r.object(o, QStringLiteral("items"));
    // A fixed item missing from the file reads as empty rather than as a fault.
    Reader itemReader = r.inside(QStringLiteral("items"));
    for (int i = 0; i < fixedItemCount; ++i)
        prices.fixed[i] = itemReader.optionalWhole(items, FixedItemName(FixedItem(i)));
    r.take(itemReader);
    // The three rates are whole basis points and must be present.
    prices.spareRate = r.whole(o, QStringLiteral("spareRateBasisPoints"));
    prices.markupRate = r.whole(o, QStringLiteral("markupRateBasisPoints"));
    prices.taxRate = r.whole(o, QStringLiteral("taxRateBasisPoints"));
    return prices;
}

// Paths in messages use the platform's separators, for example backslashes on Windows.
QString shown(const QString &path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

// quotedWith is written as null when the project has never been quoted, and ProjectFromJson reads
// that back as no price list.
QByteArray ProjectJson(const Project &project) {
    const ProjectHeader &h = project.header;
    QJsonArray screens;
    for (const ProjectScreen &screen : project.screens)
        screens.append(QJsonObject{{QStringLiteral("name"), screen.name},
                                   {QStringLiteral("count"), screen.count},
                                   {QStringLiteral("inputs"), inputsJson(screen.inputs)},
                                   {QStringLiteral("steelKg"), screen.steelKilograms},
                                   {QStringLiteral("module"), moduleJson(screen.module)}});
    QJsonObject root{
        {QStringLiteral("format"), formatName},
        {QStringLiteral("version"), projectFormatVersion},
        {QStringLiteral("header"), QJsonObject{{QStringLiteral("customer"), h.customer},
                                               {QStringLiteral("project"), h.project},
                                               {QStringLiteral("number"), h.number},
                                               {QStringLiteral("date"), h.date},
                                               {QStringLiteral("note"), h.note}}},
        {QStringLiteral("screens"), screens},
        {QStringLiteral("rates"),
         QJsonObject{{QStringLiteral("spareRate"), optionalText(project.rates.spareRate)},
                     {QStringLiteral("markup"), optionalText(project.rates.markupRate)},
                     {QStringLiteral("tax"), optionalText(project.rates.taxRate)}}},
        {QStringLiteral("quotedWith"), project.quotedWith
                                           ? QJsonValue(pricesJson(*project.quotedWith))
                                           : QJsonValue(QJsonValue::Null)},
    };
    // Reading does not depend on this layout; indentation only makes the saved file readable.
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Checks go from coarse to fine: blank input, broken JSON with its byte offset, wrong root or
// format, bad or newer version, then the members. Any one of these refusals ends the read.
Result<Project> ProjectFromJson(const QByteArray &json) {
    // Whitespace-only input gets its own message instead of a JSON parse error.
    if (json.trimmed().isEmpty())
        return NoticeText(QStringLiteral("文件是空的，不是工程文件。"));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        return NoticeText(
            QStringLiteral("文件已损坏或不完整，不是可读的工程文件（第 %1 字节：%2）。")
                .arg(error.offset)
                .arg(error.errorString()));
    // object() on a non-object document gives an empty object, and the isObject test below refuses
    // such a document.
    const QJsonObject root = document.object();
    if (!document.isObject() || root.value(QStringLiteral("format")).toString() != formatName)
        return NoticeText(QStringLiteral("这不是 ledestimate 的工程文件。"));
    const QJsonValue version = root.value(QStringLiteral("version"));
    const double versionNumber = version.toDouble(std::nan(""));
    // The version must be a whole number of at least 1: 1 passes, while 0, 1.5 and "1" are
    // refused.
    if (!version.isDouble() || versionNumber != std::floor(versionNumber) || versionNumber < 1)
        return NoticeText(QStringLiteral("工程文件中“version”应为正整数。"));
    // A newer version is refused before any member is read. With 'f' and no decimals, a version of
    // 2 prints as "2".
    if (versionNumber > projectFormatVersion)
        return NoticeText(QStringLiteral("这个工程文件是第 %1 版格式，本程序只能打开第 %2 "
                                         "版及以前的格式，请用新版程序打开。")
                              .arg(QString::number(versionNumber, 'f', 0))
                              .arg(projectFormatVersion));

    Project project;
    Reader r{QString()};
    const QJsonObject header = r.object(root, QStringLiteral("header"));
    Reader h = r.inside(QStringLiteral("header"));
    project.header = ProjectHeader{
        h.text(header, QStringLiteral("customer")), h.text(header, QStringLiteral("project")),
        h.text(header, QStringLiteral("number")), h.text(header, QStringLiteral("date")),
        h.text(header, QStringLiteral("note"))};
    r.take(h);

    const QJsonArray screens = r.array(root, QStringLiteral("screens"));
    // The loop stops once any fault is recorded, so no screen after a faulty one is read.
    for (qsizetype i = 0; i < screens.size() && !r.failed(); ++i) {
        const QString at = QStringLiteral("screens[%1]").arg(i);
        // A non-object screen ends the loop at once, with the fault on the root reader at
        // "screens[i]".
        if (!screens[i].isObject()) {
            r.refuse(at, QStringLiteral("应为对象。"));
            break;
        }
        const QJsonObject o = screens[i].toObject();
        Reader s = r.inside(at);
        ProjectScreen screen;
        // File names pass through the same ScreenNameFromText check as typed names, so line breaks
        // in them become spaces and a name the check refuses fails the read.
        const auto name = ScreenNameFromText(s.text(o, QStringLiteral("name")));
        if (!name)
            s.refuse(QStringLiteral("name"), QStringLiteral("不可用：") + name.notice().text);
        screen.name = name ? *name : QString();
        screen.count = s.whole(o, QStringLiteral("count"));
        // Skipped after a fault, because count then holds the fallback 0 and a second message
        // would not be kept anyway.
        if (!s.failed() && (screen.count < 1 || screen.count > maxScreenCount))
            s.refuse(QStringLiteral("count"),
                     QStringLiteral("应为 1 到 %1 的整数。").arg(maxScreenCount));
        // Child readers make a fault read like "screens[1].inputs.sizeMode".
        const QJsonObject inputs = s.object(o, QStringLiteral("inputs"));
        Reader in = s.inside(QStringLiteral("inputs"));
        screen.inputs = readInputs(in, inputs);
        s.take(in);
        screen.steelKilograms = s.text(o, QStringLiteral("steelKg"));
        const QJsonObject module = s.object(o, QStringLiteral("module"));
        Reader m = s.inside(QStringLiteral("module"));
        screen.module = readModule(m, module);
        s.take(m);
        // A faulty screen is still appended; the check at the end then drops the whole project.
        r.take(s);
        project.screens.append(std::move(screen));
    }

    // When rates is absent or null, all three overrides read as unset.
    const QJsonObject rates = r.object(root, QStringLiteral("rates"), false);
    Reader rr = r.inside(QStringLiteral("rates"));
    project.rates = RateOverrides{rr.optionalText(rates, QStringLiteral("spareRate")),
                                  rr.optionalText(rates, QStringLiteral("markup")),
                                  rr.optionalText(rates, QStringLiteral("tax"))};
    r.take(rr);

    // Read only when present and non-null; any other non-object value is refused by object().
    const QJsonValue quoted = root.value(QStringLiteral("quotedWith"));
    if (!quoted.isUndefined() && !quoted.isNull()) {
        const QJsonObject prices = r.object(root, QStringLiteral("quotedWith"));
        Reader p = r.inside(QStringLiteral("quotedWith"));
        project.quotedWith = readPrices(p, prices);
        r.take(p);
    }
    if (r.failed())
        return r.fault();
    return project;
}

// Existence, kind and size come from the file's metadata, so an oversized file is refused without
// being opened.
Result<Project> LoadProjectFile(const QString &path) {
    const QFileInfo info(path);
    if (!info.exists())
        return NoticeText(QStringLiteral("找不到工程文件「%1」。").arg(shown(path)));
    // A folder, a pipe or a device is no project: a pipe would keep the open waiting forever.
    if (!info.isFile())
        return NoticeText(QStringLiteral("「%1」不是普通文件，没有打开。").arg(shown(path)));
    // The size is shown in whole megabytes rounded down, so 20,971,520 bytes shows as 20.
    if (info.size() > maxProjectFileBytes)
        return NoticeText(QStringLiteral("「%1」有 %2 MB，超过工程文件的上限 16 MB，没有打开。")
                              .arg(shown(path))
                              .arg(info.size() / (1024 * 1024)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return NoticeText(
            QStringLiteral("打不开工程文件「%1」：%2").arg(shown(path), file.errorString()));
    // Read at most one byte past the limit: a file that grew after the check is still refused.
    const QByteArray bytes = file.read(maxProjectFileBytes + 1);
    if (bytes.size() > maxProjectFileBytes)
        return NoticeText(
            QStringLiteral("「%1」超过工程文件的上限 16 MB，没有打开。").arg(shown(path)));
    // A refusal from parsing is prefixed with the file's name alone, not its full path.
    auto project = ProjectFromJson(bytes);
    if (!project)
        return NoticeText(QStringLiteral("「%1」：%2").arg(info.fileName(), project.notice().text));
    return project;
}

Result<void> SaveProjectFile(const QString &path, const Project &project) {
    return SaveBytes(path, ProjectJson(project));
}
