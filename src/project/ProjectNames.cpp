/*
 * Checks the screen name and screen count a person types, returning the value to keep or a Notice
 * that says why it was refused.
 */
#include "Project.h"

// The name is not trimmed; it is only tested for being blank after trimming. "A\r\nB" becomes "A
// B", of length 3, and the message quotes the first 16 characters.
Result<QString> ScreenNameFromText(const QString &text) {
    QString name = text;
    // A Windows line end is one break, so it becomes one space.
    name.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar &c : name)
        if (c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029))
            c = u' ';
    if (name.trimmed().isEmpty())
        return NoticeText(QStringLiteral("屏幕名称不能为空。"));
    if (name.size() > maxScreenNameLength)
        return NoticeText(QStringLiteral("屏幕名称最多 %1 个字符，“%2…”有 %3 个。")
                              .arg(maxScreenNameLength)
                              .arg(name.left(16))
                              .arg(name.size()));
    return name;
}

Result<qint64> ScreenCountFromText(const QString &text) {
    bool ok = false;
    // Surrounding spaces are ignored, so " 12 " gives 12. "0", "1.5" and "abc" are refused, and
    // the message quotes the text as typed.
    const qint64 count = text.trimmed().toLongLong(&ok);
    if (!ok || count < 1 || count > maxScreenCount)
        return NoticeText(QStringLiteral("屏幕数量应为 1 到 %1 的整数，“%2”不是。")
                              .arg(maxScreenCount)
                              .arg(text));
    return count;
}
