// Any bytes as a results history file: at most 240 series of 15 characters,
// each with counts that add up, a line of 69 characters, and a summary whose
// distributions count every series once.
#include <QByteArray>
#include <QStringList>
#include <cstdint>
#include <cstdlib>

#include "analysis/statistics.h"

using namespace mv;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList series = readSeries(file);
    check(series.size() <= kMaxSeries);
    QStringList lines;
    lines.reserve(series.size());
    for (int i = 0; i < series.size(); ++i) {
        check(series[i].size() == 15);
        const SeriesCounts c = seriesCounts(series[i]);
        check(c.ones + c.draws + c.twos == 15);
        check(c.variants == c.draws + c.twos && c.sum == c.draws + 2 * c.twos);
        check(c.changes >= 0 && c.changes <= 14);
        check(c.runX <= c.draws && c.run2 <= c.twos);
        check((c.runX > 0) == (c.draws > 0) && (c.run2 > 0) == (c.twos > 0));
        lines << seriesLine(i + 1, series[i]);
        check(lines.last().size() == 69);
    }
    const StatisticsSummary s = summarize(lines);
    for (const auto& row : s.counts) {
        int counted = 0;
        for (int v : row) counted += v;
        check(counted == lines.size());  // every count is 0..15
    }
    for (double m : s.means) check(m >= 0 && m <= 15);
    check(s.sumMean >= 0 && s.sumMean <= 30);
    return 0;
}
