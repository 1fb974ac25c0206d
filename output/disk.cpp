/*
 * Finds, copies and erases files in the removable disk's root. diskPath scans the root's listing
 * for a name that matches without regard to case. copyToDisk passes the copy to copyFile.
 * eraseRootFiles deletes files one at a time and stops at the first that fails, keeping the names
 * deleted so far.
 */
#include "output/disk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "base/atomic_file.h"
#include "base/file_errors.h"
#include "base/staged_file.h"

namespace mv {

QString diskPath(const QString& root, const QString& name) {
    const QDir dir(root);
    const QStringList names =
        dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // When several names differ only in case, the first one listed wins; when none matches, the
    // given name is joined as it is.
    for (const QString& n : names)
        if (n.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(n);
    return dir.filePath(name);
}

Failure copyToDisk(const QString& from, const QString& to) {
    return copyFile(from, to);
}

EraseOutcome eraseRootFiles(const QString& root) {
    EraseOutcome out;
    const QFileInfoList entries = QDir(root).entryInfoList(
        QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo& e : entries) {
        if (e.isSymLink() || !e.isFile()) continue;
        int error = 0;
        if (!DiskFile::removeFile(e.absoluteFilePath(), &error)) {
            out.failure = failureOf(FailureKind::Write, e.absoluteFilePath(),
                                    fileErrorReason(QFileDevice::RemoveError, error), error);
            return out;
        }
        out.deleted << e.fileName();
    }
    return out;
}

}  // namespace mv
