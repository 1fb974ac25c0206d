// The put of a set of development files with the record that vouches for
// them, as one set under the data folder's journal; and the settling of that
// journal when the program starts and ends.
#pragma once

#include <QStringList>
#include <vector>

#include "base/journal.h"
#include "main/run_record.h"

namespace mv {

class StagedFile;

// Puts the finished staged `files` in place and removes `removals`, with
// `after` as the record at `recordPath`, all as one set (base/journal.h).
// Without a record path the files are simply put in place.
SetOutcome putDevelopmentSet(const QString& recordPath, const RunRecord& after,
                             const std::vector<StagedFile*>& files, const QStringList& removals);

// Settles the set left by a put that never ended or failed (the journal of
// the data folder that holds `recordPath`).
Settling settleDataFolder(const QString& recordPath);

}  // namespace mv
