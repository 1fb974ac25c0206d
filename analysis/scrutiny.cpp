#include "analysis/scrutiny.h"

#include <QBuffer>
#include <QFileDevice>
#include <atomic>
#include <bit>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/staged_file.h"
#include "base/text.h"
#include "base/workers.h"
#include "model/devformat.h"
#include "model/signs.h"

namespace mv {

namespace {

// Columns per block read: about 3 MB, whole columns.
constexpr qint64 kBlockColumns = 200000;

// The file the reader reads, when it has a name.
QString readerFile(const DevelopmentReader& reader) {
    if (const auto* f = qobject_cast<const QFileDevice*>(reader.device())) return f->fileName();
    return QString();
}

// The reader's failure, or that of reading it in parts, told as a read of the
// reader's file.
Failure readerFailure(const DevelopmentReader& reader, Failure failure) {
    failure.kind = FailureKind::Read;
    failure.file = readerFile(reader);
    return failure;
}

}  // namespace

void appendPrizeCodeItems(const QByteArray& codes, QByteArray& items) {
    const qsizetype at = items.size();
    items.resize(at + 2 * codes.size());
    const char* in = codes.constData();
    char* out = items.data() + at;
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i comma = _mm_set1_epi8(',');
    for (; i + 16 <= codes.size(); i += 16) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), _mm_unpacklo_epi8(c, comma));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i + 16), _mm_unpackhi_epi8(c, comma));
    }
#endif
    for (; i < codes.size(); ++i) {
        out[2 * i] = in[i];
        out[2 * i + 1] = ',';
    }
}

CodedResult codeResult(const QStringList& cells) {
    CodedResult r{};
    for (int k = 1; k <= kMatches; ++k) {
        const QString cell = k - 1 < cells.size() ? cells[k - 1] : QString();
        const int s = cell.size() == 1 ? signIndex(cell[0]) : -1;
        r[k - 1] = s < 0 ? char(0) : signCode(k, s);
    }
    return r;
}

int columnHits(const char* column, const CodedResult& result) {
    int hits = 0;
    for (int k = 0; k < 14; ++k) hits += result[k] != 0 && column[k] == result[k];
    if (hits == 14 && result[14] != 0 && column[14] == result[14]) hits = 15;
    return hits;
}

char prizeCode(int hits) {
    return hits <= 8 ? '.' : "0123456789ABCDEF"[hits];
}

QString listingLine(qint64 column, int hits, qint64 rank) {
    const qint64 slip = column / 8 + (column % 8 > 0 ? 1 : 0);
    const qint64 place = column % 8 == 0 ? 8 : column % 8;
    return FormatText(QString::number(column), QStringLiteral("@@@@@@")) +
           FormatText(QString::number(slip), QStringLiteral("@@@@@@")) +
           FormatText(QString::number(place), QStringLiteral("@@@@@@")) + QStringLiteral("  De ") +
           FormatText(QString::number(hits), QStringLiteral("@@ ")) +
           QString(qMax(0, 2 * hits - 17), QLatin1Char('-')) + QStringLiteral("= ") +
           FormatText(QString::number(rank), QStringLiteral("!@@@@"));
}

int ScrutinyCounts::bestClass() const {
    if (counts[15] > 0) return 15;
    for (int h = 14; h >= 0; --h)
        if (counts[h] > 0) return h;
    return 0;
}

namespace {

// The hits of the columns of a part of a block. `total` gets the class
// counts; `codes`, when given, the prize codes. Returns the index (from 0) of
// the first damaged column, -1 when there is none. Each column is read with a
// 16-byte load: the 16th byte (the next column's first, or the block's
// terminating zero) is left out of every mask.
qint64 scanPart(const char* p, qint64 m, const CodedResult& result, std::array<qint64, 16>& total,
                char* codes, const std::function<void(qint64, int, qint64)>& prized = {},
                qint64 first = 0) {
    // Counted on this thread's own copy, written back when the part ends.
    std::array<qint64, 16> counts = total;
    const auto done = [&](qint64 r) {
        total = counts;
        return r;
    };
    const auto tally = [&](qint64 j, int hits) {
        if (hits == 15) ++counts[14];
        const qint64 rank = ++counts[hits];
        if (hits > 8 && prized) prized(first + j + 1, hits, rank);
        if (codes) codes[j] = prizeCode(hits);
    };
#if defined(__SSE2__)
    if (!plainFormatPath()) {
        alignas(16) char resultLanes[16];
        for (int k = 0; k < 16; ++k)
            resultLanes[k] = k < kMatches && result[k] != 0 ? result[k] : char(0xFF);
        const __m128i res = _mm_load_si128(reinterpret_cast<const __m128i*>(resultLanes));
        const bool has15 = result[14] != 0;
        for (qint64 j = 0; j < m; ++j, p += kColumnBytes) {
            const __m128i col = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            if (!allCodeLanes(codeLanes(col))) return done(j);
            const unsigned same = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(col, res)));
            int hits = bitCount14(same);
            if (hits == 14 && has15 && (same & 0x4000u)) hits = 15;
            tally(j, hits);
        }
        return done(-1);
    }
#endif
    for (qint64 j = 0; j < m; ++j, p += kColumnBytes) {
        if (!isDevelopmentColumnPlain(p)) return done(j);
        tally(j, columnHits(p, result));
    }
    return done(-1);
}

// Parts a development is read and scanned in, each on a thread of its own,
// when no listing needs the columns in order.
int partsFor(qint64 m) {
    if (m < 50000) return 1;
    return workerCount();
}

}  // namespace

ScrutinyOutcome scrutinize(DevelopmentReader& reader, const CodedResult& result,
                           const ScrutinySinks& sinks) {
    ScrutinyOutcome out;
    ScrutinyCounts& c = out.counts;
    c.n = reader.count();
    if (sinks.begin) sinks.begin();
    if (sinks.prized) {
        // The listing numbers each prize in column order: one pass, in order,
        // the scan of a block overlapping the reading of the next.
        const bool read =
            readAhead(reader, 1, kBlockColumns, [&](const QByteArray& block, qint64 first) {
                const qint64 m = block.size() / kColumnBytes;
                QByteArray codes(sinks.codes ? m : 0, '\0');
                const qint64 bad =
                    scanPart(block.constData(), m, result, c.counts,
                             sinks.codes ? codes.data() : nullptr, sinks.prized, first - 1);
                if (bad >= 0) {
                    out.failure = damagedAt(readerFile(reader), first + bad);
                    return false;
                }
                if (sinks.codes) sinks.codes(codes);
                if (sinks.progress) sinks.progress(first - 1 + m, c.n);
                return true;
            });
        if (!read && !out.failure) out.failure = readerFailure(reader, reader.failure());
        return out;
    }
    // Counts need no order: the file is read and scanned in parts at once,
    // each part into counts of its own and its own stretch of the codes. The
    // codes go on in file order: the blocks are dealt out in turn, and those
    // made are handed on while later ones are scanned.
    const int parts = partsFor(c.n);
    std::vector<std::array<qint64, 16>> partCounts(size_t(parts), std::array<qint64, 16>{});
    std::vector<qint64> partBad(size_t(parts), -1);
    QByteArray codes(sinks.codes ? c.n : 0, '\0');
    const qint64 blocks = (c.n + kBlockColumns - 1) / kBlockColumns;
    std::unique_ptr<std::atomic<bool>[]> made(sinks.codes ? new std::atomic<bool>[size_t(blocks)]()
                                                          : nullptr);
    qint64 handed = 0;  // blocks whose codes went on
    const auto handOn = [&] {
        for (; handed < blocks && made[handed].load(std::memory_order_acquire); ++handed) {
            const qint64 from = handed * kBlockColumns;
            sinks.codes(
                QByteArray::fromRawData(codes.constData() + from, qMin(kBlockColumns, c.n - from)));
        }
    };
    Failure error;
    const bool read = readInParts(
        reader, parts, kBlockColumns,
        [&](int part, const QByteArray& block, qint64 first) {
            const qint64 m = block.size() / kColumnBytes;
            const qint64 bad = scanPart(block.constData(), m, result, partCounts[size_t(part)],
                                        sinks.codes ? codes.data() + first - 1 : nullptr);
            if (bad >= 0) {
                partBad[size_t(part)] = first + bad;
                return false;
            }
            if (made) made[(first - 1) / kBlockColumns].store(true, std::memory_order_release);
            return true;
        },
        &error,
        [&](qint64 done, qint64) {
            if (made) handOn();
            if (sinks.progress) sinks.progress(done, c.n);
        },
        made ? ReadOrder::Stripes : ReadOrder::Ranges);
    // Each part stops at its first damaged column: the file's first is the
    // smallest of those.
    qint64 firstBad = 0;
    for (const qint64 b : partBad)
        if (b >= 0 && (firstBad == 0 || b < firstBad)) firstBad = b;
    if (firstBad > 0) {
        out.failure = damagedAt(readerFile(reader), firstBad);
        return out;
    }
    if (!read) {
        out.failure = readerFailure(reader, error);
        return out;
    }
    for (const auto& counts : partCounts)
        for (int h = 0; h < 16; ++h) c.counts[h] += counts[h];
    if (made) handOn();
    return out;
}

ScrutinyOutcome scrutinizeToPrizeCodes(DevelopmentReader& reader, const CodedResult& result,
                                       const QString& path, const QByteArray& header,
                                       const ScrutinySinks& sinks) {
    StagedFile file(path);
    file.setRemakeable();
    ScrutinyOutcome out;
    if (!file.open() || file.device().write(header) != header.size()) {
        out.failure = stagedFailure(file);
        return out;
    }
    // The first failed write is the one told; the scrutiny still runs through,
    // so that a damaged column, which says more, is told before it.
    Failure written;
    ScrutinySinks withFile = sinks;
    withFile.codes = [&, items = QByteArray()](const QByteArray& codes) mutable {
        items.resize(0);
        appendPrizeCodeItems(codes, items);
        if (!written && file.device().write(items) != items.size()) written = stagedFailure(file);
        if (sinks.codes) sinks.codes(codes);
    };
    out = scrutinize(reader, result, withFile);
    if (out.failure) return out;
    if (!written && !file.finish()) written = stagedFailure(file);
    if (!written && !file.put()) written = stagedFailure(file, FailureKind::Put);
    out.failure = written;
    return out;
}

namespace {

// Eight bytes of 0..3 into 16 bits, byte i at bits 2i.
inline quint32 pack8(quint64 x) {
    x = (x | (x >> 6)) & 0x000F000F000F000Full;
    x = (x | (x >> 12)) & 0x000000FF000000FFull;
    return quint32((x | (x >> 24)) & 0xFFFFull);
}

// Two bits per match, match k at bits 2(k - 1); 3 stands for "no sign". The
// column must be valid: each byte minus its match's first code is 0..2.
quint32 packColumn(const char* column) {
    quint64 lo, hi;
    std::memcpy(&lo, column, 8);
    std::memcpy(&hi, column + 7, 8);
    // No byte borrows: each is at least its match's first code. Bytes 8..15 of
    // the second word are matches 9..15.
    lo -= kOneCodesLow;
    hi = (hi - kOneCodesHigh) >> 8;
    return pack8(lo) | (pack8(hi) << 16);
}

quint32 packResult(const CodedResult& result) {
    quint32 v = 0;
    for (int k = 1; k <= kMatches; ++k) {
        const quint32 s = result[k - 1] == 0 ? 3u
                                             : quint32(static_cast<unsigned char>(result[k - 1]) -
                                                       static_cast<unsigned char>(signCode(k, 0)));
        v |= s << (2 * (k - 1));
    }
    return v;
}

}  // namespace

namespace {

constexpr int kLeafColumns = 81;    // matches 12 to 15
constexpr qint64 kLeaves = 177147;  // 3^11: matches 1 to 11
constexpr size_t kLeafWords = 2 * size_t(kLeaves);
// Up to this many columns, a development is loaded packed.
constexpr qint64 kPackedUpTo = 1 << 17;

}  // namespace

// The packed column (two bits a match, match k at bits 2(k - 1)) of the
// column numbered `v` by columnNumber.
static quint32 packNumber(qint64 v) {
    char column[kColumnBytes];
    columnOfNumber(v, column);
    return packColumn(column);
}

void LoadedDevelopment::clear() {
    bits_.reset();
    repeated_.clear();
    repeated_.shrink_to_fit();
    size_ = 0;
}

bool LoadedDevelopment::load(DevelopmentReader& reader, ScrutinyOutcome* outcome) {
    clear();
    ScrutinyOutcome out;
    const qint64 n = reader.count();
    if (n <= kPackedUpTo) {
        // A small development is kept packed, a word a column: fewer bytes than
        // the bits of every possible column, and faster to score than the
        // leaves of them all.
        std::vector<quint32> packed;
        packed.reserve(size_t(n));
        const bool read =
            readAhead(reader, 1, kBlockColumns, [&](const QByteArray& block, qint64 first) {
                const char* p = block.constData();
                for (qint64 j = 0; j < block.size() / kColumnBytes; ++j, p += kColumnBytes) {
                    if (!isDevelopmentColumnPadded(p)) {
                        out.failure = damagedAt(readerFile(reader), first + j);
                        return false;
                    }
                    packed.push_back(packColumn(p));
                }
                return true;
            });
        if (!out.failure && !read) out.failure = readerFailure(reader, reader.failure());
        if (!out.failure) {
            repeated_ = std::move(packed);
            size_ = n;
        }
        out.counts.n = n;
        if (outcome) *outcome = out;
        return !out.failure;
    }
    // Each part sets the bits of its own columns in a set of its own; a bit
    // found set already is a column seen before, kept on the side. The sets
    // are then joined, and a bit that two parts set is a column seen again too.
    const int parts = partsFor(n);
    std::vector<std::unique_ptr<quint64[]>> partBits(static_cast<size_t>(parts));
    for (auto& b : partBits) b.reset(new quint64[kLeafWords]());
    std::vector<qint64> partBad(size_t(parts), -1);
    std::vector<std::vector<quint32>> partRepeated(static_cast<size_t>(parts));
    Failure error;
    const bool read = readInParts(
        reader, parts, kBlockColumns,
        [&](int part, const QByteArray& block, qint64 first) {
            // The block's terminating zero follows its last column, for the
            // 16-byte check.
            quint64* bits = partBits[size_t(part)].get();
            const qint64 m = block.size() / kColumnBytes;
            const char* p = block.constData();
            for (qint64 j = 0; j < m; ++j, p += kColumnBytes) {
                if (!isDevelopmentColumnPadded(p)) {
                    partBad[size_t(part)] = first + j;
                    return false;
                }
                const qint64 v = columnNumber(p);
                const qint64 leaf = v / kLeafColumns;
                const int at = int(v - leaf * kLeafColumns);
                const quint64 bit = quint64(1) << (at & 63);
                quint64& word = bits[2 * leaf + (at >> 6)];
                if (word & bit)
                    partRepeated[size_t(part)].push_back(packColumn(p));
                else
                    word |= bit;
            }
            return true;
        },
        &error);
    for (const qint64 b : partBad)
        if (b >= 0) {
            out.failure = damagedAt(readerFile(reader), b);
            break;
        }
    if (!out.failure && !read) out.failure = readerFailure(reader, error);
    if (!out.failure) {
        bits_ = std::move(partBits[0]);
        quint64* bits = bits_.get();
        for (size_t t = 1; t < partBits.size(); ++t) {
            const quint64* other = partBits[t].get();
            for (size_t w = 0; w < kLeafWords; ++w) {
                for (quint64 both = bits[w] & other[w]; both != 0; both &= both - 1)
                    repeated_.push_back(packNumber(qint64(w / 2) * kLeafColumns +
                                                   qint64(w % 2) * 64 + std::countr_zero(both)));
                bits[w] |= other[w];
            }
        }
        for (const auto& r : partRepeated) repeated_.insert(repeated_.end(), r.begin(), r.end());
        size_ = n;
    }
    out.counts.n = n;
    if (outcome) *outcome = out;
    return !out.failure;
}

bool LoadedDevelopment::loadBytes(const QByteArray& file, ScrutinyOutcome* outcome) {
    QByteArray copy = file;
    QBuffer buffer(&copy);
    DevelopmentReader reader;
    if (!reader.open(buffer)) {
        if (outcome) outcome->failure = readerFailure(reader, reader.failure());
        return false;
    }
    return load(reader, outcome);
}

namespace {

// The class counts of packed columns against the packed result `r`; `bits`
// counts the bits set in a 28-bit value.
template <typename Bits>
[[gnu::always_inline]] inline std::array<qint64, 16> countPackedWith(const quint32* col,
                                                                     size_t size, quint32 r,
                                                                     Bits bits) {
    constexpr quint32 kLow14 = 0x05555555u;  // the low bit of matches 1..14
    constexpr quint32 kLane15 = 3u << 28;
    const bool has15 = (r & kLane15) != kLane15;
    // Four tables, so that neighbouring columns of the same class do not wait
    // for each other's count.
    std::array<std::array<qint64, 16>, 4> counts{};
    auto one = [&](int table, quint32 v) {
        const quint32 x = v ^ r;
        const int hits = bits(~(x | (x >> 1)) & kLow14);
        ++counts[table][hits];
        if (hits == 14 && has15 && (x & kLane15) == 0) ++counts[table][15];
    };
    size_t i = 0;
    for (; i + 4 <= size; i += 4) {
        one(0, col[i]);
        one(1, col[i + 1]);
        one(2, col[i + 2]);
        one(3, col[i + 3]);
    }
    for (; i < size; ++i) one(0, col[i]);
    std::array<qint64, 16> total{};
    for (int h = 0; h < 16; ++h)
        total[h] = counts[0][h] + counts[1][h] + counts[2][h] + counts[3][h];
    return total;
}

std::array<qint64, 16> countPackedTable(const quint32* col, size_t size, quint32 r) {
    return countPackedWith(col, size, r, [](quint32 m) { return evenBitCount28(m); });
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// The same with the processor's population count, where it has one.
__attribute__((target("popcnt"))) std::array<qint64, 16> countPackedPopcnt(const quint32* col,
                                                                           size_t size, quint32 r) {
    return countPackedWith(col, size, r, [](quint32 m) { return __builtin_popcount(m); });
}

std::array<qint64, 16> countPacked(const quint32* col, size_t size, quint32 r) {
    return hasPopcount() ? countPackedPopcnt(col, size, r) : countPackedTable(col, size, r);
}
#else
std::array<qint64, 16> countPacked(const quint32* col, size_t size, quint32 r) {
    return countPackedTable(col, size, r);
}
#endif

}  // namespace

namespace {

// The masks of a leaf against the result's signs of matches 12 to 15: the
// leaf's columns with j hits among matches 12 to 14 (j = 0..3), and those with
// all three and the 15th sign too.
struct LeafMasks {
    std::array<std::array<quint64, 2>, 5> m{};
};

LeafMasks leafMasks(const std::array<int, kMatches>& r) {
    LeafMasks masks;
    for (int at = 0; at < kLeafColumns; ++at) {
        const int s12 = at / 27, s13 = at / 9 % 3, s14 = at / 3 % 3, s15 = at % 3;
        const int j = (s12 == r[11]) + (s13 == r[12]) + (s14 == r[13]);
        const quint64 bit = quint64(1) << (at & 63);
        masks.m[size_t(j)][size_t(at >> 6)] |= bit;
        if (j == 3 && s15 == r[14]) masks.m[4][size_t(at >> 6)] |= bit;
    }
    return masks;
}

// The class counts of the leaves [from, to); `hitsOf` gives the hits of a
// leaf's matches 1 to 11; `bits` counts the bits set in a word.
template <typename Bits>
[[gnu::always_inline]] inline std::array<qint64, 16> countLeavesWith(
    const quint64* words, qint64 from, qint64 to, const quint8* front, const quint8* back,
    const LeafMasks& masks, Bits bits) {
    std::array<qint64, 16> counts{};
    for (qint64 leaf = from; leaf < to; ++leaf) {
        const quint64 lo = words[2 * leaf], hi = words[2 * leaf + 1];
        if ((lo | hi) == 0) continue;
        const int h = front[leaf / 729] + back[leaf % 729];
        for (int j = 0; j < 4; ++j)
            counts[size_t(h + j)] +=
                bits(lo & masks.m[size_t(j)][0]) + bits(hi & masks.m[size_t(j)][1]);
        if (h == 11) counts[15] += bits(lo & masks.m[4][0]) + bits(hi & masks.m[4][1]);
    }
    return counts;
}

std::array<qint64, 16> countLeavesTable(const quint64* words, qint64 from, qint64 to,
                                        const quint8* front, const quint8* back,
                                        const LeafMasks& masks) {
    return countLeavesWith(words, from, to, front, back, masks,
                           [](quint64 w) { return bitCount64Plain(w); });
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
__attribute__((target("popcnt"))) std::array<qint64, 16> countLeavesPopcnt(const quint64* words,
                                                                           qint64 from, qint64 to,
                                                                           const quint8* front,
                                                                           const quint8* back,
                                                                           const LeafMasks& masks) {
    return countLeavesWith(words, from, to, front, back, masks,
                           [](quint64 w) { return __builtin_popcountll(w); });
}

std::array<qint64, 16> countLeaves(const quint64* words, qint64 from, qint64 to,
                                   const quint8* front, const quint8* back,
                                   const LeafMasks& masks) {
    return hasPopcount() ? countLeavesPopcnt(words, from, to, front, back, masks)
                         : countLeavesTable(words, from, to, front, back, masks);
}
#else
std::array<qint64, 16> countLeaves(const quint64* words, qint64 from, qint64 to,
                                   const quint8* front, const quint8* back,
                                   const LeafMasks& masks) {
    return countLeavesTable(words, from, to, front, back, masks);
}
#endif

}  // namespace

ScrutinyCounts LoadedDevelopment::scrutinize(const CodedResult& result) const {
    ScrutinyCounts c;
    c.n = count();
    if (!bits_) {
        // Empty, or small and packed.
        if (!repeated_.empty())
            c.counts = countPacked(repeated_.data(), repeated_.size(), packResult(result));
        return c;
    }
    // The result's digit at each match; 3, which no column has, where it has no sign.
    std::array<int, kMatches> r{};
    for (int k = 1; k <= kMatches; ++k)
        r[size_t(k - 1)] = result[k - 1] == 0 ? 3
                                              : static_cast<unsigned char>(result[k - 1]) -
                                                    static_cast<unsigned char>(signCode(k, 0));
    // The hits of matches 1 to 5 and 6 to 11 of every leaf number's two halves.
    std::array<quint8, 243> front{};
    std::array<quint8, 729> back{};
    for (int v = 0; v < 243; ++v)
        for (int k = 0, x = v; k < 5; ++k, x /= 3) front[size_t(v)] += x % 3 == r[size_t(4 - k)];
    for (int v = 0; v < 729; ++v)
        for (int k = 0, x = v; k < 6; ++k, x /= 3) back[size_t(v)] += x % 3 == r[size_t(10 - k)];
    const LeafMasks masks = leafMasks(r);
    const int parts = partsFor(c.n);
    std::vector<std::array<qint64, 16>> partCounts(static_cast<size_t>(parts));
    runParts(parts, [&](int t) {
        partCounts[size_t(t)] =
            countLeaves(bits_.get(), kLeaves * t / parts, kLeaves * (t + 1) / parts, front.data(),
                        back.data(), masks);
    });
    for (const auto& counts : partCounts)
        for (int h = 0; h < 16; ++h) c.counts[h] += counts[h];
    if (!repeated_.empty()) {
        const auto again = countPacked(repeated_.data(), repeated_.size(), packResult(result));
        for (int h = 0; h < 16; ++h) c.counts[h] += again[h];
    }
    return c;
}

}  // namespace mv
