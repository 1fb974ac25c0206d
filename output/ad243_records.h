// The slip records of an AD243 file as its reader and its scrutiny check
// them. Internal to the AD243 code.
#pragma once

#include <array>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "model/devformat.h"
#include "output/ad243.h"

namespace mv::ad243_records {

// Bytes a slip record may hold in its bets.
struct SlipBytes {
    std::array<bool, 256> sign{};
    SlipBytes() { sign['1'] = sign['X'] = sign['2'] = true; }
};
inline const SlipBytes kSlipBytes;

inline bool validSlipPlain(const char* r) {
    if (r[0] != 'D' || r[9] != '8') return false;
    for (int i = 1; i <= 8; ++i)
        if (r[i] < '0' || r[i] > '9') return false;
    for (int i = 10; i < kAd243Record; ++i)
        if (!kSlipBytes.sign[static_cast<unsigned char>(r[i])]) return false;
    return true;
}

#if defined(__SSE2__)
// Bytes 0..9 of a record are "D", eight digits and "8". 16 bytes are read.
inline bool slipHeading(const char* r) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r));
    const __m128i low =
        _mm_setr_epi8('D', '0', '0', '0', '0', '0', '0', '0', '0', '8', 0, 0, 0, 0, 0, 0);
    const __m128i high =
        _mm_setr_epi8('D', '9', '9', '9', '9', '9', '9', '9', '9', '8', 0, 0, 0, 0, 0, 0);
    const __m128i in = _mm_and_si128(_mm_cmpeq_epi8(_mm_max_epu8(x, low), x),
                                     _mm_cmpeq_epi8(_mm_min_epu8(x, high), x));
    return (_mm_movemask_epi8(in) & 0x3FF) == 0x3FF;
}
#endif

// Whether `r` is a slip record: "D", eight digits, "8", then only signs. At
// least 5 readable bytes must follow the record.
inline bool validSlip(const char* r) {
#if defined(__SSE2__)
    if (plainFormatPath()) return validSlipPlain(r);
    if (!slipHeading(r)) return false;
    const __m128i one = _mm_set1_epi8('1'), ex = _mm_set1_epi8('X'), two = _mm_set1_epi8('2');
    // Bytes 10..122 of the record: chunks at 10, 26, ... 106 cover 10..121, then 107..122.
    for (int at : {10, 26, 42, 58, 74, 90, 106, 107}) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + at));
        const __m128i ok = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, one), _mm_cmpeq_epi8(x, ex)),
                                        _mm_cmpeq_epi8(x, two));
        if (_mm_movemask_epi8(ok) != 0xFFFF) return false;
    }
    return true;
#else
    return validSlipPlain(r);
#endif
}

}  // namespace mv::ad243_records
