#include "filters/runs_wide.h"

#include <atomic>

#include "filters/runs_source.h"
#include "model/devformat.h"
#include "model/signs.h"

#if defined(__GNUC__) && defined(__x86_64__)
#define MV_WIDE_RUNS 1
#include <immintrin.h>
#endif

namespace mv {

namespace {
std::atomic<bool> wideAllowed{true};
}  // namespace

void allowWideRuns(bool allow) {
    wideAllowed = allow;
}

#if MV_WIDE_RUNS

namespace {

// 32 columns are 480 bytes, fifteen vectors of 32: the codes of sign "1" under
// them repeat with that period.
struct WideBase {
    alignas(32) unsigned char ones[kWideColumns * kColumnBytes];
    WideBase() {
        for (int j = 0; j < int(sizeof ones); ++j) ones[j] = kOneCodes[size_t(j % kColumnBytes)];
    }
};
const WideBase kWideBase;

#define MV_AVX2 __attribute__((target("avx2")))

// Bits (one a byte, in file order) of the bytes of 32 columns that hold sign 0
// and sign 1, 480 each, with room for the reads below past their end.
struct SignStreams {
    alignas(32) unsigned char bits[2][64];
};

MV_AVX2 inline void signStreams(const char* columns, SignStreams& out) {
    const __m256i one = _mm256_set1_epi8(1);
    for (int t = 0; t < kColumnBytes; ++t) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + 32 * t));
        const __m256i b =
            _mm256_load_si256(reinterpret_cast<const __m256i*>(kWideBase.ones + 32 * t));
        const __m256i d = _mm256_sub_epi8(v, b);
        const quint32 zero =
            quint32(_mm256_movemask_epi8(_mm256_cmpeq_epi8(d, _mm256_setzero_si256())));
        const quint32 ones = quint32(_mm256_movemask_epi8(_mm256_cmpeq_epi8(d, one)));
        __builtin_memcpy(out.bits[0] + 4 * t, &zero, 4);
        __builtin_memcpy(out.bits[1] + 4 * t, &ones, 4);
    }
}

// The 15 bits of each of 8 columns (bit i for match i + 1) from the 120 bits
// of the stream at byte `at`, in 32-bit lanes.
MV_AVX2 inline __m256i eightColumns(const unsigned char* stream) {
    // Column c starts at bit 15 c: byte 15 c / 8, shifted by 15 c % 8.
    const __m256i pick =
        _mm256_setr_epi8(0, 1, 2, -1, 1, 2, 3, -1, 3, 4, 5, -1, 5, 6, 7, -1,  //
                         7, 8, 9, -1, 9, 10, 11, -1, 11, 12, 13, -1, 13, 14, 15, -1);
    const __m256i shift = _mm256_setr_epi32(0, 7, 6, 5, 4, 3, 2, 1);
    const __m256i bytes =
        _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(stream)));
    const __m256i fields = _mm256_srlv_epi32(_mm256_shuffle_epi8(bytes, pick), shift);
    return _mm256_and_si256(fields, _mm256_set1_epi32(0x7FFF));
}

// The matches of sign 0 and of sign 1 of 16 columns (of the 32 of `s`, from
// column 16 half), a 16-bit lane each in column order.
MV_AVX2 inline __m256i sixteenColumns(const unsigned char* stream, int half) {
    const __m256i a = eightColumns(stream + 30 * half);
    const __m256i b = eightColumns(stream + 30 * half + 15);
    return _mm256_permute4x64_epi64(_mm256_packus_epi32(a, b), 0xD8);
}

// The runs of 16 columns given the matches of their signs 0 and 1, up to
// `longest` signs, of the signs in `signs` (bit s). Counting: lane k of
// held[16 s + L] goes up by one when column k holds a run of exactly L signs
// s; else bit L of lane k of held[s] is set for it.
template <bool kCount>
MV_AVX2 inline void runsOf16(__m256i m0, __m256i m1, __m256i* held, int signs = 7,
                             int longest = kMatches) {
    const __m256i all = _mm256_set1_epi16(0x7FFF);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i one = _mm256_set1_epi16(1);
    const __m256i m[3] = {m0, m1, _mm256_andnot_si256(_mm256_or_si256(m0, m1), all)};
    __m256i ends[3], runs[3];
    // The three signs unrolled, so that all stays in registers.
#pragma GCC unroll 3
    for (int s = 0; s < 3; ++s) {
        // A run ends where the next match has another sign, and starts where
        // the one before has; bit 15 stays clear, so runs end at match 15.
        ends[s] = _mm256_andnot_si256(_mm256_srli_epi16(m[s], 1), m[s]);
        runs[s] = signs >> s & 1 ? _mm256_andnot_si256(_mm256_slli_epi16(m[s], 1), m[s]) : zero;
    }
    // Bit j of runs[s]: a run of sign s started L - 1 matches before j + 1
    // and has not ended before it (none for the signs left out, whose work is
    // done all the same, all three in registers).
    for (int length = 2; length <= longest; ++length) {
#pragma GCC unroll 3
        for (int s = 0; s < 3; ++s) {
            runs[s] = _mm256_and_si256(_mm256_slli_epi16(runs[s], 1), m[s]);
            const __m256i exact = _mm256_and_si256(runs[s], ends[s]);
            if constexpr (kCount) {
                __m256i& h = held[16 * s + length];
                h = _mm256_add_epi16(h, _mm256_min_epu16(exact, one));
            } else {
                const __m256i bit = _mm256_set1_epi16(short(1 << length));
                held[s] = _mm256_or_si256(
                    held[s], _mm256_andnot_si256(_mm256_cmpeq_epi16(exact, zero), bit));
            }
        }
        const __m256i any = _mm256_or_si256(_mm256_or_si256(runs[0], runs[1]), runs[2]);
        if (_mm256_testz_si256(any, any)) break;
    }
}

MV_AVX2 qint64 countRunsAvx2(const char* columns, qint64 n, std::array<qint64, 48>& counts) {
    const qint64 done = n / kWideColumns * kWideColumns;
    // Counters a 16-bit lane each, emptied after at most 2048 columns.
    constexpr qint64 kSpan = 2048;
    for (qint64 start = 0; start < done; start += kSpan) {
        __m256i held[48];
        for (__m256i& h : held) h = _mm256_setzero_si256();
        const qint64 end = qMin(done, start + kSpan);
        for (qint64 k = start; k < end; k += kWideColumns) {
            SignStreams streams;
            signStreams(columns + k * kColumnBytes, streams);
            for (int half = 0; half < 2; ++half)
                runsOf16<true>(sixteenColumns(streams.bits[0], half),
                               sixteenColumns(streams.bits[1], half), held);
        }
        for (int i = 0; i < 48; ++i) {
            alignas(32) quint16 lanes[16];
            _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), held[i]);
            qint64 sum = 0;
            for (quint16 x : lanes) sum += x;
            counts[std::size_t(i)] += sum;
        }
    }
    return done;
}

MV_AVX2 qint64 runMasksAvx2(const char* columns, qint64 n, const std::array<quint16, 3>& wanted,
                            const std::array<quint16*, 3>& masks) {
    const qint64 done = n / kWideColumns * kWideColumns;
    int signs = 0;
    int longest = 0;
    for (int s = 0; s < 3; ++s)
        if (wanted[std::size_t(s)] != 0) {
            signs |= 1 << s;
            longest = qMax(longest, 31 - __builtin_clz(wanted[std::size_t(s)]));
        }
    for (qint64 k = 0; k < done; k += kWideColumns) {
        SignStreams streams;
        signStreams(columns + k * kColumnBytes, streams);
        for (int half = 0; half < 2; ++half) {
            __m256i found[3] = {_mm256_setzero_si256(), _mm256_setzero_si256(),
                                _mm256_setzero_si256()};
            runsOf16<false>(sixteenColumns(streams.bits[0], half),
                            sixteenColumns(streams.bits[1], half), found, signs, longest);
            for (int s = 0; s < 3; ++s)
                if (signs >> s & 1)
                    _mm256_storeu_si256(
                        reinterpret_cast<__m256i*>(masks[std::size_t(s)] + k + 16 * half),
                        found[s]);
        }
    }
    return done;
}

MV_AVX2 qint64 lengthBitsAvx2(const quint16* masks, qint64 n, int length, quint32* bits) {
    const qint64 done = n / 32 * 32;
    const __m256i bit = _mm256_set1_epi16(short(1 << length));
    const __m256i zero = _mm256_setzero_si256();
    for (qint64 k = 0; k < done; k += 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(masks + k));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(masks + k + 16));
        // 0xFFFF where the bit is clear, packed to bytes in column order.
        const __m256i clear = _mm256_permute4x64_epi64(
            _mm256_packs_epi16(_mm256_cmpeq_epi16(_mm256_and_si256(a, bit), zero),
                               _mm256_cmpeq_epi16(_mm256_and_si256(b, bit), zero)),
            0xD8);
        bits[k / 32] = ~quint32(_mm256_movemask_epi8(clear));
    }
    return done;
}

}  // namespace

qint64 lengthBitsWide(const quint16* masks, qint64 n, int length, quint32* bits) {
    return wideRunsAvailable() ? lengthBitsAvx2(masks, n, length, bits) : 0;
}

bool wideRunsAvailable() {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2 && wideAllowed;
}

qint64 countRunsWide(const char* columns, qint64 n, std::array<qint64, 48>& counts) {
    return wideRunsAvailable() ? countRunsAvx2(columns, n, counts) : 0;
}

qint64 runMasksWide(const char* columns, qint64 n, const std::array<quint16, 3>& wanted,
                    const std::array<quint16*, 3>& masks) {
    return wideRunsAvailable() ? runMasksAvx2(columns, n, wanted, masks) : 0;
}

#else

bool wideRunsAvailable() {
    return false;
}
qint64 countRunsWide(const char*, qint64, std::array<qint64, 48>&) {
    return 0;
}
qint64 lengthBitsWide(const quint16*, qint64, int, quint32*) {
    return 0;
}
qint64 runMasksWide(const char*, qint64, const std::array<quint16, 3>&,
                    const std::array<quint16*, 3>&) {
    return 0;
}

#endif

}  // namespace mv
