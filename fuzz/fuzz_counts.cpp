// A development file of any content through the three counts of the analysis
// panels: every set's rows add up to the columns, a set no byte can hold puts
// every column in row 0, and only sign codes are counted as signs.
#include <QBuffer>
#include <QByteArray>
#include <cstdint>
#include <cstdlib>
#include <numeric>

#include "analysis/counts.h"
#include "model/devfile.h"

using namespace mv;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // The first byte picks the sets, the rest is the file.
    const unsigned pick = data[0];
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    QBuffer file;
    file.setData(bytes);
    DevelopmentReader reader;
    if (!reader.open(file)) return 0;
    const qint64 n = reader.count();

    SignCounts signs;
    signs = countSigns(reader);
    check(!signs.failure);
    check(signs.columns == n);
    // Counted from the bytes themselves: only codes 51..95 of the columns.
    qint64 codes = 0, counted = 0;
    for (qint64 i = 14; i < 14 + 15 * n; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= 51 && c <= 95) ++codes;
    }
    for (int m = 1; m <= 15; ++m)
        for (int s = 0; s < 3; ++s) counted += signs.bySign[m][s];
    check(counted == codes);

    // Six base columns and the three sets of a group, from the picked cells.
    const char* cellsOf[] = {"1", "X", "2", "1X", "X2", "12", "1X2", ""};
    std::vector<QByteArray> sets;
    for (int c = 0; c < 6; ++c) {
        QStringList cells;
        for (int i = 0; i < 15; ++i) cells << QString::fromLatin1(cellsOf[(pick + 3 * c + i) % 8]);
        sets.push_back(baseColumnCodes(cells));
    }
    QStringList group;
    for (int i = 0; i < 15; ++i) group << QString::fromLatin1(cellsOf[(pick + i) % 8]);
    const GroupCodes g = groupCodes(group);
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
