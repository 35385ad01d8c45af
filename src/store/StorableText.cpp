/*
 * Decides whether a text can be stored in either catalogue. UnstorableText scans a QString's
 * UTF-16 units and UnstorableBytes checks raw bytes; both finish in tooLong, which applies the
 * size limit only to names. CheckStorableTexts runs UnstorableText over each text column of
 * RecordColumns and stops at the first refusal, naming that column.
 */
#include "StorableText.h"

#include "RecordColumns.h"

namespace {

const QString nameColumn = QStringLiteral("显示屏名称");

std::optional<QString> tooLong(qsizetype bytes, bool isName) {
    if (isName && bytes > LongestNameBytes)
        return QStringLiteral("超过 %1 字节（UTF-8 编码后 %2 字节）")
            .arg(LongestNameBytes)
            .arg(bytes);
    return std::nullopt;
}

} // namespace

std::optional<QString> UnstorableText(const QString &text, bool isName) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() == 0)
            return QStringLiteral("含有空字符（NUL）");
        // A surrogate without its partner has no UTF-8 form: it would arrive as U+FFFD.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            // A valid pair is stepped over whole, so the surrogate test below sees only unpaired
            // halves; a high surrogate at the very end fails the bounds check and is refused.
            ++i;
            continue;
        }
        if (c.isSurrogate())
            return QStringLiteral("含有无效的字符编码");
    }
    // A non-name passes 0 bytes, so it never reaches the limit and the UTF-8 conversion is
    // skipped.
    return tooLong(isName ? text.toUtf8().size() : 0, isName);
}

std::optional<QString> UnstorableBytes(QByteArrayView bytes, bool isName) {
    if (bytes.contains('\0'))
        return QStringLiteral("含有空字符（NUL）");
    if (!bytes.isValidUtf8())
        return QStringLiteral("不是有效的 UTF-8 文字");
    return tooLong(bytes.size(), isName);
}

Result<void> CheckStorableTexts(const ModuleRecord &record) {
    for (const auto &column : RecordColumns()) {
        if (column.text == nullptr)
            continue;
        // Only the column whose name equals nameColumn gets the name size limit.
        if (const auto why = UnstorableText(record.*(column.text), column.name == nameColumn))
            return NoticeText(QStringLiteral("「%1」%2，未保存。").arg(column.name, *why));
    }
    return {};
}
