// What every benchmark program does first: take "--folder DIR" (where its
// large files go; the current folder by default), hand the other arguments to
// Google Benchmark, and give the template of the run's own temporary folder.
#pragma once

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <QDir>
#include <QString>
#include <string>
#include <vector>

namespace mv::bench {

// The most memory the program has held so far, in KB.
inline long peakRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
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
