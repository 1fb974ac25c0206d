#include "main/recovery.h"

#include <QFileInfo>

#include "main/replacement_steps.h"
#include "main/run_record.h"

namespace mv {

using namespace replacement;

namespace {

// The recovery of finishInterruptedReplacement.
RecoveryOutcome recover(const QString& recordPath) {
    RecoveryOutcome out;
    const auto failed = [&](Failure f) {
        out.failure = f;
        return out;
    };
    const auto found = [&](Recovery recovery) {
        out.recovery = recovery;
        return out;
    };
    if (!QFileInfo::exists(recordPath)) return found(Recovery::None);
    RunRecord r = RunRecord::read(recordPath);
    if (r.valid && !r.replacing) return found(Recovery::None);
    if (!r.valid || r.steps.isEmpty()) {
        // Which files were being replaced is not known: none is vouched for.
        if (Failure f = writeRecord(recordPath, untrusted(r))) return failed(f);
        return found(Recovery::Untrusted);
    }
    // Forward when every new file is whole, in its staged name or in place.
    bool forward = true;
    for (const ReplacementStep& s : r.steps) {
        if (s.remove) continue;
        const QFileInfo staged(besideTarget(s, s.temporary));
        const QFileInfo target(s.target);
        const bool whole =
            staged.isFile() ? staged.size() == s.size : target.isFile() && target.size() == s.size;
        if (!whole) forward = false;
    }
    if (forward) {
        for (const ReplacementStep& s : r.steps) {
            if (s.remove) {
                if (Failure f = removeFile(s.target)) return failed(f);
            } else if (QFileInfo(besideTarget(s, s.temporary)).isFile()) {
                if (Failure f = renameFile(besideTarget(s, s.temporary), s.target))
                    return failed(f);
            }
        }
        if (Failure f = syncFoldersOf(r.steps)) return failed(f);
        const QVector<ReplacementStep> steps = r.steps;
        r.replacing = false;
        r.steps.clear();
        if (Failure f = writeRecord(recordPath, r)) return failed(f);
        removeBackups(steps);
        return found(Recovery::Forward);
    }
    // Back: every target gets its old file again, or none when it had none.
    for (const ReplacementStep& s : r.steps) {
        const QString staged = s.remove ? QString() : besideTarget(s, s.temporary);
        const bool done = s.remove ? !exists(s.target) : !exists(staged);
        if (!s.remove && !done)
            if (Failure f = removeFile(staged)) return failed(f);
        if (!done) continue;
        if (s.backup == QLatin1String("?")) continue;  // the old file was not kept
        if (s.backup == QLatin1String("-")) {
            if (Failure f = removeFile(s.target)) return failed(f);
        } else if (Failure f = renameFile(besideTarget(s, s.backup), s.target)) {
            return failed(f);
        }
    }
    if (Failure f = syncFoldersOf(r.steps)) return failed(f);
    // The old record is gone: the old files are kept, but not vouched for.
    const QVector<ReplacementStep> steps = r.steps;
    if (Failure f = writeRecord(recordPath, untrusted(r))) return failed(f);
    removeBackups(steps);
    return found(Recovery::Back);
}

}  // namespace

RecoveryOutcome finishInterruptedReplacement(const QString& recordPath) {
    RecoveryOutcome out = recover(recordPath);
    // The failure is told of the record whose replacement could not be put
    // right; its reason names the file that stood in the way.
    if (out.failure) out.failure.file = recordPath;
    return out;
}

}  // namespace mv
