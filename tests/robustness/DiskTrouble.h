#pragma once

#include <QString>

// A folder that a save meets in trouble: a full disk, a read-only folder, a missing folder. A
// full disk is a small tmpfs filled to the brim where this process may mount one (root, in a
// mount namespace of its own); a file-size limit of zero bytes (RLIMIT_FSIZE with SIGXFSZ
// ignored) fails the same writes with EFBIG and runs everywhere.
class DiskTrouble {
public:
    enum class Kind { FullDisk, FileSizeLimit, ReadOnlyFolder, MissingFolder };

    // Lays out `folder` (which must exist and be empty) for `kind`, after `prepare` has put the
    // files that must survive into it.
    DiskTrouble(Kind kind, const QString &folder);
    ~DiskTrouble();
    DiskTrouble(const DiskTrouble &) = delete;
    DiskTrouble &operator=(const DiskTrouble &) = delete;

    // The folder the save is aimed at; for a missing folder, one that does not exist.
    QString folder() const { return target_; }
    // Call after the old files are in place: fills the disk or makes the folder read-only. An
    // empty text on success, else why the case cannot be made here (the test skips).
    QString begin();
    // Lifts the file-size limit; leaves the files for the test to read.
    void end();

private:
    Kind kind_;
    QString base_;
    QString target_;
    bool mounted_ = false;
    bool limited_ = false;
};
