// Counts over a development file for the analysis panels: the signs of each
// match, and the columns by how many of their bytes fall in a set of sign codes
// (the V, X or 2 of a group, the signs of a base column). Each reads the file
// once, in blocks of whole columns, and counts exactly; a byte that is not a
// sign code of the set never counts.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

#include "base/outcome.h"
#include "base/progress.h"

namespace mv {

class DevelopmentReader;

// Columns per block: the fewest whole columns that make 1 MiB.
constexpr qint64 kCountBlockColumns = (1024 * 1024 + 14) / 15;
// At most this many code sets are counted in one pass.
constexpr int kMaxCodeSets = 8;

// Told the first column (from 1) of every block before it is counted.

struct SignCounts {
    qint64 columns = 0;
    // [match 1..15][sign 0 "1", 1 "X", 2 "2"]: the occurrences of that sign code,
    // one per column in a sound file.
    std::array<std::array<qint64, 3>, 16> bySign{};
    Failure failure;  // Read: the file could not be read whole
};

struct CodeSetCounts {
    qint64 columns = 0;
    // [set][h]: the columns with exactly h bytes in the set; each set's 16
    // rows add up to `columns`.
    std::vector<std::array<qint64, 16>> rows;
    Failure failure;  // Read: the file could not be read whole
};

// The counts carry a Read failure, with the reason in Spanish, when the file
// could not be read whole.
SignCounts countSigns(DevelopmentReader& reader, const Progress& progress = {});
// `sets` holds at most kMaxCodeSets sets; an empty set counts every column in row 0.
CodeSetCounts countByCodeSets(DevelopmentReader& reader, const std::vector<QByteArray>& sets,
                              const Progress& progress = {});

// The codes of a group's V, X and 2 from its 15 cells (match 1 first): a cell
// that holds "X" gives the code of X at its match, one that holds "2" the code
// of 2; V is the X codes followed by the 2 codes.
struct GroupCodes {
    QByteArray v, x, two;
};
GroupCodes groupCodes(const QStringList& cells);

// The codes of a base column from its 15 cells: every "1", "X" or "2" among the
// characters of a cell, blanks at its end left out.
QByteArray baseColumnCodes(const QStringList& cells);

// The base columns in use from the six columns' joined cells: up to the last
// one that holds something besides blanks; 0 when none does.
int baseColumnsInUse(const QStringList& joinedColumns);

}  // namespace mv
