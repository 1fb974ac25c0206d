#include "main/development_set.h"

#include "base/outcome.h"
#include "base/staged_file.h"

namespace mv {

SetOutcome putDevelopmentSet(const QString& recordPath, const RunRecord& after,
                             const std::vector<StagedFile*>& files, const QStringList& removals) {
    if (recordPath.isEmpty()) return putSet(QString(), files, removals);
    // The record is one more file of the set.
    RunRecord done = after;
    done.valid = true;
    done.replacing = false;
    const QByteArray bytes = done.toBytes();
    StagedFile record(recordPath);
    if (!record.open() || record.device().write(bytes) != bytes.size() || !record.finish()) {
        SetOutcome o;
        o.onDisk = SetOnDisk::Old;
        o.failure = stagedFailure(record);
        return o;
    }
    std::vector<StagedFile*> set = files;
    set.push_back(&record);
    return putSet(journalBeside(recordPath), set, removals);
}

Settling settleDataFolder(const QString& recordPath) {
    // A set that cannot be settled is set aside by the journal itself, with
    // everything it names; while its journal is there, the record vouches for
    // nothing it may name (RunRecord::read).
    return settleJournal(journalBeside(recordPath));
}

}  // namespace mv
