// The scrutiny of a development against the result column: how many columns
// reach each number of hits, each column's prize code, and the listing line of
// every column with 9 hits or more.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "base/outcome.h"
#include "base/progress.h"
#include "model/devfile.h"

namespace mv {

// The result column coded match by match: the stored byte of match k's sign at
// index k - 1, or 0 when its cell holds no sign (no column hits that match).
using CodedResult = std::array<char, 15>;
// `cells`: the texts of the 15 result cells; a cell counts only when it holds
// exactly "1", "X" or "2".
CodedResult codeResult(const QStringList& cells);

// Whether every byte k (1..15) of a stored column is a code of match k.
bool validColumn(const char* column);
// The hits of a stored column: matches 1 to 14 one each; the 15th only for a
// column with the 14 right, which then has 15.
int columnHits(const char* column, const CodedResult& result);
// "." for 0 to 8 hits, the hexadecimal digit of the hits for 9 to 15.
char prizeCode(int hits);
// The listing line of a prized column: its number, slip and place, its hits,
// a bar as long as the prize is high and its rank within its class.
QString listingLine(qint64 column, int hits, qint64 rank);

// How many columns reached each number of hits; a column with 15 also counts
// among those with 14.
struct ScrutinyCounts {
    std::array<qint64, 16> counts{};
    qint64 n = 0;  // the columns scrutinised
    // 15 when a column hit everything, else the highest class with a column; 0
    // when there is none.
    int bestClass() const;
};

// What the caller wants to hear of, while the columns go by. Each may be empty.
struct ScrutinySinks {
    // A column with 9 hits or more: its number, its hits and its rank in its class.
    std::function<void(qint64 column, int hits, qint64 rank)> prized;
    // The prize codes of the columns just scrutinised, in file order.
    std::function<void(const QByteArray& codes)> codes;
    // The columns done so far.
    Progress progress;
    // Once, when the columns are about to go by (any file to write is open by then).
    std::function<void()> begin;
};

struct ScrutinyOutcome {
    ScrutinyCounts counts;
    // Read: the development could not be read; Damaged: `failure.column` is its
    // first column out of place; Write or Put: the prize code file.
    Failure failure;
};

// The prize codes as the prize code file holds them: each code followed by a comma.
void appendPrizeCodeItems(const QByteArray& codes, QByteArray& items);

// Scrutinises every column of the open reader, from its first, in large blocks.
ScrutinyOutcome scrutinize(DevelopmentReader& reader, const CodedResult& result,
                           const ScrutinySinks& sinks = {});
// Scrutinises the reader's columns as `scrutinize` does and writes the prize
// code file at `path`: `header`, then the code of every column. The new file is
// made beside the old one and put in its place only when the scrutiny ran
// through and the file is whole; otherwise the old one stays as it was. The
// file is made again by any scrutiny, so it is not synced to the disk.
ScrutinyOutcome scrutinizeToPrizeCodes(DevelopmentReader& reader, const CodedResult& result,
                                       const QString& path, const QByteArray& header,
                                       const ScrutinySinks& sinks = {});

// A development held in memory for a run of scrutinies against many result
// columns. Every possible column has one bit, set when the development holds it
// (1.8 MB for the 3^15 columns), grouped by the signs of matches 1 to 11 into
// leaves of the 81 columns that share them; a scrutiny scores a leaf by
// population counts against the leaf's columns of each number of hits. A column
// the development holds more than once is kept again, packed, on the side. A
// small development is kept only packed, every column of it.
class LoadedDevelopment {
  public:
    // Reads the whole development; false (with `outcome` telling why) when it
    // cannot be read or holds a damaged column.
    bool load(DevelopmentReader& reader, ScrutinyOutcome* outcome);
    bool loadBytes(const QByteArray& file, ScrutinyOutcome* outcome);
    qint64 count() const { return size_; }
    // The class counts a scrutiny of the file would give.
    ScrutinyCounts scrutinize(const CodedResult& result) const;

  private:
    void clear();
    // Two words a leaf: columns 0..63 of the leaf, then 64..80.
    std::unique_ptr<quint64[]> bits_;
    // The second and later copies, packed; every column when there are no bits.
    std::vector<quint32> repeated_;
    qint64 size_ = 0;
};

}  // namespace mv
