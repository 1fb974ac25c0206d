#include "main/development_set.h"

#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <optional>

#include "base/file_calls.h"
#include "base/staged_file.h"
#include "main/recovery.h"
#include "main/replacement_steps.h"

namespace mv {

using namespace replacement;

SetPut putDevelopmentSet(const QString& recordPath, RunRecord after,
                         const std::vector<StagedFile*>& files, const QStringList& removals) {
    SetPut out;
    const auto failed = [&out](Failure f, SetOnDisk onDisk) {
        out.failure = f;
        out.onDisk = onDisk;
        return out;
    };
    if (recordPath.isEmpty()) {
        bool any = false;  // a file was put: the set is no longer the old one
        for (StagedFile* f : files) {
            if (!f->put())
                return failed(stagedFailure(*f, FailureKind::Put),
                              any ? SetOnDisk::HalfDone : SetOnDisk::Old);
            any = true;
        }
        for (const QString& path : removals)
            if (Failure f = removeFile(path)) return failed(f, SetOnDisk::HalfDone);
        return out;
    }
    // The record as it was, for a set that has to go back.
    std::optional<RunRecord> before;
    if (QFileInfo::exists(recordPath)) {
        before = RunRecord::read(recordPath);
        if (!before->valid || before->replacing) before = untrusted(*before);
    }
    // The old files get a second name first: a replacement ended half-way can
    // then put them back.
    QVector<ReplacementStep> steps;
    auto keepOld = [&](ReplacementStep& s) {
        s.backup = QStringLiteral("-");
        if (!QFileInfo(s.target).isFile()) return Failure();
        for (int attempt = 0; attempt < 20; ++attempt) {
            const QString name = freeStagedName(s.target);
            if (fileCall(FileCall::Link, besideTarget(s, name)) &&
                ::link(QFile::encodeName(s.target).constData(),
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
    // Before the record lists the steps, a failure leaves the old set: only
    // the second names made so far go.
    auto undo = [&](Failure f) {
        removeBackups(steps);
        return failed(f, SetOnDisk::Old);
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
    // From here on the set is complete on disk: a step that fails is settled
    // at once, and a program ended on the way is settled at its next start.
    const auto settle = [&](Failure f) {
        const SettledReplacement settled = settleReplacement(recordPath, replacing, before);
        return failed(settled.failure ? settled.failure : f, settled.onDisk);
    };
    bool listed = false;
    if (Failure f = writeRecord(recordPath, replacing, &listed)) {
        // A record in place whose folder could not be synced lists the steps
        // all the same: the set is settled as any other put that failed.
        return listed ? settle(f) : undo(f);
    }
    // The files' folders are synced once, after the last of them: the record
    // already on the disk lets a start finish any subset of these renames, and
    // nothing further may reach the disk before all of them have.
    for (StagedFile* f : files)
        if (!f->put(StagedFile::FolderSync::ByCaller))
            return settle(stagedFailure(*f, FailureKind::Put));
    for (const ReplacementStep& s : steps)
        if (s.remove)
            if (Failure f = removeFile(s.target)) return settle(f);
    if (Failure f = syncFoldersOf(steps)) return settle(f);
    // The old files' second names go before the record is cleared: a start
    // that finds the record still set goes forward without them. Their room is
    // freed beside the caller unless the record may need it.
    if (Failure f = removeBackups(steps, FreeRoom::Beside)) return settle(f);
    after.replacing = false;
    after.steps.clear();
    if (Failure f = writeRecord(recordPath, after)) return settle(f);
    return out;
}

}  // namespace mv
