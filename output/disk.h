// The files of the removable disk: found without regard to case, as the disk's
// file system compares names, copied whole and synced, and its root emptied.
#pragma once

#include <QString>
#include <QStringList>

namespace mv {

// The file `name` in `root`: the one there whose name matches it without regard
// to case, or `root`/`name` when there is none.
QString diskPath(const QString& root, const QString& name);

// Copies `from` over `to` through a staged file synced to the disk: a failure
// leaves the old `to` whole.
bool copyToDisk(const QString& from, const QString& to, QString* error);

struct EraseOutcome {
    QStringList deleted;
    QString error;  // the first failure, or why nothing was there to delete
    bool ok() const { return error.isEmpty(); }
};
// Deletes the regular files of `root` (folders and links stay).
EraseOutcome eraseRootFiles(const QString& root);

}  // namespace mv
