// The put of a set of development files, all or none, vouched for by the run
// record.
#pragma once

#include <QStringList>
#include <vector>

#include "base/outcome.h"
#include "main/run_record.h"

namespace mv {

class StagedFile;

// What a set's files are once its put has ended.
enum class SetOnDisk {
    Old,            // the old files, and the record as it was: nothing was put
    New,            // the new files, in place and vouched for by the record
    NewUnrecorded,  // the new files, in place; the record could not say so and
                    // was removed: it vouches for no file
    HalfDone,       // neither could be finished: the record lists the steps, and
                    // the next start finishes them
};

struct SetPut {
    // Put: what went wrong, about the file that stood in the way (a target,
    // its folder or the record), with the system's error number. With the new
    // files in place the work is done all the same.
    Failure failure;
    SetOnDisk onDisk = SetOnDisk::New;
};

// Puts the finished staged `files` in place and removes `removals` as one set,
// with `after` as the record once it is done. The record first lists every step
// (synced), so that a program ended half-way is finished forward or back by
// `finishInterruptedReplacement` at its next start. A step that fails is
// settled there and then by the same recovery: forward when it can, else
// back, so that no command reads a set put half-way. Without a record path
// the files are simply put in place.
SetPut putDevelopmentSet(const QString& recordPath, RunRecord after,
                         const std::vector<StagedFile*>& files, const QStringList& removals);

}  // namespace mv
