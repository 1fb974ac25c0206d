// The stored form of a development's columns, said once for every engine: the
// code of each sign of each match, the check of a column, its number among all
// 3^15 columns, its signs, and the bit counts the engines take hits with.
//
// Each has a vector path and a plain twin that must give the same answers. The
// plain twins run where the processor lacks the instructions; tests force them
// with setPlainFormatPath() so that both are checked on every machine.
#pragma once

#include <QtGlobal>
#include <array>
#include <atomic>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "model/signs.h"

namespace mv {

// ---- The switch between the two paths ----

namespace detail {
inline std::atomic<bool> plainFormatPath{false};
}
// Whether the plain twins run in place of the vector paths.
inline bool plainFormatPath() {
    return detail::plainFormatPath.load(std::memory_order_relaxed);
}
// For tests: runs the plain twins from now on (or the vector paths again).
inline void setPlainFormatPath(bool plain) {
    detail::plainFormatPath.store(plain, std::memory_order_relaxed);
}

// ---- The sign codes ----

// The code of sign "1" of match k in lane k - 1; a 16th lane of 0 lets a column
// be read with one 16-byte load.
inline constexpr std::array<unsigned char, 16> kOneCodes = [] {
    std::array<unsigned char, 16> t{};
    for (int k = 1; k <= kMatches; ++k)
        t[size_t(k - 1)] = static_cast<unsigned char>(signCode(k, 0));
    return t;
}();

// The same codes as little-endian words of bytes: matches 1..8 and 8..15, for
// the engines that take a column as two overlapping words at bytes 0 and 7.
inline constexpr quint64 kOneCodesLow = [] {
    quint64 w = 0;
    for (int i = 7; i >= 0; --i) w = w << 8 | kOneCodes[size_t(i)];
    return w;
}();
inline constexpr quint64 kOneCodesHigh = [] {
    quint64 w = 0;
    for (int i = 14; i >= 7; --i) w = w << 8 | kOneCodes[size_t(i)];
    return w;
}();

// The sign (0, 1, 2) of every byte, -1 for a byte that is no sign code.
inline constexpr std::array<qint8, 256> kSignOfByte = [] {
    std::array<qint8, 256> t{};
    for (int c = 0; c < 256; ++c) t[size_t(c)] = qint8(signOfCode(static_cast<unsigned char>(c)));
    return t;
}();
// The match (1..15) of every byte, 0 for a byte that is no sign code.
inline constexpr std::array<qint8, 256> kMatchOfByte = [] {
    std::array<qint8, 256> t{};
    for (int c = 0; c < 256; ++c) t[size_t(c)] = qint8(matchOfCode(static_cast<unsigned char>(c)));
    return t;
}();

// ---- Signs of stored bytes, whatever their match ----

// The sign of every code below `N + shift` into entry code - shift of `t`:
// "1", "X" or "2". Entries of bytes that are no sign code are left as they are.
template <size_t N>
void fillSignTable(std::array<QChar, N>& t, int shift) {
    for (int c = qMax(0, shift); c < int(N) + shift && c < 256; ++c)
        if (const int s = kSignOfByte[size_t(c)]; s >= 0)
            t[size_t(c - shift)] = QLatin1Char(signChar(s));
}

// The 96-entry table that turns a code back into its sign: entry c - 1 holds the
// sign of code c, a blank for a byte that is no sign code.
using SignTable = std::array<QChar, 96>;
SignTable buildSignTable();

// Sixteen stored bytes at once, in the compiler's vector type: every processor
// runs it, with its vector instructions or without.
typedef unsigned char Bytes16 __attribute__((vector_size(16)));

// The signs "1", "X", "2" of sixteen stored bytes, each the sign of its code
// whatever match the code is of; `bad` gets the lanes holding a byte that is
// no sign code, whose signs mean nothing.
inline Bytes16 signsOfCodes(Bytes16 c, Bytes16& bad) {
    constexpr unsigned char first = static_cast<unsigned char>(signCode(1, 0));
    constexpr unsigned char last = static_cast<unsigned char>(signCode(kMatches, 2));
    Bytes16 v = c - first;
    bad = (Bytes16)(v > last - first);
    // (c - first) mod 3 for every sign code, by halving steps.
    v -= (Bytes16)(v >= 24) & 24;
    v -= (Bytes16)(v >= 12) & 12;
    v -= (Bytes16)(v >= 6) & 6;
    v -= (Bytes16)(v >= 3) & 3;
    return '1' + (((Bytes16)(v == 1)) & ('X' - '1')) + (((Bytes16)(v == 2)) & ('2' - '1'));
}

// ---- The check of a column ----

// The first match (1..15) whose byte is not one of its own sign codes; 0 when
// the column is whole. Reads the column's 15 bytes.
constexpr int firstWrongMatch(const char* column) {
    for (int k = 1; k <= kMatches; ++k)
        if (kMatchOfByte[static_cast<unsigned char>(column[k - 1])] != k) return k;
    return 0;
}

// Whether every byte of the column is a code of its own match: the plain twin.
inline bool isDevelopmentColumnPlain(const char* column) {
    return firstWrongMatch(column) == 0;
}

#if defined(__SSE2__)
// The codes of sign "1" in their lanes, for a column loaded whole.
inline __m128i oneCodeLanes() {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(kOneCodes.data()));
}
// The lanes (bit i for byte i) of a loaded column that hold a code of their own
// match: a byte below its match's first code wraps round to a large offset.
inline unsigned codeLanes(__m128i column) {
    const __m128i d = _mm_sub_epi8(column, oneCodeLanes());
    return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(2)), d)));
}
inline bool allCodeLanes(unsigned lanes) {
    return (lanes & 0x7FFFu) == 0x7FFFu;
}
#endif

// Whether every byte of the column is a code of its own match. Reads the
// column's 15 bytes only.
inline bool isDevelopmentColumn(const char* column) {
#if defined(__SSE2__)
    if (!plainFormatPath()) {
        // Bytes 0..7 and 7..14 side by side; byte 7 is checked twice.
        const __m128i lo = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(column));
        const __m128i hi = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(column + 7));
        const __m128i first = _mm_unpacklo_epi64(_mm_cvtsi64_si128(qint64(kOneCodesLow)),
                                                 _mm_cvtsi64_si128(qint64(kOneCodesHigh)));
        const __m128i over =
            _mm_subs_epu8(_mm_sub_epi8(_mm_unpacklo_epi64(lo, hi), first), _mm_set1_epi8(2));
        return _mm_movemask_epi8(_mm_cmpeq_epi8(over, _mm_setzero_si128())) == 0xFFFF;
    }
#endif
    return isDevelopmentColumnPlain(column);
}
inline bool isDevelopmentColumn(const uchar* column) {
    return isDevelopmentColumn(reinterpret_cast<const char*>(column));
}

// The same with one 16-byte load: a readable byte must follow the column.
inline bool isDevelopmentColumnPadded(const char* column) {
#if defined(__SSE2__)
    if (!plainFormatPath())
        return allCodeLanes(codeLanes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(column))));
#endif
    return isDevelopmentColumnPlain(column);
}
inline bool isDevelopmentColumnPadded(const uchar* column) {
    return isDevelopmentColumnPadded(reinterpret_cast<const char*>(column));
}

// The first column (from 0) of `count` at `columns` that is not a development
// column; -1 when all are. Blocks are checked whole first, wide where the
// processor can.
qint64 firstDamagedColumn(const char* columns, qint64 count);
inline qint64 firstDamagedColumn(const QByteArray& block) {
    return firstDamagedColumn(block.constData(), block.size() / kColumnBytes);
}

// ---- A column's number and its signs ----

// Eight digits 0..2, a byte each, the first the most significant, as a number.
constexpr qint64 base3Digits(quint64 x) {
    constexpr quint64 k16 = 0x00FF00FF00FF00FFull, k32 = 0x0000FFFF0000FFFFull;
    const quint64 pairs = 3 * (x & k16) + ((x >> 8) & k16);
    const quint64 quads = 9 * (pairs & k32) + ((pairs >> 16) & k32);
    return qint64(81 * (quads & 0xFFFFFFFFu) + (quads >> 32));
}

// The number of a development column among all 3^15 (below kColumnSpace),
// match 1 the most significant digit and sign "1" the digit 0. The column
// must be whole; reads its 15 bytes.
constexpr quint32 kColumnSpace = 14348907;
inline qint64 columnNumberPlain(const char* column) {
    qint64 v = 0;
    for (int i = 0; i < kMatches; ++i)
        v = 3 * v + kSignOfByte[static_cast<unsigned char>(column[i])];
    return v;
}
inline qint64 columnNumber(const char* column) {
    if (plainFormatPath()) return columnNumberPlain(column);
    // Matches 1 to 8, then 9 to 15 behind a zero: no byte borrows, since each
    // is at least its match's first code.
    quint64 lo, hi;
    std::memcpy(&lo, column, 8);
    std::memcpy(&hi, column + 7, 8);
    return base3Digits(lo - kOneCodesLow) * 2187 +
           base3Digits((hi - kOneCodesHigh) & ~quint64(0xFF));
}
inline qint64 columnNumber(const uchar* column) {
    return columnNumber(reinterpret_cast<const char*>(column));
}

// The 15 sign codes of the column numbered `v` by columnNumber.
void columnOfNumber(qint64 v, char* column);

// The signs "1", "X", "2" of the first 15 codes at `column` into `out`. The
// column must be whole; 16 bytes may be read at `column` and written at `out`.
inline void columnSigns(const char* column, char* out) {
#if defined(__SSE2__)
    if (!plainFormatPath()) {
        const __m128i s =
            _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(column)), oneCodeLanes());
        // 0 gives "1", 1 gives "X" ('1' + 39), 2 gives "2" ('1' + 1).
        const __m128i isX = _mm_cmpeq_epi8(s, _mm_set1_epi8(1));
        const __m128i is2 = _mm_cmpeq_epi8(s, _mm_set1_epi8(2));
        const __m128i sign =
            _mm_add_epi8(_mm_set1_epi8('1'), _mm_or_si128(_mm_and_si128(isX, _mm_set1_epi8(39)),
                                                          _mm_and_si128(is2, _mm_set1_epi8(1))));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), sign);
        return;
    }
#endif
    for (int k = 0; k < kMatches; ++k)
        out[k] = signChar(kSignOfByte[static_cast<unsigned char>(column[k])]);
}

// ---- Bit counts ----

// The number of bits set in each 14-bit value (a mask of hits on matches 1 to
// 14), for processors without a population count.
struct BitCounts14 {
    std::array<quint8, 1 << 14> n{};
    constexpr BitCounts14() {
        for (int v = 1; v < (1 << 14); ++v) n[size_t(v)] = quint8(n[size_t(v >> 1)] + (v & 1));
    }
};
inline constexpr BitCounts14 kBitCounts14;
inline int bitCount14(unsigned mask) {
    return kBitCounts14.n[mask & 0x3FFFu];
}
// The bits set in a word by the same table, 14 bits at a time.
inline int bitCount64Plain(quint64 w) {
    int c = 0;
    for (int i = 0; i < 64; i += 14) c += kBitCounts14.n[(w >> i) & 0x3FFFu];
    return c;
}
// The even bits set in a 28-bit value (one bit a match of a column packed two
// bits a match), by a table of the even bits of each 14-bit value.
struct EvenBitCounts14 {
    std::array<quint8, 1 << 14> n{};
    constexpr EvenBitCounts14() {
        for (int v = 1; v < (1 << 14); ++v) n[size_t(v)] = quint8(n[size_t(v >> 2)] + (v & 1));
    }
};
inline constexpr EvenBitCounts14 kEvenBitCounts14;
inline int evenBitCount28(quint32 m) {
    return kEvenBitCounts14.n[m & 0x3FFFu] + kEvenBitCounts14.n[m >> 14];
}
// Whether the processor counts bits itself; false under the plain twins.
bool hasPopcount();

}  // namespace mv
