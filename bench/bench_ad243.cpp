// Times the AD243 file's engines against plain file work of the same size:
//  (a) the generator on a development of 1,000,000 columns against a read of
//      that development in 1 MiB blocks plus a buffered write of the bytes the
//      generator writes;
//  (b) the scrutiny of the file it wrote against a plain read of it;
//  (c) the refusal of the pure 15-triple development (too many bets) against a
//      plain read of it.
//
//   morvalen_bench_ad243 [--benchmark_...] [--folder DIR]
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>
#include "bench/bench_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "model/signs.h"
#include "output/ad243.h"

using namespace mv;

namespace {

// Writes two developments into a temporary folder, then times the AD243 generator, the scrutiny of
// what it wrote and the refusal of an oversized development, each against plain reads and writes
// of as many bytes, and prints each engine's time beside its baseline's with their ratio and a
// limit. The globals carry the paths from main to the cases, and the times and peak memory from
// the cases and the Collector back to main's table. The cases depend on their order: BM_Genera
// writes the ordered and AD243 files that the generation baselines size and that BM_Escrutad and
// BM_Refuse read.
QString gFolder;
QString gDev1M, gDev15, gOrdered, gAd243, gJournal;
const Ad243Fields kFields{"09", "121002", "12", "34567"};

// Indexes gSeconds, gPeakKb and kNames alike, so a new case needs its name at the same place in
// kNames; kCases is the count.
enum Case {
    kGenera,
    kGeneraBase,
    kGeneraSynced,
    kEscrutad,
    kEscrutadBase,
    kRefuse,
    kRefuseBase,
    kCases
};
// Seconds per iteration; they stay 0 for a case that failed or did not run, and main then leaves
// its row out.
double gSeconds[kCases];
long gPeakKb[kCases];
const char* const kNames[kCases] = {
    "BM_Genera",           "BM_GeneraBaseline", "BM_GeneraSyncedBaseline", "BM_Escrutad",
    "BM_EscrutadBaseline", "BM_Refuse",         "BM_RefuseBaseline"};

using mv::bench::peakRssKb;
using mv::bench::plainRead;
using mv::bench::settle;

// Writes a development file column by column through a large buffer.
bool writeDevelopment(const QString& path, qint64 columns,
                      const std::function<void(qint64, char*)>& column) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // The block starts as a zeroed header, so the first write puts the header before column 1.
    QByteArray block(kHeaderBytes, '\0');
    for (qint64 i = 1; i <= columns; ++i) {
        const qsizetype at = block.size();
        block.resize(at + kColumnBytes);
        column(i, block.data() + at);
        // Flushes every 1 MiB, which keeps memory flat whatever the column count; the final write
        // sends the rest, or only the header when `columns` is 0.
        if (block.size() >= (1 << 20)) {
            if (f.write(block) != block.size()) return false;
            block.clear();
        }
    }
    return f.write(block) == block.size();
}

// Column i of the synthetic development: i - 1 in base 3, the 15th sign its
// lowest digit, match k (1..14) its digit k.
void syntheticColumn(qint64 i, char* out) {
    // Example: i = 5 gives v = 4, so the 15th sign takes digit 1 and match 1 takes digit 1 with
    // the other matches at 0. With 1,000,000 columns v stays below 3^12 after the first division,
    // so matches 13 and 14 keep digit 0.
    qint64 v = i - 1;
    const int d0 = int(v % 3);
    v /= 3;
    for (int k = 1; k <= 14; ++k, v /= 3) out[k - 1] = signCode(k, int(v % 3));
    out[14] = signCode(15, d0);
}

// Column i of the pure 15-triple development, the last match turning fastest.
void pureColumn(qint64 i, char* out) {
    // For i = 1 to 3^15 this lists every combination of the 15 triples exactly once.
    qint64 v = i - 1;
    for (int k = 15; k >= 1; --k, v /= 3) out[k - 1] = signCode(k, int(v % 3));
}

void record(Case c, benchmark::State& state) {
    // Read after the case's iterations, so it reflects what the engine has needed by then.
    gPeakKb[c] = peakRssKb();
    state.counters["peak_RSS_MB"] = double(gPeakKb[c]) / 1024.0;
}

void BM_Genera(benchmark::State& state) {
    Ad243Outcome out;
    const auto once = [&] {
        out = generateAd243(gDev1M, "1X ", kFields, gOrdered, gAd243, {}, gJournal);
    };
    settle(once);
    for (auto _ : state) once();
    // Only the last iteration's outcome is checked, against fixed expected counts and file size; a
    // mismatch marks the case failed so the Collector leaves its time out.
    if (!out.written() || out.bets != 666672 || out.slips != 83334 ||
        QFileInfo(gAd243).size() != 10250205) {
        state.SkipWithError("unexpected AD243 file");
        return;
    }
    state.counters["bets"] = double(out.bets);
    state.counters["slips"] = double(out.slips);
    record(kGenera, state);
}

// A read of the development and a write of as many bytes as the generator
// writes; `synced`, the write synced to the disk before it ends, as the
// generator syncs the AD243 file, for the part of the time durability takes.
void generaBaseline(benchmark::State& state, bool synced) {
    // The generator writes both the ordered file and the AD243 file, so the baseline writes their
    // sum; both sizes come from BM_Genera's run.
    const qint64 bytes = QFileInfo(gOrdered).size() + QFileInfo(gAd243).size();
    const std::string path = (gFolder + "/baseline.bin").toStdString();
    std::vector<char> block(1 << 20, '7');
    const auto once = [&] {
        benchmark::DoNotOptimize(plainRead(gDev1M));
        std::FILE* f = std::fopen(path.c_str(), "wb");
        // A 1 MiB buffer so the 1 MiB fwrite calls go out in whole blocks.
        std::setvbuf(f, nullptr, _IOFBF, 1 << 20);
        for (qint64 left = bytes; left > 0;) {
            const size_t n = size_t(std::min<qint64>(left, qint64(block.size())));
            std::fwrite(block.data(), 1, n, f);
            left -= qint64(n);
        }
        if (synced) {
            // fflush first: fsync only reaches bytes already handed to the system, not those still
            // in the stdio buffer.
            std::fflush(f);
            ::fsync(fileno(f));
        }
        std::fclose(f);
    };
    settle(once);
    for (auto _ : state) once();
    std::remove(path.c_str());
    record(synced ? kGeneraSynced : kGeneraBase, state);
}

void BM_GeneraBaseline(benchmark::State& state) {
    generaBaseline(state, false);
}

void BM_GeneraSyncedBaseline(benchmark::State& state) {
    generaBaseline(state, true);
}

void BM_Escrutad(benchmark::State& state) {
    Ad243Totals t;
    const auto once = [&t] {
        // A fresh reader each iteration, so every run opens the file anew.
        Ad243Reader reader;
        return reader.open(gAd243) && scrutinizeAd243(reader, QByteArray(15, '1'), {}, &t);
    };
    settle(once);
    for (auto _ : state)
        if (!once()) {
            state.SkipWithError("the AD243 file was refused");
            return;
        }
    state.counters["T10"] = double(t.t[5]);
    record(kEscrutad, state);
}

void BM_EscrutadBaseline(benchmark::State& state) {
    settle([] { plainRead(gAd243); });
    for (auto _ : state) benchmark::DoNotOptimize(plainRead(gAd243));
    record(kEscrutadBase, state);
}

void BM_Refuse(benchmark::State& state) {
    // The modification time with milliseconds, kept to show after the runs that the refused
    // generation left the AD243 file untouched.
    const QByteArray before =
        QFileInfo(gAd243).lastModified().toString(Qt::ISODateWithMs).toLatin1();
    Ad243Outcome out;
    const auto once = [&] {
        out = generateAd243(gDev15, "1X2", kFields, gOrdered, gAd243, {}, gJournal);
    };
    settle(once);
    for (auto _ : state) once();
    if (out.failure || out.kind != Ad243Outcome::TooMany ||
        QFileInfo(gAd243).lastModified().toString(Qt::ISODateWithMs).toLatin1() != before ||
        QFileInfo(gAd243).size() != 10250205) {
        state.SkipWithError("the pure development was not refused cleanly");
        return;
    }
    record(kRefuse, state);
}

void BM_RefuseBaseline(benchmark::State& state) {
    settle([] { plainRead(gDev15); });
    for (auto _ : state) benchmark::DoNotOptimize(plainRead(gDev15));
    record(kRefuseBase, state);
}

class Collector : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Aggregate rows and failed runs are left out, so a failed case keeps time 0.
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            // A name counts only when it equals the case's name or continues with '/';
            // "BM_GeneraBaseline" starts with "BM_Genera" but its next character is 'B', so it is
            // not taken for kGenera.
            for (int c = 0; c < kCases; ++c)
                if (run.benchmark_name().rfind(kNames[c], 0) == 0 &&
                    run.benchmark_name().size() >= std::strlen(kNames[c]) &&
                    (run.benchmark_name().size() == std::strlen(kNames[c]) ||
                     run.benchmark_name()[std::strlen(kNames[c])] == '/'))
                    gSeconds[c] = run.GetAdjustedRealTime() / 1e3;
        }
        // Passes the runs on so the usual console output still appears.
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

// Fixed iteration counts keep each case's work the same from run to run; real time is measured, as
// the work is mostly file input and output.
BENCHMARK(BM_Genera)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_GeneraBaseline)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_GeneraSyncedBaseline)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Escrutad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);
BENCHMARK(BM_EscrutadBaseline)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);
BENCHMARK(BM_Refuse)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_RefuseBaseline)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

int main(int argc, char** argv) {
    // QTemporaryDir removes the folder and every file in it when main returns.
    QTemporaryDir tmp(mv::bench::startBenchmarks(argc, argv));
    if (!tmp.isValid()) {
        std::fprintf(stderr, "no folder to write in\n");
        return 1;
    }
    gFolder = tmp.path();
    gDev1M = gFolder + "/synthetic.QUB";
    gDev15 = gFolder + "/pure15.QUB";
    gOrdered = gFolder + "/ordenado.qub";
    gAd243 = gFolder + "/ad243";
    gJournal = gFolder + "/mv.dia";
    if (!writeDevelopment(gDev1M, 1000000, syntheticColumn) ||
        !writeDevelopment(gDev15, 14348907, pureColumn)) {
        std::fprintf(stderr, "the developments could not be written\n");
        return 1;
    }
    Collector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-34s %10s %10s %7s %6s %12s\n", "case", "engine", "baseline", "ratio", "limit",
                "peak RSS");
    const struct {
        const char* what;
        Case engine, base;
        double limit;
    } rows[] = {{"(a) generation, 1,000,000 columns", kGenera, kGeneraBase, 2.0},
                {"    the same against a synced write", kGenera, kGeneraSynced, 2.0},
                {"(b) scrutiny of its ad243", kEscrutad, kEscrutadBase, 1.5},
                {"(c) refusal of 15 triples", kRefuse, kRefuseBase, 1.5}};
    for (const auto& r : rows) {
        // Leaves out a row when either time is missing, which also keeps the ratio from dividing
        // by zero.
        if (gSeconds[r.engine] <= 0 || gSeconds[r.base] <= 0) continue;
        std::printf("%-34s %7.2f ms %7.2f ms %7.2f %6.1f %9.1f MB\n", r.what,
                    gSeconds[r.engine] * 1e3, gSeconds[r.base] * 1e3,
                    gSeconds[r.engine] / gSeconds[r.base], r.limit,
                    double(gPeakKb[r.engine]) / 1024.0);
    }
    benchmark::Shutdown();
    return 0;
}
