// The files of the removable disk: found without regard to case, as the disk's
// file system compares names, copied whole and synced, and its root emptied.
#pragma once

#include <QString>
#include <QStringList>

#include "base/outcome.h"

namespace mv {

// The file `name` in `root`: the one there whose name matches it without regard
// to case, or `root`/`name` when there is none.
QString diskPath(const QString& root, const QString& name);

// Copies `from` over `to` through a staged file synced to the disk: a failure
// (Read of `from`, Write or Put of `to`) leaves the old `to` whole; Unconfirmed
// when the copy is in place but the disk did not confirm it.
Failure copyToDisk(const QString& from, const QString& to);

struct EraseOutcome {
    QStringList deleted;  // the names of the files deleted, none when there were none
    Failure failure;      // Write: the file that could not be deleted, and why
};
// Deletes the regular files of `root` (folders and links stay), up to the first
// that cannot be deleted.
EraseOutcome eraseRootFiles(const QString& root);

}  // namespace mv
