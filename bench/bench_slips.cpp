// Times the bet-slip window's reading of a text file of bets: opening the text
// file of a 3^15 development (14,348,907 lines of 15 signs, 244 MB; counted once,
// keeping where each slip starts) and drawing its last slip, against a plain
// sequential read of the same file that counts its lines. The target: at most
// twice the plain read, and a peak resident size below 100 MB.
//
//   morvalen_bench_slips [--benchmark_...] [--folder DIR]
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include "bench/bench_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

#include "output/slip_drawing.h"
#include "output/slips.h"

using namespace mv;

namespace {

constexpr qint64 kLines = 14348907;  // 3^15
QString gText;
double gSeconds[2];
const char* const kNames[2] = {"BM_OpenAndDrawLast", "BM_PlainRead"};

using mv::bench::peakRssKb;

// Every column of the pure development of 15 triples, one a line, CR LF ended.
bool writeText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QByteArray block;
    block.reserve((1 << 20) + 64);
    char line[17] = "111111111111111\r";
    line[16] = '\n';
    int digits[15] = {};
    for (qint64 i = 0; i < kLines; ++i) {
        block.append(line, 17);
        for (int k = 14; k >= 0; --k) {  // the last match turns fastest
            digits[k] = (digits[k] + 1) % 3;
            line[k] = "1X2"[digits[k]];
            if (digits[k] != 0) break;
        }
        if (block.size() >= (1 << 20)) {
            if (f.write(block) != block.size()) return false;
            block.clear();
        }
    }
    return f.write(block) == block.size();
}

void BM_OpenAndDrawLast(benchmark::State& state) {
    SlipSettings s;
    correctSlipSettings(&s);
    for (auto _ : state) {
        SlipSource src;
        if (!src.open(gText, SlipSource::TextFile)) state.SkipWithError("open");
        SlipText slip;
        if (!src.read(src.slips(), &slip).ok()) state.SkipWithError("read");
        SlipCounts counts{src.bets(), src.slips(), src.slips(), 0, QStringLiteral("x.TXT"), "01"};
        const SlipDrawing d = drawSlip(slip, counts, s);
        if (src.bets() != kLines || !d.drawn()) state.SkipWithError("wrong slip");
        benchmark::DoNotOptimize(d.texts.size());
    }
}

void BM_PlainRead(benchmark::State& state) {
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (auto _ : state) {
        QFile f(gText);
        if (!f.open(QIODevice::ReadOnly)) state.SkipWithError("open");
        qint64 lines = 0;
        for (qint64 n; (n = f.read(block.data(), block.size())) > 0;) {
            const char* p = block.constData();
            const char* end = p + n;
            while ((p = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p))))) {
                ++lines;
                ++p;
            }
        }
        if (lines != kLines) state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(lines);
    }
}

class Keep : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            for (int c = 0; c < 2; ++c)
                if (run.benchmark_name().rfind(kNames[c], 0) == 0)
                    gSeconds[c] = run.GetAdjustedRealTime() / 1e3;
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

BENCHMARK(BM_OpenAndDrawLast)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

int main(int argc, char** argv) {
    QTemporaryDir dir(bench::startBenchmarks(argc, argv));
    if (!dir.isValid()) {
        std::fprintf(stderr, "no folder to write in\n");
        return 1;
    }
    gText = dir.filePath(QStringLiteral("morvalen.TXT"));
    if (!writeText(gText)) {
        std::fprintf(stderr, "the text file could not be written\n");
        return 1;
    }
    Keep reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (gSeconds[0] > 0 && gSeconds[1] > 0)
        std::printf(
            "\nopen and draw the last slip: %.1f ms, plain read: %.1f ms, ratio %.2f "
            "(limit 2.0); peak resident size %.1f MB (limit 100)\n",
            gSeconds[0] * 1e3, gSeconds[1] * 1e3, gSeconds[0] / gSeconds[1], peakRssKb() / 1024.0);
    return 0;
}
