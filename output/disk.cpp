#include "output/disk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "base/file_errors.h"
#include "base/staged_file.h"

namespace mv {

QString diskPath(const QString& root, const QString& name) {
    const QDir dir(root);
    const QStringList names =
        dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& n : names)
        if (n.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(n);
    return dir.filePath(name);
}

Failure copyToDisk(const QString& from, const QString& to) {
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) return readFailure(in, from);
    StagedFile out(to);
    if (!out.open()) return stagedFailure(out);
    QByteArray block;
    for (;;) {
        block = in.read(4 << 20);
        if (block.isEmpty()) {
            if (in.error() != QFileDevice::NoError) return readFailure(in, from);
            break;
        }
        if (out.device().write(block) != block.size()) return stagedFailure(out);
    }
    if (!out.finish()) return stagedFailure(out);
    if (!out.put()) return stagedFailure(out, FailureKind::Put);
    return Failure();
}

EraseOutcome eraseRootFiles(const QString& root) {
    EraseOutcome out;
    const QFileInfoList entries = QDir(root).entryInfoList(
        QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo& e : entries) {
        if (e.isSymLink() || !e.isFile()) continue;
        QFile f(e.absoluteFilePath());
        if (!f.remove()) {
            out.failure = failureOf(FailureKind::Write, e.absoluteFilePath(), fileErrorReasonOf(f));
            return out;
        }
        out.deleted << e.fileName();
    }
    return out;
}

}  // namespace mv
