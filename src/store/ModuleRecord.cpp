/*
 * Describes the 17 columns of the module table once, each as a name paired with a pointer to its
 * ModuleRecord member, and every by-name read or write of a record goes through that table.
 * FindRecordColumn finds an entry by exact name, and the other functions reach the member through
 * it. Numbers become text through FormatNumber for display, and typed text is read strictly before
 * it goes into a number column.
 */
#include "ModuleRecord.h"

#include "RecordColumns.h"

#include "FormatNumber.h"
#include "ParseNumber.h"

#include <QRegularExpression>
#include <cmath>

const std::array<RecordColumn, 17> &RecordColumns() {
    using R = ModuleRecord;
    // Each entry sets exactly one of its two member pointers, the text one or the number one, and
    // leaves the other nullptr; the functions below tell the kinds apart by which one is set.
    static const std::array<RecordColumn, 17> columns{{
        {QStringLiteral("显示屏名称"), &R::显示屏名称, nullptr},
        {QStringLiteral("显示类型"), &R::显示类型, nullptr},
        {QStringLiteral("显示颜色"), &R::显示颜色, nullptr},
        {QStringLiteral("点间距"), nullptr, &R::点间距},
        {QStringLiteral("规格"), &R::规格, nullptr},
        {QStringLiteral("宽度"), nullptr, &R::宽度},
        {QStringLiteral("高度"), nullptr, &R::高度},
        {QStringLiteral("接口类型"), &R::接口类型, nullptr},
        {QStringLiteral("电源类型"), &R::电源类型, nullptr},
        {QStringLiteral("电源带载"), nullptr, &R::电源带载},
        {QStringLiteral("边框宽度"), nullptr, &R::边框宽度},
        {QStringLiteral("边框厚度"), nullptr, &R::边框厚度},
        {QStringLiteral("扫描方式"), nullptr, &R::扫描方式},
        {QStringLiteral("最大功率"), nullptr, &R::最大功率},
        {QStringLiteral("平均功率"), nullptr, &R::平均功率},
        {QStringLiteral("可视距离"), nullptr, &R::可视距离},
        {QStringLiteral("代码"), nullptr, &R::代码},
    }};
    return columns;
}

// A linear scan of 17 names with exact matching; the pointer it returns points into the static
// array and stays valid for the whole run.
const RecordColumn *FindRecordColumn(const QString &name) {
    for (const auto &column : RecordColumns())
        if (column.name == name)
            return &column;
    return nullptr;
}

const QStringList &ModuleColumnNames() {
    static const QStringList names = [] {
        QStringList list;
        for (const auto &column : RecordColumns())
            list << column.name;
        return list;
    }();
    return names;
}

bool IsNumberColumn(const QString &column) {
    const auto *entry = FindRecordColumn(column);
    return entry != nullptr && entry->number != nullptr;
}

QString ColumnText(const ModuleRecord &record, const QString &column) {
    const auto *entry = FindRecordColumn(column);
    if (entry == nullptr)
        return {};
    if (entry->text != nullptr)
        return record.*(entry->text);
    const auto &value = record.*(entry->number);
    return value ? FormatNumber(*value) : QString();
}

std::optional<double> StrictNumber(const QString &text) {
    // The grammar ParseNumber reads, but it must fill the whole text: "12abc" or "1 2" is a
    // typing slip to refuse, not a number to store.
    static const QRegularExpression decimal(
        QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eEdD][+-]?\d+)?$)"));
    const QString trimmed = text.trimmed();
    if (!decimal.match(trimmed).hasMatch())
        return std::nullopt;
    QString standard = trimmed;
    standard.replace(u'd', u'e').replace(u'D', u'e');
    bool ok = false;
    const double value = standard.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value == 0.0 ? 0.0 : value; // no "-0" in the table
}

bool SetColumnText(ModuleRecord &record, const QString &column, const QString &text) {
    const auto *entry = FindRecordColumn(column);
    if (entry == nullptr)
        return false;
    if (entry->text != nullptr) {
        record.*(entry->text) = text;
        return true;
    }
    // An empty or unreadable text returns before the member is touched, so a refused number leaves
    // the record's old value in place.
    const auto value = StrictNumber(text);
    if (!value)
        return false;
    record.*(entry->number) = value;
    return true;
}

QString ComposeModuleName(const QString &displayType, const QString &displayColour,
                          const QString &designation, const QString &codeText) {
    const QString base = displayType + displayColour + designation;
    // The code text is appended as typed, so "03" stays "03"; a code that ParseNumber reads as
    // zero adds no suffix at all.
    if (codeText.isEmpty() || ParseNumber(codeText) == 0.0)
        return base;
    return base + u'-' + codeText;
}
