// A development file of any content through the three counts of the analysis
// panels: every set's rows add up to the columns, a set no byte can hold puts
// every column in row 0, and only sign codes are counted as signs.
#include <QBuffer>
#include <QByteArray>
#include <QStringList>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "analysis/counts.h"
#include "model/devfile.h"

using namespace mv;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// The bytes of the columns that are sign codes (51..95), counted from the
// bytes themselves. The target's own checks need no coverage feedback: left
// uninstrumented, they leave the time to the code under test.
[[clang::no_sanitize("coverage")]] qint64 signCodes(const QByteArray& bytes, qint64 columns) {
    qint64 codes = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + 14;
    for (qint64 i = 0; i < 15 * columns; ++i) codes += p[i] >= 51 && p[i] <= 95;
    return codes;
}

// The cells of match 1..15 when the pick starts at `offset`: the same few
// lists every time, made once.
const QStringList& cellsFrom(unsigned offset) {
    static const auto lists = [] {
        const char* cellsOf[] = {"1", "X", "2", "1X", "X2", "12", "1X2", ""};
        std::array<QStringList, 8> all;
        for (unsigned o = 0; o < 8; ++o)
            for (unsigned i = 0; i < 15; ++i) all[o] << QString::fromLatin1(cellsOf[(o + i) % 8]);
        return all;
    }();
    return lists[offset % 8];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // The first byte picks the sets, the rest is the file.
    const unsigned pick = data[0];
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    // The file and its reader are made once and opened again on each input.
    static QBuffer file;
    static DevelopmentReader reader;
    file.close();
    file.setData(bytes);
    // Unbuffered: the reader's blocks come straight from the bytes.
    file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    if (!reader.open(file)) return 0;
    const qint64 n = reader.count();

    SignCounts signs;
    signs = countSigns(reader);
    check(!signs.failure);
    check(signs.columns == n);
    // Counted from the bytes themselves: only codes 51..95 of the columns.
    const qint64 codes = signCodes(bytes, n);
    qint64 counted = 0;
    for (int m = 1; m <= 15; ++m)
        for (int s = 0; s < 3; ++s) counted += signs.bySign[m][s];
    check(counted == codes);

    // Six base columns and the three sets of a group, from the picked cells.
    std::vector<QByteArray> sets;
    sets.reserve(8);
    for (unsigned c = 0; c < 6; ++c) sets.push_back(baseColumnCodes(cellsFrom(pick + 3 * c)));
    const GroupCodes g = groupCodes(cellsFrom(pick));
    sets.push_back(g.v);
    sets.push_back(QByteArray("0 \xff", 3));  // never a sign code: nothing counts
    CodeSetCounts counts;
    counts = countByCodeSets(reader, sets);
    check(!counts.failure);
    check(counts.rows.size() == sets.size());
    for (const auto& rows : counts.rows)
        check(std::accumulate(rows.begin(), rows.end(), qint64(0)) == n);
    check(counts.rows.back()[0] == n || sets.back().contains('0'));
    return 0;
}
