// Times the prize viewer's engine on the prize code file of a 3^15 scrutiny
// (14,348,907 codes, 118,589 list lines) against a plain read of the same file
// with the page cache warm: the load, and the load with one search of "F".
// Prints the times, their ratios and the peak resident memory.
//
//   morvalen_bench_prize_grid [--folder DIR]
#include <sys/resource.h>

#include "bench/bench_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <vector>

#include "analysis/prize_grid.h"

using namespace mv;

namespace {

constexpr qint64 kCodes = 14348907;

using mv::bench::peakRssKb;

// A prize code file with a few prizes of each class, the rest without.
bool writeCodes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QByteArray block = "FPbench/mv.tmp " + QByteArray::number(kCodes) + "\r\n";
    const char prizes[] = "9ABCDEF";
    for (qint64 i = 0; i < kCodes; ++i) {
        block += i % 9973 == 0 ? prizes[(i / 9973) % 7] : '.';
        block += ',';
        if (block.size() >= (1 << 20)) {
            if (f.write(block) != block.size()) return false;
            block.clear();
        }
    }
    return f.write(block) == block.size();
}

qint64 plainRead(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    std::vector<char> block(1 << 20);
    qint64 total = 0, n;
    while ((n = f.read(block.data(), qint64(block.size()))) > 0) {
        for (qint64 i = 0; i < n; ++i) total += block[size_t(i)] == ',';  // every byte used
    }
    return total;
}

double best(const std::function<void()>& work) {
    double t = 1e30;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        t = std::min(t, timer.nsecsElapsed() / 1e9);
    }
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--folder"));
    QTemporaryDir tmp;
    const QString folder = at >= 0 && at + 1 < args.size() ? args[at + 1] : tmp.path();
    const QString path = folder + QStringLiteral("/lpremiosmv.ltt");
    if (!writeCodes(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    plainRead(path);  // into the page cache

    qint64 commas = 0;
    const double read = best([&] { commas = plainRead(path); });
    PrizeList list;
    const double load = best([&] {
        PrizeCodes codes;
        if (const Failure f = readPrizeCodeFile(path, &codes))
            std::fprintf(stderr, "%s\n", qPrintable(f.reason));
        list.setGrid(codes, QStringLiteral("1 X 2 "));
    });
    std::vector<qint64> found;
    const double loadSearch = best([&] {
        PrizeCodes codes;
        readPrizeCodeFile(path, &codes);
        list.setGrid(codes, QStringLiteral("1 X 2 "));
        found = list.search(QStringLiteral("F"));
    });
    if (commas != kCodes || list.lineCount() != 118589 || found.empty()) {
        std::fprintf(stderr, "unexpected file or list: %lld %lld %zu\n", commas, list.lineCount(),
                     found.size());
        return 1;
    }
    std::printf("list lines %lld, rows with an F %zu\n", list.lineCount(), found.size());
    std::printf("read %.3f s, load %.3f s: ratio %.2f\n", read, load, load / read);
    std::printf("load and one search %.3f s: ratio %.2f (at most 2)\n", loadSearch,
                loadSearch / read);
    std::printf("peak resident memory %.1f MB (below 100)\n", peakRssKb() / 1024.0);
    QFile::remove(path);
    return 0;
}
