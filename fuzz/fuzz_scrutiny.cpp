// Any bytes as a development, with a result column taken from the input: the
// scrutiny of the file and the development loaded in memory refuse it at the
// same column or agree on the count and every class; the prize codes come one
// per column.
#include <QBuffer>
#include <QByteArray>
#include <QStringList>
#include <cstdint>
#include <cstdlib>

#include "analysis/scrutiny.h"

using namespace mv;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 15) return 0;
    // The first 15 bytes choose the result cells: "1", "X", "2" or an empty cell.
    QStringList cells;
    for (int k = 0; k < 15; ++k) {
        const int v = data[k] % 4;
        cells << (v == 3 ? QString() : QString(QLatin1Char("1X2"[v])));
    }
    const CodedResult result = codeResult(cells);
    const QByteArray file(reinterpret_cast<const char*>(data + 15), qsizetype(size - 15));

    qint64 codes = 0;
    qint64 prized = 0;
    ScrutinySinks sinks;
    sinks.codes = [&](const QByteArray& block) { codes += block.size(); };
    sinks.prized = [&](qint64, int hits, qint64) {
        check(hits >= 9 && hits <= 15);
        ++prized;
    };
    QByteArray copy = file;
    QBuffer buffer(&copy);
    DevelopmentReader reader;
    ScrutinyOutcome o;
    if (reader.open(buffer))
        o = scrutinize(reader, result, sinks);
    else
        o.failure = failureOf(FailureKind::Read, QString(), reader.failure().reason);

    LoadedDevelopment dev;
    ScrutinyOutcome loaded;
    const bool ok = dev.loadBytes(file, &loaded);
    check(ok == (!o.failure));
    if (!ok) {
        check(loaded.failure.kind == o.failure.kind);
        check(loaded.failure.column == o.failure.column);
        return 0;
    }
    const ScrutinyCounts c = dev.scrutinize(result);
    check(c.n == o.counts.n);
    check(c.counts == o.counts.counts);
    check(codes == o.counts.n);
    qint64 total = 0;
    for (int h = 0; h <= 14; ++h) total += o.counts.counts[h];
    check(total == o.counts.n);
    qint64 listed = o.counts.counts[15];
    for (int h = 9; h <= 14; ++h) listed += o.counts.counts[h];
    check(prized == listed - o.counts.counts[15]);
    return 0;
}
