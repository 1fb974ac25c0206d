// The put of a set of development files, all or none, vouched for by the run
// record.
#pragma once

#include <QStringList>
#include <vector>

#include "base/outcome.h"
#include "main/run_record.h"

namespace mv {

class StagedFile;

// Puts the finished staged `files` in place and removes `removals` as one set,
// with `after` as the record once it is done. The record first lists every step
// (synced), so that a program ended half-way is finished forward or back by
// `finishInterruptedReplacement` at its next start. Without a record path the
// files are simply put in place. A failure is Put, about the file that stood in
// the way (a target, its folder or the record), with the system's error number.
Failure putDevelopmentSet(const QString& recordPath, RunRecord after,
                          const std::vector<StagedFile*>& files, const QStringList& removals);

}  // namespace mv
