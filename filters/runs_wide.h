// The runs of many checked columns at once, with the processor's 256-bit
// vector instructions where it has them. Each column's 15 bytes are 0 to 2
// above the code of sign "1" of their matches (firstDamagedColumn found none
// that is not).
#pragma once

#include <QtGlobal>
#include <array>

namespace mv {

// Columns worked on together: the counts and masks below cover the first
// multiple of it in a block, the caller the rest.
constexpr qint64 kWideColumns = 32;

// Whether the vector instructions are there; without them the functions below
// do nothing and return 0.
bool wideRunsAvailable();
// Leaves the vector instructions unused (false) or uses them where they are
// (true, the default): for tests of the column-by-column path.
void allowWideRuns(bool allow);

// Adds to counts[16 s + L] the number of the first columns that hold a run of
// exactly L signs s (L from 2); returns how many columns were counted (a
// multiple of kWideColumns, at most n).
qint64 countRunsWide(const char* columns, qint64 n, std::array<qint64, 48>& counts);

// Writes masks[s][k], the lengths of the runs of sign s in column k (bit L
// for a run of exactly L), for the first columns and the signs s whose
// wanted[s] is not 0: of their bits, those of wanted[s] are right; returns how
// many columns (a multiple of kWideColumns, at most n).
qint64 runMasksWide(const char* columns, qint64 n, const std::array<quint16, 3>& wanted,
                    const std::array<quint16*, 3>& masks);

// Sets bit k % 32 of bits[k / 32] when bit `length` of masks[k] is set, and
// clears it otherwise, for the first columns; returns how many (a multiple of
// 32, at most n).
qint64 lengthBitsWide(const quint16* masks, qint64 n, int length, quint32* bits);

}  // namespace mv
