#pragma once

/* The log the power-cut shim writes and the replay reads: one record per file operation on the
 * watched folder, in the order the operations completed, each a fixed header followed by
 * `name_length` bytes of name and `data_length` bytes of data. Only operations that succeeded
 * are logged, and a sync only once it returned: a power cut during a sync leaves it undone.
 *
 * The shim is loaded with LD_PRELOAD and set by two variables:
 *   LEDESTIMATE_POWER_CUT_LOG     the log file (appended to)
 *   LEDESTIMATE_POWER_CUT_FOLDER  the watched folder, as an absolute path without symlinks
 */

#include <stdint.h>

enum PowerCutKind {
    /* name: the file's name in the folder; inode: what it opened. */
    PowerCutOpen = 1,
    /* inode, offset; data: the bytes written. */
    PowerCutWrite = 2,
    /* inode; offset: the new length. */
    PowerCutTruncate = 3,
    /* inode: a file's data and size reached the disk (fsync or fdatasync). */
    PowerCutSync = 4,
    /* The folder's entries reached the disk (fsync or fdatasync on the folder). */
    PowerCutFolderSync = 5,
    /* name: the entry removed. */
    PowerCutUnlink = 6,
    /* name: the old name, a NUL, the new name. */
    PowerCutRename = 7,
    /* data: bytes the writer put on its standard output, that is what it reported. */
    PowerCutOutput = 8,
};

struct PowerCutRecord {
    uint32_t kind;
    uint32_t name_length;
    uint64_t inode;
    int64_t offset;
    uint64_t data_length;
};
