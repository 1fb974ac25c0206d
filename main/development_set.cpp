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
    const QString journal = journalBeside(recordPath);
    Settling s = settleJournal(journal);
    if (s.outcome.onDisk != SetOnDisk::Unknown) return s;
    // Nothing can say which files are whose: the record stops vouching for
    // them before the journal goes.
    RunRecord r = RunRecord::read(recordPath);
    StagedFile record(recordPath);
    const QByteArray bytes = untrusted(r).toBytes();
    if (!record.open() || record.device().write(bytes) != bytes.size() || !record.finish() ||
        !record.put()) {
        if (!record.inPlace()) {
            s.outcome.settling = stagedFailure(record, FailureKind::Put);
            return s;
        }
    }
    if (Failure f = dropJournal(journal); f && f.kind != FailureKind::Unconfirmed) {
        s.outcome.settling = f;
        return s;
    }
    s.outcome.cleared = true;
    return s;
}

}  // namespace mv
