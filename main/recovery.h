// The start-up's recovery of a set of development files that a copy of the
// program ended while it put them in place.
#pragma once

#include <QString>

#include "base/outcome.h"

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

}  // namespace mv
