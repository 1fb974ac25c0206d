// Runs of equal signs: a run of sign s in a column is a longest stretch of
// consecutive matches (1 to 15) that all carry s; its length is how many.
#pragma once

#include <QIODevice>
#include <QString>
#include <array>

#include "filters/runs_source.h"

namespace mv {

// The Seguidos development starts with these 23 bytes; its first column
// covers the last 9 of them, so an empty one is exactly these.
inline const QByteArray kSeguidosHead = QByteArrayLiteral("47:=?BEHKNQTWZ]37:=?BEH");

struct RunListing {
    Failure failure;     // why the source could not be read: Read or Damaged
    qint64 columns = 0;  // of the source; under 2 nothing is counted
    // counts[s][L]: columns holding at least one run of exactly L signs s.
    std::array<std::array<qint32, 16>, 3> counts{};
};
RunListing listRuns(const QString& path, const Progress& progress = {});
RunListing listRuns(QIODevice& device, const Progress& progress = {});

// A run code names run lengths by the digits 2 to 9; "" is no condition. The
// reason it cannot be used, "" when it can.
QString runCodeError(const QString& code);

struct RunFilterResult {
    // The source or the output failed: nothing was replaced; Unconfirmed: the
    // output is in place, its counts hold, but the disk did not confirm it.
    Failure failure;
    qint64 columns = 0;    // of the source
    bool written = false;  // false when the source had under 2 columns
    qint64 kept = 0;       // columns written, a column once for every code digit it meets
};
// Keeps, block by block, the columns of the source that hold runs of the
// lengths of codes[s] for the signs "1", "X", "2" in turn: each digit picks,
// in column order, the columns of what the previous codes kept that hold a run
// of its length. The codes must be valid and not all empty.
RunFilterResult filterRuns(const QString& source, const QString& target,
                           const std::array<QString, 3>& codes, const Progress& progress = {});
RunFilterResult filterRuns(QIODevice& source, QIODevice& target,
                           const std::array<QString, 3>& codes, const Progress& progress = {});

}  // namespace mv
