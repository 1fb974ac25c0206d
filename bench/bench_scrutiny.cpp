// Times the scrutiny of the pure 15-triple development (14,348,907 columns)
// against plain file work of the same size, each pair with the file in the
// page cache:
//  (a) a scrutiny that only counts against a sequential read of the file;
//  (b) a scrutiny that writes the prize codes against a read of the file plus
//      a write of as many bytes in the same folder;
//  (c) a run of 20 scrutinies with seeded random result columns through the
//      development loaded in memory, the load included, against one scrutiny
//      that only counts.
// Prints the times, their ratios and the peak resident memory.
//
//   morvalen_bench_scrutiny [--folder DIR]
#include <sys/resource.h>

#include "bench/bench_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <vector>

#include "analysis/scrutiny.h"
#include "model/signs.h"

using namespace mv;

namespace {

using mv::bench::peakRssKb;
using mv::bench::plainRead;

bool writePure(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QByteArray block(kHeaderBytes, '\0');
    const qint64 n = 14348907;
    for (qint64 i = 0; i < n; ++i) {
        const qsizetype at = block.size();
        block.resize(at + kColumnBytes);
        qint64 v = i;
        for (int k = 15; k >= 1; --k, v /= 3) block[at + k - 1] = signCode(k, int(v % 3));
        if (block.size() >= (1 << 20)) {
            if (f.write(block) != block.size()) return false;
            block.clear();
        }
    }
    return f.write(block) == block.size();
}

// The best of three timings, in seconds.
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

CodedResult randomResult(QRandomGenerator& rnd) {
    QStringList cells;
    for (int k = 0; k < 15; ++k) cells << QString(QLatin1Char("1X2"[rnd.bounded(3)]));
    return codeResult(cells);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString folder;
    const QStringList args = app.arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--folder"));
    QTemporaryDir tmp;
    folder = at >= 0 && at + 1 < args.size() ? args[at + 1] : tmp.path();
    const QString dev = folder + QStringLiteral("/pure.tmp");
    const QString codesPath = folder + QStringLiteral("/codes.ltt");
    if (!writePure(dev)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(dev));
        return 1;
    }
    const CodedResult fixed =
        codeResult(QString(QStringLiteral("1X21X21X21X21X2")).split(QString(), Qt::SkipEmptyParts));
    plainRead(dev);  // into the page cache

    ScrutinyCounts counts;
    const double read = best([&] { plainRead(dev); });
    const double mode0 = best([&] {
        DevelopmentReader r;
        r.open(dev);
        counts = scrutinize(r, fixed).counts;
    });
    if (counts.n != 14348907 || counts.counts[15] != 1) {
        std::fprintf(stderr, "unexpected counts\n");
        return 1;
    }

    const double readWrite = best([&] {
        plainRead(dev);
        std::FILE* f = std::fopen(qPrintable(folder + QStringLiteral("/baseline.bin")), "wb");
        std::vector<char> block(1 << 20, '.');
        for (qint64 left = 2 * counts.n; left > 0;) {
            const size_t n = size_t(std::min<qint64>(left, qint64(block.size())));
            std::fwrite(block.data(), 1, n, f);
            left -= qint64(n);
        }
        std::fclose(f);
    });
    const double mode11 = best([&] {
        DevelopmentReader r;
        r.open(dev);
        if (scrutinizeToPrizeCodes(r, fixed, codesPath, "FP bench\r\n").failure)
            std::fprintf(stderr, "the prize code file was not written\n");
    });

    const double run = best([&] {
        QRandomGenerator rnd(12345);
        DevelopmentReader r;
        r.open(dev);
        LoadedDevelopment loaded;
        loaded.load(r, nullptr);
        for (int i = 0; i < 20; ++i) counts = loaded.scrutinize(randomResult(rnd));
    });

    {
        DevelopmentReader r;
        r.open(dev);
        LoadedDevelopment loaded;
        QElapsedTimer timer;
        timer.start();
        loaded.load(r, nullptr);
        const double load = timer.nsecsElapsed() / 1e9;
        QRandomGenerator rnd(1);
        const CodedResult one = randomResult(rnd);
        const double each = best([&] { counts = loaded.scrutinize(one); });
        std::printf("load %.3f s, one loaded scrutiny %.3f s\n", load, each);
    }
    std::printf("read %.3f s, mode-0 scrutiny %.3f s: ratio %.2f (at most 1.5)\n", read, mode0,
                mode0 / read);
    std::printf("read + write %.3f s, mode-11 scrutiny %.3f s: ratio %.2f (at most 1.5)\n",
                readWrite, mode11, mode11 / readWrite);
    std::printf("20 scrutinies loaded %.3f s against one mode-0 scrutiny: ratio %.2f (at most 4)\n",
                run, run / mode0);
    std::printf("peak resident memory %.1f MB (below 100)\n", peakRssKb() / 1024.0);
    QFile::remove(dev);
    QFile::remove(folder + QStringLiteral("/baseline.bin"));
    QFile::remove(codesPath);
    return 0;
}
