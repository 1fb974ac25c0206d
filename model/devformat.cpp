#include "model/devformat.h"

#include <QByteArray>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace mv {

namespace {

// Columns checked at once: the codes of sign "1" under a block repeat with
// the column, so one stretch of them serves every block.
constexpr qsizetype kCheckColumns = 1000;

// The code of sign "1" of each match, repeated over a block of columns: a byte
// is its match's sign code when it lies 0 to 2 above its entry.
const QByteArray& blockBase() {
    static const QByteArray base = [] {
        QByteArray b(kCheckColumns * kColumnBytes, '\0');
        for (qsizetype j = 0; j < b.size(); ++j) b[j] = char(kOneCodes[size_t(j % kColumnBytes)]);
        return b;
    }();
    return base;
}

#if defined(__GNUC__) && defined(__x86_64__)
// The same 32 bytes at a time, where the processor can.
__attribute__((target("avx2"))) bool wholeBlockValidAvx2(const unsigned char* b,
                                                         const unsigned char* z, qsizetype n) {
    __m256i over = _mm256_setzero_si256();
    qsizetype j = 0;
    for (; j + 32 <= n; j += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + j));
        const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(z + j));
        over = _mm256_or_si256(over, _mm256_subs_epu8(_mm256_sub_epi8(v, w), _mm256_set1_epi8(2)));
    }
    unsigned char bad = 0;
    for (; j < n; ++j) bad |= (unsigned char)(b[j] - z[j]) > 2;
    return !bad && _mm256_testz_si256(over, over);
}
const bool kAvx2 = __builtin_cpu_supports("avx2");
#else
constexpr bool kAvx2 = false;
bool wholeBlockValidAvx2(const unsigned char*, const unsigned char*, qsizetype) {
    return false;
}
#endif

// Whether every byte of `size` bytes of whole columns is a code of its match.
bool wholeBlockValid(const char* columns, qsizetype size) {
    const QByteArray& base = blockBase();
    const auto* b = reinterpret_cast<const unsigned char*>(columns);
    const auto* z = reinterpret_cast<const unsigned char*>(base.constData());
    for (qsizetype start = 0; start < size; start += base.size()) {
        const qsizetype n = qMin(base.size(), size - start);
        if (kAvx2) {
            if (!wholeBlockValidAvx2(b + start, z, n)) return false;
            continue;
        }
        qsizetype j = 0;
#if defined(__SSE2__)
        // Sixteen bytes at a time: below the code of "1" wraps round to a large offset.
        __m128i over = _mm_setzero_si128();
        for (; j + 16 <= n; j += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + start + j));
            const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(z + j));
            over = _mm_or_si128(over, _mm_subs_epu8(_mm_sub_epi8(v, w), _mm_set1_epi8(2)));
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(over, _mm_setzero_si128())) != 0xFFFF) return false;
#endif
        unsigned char bad = 0;
        for (; j < n; ++j) bad |= (unsigned char)(b[start + j] - z[j]) > 2;
        if (bad) return false;
    }
    return true;
}

}  // namespace

qint64 firstDamagedColumn(const char* columns, qint64 count) {
    if (!plainFormatPath() && wholeBlockValid(columns, count * kColumnBytes)) return -1;
    for (qint64 k = 0; k < count; ++k)
        if (!isDevelopmentColumnPlain(columns + k * kColumnBytes)) return k;
    return -1;
}

SignTable buildSignTable() {
    SignTable t;
    t.fill(QLatin1Char(' '));
    fillSignTable(t, 1);
    return t;
}

void columnOfNumber(qint64 v, char* column) {
    for (int k = kMatches; k >= 1; --k, v /= 3) column[k - 1] = signCode(k, int(v % 3));
}

bool hasPopcount() {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    static const bool popcnt = __builtin_cpu_supports("popcnt");
    return popcnt && !plainFormatPath();
#else
    return false;
#endif
}

}  // namespace mv
