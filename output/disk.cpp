#include "output/disk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "base/atomic_file.h"
#include "base/file_errors.h"

namespace mv {

QString diskPath(const QString& root, const QString& name) {
    const QDir dir(root);
    const QStringList names =
        dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& n : names)
        if (n.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(n);
    return dir.filePath(name);
}

bool copyToDisk(const QString& from, const QString& to, QString* error) {
    return copyFile(from, to, error) == CopyFailure::None;
}

EraseOutcome eraseRootFiles(const QString& root) {
    EraseOutcome out;
    const QFileInfoList entries = QDir(root).entryInfoList(
        QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo& e : entries) {
        if (e.isSymLink() || !e.isFile()) continue;
        QFile f(e.absoluteFilePath());
        if (!f.remove()) {
            out.error = QStringLiteral("No se puede borrar ") + e.fileName() +
                        QStringLiteral(": ") + fileErrorReasonOf(f);
            return out;
        }
        out.deleted << e.fileName();
    }
    if (out.deleted.isEmpty())
        out.error = QStringLiteral("No hay ningún archivo que borrar en la unidad A:");
    return out;
}

}  // namespace mv
