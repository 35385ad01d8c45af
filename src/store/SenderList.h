#pragma once

#include "Result.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

// A sending unit: how many gigabit ports it has and how many pixels it drives in all.
struct SenderModel {
    QString name;          // 名称
    int ports = 0;         // 网口数
    qint64 pixelLimit = 0; // 带载像素上限

    friend bool operator==(const SenderModel &, const SenderModel &) = default;
};

// The generic senders a catalogue starts with, named by what they are rather than who makes
// them; users add their own.
const QList<SenderModel> &GenericSenders();

// The sender of exactly this name, case ignored for Latin letters.
std::optional<SenderModel> FindSender(const QList<SenderModel> &senders, const QString &name);

// The bounds of an entry: a name fits the table's column, and no real sender comes near the
// counts (they keep every sum over a screen within range).
inline constexpr int maxSenderNameLength = 200;
inline constexpr int maxSenderPorts = 1000;
inline constexpr qint64 maxSenderPixels = 1'000'000'000'000;

// Why `senders` cannot be the senders table, naming the entry: none at all, a blank or repeated
// name (case ignored), a name too long, or counts outside their bounds.
Result<void> CheckSenders(const QList<SenderModel> &senders);

// An entry as a person typed it, or why it is none; the message starts with `where` (the row
// of a grid or a file). Counts are whole numbers written with digits only.
Result<SenderModel> SenderFromText(const QString &where, const QString &name, const QString &ports,
                                   const QString &pixels);
