// Times the whole generation of the largest developments against a plain write
// of the same number of bytes into the same folder: the generator should be
// bound by its output, not by its work per column.
//
//   morvalen_bench [--benchmark_...] [--folder DIR]
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include "bench/bench_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

#include "main/generator.h"

using namespace mv;

namespace {

QString gFolder;
// Holds one generation's figures, indexed by the count of triples: `seconds` comes from the
// Collector, while `bytes` and `peakKb` come from BM_Generation.
struct Figures {
    double seconds = 0;
    qint64 bytes = 0;
    long peakKb = 0;
};
// Indexed 0 to 15 by the count of triples; the Collector drops any parsed count outside that
// range, so no index goes past 15.
Figures gGeneration[16];
double gBaseline[16];

// A general column of `triples` triples (the rest fixed "1"), limits on two
// groups and hit limits on three base columns.
GenerationConditions benchConditions(int triples) {
    GenerationConditions conditions;
    // Positions below `triples` get all three signs; the rest are fixed "1", padded to three
    // characters like the others.
    for (int i = 0; i < 15; ++i) conditions.general[i] = i < triples ? "1X2" : "1  ";
    conditions.groups.append(
        GroupCondition{conditions.general, {}, {}, {}});  // the general column, no limit
    GroupCondition g1;
    for (int i = 0; i < 8; ++i) g1.cells[i] = "X2 ";
    g1.limitX = "1234";
    g1.limit2 = "0123";
    conditions.groups.append(g1);
    GroupCondition g2;
    for (int i = 8; i < 15; ++i) g2.cells[i] = "1X2";
    g2.limitV = "23456";
    conditions.groups.append(g2);
    BaseCondition c1, c2, c3;
    for (int i = 0; i < 15; ++i) {
        c1.cells[i] = "1  ";
        c2.cells[i] = (i % 2) ? "X  " : "12 ";
        c3.cells[i] = (i % 3) ? "2  " : "1X ";
    }
    c1.limit = "3456789";
    c2.limit = "456789ab";
    c3.limit = "3456789a";
    conditions.bases = {c1, c2, c3};
    return conditions;
}

qint64 fileSize(const QString& path) {
    return QFileInfo(path).size();
}

using mv::bench::peakRssKb;

void BM_Generation(benchmark::State& state) {
    const int triples = int(state.range(0));
    const GenerationConditions conditions = benchConditions(triples);
    const GenerationFiles files{gFolder + "/mv.tmp", gFolder + "/mvc.QUB", gFolder + "/BENCH.QUB",
                                gFolder + "/mv.est"};
    GenerationResult r;
    // All three iterations write over the same four files, so only the last result and the files
    // it left are checked and measured.
    for (auto _ : state) r = generate(conditions, 1, files, QByteArray(15, '0'));
    // On failure nothing is stored, so `bytes` stays 0 and the matching baseline skips itself.
    if (r.failure) {
        state.SkipWithError(qPrintable(r.failure.reason));
        return;
    }
    const qint64 bytes = fileSize(files.pure) + fileSize(files.groups) + fileSize(files.final);
    // BM_BaselineWrite reads `bytes` from here, so it needs BM_Generation to run first for the
    // same argument; the registration order gives that.
    Figures& f = gGeneration[triples];
    f.bytes = bytes;
    f.peakKb = peakRssKb();
    state.counters["columns"] = double(r.pureCount);
    state.counters["kept"] = double(r.finalCount);
    state.counters["MB_written"] = double(bytes) / 1e6;
    state.counters["peak_RSS_MB"] = double(f.peakKb) / 1024.0;
    // Bytes per iteration times the iterations lets the library report write throughput.
    state.SetBytesProcessed(state.iterations() * bytes);
}

// The same number of bytes in one large buffered write to one file.
void BM_BaselineWrite(benchmark::State& state) {
    const int triples = int(state.range(0));
    const qint64 bytes = gGeneration[triples].bytes;
    if (bytes == 0) {
        state.SkipWithError("run the generation first");
        return;
    }
    const std::string path = (gFolder + "/baseline.bin").toStdString();
    // The block matches the 8 MiB stdio buffer set below, so each fwrite hands over one full
    // buffer; fclose only flushes to the system, with no sync to the disk.
    std::vector<char> block(8 << 20, '7');
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::setvbuf(f, nullptr, _IOFBF, 8 << 20);
        qint64 left = bytes;
        while (left > 0) {
            const size_t n = size_t(std::min<qint64>(left, qint64(block.size())));
            std::fwrite(block.data(), 1, n, f);
            left -= qint64(n);
        }
        std::fclose(f);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    // Removed only after the timing loop, so every iteration overwrites the file left by the one
    // before.
    std::remove(path.c_str());
}

// The mean real time of one iteration of every run, by its name.
class Collector : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const double seconds = run.GetAdjustedRealTime() / 1e3;  // reported in ms
            const std::string name = run.benchmark_name();
            // Names look like "BM_Generation/14/..."; atoi stops at the next '/'. With no '/' at
            // all, find gives npos, npos + 1 wraps to 0, and atoi parses the whole name.
            const int triples = std::atoi(name.substr(name.find('/') + 1).c_str());
            if (triples < 0 || triples > 15) continue;
            // rfind with position 0 is a starts-with test on the name.
            if (name.rfind("BM_Generation", 0) == 0) gGeneration[triples].seconds = seconds;
            if (name.rfind("BM_BaselineWrite", 0) == 0) gBaseline[triples] = seconds;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

// Wall time rather than CPU time, so time spent waiting on the disk counts toward the result.
BENCHMARK(BM_Generation)
    ->Arg(14)
    ->Arg(15)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_BaselineWrite)
    ->Arg(14)
    ->Arg(15)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

int main(int argc, char** argv) {
    // The temporary folder is removed with its contents when `tmp` goes out of scope at the end of
    // main.
    QTemporaryDir tmp(mv::bench::startBenchmarks(argc, argv));
    if (!tmp.isValid()) {
        std::fprintf(stderr, "no folder to write in\n");
        return 1;
    }
    gFolder = tmp.path();
    Collector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-22s %12s %12s %8s %14s\n", "development", "generation", "baseline", "ratio",
                "peak RSS");
    for (int t : {14, 15}) {
        const Figures& g = gGeneration[t];
        // Skips a size whose generation or baseline was filtered out, failed or skipped; a ratio
        // above 1 means the generation took longer than the plain write.
        if (g.seconds <= 0 || gBaseline[t] <= 0) continue;
        std::printf("%2d triples (%6.1f MB) %10.1f ms %10.1f ms %8.2f %11.1f MB\n", t,
                    double(g.bytes) / 1e6, g.seconds * 1e3, gBaseline[t] * 1e3,
                    g.seconds / gBaseline[t], double(g.peakKb) / 1024.0);
    }
    benchmark::Shutdown();
    return 0;
}
