// Times the reductions on the pure development of 15 triples (3^15 columns)
// against a baseline that reads the same bytes sequentially and writes as many
// to a file in the same folder, synced to the disk as the reductions sync
// theirs, and notes the peak resident memory of each. Each figure is the best
// of three runs: other work on the machine only ever slows a run down.
//
//   morvalen_bench_reductions [--benchmark_...] [--folder DIR]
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

#include "filters/red13.h"
#include "filters/reductions.h"
#include "model/signs.h"

using namespace mv;

namespace {

QString gFolder;
QString gPure;     // every column of 15 triples, match 1 the slowest
QString gRepeats;  // 3^15 columns repeating the first 17,999 of those
std::map<std::string, double> gSeconds;
std::map<std::string, qint64> gRead, gWritten;
std::map<std::string, int> gFiles;  // the files the written bytes go to
std::map<std::string, double> gPeak;

constexpr qint64 kAll = 14348907;  // 3^15
constexpr qint64 kRepeated = 17999;

void columnOf(qint64 k, char* column) {
    for (int m = 14; m >= 0; --m) {
        column[m] = signCode(m + 1, int(k % 3));
        k /= 3;
    }
}

// `n` columns, column k being the pure development's column k % period.
void writeDevelopment(const QString& path, qint64 n, qint64 period) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray(kHeaderBytes, '\0'));
    QByteArray block;
    char column[kColumnBytes];
    for (qint64 k = 0; k < n; ++k) {
        columnOf(k % period, column);
        block.append(column, kColumnBytes);
        if (block.size() >= (1 << 20)) {
            f.write(block);
            block.clear();
        }
    }
    f.write(block);
}

qint64 sizeOf(const QString& path) {
    return QFileInfo(path).size();
}

// The peak resident memory since the last reset, in MB: the kernel's high
// water mark, which writing "5" to clear_refs sets back to the present use.
void resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}
double peakMB() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (f.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : f.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ')[0].toDouble() / 1024.0;
    }
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// Every run starts with nothing left to write back to the disk: what an
// earlier run left would slow down the writes of the next one.
void settle(benchmark::State& state) {
    state.PauseTiming();
    ::sync();
    state.ResumeTiming();
}

void record(benchmark::State& state, const std::string& name, qint64 read, qint64 written,
            int files) {
    gRead[name] = read;
    gWritten[name] = written;
    gFiles[name] = files;
    gPeak[name] = std::max(gPeak[name], peakMB());
    state.counters["peak_RSS_MB"] = gPeak[name];
}

// The reduction to 13 as the window runs it, through its engine: the reduced
// development is made in memory and written over the Red-13 file, the pure one
// and the groups one, synced together and put in place as one set with the
// run's record. The pure development of each run is a second name of the
// benchmark's own, so that the set put in place leaves that one whole.
void BM_Red13(benchmark::State& state) {
    const QString dir = gFolder + "/r13";
    QDir().mkpath(dir);
    Red13Job job;
    job.files = {dir + "/mv.tmp", dir + "/mvc.QUB", dir + "/final.QUB", dir + "/mv.est"};
    job.red13 = dir + "/red13.QUB";
    job.groupsToo = true;
    for (int m = 1; m <= 15; ++m)
        job.conditions.general[std::size_t(m - 1)] =
            m <= 4 ? QStringLiteral("1X2") : QStringLiteral("1");
    for (int m = 1; m <= 4; ++m) job.marks.append({m, QStringLiteral("1X2")});
    qint64 written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(job.files.pure);
        if (::link(QFile::encodeName(gPure).constData(),
                   QFile::encodeName(job.files.pure).constData()) != 0)
            state.SkipWithError("r13 could not link its source");
        ::sync();
        state.ResumeTiming();
        const Red13Outcome o = reducePureDevelopment(job);
        if (o.failure) state.SkipWithError(qPrintable(o.failure.reason));
        written = 3 * (kHeaderBytes + o.kept * kColumnBytes);
    }
    record(state, "r13", sizeOf(gPure), written, 3);
}

ReductionFiles reductionFiles(const QString& source) {
    // Put as the program puts them: one set under the data folder's journal.
    return {source, gFolder + "/z.QUB", gFolder + "/ipaso.riv", gFolder + "/mv.dia"};
}

void sector(benchmark::State& state, const std::string& name, const char* code, int passes) {
    ReductionSettings s;
    s.start = 1;
    s.end = kAll;
    s.drift = 12;
    s.passes = passes;
    s.sector = readSectorCode(QString::fromLatin1(code));
    const ReductionFiles files = reductionFiles(gPure);
    ReductionOutcome o;
    for (auto _ : state) {
        settle(state);
        o = runSectorReduction(files, s);
        if (!o.done()) state.SkipWithError("sector failed");
    }
    // Each pass reads the source and writes a pass file; the output once.
    record(state, name, sizeOf(gPure) * o.passesJoined,
           sizeOf(files.output) + sizeOf(files.passFile) * o.passesJoined, 1 + o.passesJoined);
}
void BM_Sector40(benchmark::State& state) {
    sector(state, "sector 0040084", "0040084", 1);
}
void BM_Sector40x3(benchmark::State& state) {
    sector(state, "sector 0040084 x3", "0040084", 3);
}
void BM_Sector1(benchmark::State& state) {
    sector(state, "sector 0001011", "0001011", 1);
}
void BM_Sector1x3(benchmark::State& state) {
    sector(state, "sector 0001011 x3", "0001011", 3);
}

void identity(benchmark::State& state, const std::string& name, const QString& source,
              const char* code) {
    ReductionSettings s;
    s.start = 1;
    s.end = kAll;
    s.forbidden = forbiddenCounts(QString::fromLatin1(code));
    const ReductionFiles files = reductionFiles(source);
    for (auto _ : state) {
        settle(state);
        const ReductionOutcome o = runIdentityReduction(files, s);
        if (!o.done()) state.SkipWithError("identity failed");
    }
    record(state, name, sizeOf(source), 0, 0);
}
void BM_IdentityPure(benchmark::State& state) {
    identity(state, "identity BCDEF", gPure, "BCDEF");
}
void BM_IdentityRepeats(benchmark::State& state) {
    identity(state, "identity F worst", gRepeats, "F");
}

// Reads `read` bytes of the pure development sequentially, from its start
// again when it ends, and writes `written` bytes to `files` files in turn,
// over what they held, each synced to the disk as the reductions sync theirs.
double baseline(qint64 read, qint64 written, int files) {
    ::sync();
    QElapsedTimer t;
    t.start();
    QByteArray buffer(8 << 20, '7');
    qint64 left = read;
    while (left > 0) {
        QFile in(gPure);
        in.open(QIODevice::ReadOnly);
        while (left > 0) {
            const qint64 n = in.read(buffer.data(), qMin<qint64>(left, buffer.size()));
            if (n <= 0) break;
            left -= n;
        }
    }
    for (int k = 0; k < files; ++k) {
        QFile out(gFolder + "/baseline" + QString::number(k) + ".bin");
        out.open(QIODevice::WriteOnly);
        for (qint64 w = written / files; w > 0; w -= buffer.size())
            out.write(buffer.constData(), qMin<qint64>(w, buffer.size()));
        out.flush();
        ::fsync(out.handle());
        out.close();
    }
    return t.nsecsElapsed() / 1e9;
}

class Collector : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                // The best of the repetitions: other work on the machine only slows.
                const std::string name =
                    run.benchmark_name().substr(0, run.benchmark_name().find('/'));
                const double seconds = run.GetAdjustedRealTime() / 1e3;
                if (!gSeconds.count(name) || seconds < gSeconds[name]) gSeconds[name] = seconds;
            }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir tmp(mv::bench::startBenchmarks(argc, argv));
    if (!tmp.isValid()) return 1;
    gFolder = tmp.path();
    gPure = gFolder + "/mv.tmp";
    gRepeats = gFolder + "/repeats.QUB";
    writeDevelopment(gPure, kAll, kAll);
    writeDevelopment(gRepeats, kAll, kRepeated);

    Collector reporter;
    const std::pair<const char*, void (*)(benchmark::State&)> runs[] = {
        {"r13", BM_Red13},
        {"sector 0040084", BM_Sector40},
        {"sector 0040084 x3", BM_Sector40x3},
        {"sector 0001011", BM_Sector1},
        {"sector 0001011 x3", BM_Sector1x3},
        {"identity BCDEF", BM_IdentityPure},
        {"identity F worst", BM_IdentityRepeats}};
    for (const auto& [name, fn] : runs) {
        auto* b = benchmark::RegisterBenchmark(name, [fn = fn](benchmark::State& state) {
            resetPeak();
            fn(state);
        });
        b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-18s %10s %10s %8s %9s\n", "reduction", "time", "baseline", "ratio", "peak MB");
    for (const auto& [name, fn] : runs) {
        if (!gSeconds.count(name)) continue;
        // The best of three, as for the reductions, each writing over the
        // files of the run before as the reductions write over theirs.
        baseline(gRead[name], gWritten[name], gFiles[name]);
        double base = 1e9;
        for (int k = 0; k < 3; ++k)
            base = std::min(base, baseline(gRead[name], gWritten[name], gFiles[name]));
        for (int k = 0; k < gFiles[name]; ++k)
            QFile::remove(gFolder + "/baseline" + QString::number(k) + ".bin");
        std::printf("%-18s %8.0f ms %8.0f ms %8.2f %9.1f\n", name, gSeconds[name] * 1e3, base * 1e3,
                    gSeconds[name] / base, gPeak[name]);
    }
    benchmark::Shutdown();
    return 0;
}
