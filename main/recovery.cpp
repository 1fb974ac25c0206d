#include "main/recovery.h"

#include <QFileInfo>

#include "main/replacement_steps.h"

namespace mv {

using namespace replacement;

namespace {

// Whether every new file of the record's steps is whole, in its staged name or
// in place.
bool newFilesWhole(const RunRecord& r) {
    for (const ReplacementStep& s : r.steps) {
        if (s.remove) continue;
        const QFileInfo staged(besideTarget(s, s.temporary));
        const QFileInfo target(s.target);
        const bool whole =
            staged.isFile() ? staged.size() == s.size : target.isFile() && target.size() == s.size;
        if (!whole) return false;
    }
    return true;
}

// Forward: every new file goes in place and every file to remove goes; then
// the old files' second names.
Failure goForward(const RunRecord& r) {
    for (const ReplacementStep& s : r.steps) {
        if (s.remove) {
            if (Failure f = removeFile(s.target)) return f;
        } else if (QFileInfo(besideTarget(s, s.temporary)).isFile()) {
            if (Failure f = renameFile(besideTarget(s, s.temporary), s.target)) return f;
        }
    }
    if (Failure f = syncFoldersOf(r.steps)) return f;
    return removeBackups(r.steps);
}

// Whether a step whose old file was not kept was taken already: that one
// cannot go back.
bool oldFileLost(const RunRecord& r) {
    for (const ReplacementStep& s : r.steps) {
        if (s.backup != QLatin1String("?")) continue;
        if (s.remove ? !exists(s.target) : !exists(besideTarget(s, s.temporary))) return true;
    }
    return false;
}

// Back: every target gets its old file again, or none when it had none; a
// staged file not put yet goes.
Failure goBack(const RunRecord& r) {
    for (const ReplacementStep& s : r.steps) {
        const QString staged = s.remove ? QString() : besideTarget(s, s.temporary);
        const bool done = s.remove ? !exists(s.target) : !exists(staged);
        if (!s.remove && !done)
            if (Failure f = removeFile(staged)) return f;
        if (!done) continue;
        if (s.backup == QLatin1String("?")) continue;  // the old file was not kept
        if (s.backup == QLatin1String("-")) {
            if (Failure f = removeFile(s.target)) return f;
        } else if (Failure f = renameFile(besideTarget(s, s.backup), s.target)) {
            return f;
        }
    }
    if (Failure f = syncFoldersOf(r.steps)) return f;
    return removeBackups(r.steps);
}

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
    if (newFilesWhole(r)) {
        if (Failure f = goForward(r)) return failed(f);
        r.replacing = false;
        r.steps.clear();
        if (Failure f = writeRecord(recordPath, r)) return failed(f);
        return found(Recovery::Forward);
    }
    if (Failure f = goBack(r)) return failed(f);
    // The old record is gone: the old files are kept, but not vouched for.
    if (Failure f = writeRecord(recordPath, untrusted(r))) return failed(f);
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

SettledReplacement settleReplacement(const QString& recordPath, const RunRecord& replacing,
                                     const std::optional<RunRecord>& before) {
    SettledReplacement out;
    const auto settled = [&out](SetOnDisk onDisk, Failure f = {}) {
        out.onDisk = onDisk;
        out.failure = f;
        return out;
    };
    Failure forward;
    if (newFilesWhole(replacing)) {
        forward = goForward(replacing);
        if (!forward) {
            RunRecord done = replacing;
            done.replacing = false;
            done.steps.clear();
            const Failure recorded = writeRecord(recordPath, done);
            if (!recorded) return settled(SetOnDisk::New);
            // A record that cannot be cleared goes: without it nothing is
            // vouched for, and nothing is left for the next start to finish.
            if (!removeFile(recordPath)) return settled(SetOnDisk::NewUnrecorded, recorded);
            return settled(SetOnDisk::HalfDone, recorded);
        }
    }
    if (oldFileLost(replacing)) return settled(SetOnDisk::HalfDone, forward);
    if (Failure f = goBack(replacing)) return settled(SetOnDisk::HalfDone, forward ? forward : f);
    // The record goes back to what it said before the put.
    const Failure restored = before ? writeRecord(recordPath, *before) : removeFile(recordPath);
    if (!restored) return settled(SetOnDisk::Old, forward);
    // One that cannot be put back goes, and vouches for nothing.
    if (!removeFile(recordPath)) return settled(SetOnDisk::Old, forward ? forward : restored);
    return settled(SetOnDisk::HalfDone, restored);
}

}  // namespace mv
