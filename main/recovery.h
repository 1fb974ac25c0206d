// The recovery of a set of development files whose put was ended half-way:
// at the start, of a copy of the program that was cut off while it put them
// in place, and in the same session, of a put whose step failed.
#pragma once

#include <QString>
#include <optional>

#include "base/outcome.h"
#include "main/development_set.h"
#include "main/run_record.h"

namespace mv {

// What the start found of a replacement that never ended.
enum class Recovery {
    None,       // nothing was left half-done
    Forward,    // every new file was complete: the new set was put in place
    Back,       // a new file was incomplete: the old set was put back
    Untrusted,  // the record did not say which files: they are no longer vouched for
};
struct RecoveryOutcome {
    Recovery recovery = Recovery::None;  // when nothing failed
    Failure failure;                     // Put: the files could not be put right, `reason` says why
};
RecoveryOutcome finishInterruptedReplacement(const QString& recordPath);

// A put whose step failed once the record listed its steps (`replacing`),
// settled at once: forward when every new file is whole, else, or when the
// forward way fails too, back to the old files and the record `before` (none:
// there was no record). `failure` is what kept it from the new set vouched
// for, none when it got there.
struct SettledReplacement {
    SetOnDisk onDisk = SetOnDisk::New;
    Failure failure;
};
SettledReplacement settleReplacement(const QString& recordPath, const RunRecord& replacing,
                                     const std::optional<RunRecord>& before);

}  // namespace mv
