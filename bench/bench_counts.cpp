// Times the three counts of the analysis panels over the pure 15-triple
// development (14,348,907 columns, 215 MB) against a plain sequential read of
// the same file in blocks of the same size that uses every byte, all with the
// file in the page cache:
//  (a) the hits against six base columns;
//  (b) the V, X and 2 counts of a group (BASE);
//  (c) the signs of each match.
// Prints the times, their ratios to the plain read and the peak resident memory.
//
//   morvalen_bench_counts [--folder DIR]
#include <sys/resource.h>

#include "bench/bench_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <functional>
#include <vector>

#include "analysis/counts.h"
#include "model/devfile.h"
#include "model/signs.h"

using namespace mv;

namespace {

using mv::bench::peakRssKb;

bool writePure(const QString& path) {
    DevelopmentWriter w(path);
    if (!w.open()) return false;
    QByteArray block;
    const qint64 n = 14348907;
    for (qint64 i = 0; i < n; ++i) {
        const qsizetype at = block.size();
        block.resize(at + kColumnBytes);
        qint64 v = i;
        for (int k = 15; k >= 1; --k, v /= 3) block[at + k - 1] = signCode(k, int(v % 3));
        if (block.size() >= (1 << 20)) {
            if (!w.append(block)) return false;
            block.clear();
        }
    }
    return w.append(block) && w.commit();
}

// Every byte of the file, summed, in blocks of the counts' size.
quint64 plainRead(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    std::vector<unsigned char> block(size_t(kCountBlockColumns * 15));
    quint64 sum = 0;
    qint64 n;
    while ((n = f.read(reinterpret_cast<char*>(block.data()), qint64(block.size()))) > 0)
        for (qint64 i = 0; i < n; ++i) sum += block[size_t(i)];
    return sum;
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

QStringList cellsOf(const char* signs) {
    QStringList cells;
    for (const char* p = signs; *p; ++p) cells << QString(QLatin1Char(*p == '.' ? ' ' : *p));
    return cells;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--folder"));
    QTemporaryDir tmp(at >= 0 && at + 1 < args.size()
                          ? args[at + 1] + QStringLiteral("/bench-XXXXXX")
                          : QDir::tempPath() + QStringLiteral("/bench-XXXXXX"));
    const QString dev = tmp.filePath(QStringLiteral("mv.tmp"));
    if (!writePure(dev)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(dev));
        return 1;
    }
    quint64 sum = plainRead(dev);  // into the page cache

    std::vector<QByteArray> base;
    const char* columns[] = {"1X21X21X21X21X2", "111111111111111", "XXXXXXXXXXXXXXX",
                             "222222222222222", "12X12X12X12X12X", "X2.X2.X2.X2.X2."};
    for (const char* c : columns) base.push_back(baseColumnCodes(cellsOf(c)));
    QStringList triples(15, QStringLiteral("1X2"));
    const GroupCodes g = groupCodes(triples);
    const std::vector<QByteArray> group{g.v, g.x, g.two};

    bool right = true;
    const double read = best([&] { right &= plainRead(dev) == sum; });
    const double hits = best([&] {
        DevelopmentReader r;
        CodeSetCounts c;
        right &= r.open(dev) && !(c = countByCodeSets(r, base)).failure && c.rows[1][15] == 1;
    });
    const double groups = best([&] {
        DevelopmentReader r;
        CodeSetCounts c;
        right &= r.open(dev) && !(c = countByCodeSets(r, group)).failure && c.rows[1][15] == 1;
    });
    const double signs = best([&] {
        DevelopmentReader r;
        SignCounts c;
        right &= r.open(dev) && !(c = countSigns(r)).failure && c.bySign[7][1] == 4782969;
    });
    if (!right) {
        std::fprintf(stderr, "unexpected counts\n");
        return 1;
    }
    std::printf("cores: %d\n", QThread::idealThreadCount());
    std::printf("plain read            %.3f s\n", read);
    std::printf("six base columns      %.3f s  ratio %.2f (target <= 1.5)\n", hits, hits / read);
    std::printf("group V, X, 2 (BASE)  %.3f s  ratio %.2f (target <= 1.5)\n", groups,
                groups / read);
    std::printf("signs of each match   %.3f s  ratio %.2f (target <= 1.5)\n", signs, signs / read);
    std::printf("peak RSS              %.1f MB (target < 100)\n", peakRssKb() / 1024.0);
    return 0;
}
