/*
 * Parses the power-cut log and replays it into a model of a folder that keeps two states: the
 * bytes and names the writer sees, and the ones known to be on disk. Each create, unlink, rename,
 * truncate and write gets a rising number and stays pending until a matching sync; writes are
 * split so that each sector gets its own number. Build the model from the starting files, call
 * apply() on each entry in log order, then query it. pendingOperations() lists the numbers a power
 * cut could lose, and afterPowerCut() rebuilds the disk from the durable state plus whichever of
 * those numbers a predicate keeps.
 */
#include "PowerCutReplay.h"

#include <QFile>
#include <algorithm>
#include <cstring>

namespace {

constexpr qint64 sectorSize = 512;

} // namespace

// Headers are copied in host byte order. A tail shorter than a header, a kind outside Open to
// Output, or lengths that run past the end fail the whole log and set error; an empty file gives
// an empty list.
std::optional<QList<PowerCutEntry>> ReadPowerCutLog(const QString &path, QString *error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return std::nullopt;
    }
    const QByteArray log = file.readAll();
    QList<PowerCutEntry> entries;
    qsizetype at = 0;
    while (at < log.size()) {
        PowerCutRecord record;
        if (log.size() - at < qsizetype(sizeof record)) {
            *error = QStringLiteral("log cut short at byte %1").arg(at);
            return std::nullopt;
        }
        std::memcpy(&record, log.constData() + at, sizeof record);
        at += sizeof record;
        if (record.kind < PowerCutOpen || record.kind > PowerCutOutput ||
            quint64(log.size() - at) < record.name_length + record.data_length) {
            *error = QStringLiteral("garbled record at byte %1").arg(at);
            return std::nullopt;
        }
        PowerCutEntry entry;
        entry.kind = PowerCutKind(record.kind);
        entry.inode = record.inode;
        entry.offset = record.offset;
        entry.name = log.mid(at, qsizetype(record.name_length));
        at += qsizetype(record.name_length);
        entry.data = log.mid(at, qsizetype(record.data_length));
        at += qsizetype(record.data_length);
        entries << entry;
    }
    return entries;
}

// Starting files count as already synced: their bytes are both current and durable, their names
// are in both folder maps, and their inodes count as opened.
PowerCutReplay::PowerCutReplay(const QMap<QByteArray, StartingFile> &start) {
    for (auto it = start.begin(); it != start.end(); ++it) {
        files_ << File{it->inode, it->bytes, it->bytes, {}};
        openFileOfInode_.insert(it->inode, int(files_.size() - 1));
        currentFolder_.insert(it.key(), int(files_.size() - 1));
    }
    durableFolder_ = currentFolder_;
}

// A truncate sets the size and zero-fills any growth; a write first grows the array to offset plus
// length, so 3 bytes at offset 10 into a 4-byte file give 13 bytes, with bytes 4 to 9 zero.
void PowerCutReplay::applyChange(QByteArray &bytes, const Change &change) {
    if (change.truncate) {
        bytes.resize(change.offset, '\0');
        return;
    }
    if (bytes.size() < change.offset + change.bytes.size())
        bytes.resize(change.offset + change.bytes.size(), '\0');
    std::copy(change.bytes.begin(), change.bytes.end(), bytes.begin() + change.offset);
}

int PowerCutReplay::fileOfInode(quint64 inode, QString *error) const {
    const int file = openFileOfInode_.value(inode, -1);
    if (file < 0)
        *error = QStringLiteral("inode %1 was never opened").arg(inode);
    return file;
}

bool PowerCutReplay::apply(const PowerCutEntry &entry, QString *error) {
    switch (entry.kind) {
    case PowerCutOpen: {
        // Reopening the inode a name already holds only rebinds the inode; any other open makes a
        // new empty file, which replaces whatever the name held before.
        const int named = currentFolder_.value(entry.name, -1);
        if (named >= 0 && files_[named].inode == entry.inode) {
            openFileOfInode_.insert(entry.inode, named);
            return true;
        }
        // A new file under this name: its entry reaches the disk with the next folder sync.
        files_ << File{entry.inode, {}, {}, {}};
        const int made = int(files_.size() - 1);
        openFileOfInode_.insert(entry.inode, made);
        currentFolder_.insert(entry.name, made);
        pendingEntries_ << EntryChange{nextNumber_++, {{entry.name, made}}};
        return true;
    }
    case PowerCutWrite: {
        const int file = fileOfInode(entry.inode, error);
        if (file < 0)
            return false;
        File &written = files_[file];
        // Each sector the write touches may reach the disk without the others.
        for (qint64 at = 0; at < entry.data.size();) {
            const qint64 offset = entry.offset + at;
            const qint64 length =
                std::min<qint64>(entry.data.size() - at, sectorSize - offset % sectorSize);
            const Change change{nextNumber_++, false, offset, entry.data.mid(at, length)};
            applyChange(written.current, change);
            written.pending << change;
            at += length;
        }
        return true;
    }
    case PowerCutTruncate: {
        const int file = fileOfInode(entry.inode, error);
        if (file < 0)
            return false;
        const Change change{nextNumber_++, true, entry.offset, {}};
        applyChange(files_[file].current, change);
        files_[file].pending << change;
        return true;
    }
    case PowerCutSync: {
        const int file = fileOfInode(entry.inode, error);
        if (file < 0)
            return false;
        // The sync covers the file's bytes but not its name; that name still waits for a folder
        // sync.
        files_[file].durable = files_[file].current;
        files_[file].pending.clear();
        return true;
    }
    case PowerCutFolderSync:
        // Every pending create, unlink and rename becomes durable at once, whichever file they
        // concern.
        durableFolder_ = currentFolder_;
        pendingEntries_.clear();
        return true;
    case PowerCutUnlink:
        if (!currentFolder_.contains(entry.name)) {
            *error = QStringLiteral("unlink of a name not there: %1").arg(entry.name);
            return false;
        }
        currentFolder_.remove(entry.name);
        pendingEntries_ << EntryChange{nextNumber_++, {{entry.name, -1}}};
        return true;
    case PowerCutRename: {
        // The name field holds the old name, a NUL, then the new name.
        const qsizetype split = entry.name.indexOf('\0');
        const QByteArray from = entry.name.left(split);
        const QByteArray to = entry.name.mid(split + 1);
        const int moved = currentFolder_.value(from, -1);
        if (split < 0 || moved < 0) {
            *error = QStringLiteral("rename of a name not there: %1").arg(from);
            return false;
        }
        currentFolder_.remove(from);
        currentFolder_.insert(to, moved);
        pendingEntries_ << EntryChange{nextNumber_++, {{from, -1}, {to, moved}}};
        return true;
    }
    // Output records only report what the writer said, so the model does not change.
    case PowerCutOutput:
        return true;
    }
    *error = QStringLiteral("unknown record");
    return false;
}

FolderFiles PowerCutReplay::seenByWriter() const {
    FolderFiles seen;
    for (auto it = currentFolder_.begin(); it != currentFolder_.end(); ++it)
        seen.insert(it.key(), files_[it.value()].current);
    return seen;
}

QList<qint64> PowerCutReplay::pendingOperations() const {
    QList<qint64> numbers;
    for (const EntryChange &change : pendingEntries_)
        numbers << change.number;
    // Only the files the disk may name matter; a file no entry leads to is gone with the cut.
    QList<int> reachable = currentFolder_.values() + durableFolder_.values();
    for (const EntryChange &change : pendingEntries_)
        for (const auto &name : change.names)
            if (name.second >= 0)
                reachable << name.second;
    // A file can be reached through both maps and several pending entries, so duplicates are
    // removed before its changes are counted.
    std::sort(reachable.begin(), reachable.end());
    reachable.erase(std::unique(reachable.begin(), reachable.end()), reachable.end());
    for (const int file : reachable)
        for (const Change &change : files_[file].pending)
            numbers << change.number;
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// Surviving folder changes are replayed over the durable names in log order, and each named file
// starts from its durable bytes plus its surviving changes in order. A lost truncate can therefore
// leave a file longer than the writer saw, and a rename can survive even when an earlier write to
// the file did not.
FolderFiles PowerCutReplay::afterPowerCut(const std::function<bool(qint64)> &survives) const {
    QMap<QByteArray, int> folder = durableFolder_;
    for (const EntryChange &change : pendingEntries_) {
        if (!survives(change.number))
            continue;
        for (const auto &[name, file] : change.names) {
            // -1 marks the name as removed, whether by an unlink or by the old side of a rename.
            if (file < 0)
                folder.remove(name);
            else
                folder.insert(name, file);
        }
    }
    FolderFiles disk;
    for (auto it = folder.begin(); it != folder.end(); ++it) {
        const File &file = files_[it.value()];
        QByteArray bytes = file.durable;
        for (const Change &change : file.pending)
            if (survives(change.number))
                applyChange(bytes, change);
        disk.insert(it.key(), bytes);
    }
    return disk;
}
