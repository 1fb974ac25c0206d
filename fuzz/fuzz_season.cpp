// A season file of any content: the reader never fails on it, and every
// matchday of a file it finds usable gives fixtures within the division.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "main/season_file.h"

using namespace mv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const SeasonRead read = readSeason(bytes);
    if (read.failure) std::abort();
    const Season& season = read.season;
    const bool usable = seasonUsable(season);
    for (int division = 1; division <= 2; ++division) {
        const int n = divisionTeams(division);
        for (int m = 0; m <= 2 * n; ++m) {
            const QList<Fixture> f = fixturesOf(season, division, m);
            if (!usable) continue;
            if (m < 1 || m > 2 * (n - 1)) {
                if (!f.isEmpty()) std::abort();
                continue;
            }
            if (f.size() != n / 2) std::abort();
            for (const Fixture& x : f)
                if (x.home < 1 || x.home > n || x.away < 1 || x.away > n) std::abort();
        }
    }
    return 0;
}
