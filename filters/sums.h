// Sums and sign changes of columns. The sum of a column counts 1 for every "X"
// and 2 for every "2" (0 to 30); its sign changes are the matches 2 to 15 whose
// sign differs from the match before (0 to 14).
#pragma once

#include <QIODevice>
#include <QString>
#include <array>
#include <bitset>

#include "filters/runs_source.h"

namespace mv {

enum class ValueMode { Sums, Changes };

struct ValueListing {
    Failure failure;                  // why the source could not be read: Read or Damaged
    qint64 columns = 0;               // of the source; under 2 nothing is counted
    std::array<qint32, 31> counts{};  // columns by value
};
ValueListing listValues(ValueMode mode, const QString& path, const Progress& progress = {});
ValueListing listValues(ValueMode mode, QIODevice& device, const Progress& progress = {});

// The values a code keeps. A sums code is whole numbers separated by blanks
// (" 12 16"); a sign-changes code is hexadecimal digits "0" to "E" in either
// case ("5ab"). A code that cannot be used is Refused, its reason told.
struct ValueCode {
    std::bitset<31> values;
    Failure failure;
};
ValueCode parseValueCode(ValueMode mode, const QString& code);

struct ValueFilterResult {
    // The source or the output failed: nothing was replaced; Unconfirmed: the
    // output is in place, its counts hold, but the disk did not confirm it.
    Failure failure;
    qint64 columns = 0;    // of the source
    bool written = false;  // false when the source had under 2 columns
    qint64 kept = 0;
};
// Writes the columns of the source whose value the code keeps, in their order,
// after a header of zeros; a file of no bytes when none is kept.
ValueFilterResult filterValues(ValueMode mode, const std::bitset<31>& keep, const QString& source,
                               const QString& target, const Progress& progress = {});
ValueFilterResult filterValues(ValueMode mode, const std::bitset<31>& keep, QIODevice& source,
                               QIODevice& target, const Progress& progress = {});

}  // namespace mv
