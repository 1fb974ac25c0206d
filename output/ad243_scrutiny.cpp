#include "output/ad243.h"

#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "base/workers.h"
#include "model/devfile.h"
#include "model/devformat.h"
#include "output/ad243_records.h"

namespace mv {

using ad243_records::validSlip;
#if defined(__SSE2__)
using ad243_records::slipHeading;
#endif

namespace {

// The result as the scrutiny compares it: `signs` the 15 signs with room for
// a 16-byte read, `repeated` the first 14 once for each bet of a record, from
// the record's byte 10 on (a byte no sign equals after them).
struct ResultPattern {
    alignas(32) char signs[32] = {};
    alignas(32) char repeated[128] = {};
    explicit ResultPattern(const QByteArray& result) {
        for (int k = 0; k < std::min<int>(kMatches, int(result.size())); ++k) signs[k] = result[k];
        for (int i = 0; i < kBetsPerSlip * (kMatches - 1); ++i)
            repeated[i] = signs[i % (kMatches - 1)];
    }
};

// The hits of one slip's bets, found while the record is checked: the prizes
// (10 hits or more, and a 15 after a 14 whose slip plays the result's 15th
// sign) go to `prizes`.
inline void notePrizes(const char* r, qint64 slip, const ResultPattern& res, const int* hits,
                       std::vector<Ad243Prize>& prizes) {
    for (int j = 0; j < kBetsPerSlip; ++j) {
        if (hits[j] < 10) continue;
        prizes.push_back({slip, j + 1, hits[j], 0});
        if (hits[j] == 14 && r[kAd243Record - 1] == res.signs[14])
            prizes.push_back({slip, j + 1, 15, 0});
    }
}

#if defined(__SSE2__)
// The records are checked and counted in one pass: each is read once, in 32-
// byte pieces at bytes 10, 42, 74 and 91, which cover its 113 signs exactly.
__attribute__((target("avx2,popcnt"))) qint64 scanSlipsAvx2(const char* records, qint64 first,
                                                            qint64 count, const ResultPattern& res,
                                                            std::vector<Ad243Prize>& prizes) {
    const __m256i one = _mm256_set1_epi8('1'), ex = _mm256_set1_epi8('X'),
                  two = _mm256_set1_epi8('2');
    const __m256i p0 = _mm256_load_si256(reinterpret_cast<const __m256i*>(res.repeated));
    const __m256i p1 = _mm256_load_si256(reinterpret_cast<const __m256i*>(res.repeated + 32));
    const __m256i p2 = _mm256_load_si256(reinterpret_cast<const __m256i*>(res.repeated + 64));
    const __m256i p3 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(res.repeated + 81));
    const auto sign = [&](__m256i x) __attribute__((target("avx2"))) {
        return _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(x, one), _mm256_cmpeq_epi8(x, ex)),
                               _mm256_cmpeq_epi8(x, two));
    };
    const auto hitBits = [](__m256i x, __m256i p) __attribute__((target("avx2"))) {
        return quint64(quint32(_mm256_movemask_epi8(_mm256_cmpeq_epi8(x, p))));
    };
    const char* r = records;
    for (qint64 i = 0; i < count; ++i, r += kAd243Record) {
        if (!slipHeading(r)) return i;
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r + 10));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r + 42));
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r + 74));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r + 91));
        const __m256i ok = _mm256_and_si256(_mm256_and_si256(sign(a), sign(b)),
                                            _mm256_and_si256(sign(c), sign(d)));
        if (_mm256_movemask_epi8(ok) != -1) return i;
        // A bit a sign of bytes 10..121: bytes 10..73 in `lo`, 74..121 in `hi`.
        const quint64 lo = hitBits(a, p0) | hitBits(b, p1) << 32;
        const quint64 hi = hitBits(c, p2) | (hitBits(d, p3) >> 15) << 32;
        int hits[kBetsPerSlip];
        hits[0] = __builtin_popcountll(lo & 0x3FFF);
        hits[1] = __builtin_popcountll(lo >> 14 & 0x3FFF);
        hits[2] = __builtin_popcountll(lo >> 28 & 0x3FFF);
        hits[3] = __builtin_popcountll(lo >> 42 & 0x3FFF);
        hits[4] = __builtin_popcountll((lo >> 56 | hi << 8) & 0x3FFF);
        hits[5] = __builtin_popcountll(hi >> 6 & 0x3FFF);
        hits[6] = __builtin_popcountll(hi >> 20 & 0x3FFF);
        hits[7] = __builtin_popcountll(hi >> 34 & 0x3FFF);
        if (hits[0] >= 10 || hits[1] >= 10 || hits[2] >= 10 || hits[3] >= 10 || hits[4] >= 10 ||
            hits[5] >= 10 || hits[6] >= 10 || hits[7] >= 10)
            notePrizes(r, first + i, res, hits, prizes);
    }
    return count;
}
#endif

// The same a bet at a time, for processors without the wide instructions.
qint64 scanSlips(const char* records, qint64 first, qint64 count, const ResultPattern& res,
                 std::vector<Ad243Prize>& prizes) {
    const char* r = records;
    const bool plain = plainFormatPath();
    for (qint64 i = 0; i < count; ++i, r += kAd243Record) {
        if (!validSlip(r)) return i;
        int hits[kBetsPerSlip];
        for (int j = 0; j < kBetsPerSlip; ++j) {
            const char* b = r + 10 + 14 * j;
#if defined(__SSE2__)
            if (!plain) {
                // 16 bytes of a bet: its 14 signs, then two that the mask drops.
                const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
                const __m128i e = _mm_load_si128(reinterpret_cast<const __m128i*>(res.signs));
                hits[j] = bitCount14(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(x, e))));
                continue;
            }
#endif
            hits[j] = 0;
            for (int k = 0; k < kMatches - 1; ++k) hits[j] += b[k] == res.signs[k];
        }
        notePrizes(r, first + i, res, hits, prizes);
    }
    return count;
}

}  // namespace

bool scrutinizeAd243(Ad243Reader& reader, const QByteArray& result,
                     const std::function<void(const Ad243Prize&)>& onPrize, Ad243Totals* totals) {
    const ResultPattern res(result);
#if defined(__SSE2__)
    static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
    const bool wide = avx2 && !plainFormatPath();
#else
    constexpr bool wide = false;
#endif
    // The parts find their prizes at once, each in its own list; the running
    // number of each class is given afterwards, in the order of the file.
    const int parts = workerCount();
    // A list a part, each on a cache line of its own, so that the parts do not
    // share the lines their lists' ends are written in.
    struct alignas(64) PartPrizes {
        std::vector<Ad243Prize> list;
    };
    std::vector<PartPrizes> found(static_cast<size_t>(parts));
    const bool ok = reader.forEachRawBlockInParts(
        parts, [&](int part, qint64 first, const char* records, qint64 n) {
            std::vector<Ad243Prize>& list = found[size_t(part)].list;
#if defined(__SSE2__)
            if (wide) return scanSlipsAvx2(records, first, n, res, list);
#endif
            return scanSlips(records, first, n, res, list);
        });
    if (!ok) return false;
    // t[0] holds 15, t[1] 14 ... t[5] 10.
    Ad243Totals t;
    for (PartPrizes& prizes : found)
        for (Ad243Prize& p : prizes.list) {
            p.running = ++t.t[p.hits == 15 ? 0 : 14 - p.hits + 1];
            if (onPrize) onPrize(p);
        }
    if (totals) *totals = t;
    return true;
}

}  // namespace mv
