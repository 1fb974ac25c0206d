#include "main/development_set.h"

#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "base/file_calls.h"
#include "base/staged_file.h"
#include "main/replacement_steps.h"

namespace mv {

using namespace replacement;

Failure putDevelopmentSet(const QString& recordPath, RunRecord after,
                          const std::vector<StagedFile*>& files, const QStringList& removals) {
    if (recordPath.isEmpty()) {
        for (StagedFile* f : files)
            if (!f->put()) return stagedFailure(*f, FailureKind::Put);
        for (const QString& path : removals)
            if (Failure f = removeFile(path)) return f;
        return Failure();
    }
    // The old files get a second name first: a replacement ended half-way can
    // then put them back.
    QVector<ReplacementStep> steps;
    auto keepOld = [&](ReplacementStep& s) {
        s.backup = QStringLiteral("-");
        if (!QFileInfo(s.target).isFile()) return Failure();
        for (int attempt = 0; attempt < 20; ++attempt) {
            const QString name = freeStagedName(s.target);
            fileCall();
            if (::link(QFile::encodeName(s.target).constData(),
                       QFile::encodeName(besideTarget(s, name)).constData()) == 0) {
                s.backup = name;
                return Failure();
            }
            if (errno != EEXIST) break;
        }
        // A disk without second names (a FAT stick, say): the set is still
        // finished forward, but cannot go back to the old file.
        if (errno == EPERM || errno == EOPNOTSUPP || errno == EMLINK || errno == EXDEV) {
            s.backup = QStringLiteral("?");
            return Failure();
        }
        return putFailure(s.target);
    };
    auto undo = [&](Failure f) {
        removeBackups(steps);
        return f;
    };
    for (StagedFile* f : files) {
        ReplacementStep s;
        s.size = QFileInfo(f->temporary()).size();
        s.temporary = QFileInfo(f->temporary()).fileName();
        s.target = f->target();
        if (Failure kept = keepOld(s)) return undo(kept);
        steps.append(s);
    }
    for (const QString& path : removals) {
        if (!QFileInfo(path).isFile()) continue;
        ReplacementStep s;
        s.remove = true;
        s.size = 0;
        s.temporary = QStringLiteral("-");
        s.target = path;
        if (Failure kept = keepOld(s)) return undo(kept);
        steps.append(s);
    }
    if (Failure f = syncFoldersOf(steps)) return undo(f);
    RunRecord replacing = after;
    replacing.replacing = true;
    replacing.steps = steps;
    if (Failure f = writeRecord(recordPath, replacing)) return undo(f);
    // From here on the set is complete on disk: whatever happens, the next
    // start finishes it.
    for (StagedFile* f : files)
        if (!f->put()) return stagedFailure(*f, FailureKind::Put);
    for (const ReplacementStep& s : steps)
        if (s.remove)
            if (Failure f = removeFile(s.target)) return f;
    if (Failure f = syncFoldersOf(steps)) return f;
    after.replacing = false;
    after.steps.clear();
    if (Failure f = writeRecord(recordPath, after)) return f;
    removeBackups(steps);
    return Failure();
}

}  // namespace mv
