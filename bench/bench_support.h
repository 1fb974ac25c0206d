// What every benchmark program does first: take "--folder DIR" (where its
// large files go; the current folder by default), hand the other arguments to
// Google Benchmark, and give the template of the run's own temporary folder.
#pragma once

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QString>
#include <functional>
#include <string>
#include <vector>

namespace mv::bench {

// The most memory the program has held so far, in KB.
inline long peakRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// A plain sequential read of the file in 1 MiB blocks: the bytes read, -1
// when it cannot be opened.
inline qint64 plainRead(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    std::vector<char> block(1 << 20);
    qint64 total = 0, n;
    while ((n = f.read(block.data(), qint64(block.size()))) > 0) total += n;
    return total;
}

// Every case starts warm and with the disk quiet: its work is done once
// untimed (threads made, memory mapped, files in the cache), then what it and
// earlier cases left to be written goes to the disk, not during the timing.
inline void settle(const std::function<void()>& warmUp = {}) {
    if (warmUp) warmUp();
    ::sync();
}

inline QString startBenchmarks(int argc, char** argv) {
    QString folder = QDir::currentPath();
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::string(argv[i]) == "--folder" && i + 1 < argc) {
            folder = QString::fromLocal8Bit(argv[++i]);
            continue;
        }
        args.push_back(argv[i]);
    }
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());
    return folder + QStringLiteral("/bench-XXXXXX");
}

}  // namespace mv::bench
