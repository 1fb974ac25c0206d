// The sector reduction (a fixed number of columns at a fixed step from every
// sector of consecutive columns) and the identity reduction (a column is kept
// when its identity count with every column kept before it is allowed), each in
// one or more passes joined into one development.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <array>
#include <functional>

#include "base/journal.h"
#include "base/outcome.h"
#include "base/progress.h"

namespace mv {

// The sector code "SSSSEEP": sector size S, columns chosen per sector E, step P.
struct SectorCode {
    enum Status { Ok, WrongLength, NoSector };
    Status status = Ok;
    int S = 0, E = 0, P = 1;
    QString text;  // the code as the box shows it after the run ("0010054" gives "0010024")
};
// An empty box or six blanks mean "0040084". A step of 0 is 1; E drops until
// E × P fits the sector. A code that is not 7 characters long, or whose sector
// is smaller than 1 column, is refused.
SectorCode readSectorCode(const QString& box);

// The identity code: upper-cased, "CDE" when empty.
QString identityCode(const QString& box);
// Bit d set when the hexadecimal digit of the identity count d appears in the code.
quint16 forbiddenCounts(const QString& code);

// The columns to work on from a "start/end" box: an end below 1 or above n is
// n, a start below 1 is 1; a bare number is the end.
struct Bounds {
    qint64 start = 1, end = 0;
};
Bounds readBounds(const QString& box, qint64 n);

// The whole value of a counter box, clamped to 0..99: its leading number,
// rounded, 0 when there is none.
int counterValue(const QString& box);

struct ReductionFiles {
    QString source;    // the development reduced
    QString output;    // the reduction's own development
    QString passFile;  // "ipaso.riv": the last pass
    // The journal the output and the pass file are put in place under, as one
    // set (base/journal.h); without one they are put one after the other.
    QString journal{};
};

struct ReductionSettings {
    qint64 start = 1, end = 0;  // the columns to work on
    int drift = 1;              // the shift between passes (the box's value)
    int passes = 1;             // passes wanted; more than one only with a drift above 1
    // Sector reduction.
    SectorCode sector;
    // Identity reduction.
    quint16 forbidden = 0;
};

struct ReductionOutcome {
    // Damaged (the first column of the source that is not the sign codes of
    // its matches: nothing was replaced), Read (the source), Write or Put (the
    // output or the pass file) or Refused (a sector code without a sector).
    Failure failure;
    // The settings stopped the run: the first pass's seed lies past the
    // source's end (nothing was replaced), or an identity pass would keep more
    // than 18,000 columns (the passes joined before it stay).
    enum class Stop { None, SeedMissing, TooManyKept };
    Stop stopped = Stop::None;
    qint64 sourceColumns = 0;            // n
    int passesJoined = 0;                // passes now in the output
    qint64 outputColumns = 0;            // columns of the output after those passes
    bool reachedSource = false;          // the sector output grew as large as the source
    std::array<qint64, 16> histogram{};  // identity counts of the kept columns with the seed
    // Whether the output and the pass file were replaced: with a failure after
    // the first pass they hold the passes joined before it.
    bool written = false;
    // How their put ended; a failure of the put is told here, not in `failure`
    // (New with a failure: they are in place all the same).
    SetOutcome put;
    // Every pass ran and was put in place.
    bool done() const { return !failure && stopped == Stop::None && written; }
};

// The most columns one identity pass keeps.
constexpr qint64 kMostKeptColumns = 18000;

// Runs the passes and joins them: the first pass's columns are the output, and
// each later pass appends, in its order, its columns that the output does not
// hold yet (repeats within a pass stay). Nothing is replaced when the source is
// damaged or the first pass fails; after that, a failure leaves the passes
// joined before it. Records past the source's end are skipped.
ReductionOutcome runSectorReduction(const ReductionFiles& files, const ReductionSettings& settings,
                                    const Progress& progress = {});
ReductionOutcome runIdentityReduction(const ReductionFiles& files,
                                      const ReductionSettings& settings,
                                      const Progress& progress = {});

// The same reading the source from `source` (kept by the caller; a closed one is
// opened for reading), which `files.source` then only names in messages.
ReductionOutcome runSectorReduction(QIODevice& source, const ReductionFiles& files,
                                    const ReductionSettings& settings,
                                    const Progress& progress = {});
ReductionOutcome runIdentityReduction(QIODevice& source, const ReductionFiles& files,
                                      const ReductionSettings& settings,
                                      const Progress& progress = {});

// The record of the identity reduction's seed in pass p (from 1): n \ 4 (at
// least 3) plus p times the drift.
qint64 identitySeed(qint64 n, int drift, int pass);

}  // namespace mv
