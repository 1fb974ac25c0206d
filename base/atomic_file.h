// Replacing a file so that a failure never leaves half of it: the new content goes
// to a staged file in the same folder, synced to the disk, which is renamed over
// the old one and takes its permissions.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

#include "base/outcome.h"

namespace mv {

// Writes `bytes` as the new content of `path`. The failure is about `path`:
// Write when the new file could not be made, written or finished, Put when it
// could not take the old one's place or its folder could not be synced, with
// the system's error number.
Failure writeFileStaged(const QString& path, const QByteArray& bytes);

// What tells one copy of a file from another.
struct FileCopyOptions {
    // Synced to the disk before it is put in place; a file the program can
    // make again at will need not be.
    bool synced = true;
    // The new file takes the permissions of the one it replaces.
    bool keepPermissions = false;
    // Each block read, before it is written, with its offset in the source:
    // a failure ends the copy, the old target left whole, and is the copy's.
    // It may run on a kept thread, one block at a time and in order, while the
    // block before is written.
    std::function<Failure(const char* data, qint64 size, qint64 offset)> onBlock;
    // When not negative, the bytes copied: a source that ends before them
    // cannot be read, and what follows them is left out.
    qint64 size = -1;
    // The reason of a source that cannot be read names it (as fileErrorText
    // does); false for a caller whose message names it already.
    bool reasonNamesSource = true;
};

// Copies `from` over `to` through a staged file, in large blocks: the target
// is replaced whole or not at all, and no temporary file is left. The failure:
// Read of `from`, what onBlock told, or Write or Put of `to`.
Failure copyFile(const QString& from, const QString& to, const FileCopyOptions& options = {});

}  // namespace mv
