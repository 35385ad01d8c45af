/*
 * Checks and parses sender entries: names are compared by a trimmed, case-folded key and counts
 * are held to the header's bounds. CheckSenders vets a whole list, SenderFromText turns one typed
 * entry into a SenderModel, FindSender looks an entry up by key, and GenericSenders is the list a
 * catalogue starts with.
 */
#include "SenderList.h"

#include <QRegularExpression>

namespace {

// Names compare as the module table's do: letters in either case are the same name.
QString nameKey(const QString &name) {
    // " Abc" and "abc" give the same key.
    return name.trimmed().toCaseFolded();
}

// A whole count as a person writes it: digits only, no sign, no decimals, within `most`.
std::optional<qint64> positiveWhole(const QString &text, qint64 most) {
    // Eighteen digits at most always fit in a qint64, so toLongLong cannot overflow; "+5", "-3",
    // "2.0" and "1e3" fail here, while "0" passes and is refused by the range check.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
    const QString trimmed = text.trimmed();
    if (!digits.match(trimmed).hasMatch())
        return std::nullopt;
    const qint64 value = trimmed.toLongLong();
    if (value < 1 || value > most)
        return std::nullopt;
    return value;
}

QString senderCalled(const QString &name) {
    return QStringLiteral("发送器“%1”").arg(name.trimmed());
}

} // namespace

const QList<SenderModel> &GenericSenders() {
    // Both entries lie within the bounds that CheckSenders enforces.
    static const QList<SenderModel> senders{
        {QStringLiteral("双网口发送器"), 2, 1300000},
        {QStringLiteral("四网口发送器"), 4, 2300000},
    };
    return senders;
}

std::optional<SenderModel> FindSender(const QList<SenderModel> &senders, const QString &name) {
    const QString key = nameKey(name);
    for (const SenderModel &sender : senders)
        if (nameKey(sender.name) == key)
            return sender;
    return std::nullopt;
}

Result<void> CheckSenders(const QList<SenderModel> &senders) {
    if (senders.isEmpty())
        return NoticeText(QStringLiteral("发送器表至少要有一行。"));
    QHash<QString, QString> names;
    // Each entry is checked in turn for name, length, repeat, ports and pixels, and the first
    // fault found ends the check.
    for (qsizetype i = 0; i < senders.size(); ++i) {
        const SenderModel &sender = senders[i];
        const QString name = sender.name.trimmed();
        if (name.isEmpty())
            return NoticeText(QStringLiteral("第 %1 个发送器没有名称。").arg(i + 1));
        // The length counts UTF-16 code units; the message shows only the first 20 of them and an
        // ellipsis.
        if (name.size() > maxSenderNameLength)
            return NoticeText(QStringLiteral("%1的名称太长（最多 %2 个字）。")
                                  .arg(senderCalled(name.left(20) + QStringLiteral("…")))
                                  .arg(maxSenderNameLength));
        // The message shows the earlier spelling as it was kept, beside the new one.
        if (const auto earlier = names.constFind(nameKey(name)); earlier != names.cend())
            return NoticeText(
                QStringLiteral("“%1”和“%2”是同一个名称（不分大小写），发送器不能重名。")
                    .arg(*earlier, name));
        // The key is stored only after the repeat check, so an entry never matches itself.
        names.insert(nameKey(name), name);
        if (sender.ports < 1 || sender.ports > maxSenderPorts)
            return NoticeText(QStringLiteral("%1的网口数应是 1 到 %2 之间的整数。")
                                  .arg(senderCalled(name))
                                  .arg(maxSenderPorts));
        if (sender.pixelLimit < 1 || sender.pixelLimit > maxSenderPixels)
            return NoticeText(QStringLiteral("%1的带载像素上限应是 1 到 %2 之间的整数。")
                                  .arg(senderCalled(name))
                                  .arg(maxSenderPixels));
    }
    return {};
}

Result<SenderModel> SenderFromText(const QString &where, const QString &name, const QString &ports,
                                   const QString &pixels) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return NoticeText(QStringLiteral("%1：发送器没有名称。").arg(where));
    const auto portCount = positiveWhole(ports, maxSenderPorts);
    if (!portCount)
        return NoticeText(QStringLiteral("%1：%2的网口数“%3”不对，应是 1 到 %4 之间的整数。")
                              .arg(where, senderCalled(trimmed), ports.trimmed())
                              .arg(maxSenderPorts));
    const auto pixelLimit = positiveWhole(pixels, maxSenderPixels);
    if (!pixelLimit)
        return NoticeText(QStringLiteral("%1：%2的带载像素上限“%3”不对，应是 1 到 %4 之间的整数。")
                              .arg(where, senderCalled(trimmed), pixels.trimmed())
                              .arg(maxSenderPixels));
    // The int cast cannot lose digits, since positiveWhole bounded the count by maxSenderPorts.
    return SenderModel{trimmed, int(*portCount), *pixelLimit};
}
