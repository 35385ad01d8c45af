#pragma once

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
