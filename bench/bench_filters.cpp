// Times the filters on whole developments of 3^15 and 3^14 columns against a
// baseline that reads the same source sequentially and writes as many bytes to
// a file in the same folder: each engine should cost at most twice that. The
// engines sync their output to the disk, so the baseline is also given with its
// write synced.
//
//   morvalen_bench_filters [--benchmark_...] [--folder DIR]
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>
#include "bench/bench_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "filters/runs.h"
#include "filters/sums.h"
#include "filters/union.h"
#include "model/signs.h"

using namespace mv;

namespace {

QString gFolder;
QString gBig, gSmall;  // 3^15 and 3^14 columns
std::map<std::string, double> gSeconds;
std::map<std::string, qint64> gRead, gWritten;

// Every column of `triples` triples followed by fixed "1", match 1 the slowest.
void writeDevelopmentOf(const QString& path, int triples) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray(14, '\0'));
    qint64 n = 1;
    for (int i = 0; i < triples; ++i) n *= 3;
    QByteArray block;
    for (qint64 k = 0; k < n; ++k) {
        qint64 x = k;
        char column[15];
        for (int m = 14; m >= 0; --m) {
            const int s = m < triples ? int(x % 3) : 0;
            if (m < triples) x /= 3;
            column[m] = signCode(m + 1, s);
        }
        block.append(column, 15);
        if (block.size() >= (8 << 20)) {
            f.write(block);
            block.clear();
        }
    }
    f.write(block);
    // On the disk before any timing starts: the first engine timed should not
    // share the machine with the writing back of its input.
    f.flush();
    ::fsync(f.handle());
}

qint64 sizeOf(const QString& path) {
    return QFileInfo(path).size();
}

void record(benchmark::State& state, const std::string& name, qint64 read, qint64 written) {
    gRead[name] = read;
    gWritten[name] = written;
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    state.counters["peak_RSS_MB"] = double(u.ru_maxrss) / 1024.0;
}

void BM_RunsList(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(listRuns(gBig).columns);
    record(state, "runs list", sizeOf(gBig), 0);
}
void BM_RunsFilter(benchmark::State& state) {
    const QString out = gFolder + "/d.QUB";
    for (auto _ : state) filterRuns(gBig, out, {QStringLiteral("34"), QStringLiteral("2"), {}});
    record(state, "runs filter", sizeOf(gBig), sizeOf(out));
}
void BM_SumsList(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(listValues(ValueMode::Sums, gBig).columns);
    record(state, "sums list", sizeOf(gBig), 0);
}
void BM_SumsFilter(benchmark::State& state) {
    const QString out = gFolder + "/u.QUB";
    const auto code = parseValueCode(ValueMode::Sums, QStringLiteral(" 13 14 15 16 17")).values;
    for (auto _ : state) filterValues(ValueMode::Sums, code, gBig, out);
    record(state, "sums filter", sizeOf(gBig), sizeOf(out));
}
void BM_ChangesList(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(listValues(ValueMode::Changes, gBig).columns);
    record(state, "changes list", sizeOf(gBig), 0);
}
void BM_ChangesFilter(benchmark::State& state) {
    const QString out = gFolder + "/r.QUB";
    const auto code = parseValueCode(ValueMode::Changes, QStringLiteral("789")).values;
    for (auto _ : state) filterValues(ValueMode::Changes, code, gBig, out);
    record(state, "changes filter", sizeOf(gBig), sizeOf(out));
}
void BM_Union(benchmark::State& state) {
    const QString out = gFolder + "/un.QUB";
    for (auto _ : state) uniteDevelopments(gBig, gSmall, out, unionHeader(QStringLiteral("BIG")));
    record(state, "union", sizeOf(gBig) + sizeOf(gSmall), sizeOf(out));
}
void BM_Image(benchmark::State& state) {
    const QString out = gFolder + "/imagenu.QUB";
    for (auto _ : state) copyDevelopment(gBig, out);
    record(state, "image", sizeOf(gBig), sizeOf(out));
}

// Reads the same bytes in one sequential pass and writes as many to a file,
// synced to the disk or not.
double baseline(qint64 read, qint64 written, bool synced) {
    QElapsedTimer t;
    t.start();
    QByteArray buffer(8 << 20, '7');
    qint64 left = read;
    for (const QString& path : {gBig, gSmall}) {
        QFile in(path);
        in.open(QIODevice::ReadOnly);
        while (left > 0) {
            const qint64 n = in.read(buffer.data(), qMin<qint64>(left, buffer.size()));
            if (n <= 0) break;
            left -= n;
        }
    }
    QFile out(gFolder + "/baseline.bin");
    out.open(QIODevice::WriteOnly);
    for (qint64 w = written; w > 0; w -= buffer.size())
        out.write(buffer.constData(), qMin<qint64>(w, buffer.size()));
    // The engines sync what they write before they put it in place; the synced
    // baseline does too, the other leaves it to the system.
    out.flush();
    if (synced) ::fsync(out.handle());
    out.close();
    QFile::remove(out.fileName());
    return t.nsecsElapsed() / 1e9;
}

// The baseline runs once against two iterations of an engine: the median of
// five keeps one slow run on a busy machine from deciding the ratio.
double medianBaseline(qint64 read, qint64 written, bool synced) {
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) times.push_back(baseline(read, written, synced));
    std::sort(times.begin(), times.end());
    return times[2];
}

class Collector : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                gSeconds[run.benchmark_name().substr(0, run.benchmark_name().find('/'))] =
                    run.GetAdjustedRealTime() / 1e3;
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir tmp(mv::bench::startBenchmarks(argc, argv));
    if (!tmp.isValid()) return 1;
    gFolder = tmp.path();
    gBig = gFolder + "/big.QUB";
    gSmall = gFolder + "/small.QUB";
    writeDevelopmentOf(gBig, 15);
    writeDevelopmentOf(gSmall, 14);

    Collector reporter;
    const std::pair<const char*, void (*)(benchmark::State&)> runs[] = {
        {"runs list", BM_RunsList},
        {"runs filter", BM_RunsFilter},
        {"sums list", BM_SumsList},
        {"sums filter", BM_SumsFilter},
        {"changes list", BM_ChangesList},
        {"changes filter", BM_ChangesFilter},
        {"union", BM_Union},
        {"image", BM_Image}};
    for (const auto& [name, fn] : runs) {
        auto* b = benchmark::RegisterBenchmark(name, fn);
        b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-16s %10s %10s %8s %10s %8s\n", "engine", "time", "baseline", "ratio", "synced",
                "ratio");
    for (const auto& [name, fn] : runs) {
        if (!gSeconds.count(name)) continue;
        const double base = medianBaseline(gRead[name], gWritten[name], false);
        const double synced = medianBaseline(gRead[name], gWritten[name], true);
        std::printf("%-16s %8.0f ms %8.0f ms %8.2f %8.0f ms %8.2f\n", name, gSeconds[name] * 1e3,
                    base * 1e3, gSeconds[name] / base, synced * 1e3, gSeconds[name] / synced);
    }
    benchmark::Shutdown();
    return 0;
}
