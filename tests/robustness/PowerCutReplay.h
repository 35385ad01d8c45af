#pragma once

#include "PowerCutLog.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <optional>

// What the power-cut shim logged, one entry per operation (see PowerCutLog.h).
struct PowerCutEntry {
    PowerCutKind kind = PowerCutOutput;
    QByteArray name;
    quint64 inode = 0;
    qint64 offset = 0;
    QByteArray data;
};

// The whole log, or std::nullopt (with the reason in `error`) when it is cut short or garbled.
std::optional<QList<PowerCutEntry>> ReadPowerCutLog(const QString &path, QString *error);

// A folder's files by name, with their bytes.
using FolderFiles = QMap<QByteArray, QByteArray>;

// A file in the folder at the start, with the inode the shim will name it by.
struct StartingFile {
    quint64 inode = 0;
    QByteArray bytes;
};

// The folder as the writer saw it and as the disk may hold it, operation by operation, under
// the rules POSIX gives a power cut:
// - a file's writes are on the disk once a sync of that file returned; of the writes after it
//   any may be there or not, each 512-byte sector on its own;
// - a file's entry in the folder (made, removed, renamed) is on the disk once a sync of the
//   folder returned; of the entry changes after it any may be there or not, a rename whole.
class PowerCutReplay {
public:
    explicit PowerCutReplay(const QMap<QByteArray, StartingFile> &start);

    // Applies one logged operation; false (with the reason in `error`) when the log names a file
    // it never opened.
    bool apply(const PowerCutEntry &entry, QString *error);

    // What the writer would read now.
    FolderFiles seenByWriter() const;

    // The operations not yet made durable, in the order they happened, by their number.
    QList<qint64> pendingOperations() const;

    // The disk after a power cut now, holding the pending operations `survives` says yes to.
    FolderFiles afterPowerCut(const std::function<bool(qint64)> &survives) const;

private:
    struct Change {
        qint64 number = 0;
        bool truncate = false;
        qint64 offset = 0; // truncate: the new length
        QByteArray bytes;
    };
    struct File {
        quint64 inode = 0;
        QByteArray durable;
        QByteArray current;
        QList<Change> pending;
    };
    // One folder operation: each name's new file, or -1 for none.
    struct EntryChange {
        qint64 number = 0;
        QList<std::pair<QByteArray, int>> names;
    };

    static void applyChange(QByteArray &bytes, const Change &change);
    int fileOfInode(quint64 inode, QString *error) const;

    QList<File> files_; // by identity; a name made anew is a new file even on a reused inode
    QHash<quint64, int> openFileOfInode_;
    QMap<QByteArray, int> currentFolder_;
    QMap<QByteArray, int> durableFolder_;
    QList<EntryChange> pendingEntries_;
    qint64 nextNumber_ = 0;
};
