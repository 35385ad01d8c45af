/*
 * Holds the one table of the editor's parameter fields and the checks that walk it.
 * EditorParameterFields builds the 17 entries once, as a static list. RecordFromFieldTexts turns
 * control texts into a ModuleRecord through that list, and NotANumberMessage words the refusal
 * when a number text does not parse. CheckEstimable walks the same list, so every refusal names
 * fields in frame order.
 */
#include "EditorFields.h"

#include "ParseNumber.h"

#include <cmath>
#include <limits>

namespace {

// Label x positions for the left and right columns; the 代码 label uses 3720 instead.
constexpr int leftLabels = 120;
constexpr int rightLabels = 3600;

ParameterField field(const char16_t *control, const char16_t *column, const char16_t *label,
                     int labelLeft, QRect rect, const char16_t *unit = u"") {
    return ParameterField{QString::fromUtf16(control),
                          QString::fromUtf16(column),
                          QString::fromUtf16(label),
                          labelLeft,
                          rect,
                          QString::fromUtf16(unit)};
}

} // namespace

const QList<ParameterField> &EditorParameterFields() {
    // Static, so the returned reference and the ParameterField pointers handed out stay valid for
    // the whole process.
    static const QList<ParameterField> fields{
        field(u"Combo3(1)", u"规格", u"规格：", leftLabels, {1320, 420, 1095, 360}),
        field(u"Combo3(2)", u"显示类型", u"显示类型：", leftLabels, {1320, 807, 1095, 360}),
        field(u"Combo3(3)", u"显示颜色", u"显示颜色：", leftLabels, {1320, 1194, 1095, 360}),
        field(u"Text3(0)", u"点间距", u"点间距：", leftLabels, {1320, 1581, 1095, 360}, u"mm"),
        field(u"Text3(1)", u"宽度", u"宽度：", leftLabels, {1320, 1968, 1095, 360}, u"mm"),
        field(u"Text3(2)", u"高度", u"高度：", leftLabels, {1320, 2355, 1095, 360}, u"mm"),
        field(u"Text3(3)", u"接口类型", u"接口类型", leftLabels, {1320, 2742, 1095, 360}),
        field(u"Combo3(4)", u"电源类型", u"电源类型", leftLabels, {1320, 3120, 1095, 360}),
        field(u"Text3(4)", u"电源带载", u"电源带载", leftLabels, {1320, 3516, 1095, 360}),
        field(u"Text3(5)", u"边框宽度", u"边框宽度", leftLabels, {1320, 3903, 1095, 360}, u"mm"),
        field(u"Text3(6)", u"边框厚度", u"边框厚度", leftLabels, {1320, 4290, 1095, 360}, u"mm"),
        field(u"Combo3(5)", u"显示屏名称", u"显示屏名称", leftLabels, {1320, 4680, 2895, 360}),
        field(u"Text4(1)", u"扫描方式", u"扫描方式", rightLabels, {4680, 360, 735, 360}, u"分之一"),
        field(u"Text4(2)", u"最大功率", u"最大功率", rightLabels, {4680, 750, 1095, 360}, u"千瓦"),
        field(u"Text4(3)", u"平均功率", u"平均功率", rightLabels, {4680, 1140, 1095, 360}, u"千瓦"),
        field(u"Text4(4)", u"可视距离", u"最佳视距", rightLabels, {4680, 1560, 1095, 360}, u"米"),
        field(u"Text4(5)", u"代码", u"代码", 3720, {4680, 1920, 1095, 360}),
    };
    return fields;
}

QString FieldDisplayName(const ParameterField &field) {
    QString name = field.label;
    // Drops a trailing full-width colon: "规格：" becomes "规格", while "电源类型" stays as it is.
    if (name.endsWith(u'：'))
        name.chop(1);
    return name;
}

std::optional<ModuleRecord> RecordFromFieldTexts(const QHash<QString, QString> &texts,
                                                 const QString &name,
                                                 const ParameterField **unstorable) {
    ModuleRecord record;
    for (const auto &field : EditorParameterFields()) {
        // The name does not come from Combo3(5)'s text; it comes from the name argument.
        if (field.column == u"显示屏名称")
            continue;
        // A control missing from texts reads as an empty string. The first field SetColumnText
        // refuses stops the loop, so later fields are not checked.
        if (!SetColumnText(record, field.column, texts.value(field.control))) {
            // unstorable may be null when the caller only needs the yes or no.
            if (unstorable)
                *unstorable = &field;
            return std::nullopt;
        }
    }
    record.显示屏名称 = name;
    return record;
}

QString NotANumberMessage(const ParameterField &field, const QString &typed) {
    // ParseNumber holds a number beyond a double's range at the largest one.
    const bool tooLarge = std::abs(ParseNumber(typed)) >= std::numeric_limits<double>::max();
    return QStringLiteral("「") + FieldDisplayName(field) +
           (tooLarge ? QStringLiteral("」的数字太大，请改正后再保存。")
                     : QStringLiteral("」的内容不是数字，请改正后再保存。"));
}

Result<void> CheckEstimable(const ModuleRecord &record) {
    struct Divisor {
        QString column;
        std::optional<double> ModuleRecord::*value;
    };
    // Pointers to members, so one loop can test each divisor column of the record.
    static const Divisor divisors[] = {{QStringLiteral("点间距"), &ModuleRecord::点间距},
                                       {QStringLiteral("宽度"), &ModuleRecord::宽度},
                                       {QStringLiteral("高度"), &ModuleRecord::高度},
                                       {QStringLiteral("电源带载"), &ModuleRecord::电源带载}};
    // The outer loop is over fields, so the first bad field in frame order is named. If both 宽度
    // and 电源带载 are 0, the message names 宽度.
    for (const auto &field : EditorParameterFields()) {
        for (const Divisor &divisor : divisors) {
            if (divisor.column != field.column)
                continue;
            const std::optional<double> &value = record.*divisor.value;
            // Refuses an empty value, NaN, infinity, zero and negatives.
            if (!value || !std::isfinite(*value) || *value <= 0)
                return NoticeText(QStringLiteral("「%1」必须大于0，请改正后再保存。")
                                      .arg(FieldDisplayName(field)));
        }
    }
    return {};
}
