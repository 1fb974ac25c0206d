// Times the exports against plain file work of the same size:
//  (a) the export of the pure 15-triple development (215 MB) as the plain text
//      file of bets (244 MB) against a read of the development in 1 MiB blocks
//      plus a buffered write of as many bytes as the text file has;
//  (b) the import of that text file back into a development against a read of
//      the text file plus a write of the development's bytes;
//  (c) the listing of the pure 14-triple development into a printer that drops
//      the statements, against a read of the development plus a write of as
//      many bytes as the listing's texts hold.
// The export and the import put their files in place whole without syncing
// them (each is made again from the other); for comparison each is also timed
// against its baseline with the write synced.
//
//   morvalen_bench_exports [--benchmark_...] [--folder DIR]
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>
#include "bench/bench_support.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "model/signs.h"
#include "output/bets_text.h"
#include "output/listing.h"
#include "platform/printer.h"

using namespace mv;

namespace {

QString gFolder, gDev15, gDev14, gText, gImported;
qint64 gListingBytes = 0;

enum Case {
    kExport,
    kExportBase,
    kExportSynced,
    kImport,
    kImportBase,
    kImportSynced,
    kListing,
    kListingBase,
    kCases
};
double gSeconds[kCases];
long gPeakKb[kCases];
const char* const kNames[kCases] = {"BM_Export",  "BM_ExportBaseline", "BM_ExportSyncedBaseline",
                                    "BM_Import",  "BM_ImportBaseline", "BM_ImportSyncedBaseline",
                                    "BM_Listing", "BM_ListingBaseline"};

using mv::bench::peakRssKb;
using mv::bench::plainRead;
using mv::bench::settle;

// The pure development of `matches` triples (the other matches "1"), the last
// match turning fastest.
bool writePure(const QString& path, int triples) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    qint64 columns = 1;
    for (int k = 0; k < triples; ++k) columns *= 3;
    QByteArray block(kHeaderBytes, '\0');
    for (qint64 i = 0; i < columns; ++i) {
        const qsizetype at = block.size();
        block.resize(at + kColumnBytes);
        char* out = block.data() + at;
        qint64 v = i;
        for (int k = 15; k >= 1; --k) {
            const bool triple = k > 15 - triples;
            out[k - 1] = signCode(k, triple ? int(v % 3) : 0);
            if (triple) v /= 3;
        }
        if (block.size() >= (1 << 20)) {
            if (f.write(block) != block.size()) return false;
            block.clear();
        }
    }
    return f.write(block) == block.size();
}

// A buffered write of `bytes` bytes to a file of the folder, synced to the disk
// before it is closed when `synced`, as the engines sync what they write; the
// file is removed afterwards.
void plainWrite(qint64 bytes, bool synced = false) {
    const std::string path = (gFolder + "/baseline.bin").toStdString();
    std::vector<char> block(1 << 20, '7');
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::setvbuf(f, nullptr, _IOFBF, 1 << 20);
    for (qint64 left = bytes; left > 0;) {
        const size_t n = size_t(std::min<qint64>(left, qint64(block.size())));
        std::fwrite(block.data(), 1, n, f);
        left -= qint64(n);
    }
    if (synced) {
        std::fflush(f);
        ::fsync(fileno(f));
    }
    std::fclose(f);
    std::remove(path.c_str());
}

void record(Case c, benchmark::State& state) {
    gPeakKb[c] = peakRssKb();
    state.counters["peak_RSS_MB"] = double(gPeakKb[c]) / 1024.0;
}

// A printer that takes the items and drops them, counting their text.
class DiscardingPrinter : public platform::Printer {
  public:
    qint64 bytes = 0;
    void setFont(const QString&, int) override {}
    void print(const QVector<platform::PrintItem>& items, bool) override {
        for (const platform::PrintItem& i : items)
            if (const QString* t = std::get_if<QString>(&i)) bytes += t->size();
        bytes += 2;
    }
    void newPage() override {}
    void endDoc() override {}
    void abortDoc() noexcept override {}
    void printForm(const QString&) override {}
};

void toPrinter(platform::Printer& p, const ListingStatement& s) {
    p.print(s.items, s.continued);
}

void BM_Export(benchmark::State& state) {
    BetsExport out;
    const auto once = [&] { out = exportBetsText(gDev15, gText, false); };
    settle(once);
    for (auto _ : state) once();
    if (out.failure || QFileInfo(gText).size() != 17 * 14348907LL) {
        state.SkipWithError("unexpected text file");
        return;
    }
    record(kExport, state);
}

void BM_ExportBaseline(benchmark::State& state) {
    const auto once = [] {
        benchmark::DoNotOptimize(plainRead(gDev15));
        plainWrite(17 * 14348907LL);
    };
    settle(once);
    for (auto _ : state) once();
    record(kExportBase, state);
}

// The same, the write synced to the disk as the export syncs its file: the part
// of the export's time that durability takes.
void BM_ExportSyncedBaseline(benchmark::State& state) {
    const auto once = [] {
        benchmark::DoNotOptimize(plainRead(gDev15));
        plainWrite(17 * 14348907LL, true);
    };
    settle(once);
    for (auto _ : state) once();
    record(kExportSynced, state);
}

void BM_Import(benchmark::State& state) {
    BetsImport out;
    const auto once = [&] { out = importBetsText(gText, gImported); };
    settle(once);
    for (auto _ : state) once();
    if (out.failure || QFileInfo(gImported).size() != QFileInfo(gDev15).size()) {
        state.SkipWithError("unexpected development");
        return;
    }
    record(kImport, state);
}

void BM_ImportBaseline(benchmark::State& state) {
    const auto once = [] {
        benchmark::DoNotOptimize(plainRead(gText));
        plainWrite(QFileInfo(gDev15).size());
    };
    settle(once);
    for (auto _ : state) once();
    record(kImportBase, state);
}

void BM_ImportSyncedBaseline(benchmark::State& state) {
    const auto once = [] {
        benchmark::DoNotOptimize(plainRead(gText));
        plainWrite(QFileInfo(gDev15).size(), true);
    };
    settle(once);
    for (auto _ : state) once();
    record(kImportSynced, state);
}

void BM_Listing(benchmark::State& state) {
    ListingOutcome out;
    DiscardingPrinter printer;
    const auto once = [&] {
        printer.bytes = 0;
        out = listDevelopment(gDev14, "pure14.QUB",
                              [&printer](const ListingStatement& s) { toPrinter(printer, s); });
    };
    settle(once);
    for (auto _ : state) once();
    if (out.kind != ListingOutcome::Printed || out.bets != 4782969) {
        state.SkipWithError("the listing failed");
        return;
    }
    gListingBytes = printer.bytes;
    state.counters["lines_MB"] = double(printer.bytes) / 1e6;
    record(kListing, state);
}

void BM_ListingBaseline(benchmark::State& state) {
    const auto once = [] {
        benchmark::DoNotOptimize(plainRead(gDev14));
        plainWrite(gListingBytes);
    };
    settle(once);
    for (auto _ : state) once();
    record(kListingBase, state);
}

class Collector : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            for (int c = 0; c < kCases; ++c)
                if (run.benchmark_name() == kNames[c] ||
                    run.benchmark_name().rfind(std::string(kNames[c]) + "/", 0) == 0)
                    gSeconds[c] = run.GetAdjustedRealTime() / 1e3;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ExportBaseline)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ExportSyncedBaseline)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ImportBaseline)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ImportSyncedBaseline)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Listing)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ListingBaseline)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

int main(int argc, char** argv) {
    QTemporaryDir tmp(mv::bench::startBenchmarks(argc, argv));
    if (!tmp.isValid()) {
        std::fprintf(stderr, "no folder to write in\n");
        return 1;
    }
    gFolder = tmp.path();
    gDev15 = gFolder + "/pure15.QUB";
    gDev14 = gFolder + "/pure14.QUB";
    gText = gFolder + "/morvalen.TXT";
    gImported = gFolder + "/imported.QUB";
    if (!writePure(gDev15, 15) || !writePure(gDev14, 14)) {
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
    } rows[] = {{"(a) export of 3^15 as text", kExport, kExportBase, 2.0},
                {"    the same against a synced write", kExport, kExportSynced, 2.0},
                {"(b) import of it back", kImport, kImportBase, 2.0},
                {"    the same against a synced write", kImport, kImportSynced, 2.0},
                {"(c) listing of 3^14", kListing, kListingBase, 3.0}};
    for (const auto& r : rows) {
        if (gSeconds[r.engine] <= 0 || gSeconds[r.base] <= 0) continue;
        std::printf("%-34s %7.1f ms %7.1f ms %7.2f %6.1f %9.1f MB\n", r.what,
                    gSeconds[r.engine] * 1e3, gSeconds[r.base] * 1e3,
                    gSeconds[r.engine] / gSeconds[r.base], r.limit,
                    double(gPeakKb[r.engine]) / 1024.0);
    }
    benchmark::Shutdown();
    return 0;
}
