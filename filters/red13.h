// The reduction to 13 hits: on 4, 6 or 7 marked matches of the general column
// a development keeps only the columns whose signs there form a row of a fixed
// table, so that every column is at most one sign away from a kept one.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>

#include "base/outcome.h"
#include "base/progress.h"
#include "base/staged_file.h"
#include "main/development_set.h"
#include "main/generator.h"

namespace mv {

// A marked match: its number (1..15) and the general column's cell there.
struct Red13Mark {
    int match = 0;
    QString cell;
};

// The table of `count` marked matches (4 triples, 3 doubles then 3 triples, 7
// doubles): one digit per marked match, in marking order; empty for any other count.
const QStringList& red13Table(int count);

// Whether the marks make one of the three reductions: 4 triples; 3 doubles
// followed by 3 triples; 7 doubles; each match marked once.
bool red13MarksValid(const QVector<Red13Mark>& marks);

// The table's rows as the sign codes of the marked matches: digit d names the
// d-th sign of the match's cell ("1X2", "1X ", "X2 ", "12 "). Empty when the
// marks are not valid.
QVector<QByteArray> red13Rows(const QVector<Red13Mark>& marks);

struct Red13Result {
    // Refused (the marks), Read (the source), Write (the output) or Damaged
    // (the first column that is not the sign codes of its matches, from 1).
    Failure failure;
    qint64 columns = 0;  // columns of the source
    qint64 kept = 0;     // columns written
};

// The columns of the source are taken in blocks of 2200, as the reduction has
// always ordered them: the kept columns of a block are listed by table row and,
// within a row, in file order. `out` receives a development file (14 zero bytes,
// then the kept columns). A damaged source stops the run with nothing more written.
Red13Result reduceRed13(QIODevice& source, const QVector<Red13Mark>& marks, QIODevice& out,
                        const Progress& progress = {});

// The reduction of the pure development in place: the Red-13 file, the pure
// development and, without limits, the groups development all get the reduced
// columns, and the final development (which no longer belongs to the pure one)
// is removed, as one set with the run record. With limits the groups and final
// developments are made again from the reduced pure one: the Red-13 file and
// the reduced pure development are only staged, for the generator to put them
// in place with its own files as one set.
struct Red13Job {
    QVector<Red13Mark> marks;
    GenerationConditions conditions;  // what the record says the files were made from
    GenerationFiles files;            // the pure, groups and final developments, the record
    QString red13;                    // the Red-13 file
    bool groupsToo = true;            // no limits: the groups file is the reduction too
};

struct Red13Outcome {
    // Nothing was changed: Read (the pure development could not be opened),
    // Damaged (its column) or Write (a new file could not be made or written:
    // `file` names it). Put or Unconfirmed: the set's put met a failure (`file`
    // is the Red-13 file that leads it) and `put` says what the files are.
    // With `reducing` the failure came from the reduction itself, before any
    // file was made.
    Failure failure;
    SetOutcome put;
    bool reducing = false;
    qint64 columns = 0;  // of the pure development
    qint64 kept = 0;     // 0: no column has the marked signs, and no file was written
    // With limits, once the reduction is staged: the Red-13 file and the
    // reduced pure development, finished and not yet put.
    std::unique_ptr<StagedFile> red13File, pureFile;
};

// `progress` hears (0, n) once the pure development is open, then the
// reduction's own progress.
Red13Outcome reducePureDevelopment(const Red13Job& job, const Progress& progress = {});

}  // namespace mv
