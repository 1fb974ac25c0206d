// The development generator's engines: the pure development of the general
// column, the groups filter and the base-column filter, as functions on files.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>
#include <array>
#include <functional>
#include <vector>

#include "base/outcome.h"
#include "base/progress.h"
#include "model/limit_code.h"

namespace mv {

// A condition column of the combination grid (the general column or a group):
// its 15 cells and its three limit codes, for V, X and 2.
struct GroupCondition {
    std::array<QString, 15> cells;
    LimitCode limitV, limitX, limit2;
};

// A base column: its 15 cells and its hit limit (an empty code sets no condition).
struct BaseCondition {
    std::array<QString, 15> cells;
    LimitCode limit;
};

struct GenerationConditions {
    std::array<QString, 15> general;  // the general column's sign sets, match 1 first
    QVector<GroupCondition> groups;   // group 1 is the general column, 2..4 are G1..G3
    QVector<BaseCondition> bases;     // C1, C2, ...
};

struct GenerationFiles {
    QString pure;    // "mv.tmp"
    QString groups;  // "mvc.QUB"
    QString final;   // the combination's ".QUB"
    // The record of the last run ("mv.est"): what the files on disk were made
    // from and whether they were being put in place. Without it a restart trusts
    // the files it finds.
    QString record;
};

// One file of a set being put in place: a finished staged file to rename over
// its target, or a target to remove. The old target is kept under `backup` (a
// hard link beside it, "-" when there was none) until the set is whole, so
// that an interrupted replacement can go back as well as forward.
struct ReplacementStep {
    bool remove = false;
    qint64 size = -1;   // the new file's bytes
    QString temporary;  // the staged file's name, beside the target
    QString backup;     // the old file's second name, beside the target, or "-"
    QString target;     // the full path
};

// What the last run left on disk, as its record says.
struct RunRecord {
    bool valid = false;      // read whole
    bool replacing = false;  // the new files were being put in place
    qint64 pureCount = -1;
    qint64 groupsCount = -1;
    qint64 finalCount = -1;
    QByteArray pureKey;    // a digest of the general column the pure file was made from
    QByteArray groupsKey;  // the same with the groups that filtered the groups file
    QString finalFile;
    // While `replacing`: the files being put in place.
    QVector<ReplacementStep> steps;
    static RunRecord read(const QString& path);
    QByteArray toBytes() const;
};

struct GenerationResult {
    // Refused: conditions that cannot be developed (`reason` says why); Write or
    // Put: a new file (the old ones stay); Damaged: an input file, rebuilt once
    // and found damaged again.
    Failure failure;
    int stageRun =
        0;  // the stage the run actually started from (a damaged pure file restarts at 1)
    qint64 pureCount = -1;  // -1: that file was not rewritten
    qint64 groupsCount = -1;
    qint64 finalCount = -1;
    // Rejections: (1) by the general column's limits, (2..4) by G1..G3, (5..10) by C1..C6.
    std::array<qint64, 11> rechazos{};
    QByteArray lastPureColumn;  // the last column the pure stage wrote
};

class StagedFile;

// Puts the finished staged `files` in place and removes `removals` as one set,
// with `after` as the record once it is done. The record first lists every step
// (synced), so that a program ended half-way is finished forward or back by
// `finishInterruptedReplacement` at its next start. Without a record path the
// files are simply put in place. A failure is Put, about the file that stood in
// the way (a target, its folder or the record), with the system's error number.
Failure putDevelopmentSet(const QString& recordPath, RunRecord after,
                          const std::vector<StagedFile*>& files, const QStringList& removals);

// The record that vouches for a pure development of `columns` columns written
// by the program itself (a reduction of the pure development) as the one a
// restart from the second stage builds on, from the record at `recordPath`.
// `groupsToo`: the groups file is written with it, as the copy that conditions
// without group limits make, and a restart from the third stage may use it too;
// the final development then belongs to neither.
RunRecord reducedPureRecord(const GenerationConditions& conditions, const QString& recordPath,
                            qint64 columns, bool groupsToo);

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

// The digests the record keeps of what the pure and the groups developments
// were made from.
QByteArray pureDevelopmentKey(const GenerationConditions& conditions);
QByteArray groupsDevelopmentKey(const GenerationConditions& conditions);

// Whether the pure development on disk is the one the general column of
// `conditions` gives (or its reduction), as the record of the runs says.
bool pureDevelopmentIsCurrent(const GenerationConditions& conditions, const GenerationFiles& files);

// Progress: (done, total) in columns of the stage's input.

// The number of columns of the pure development of a general column.
qint64 pureColumnCount(const std::array<QString, 15>& general);

// Runs the generator from `stage` (1: everything, 2: groups and final from the
// pure file, 3: the final file from the groups file). A restart whose files the
// record does not vouch for, or that finds a damaged file, runs from the first
// stage. The new files are written beside the old ones, synced, and only then
// put in place together; a failure leaves the old ones. `finalHeader` holds the
// 14 bytes put before the final file's columns when the base columns filter it.
GenerationResult generate(const GenerationConditions& conditions, int stage,
                          const GenerationFiles& files, const QByteArray& finalHeader,
                          const Progress& progress = {});

}  // namespace mv
