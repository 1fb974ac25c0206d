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
#include "main/development_set.h"
#include "main/run_record.h"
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
    // A reduction of the pure development, staged and finished beside it: the
    // second stage reads it instead of `pure`, and it goes in place with the
    // groups and final developments as one set, with `alongside` (files of the
    // same reduction, staged and finished too). The record's pure figures are
    // then its own.
    StagedFile* pureInput = nullptr;
    std::vector<StagedFile*> alongside{};
};

struct GenerationResult {
    // Refused: conditions that cannot be developed (`reason` says why); Write:
    // a new file (the old ones stay); Put: the set, as `setOnDisk` says;
    // Damaged: an input file, rebuilt once and found damaged again.
    Failure failure;
    int stageRun =
        0;  // the stage the run actually started from (a damaged pure file restarts at 1)
    qint64 pureCount = -1;  // -1: that file was not rewritten
    qint64 groupsCount = -1;
    qint64 finalCount = -1;
    // Rejections: (1) by the general column's limits, (2..4) by G1..G3, (5..10) by C1..C6.
    std::array<qint64, 11> rechazos{};
    QByteArray lastPureColumn;  // the last column the pure stage wrote
    // How the put of the set ended: with the new files in place (New) the run
    // is done and its counts hold, whatever `failure` says.
    SetOutcome put;
};

// The record that vouches for a pure development of `columns` columns written
// by the program itself (a reduction of the pure development) as the one a
// restart from the second stage builds on, from the record at `recordPath`.
// `groupsToo`: the groups file is written with it, as the copy that conditions
// without group limits make, and a restart from the third stage may use it too;
// the final development then belongs to neither.
RunRecord reducedPureRecord(const GenerationConditions& conditions, const QString& recordPath,
                            qint64 columns, bool groupsToo);

// The digests the record keeps of what the pure and the groups developments
// were made from.
QByteArray pureDevelopmentKey(const GenerationConditions& conditions);
QByteArray groupsDevelopmentKey(const GenerationConditions& conditions);

// Whether the pure development on disk is the one the general column of
// `conditions` gives (or its reduction), as the record of the runs says.
bool pureDevelopmentIsCurrent(const GenerationConditions& conditions, const GenerationFiles& files);

// Progress: (done, total) in columns of the stage's input.

// Runs the generator from `stage` (1: everything, 2: groups and final from the
// pure file, 3: the final file from the groups file; 2 with a `pureInput`). A restart whose files
// the record does not vouch for, or that finds a damaged file, runs from the first stage. The new
// files are written beside the old ones, synced, and only then put in place together; a failure
// leaves the old ones. `finalHeader` holds the 14 bytes put before the final file's columns when
// the base columns filter it.
GenerationResult generate(const GenerationConditions& conditions, int stage,
                          const GenerationFiles& files, const QByteArray& finalHeader,
                          const Progress& progress = {});

}  // namespace mv
