#include <array>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "base/text.h"
#include "filters/reductions.h"
#include "filters/reductions_joiner.h"
#include "model/devfile.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mv {

using namespace reductions_joiner;

namespace {

// A column as 16 bytes: the 15 codes and a pad that never matches.
struct alignas(16) Packed {
    uchar b[16];
};
Packed pack(const uchar* column, uchar pad) {
    Packed p;
    memcpy(p.b, column, kColumnBytes);
    p.b[15] = pad;
    return p;
}

// The bytes two columns share, one bit each (the pad never matches).
inline unsigned sameBytes(const Packed& a, const Packed& b) {
#if defined(__SSE2__)
    const __m128i x = _mm_load_si128(reinterpret_cast<const __m128i*>(a.b));
    const __m128i y = _mm_load_si128(reinterpret_cast<const __m128i*>(b.b));
    return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y))) & 0x7FFFu;
#else
    unsigned m = 0;
    for (int i = 0; i < kColumnBytes; ++i) m |= unsigned(a.b[i] == b.b[i]) << i;
    return m;
#endif
}

inline int identity(const Packed& a, const Packed& b) {
    unsigned m = sameBytes(a, b);
    int d = 0;
    for (; m; m &= m - 1) ++d;
    return d;
}

// For every set of shared bytes, whether their number is a forbidden count:
// a 4 KiB table, so that a comparison is a look-up and no bit count.
class ForbiddenTable {
  public:
    explicit ForbiddenTable(quint16 forbidden) {
        // The word of sets m = 64·h + l depends only on the bits set in h: the
        // ten words that can be are made once, and each word is one of them.
        std::array<quint64, 10> word{};
        for (int high = 0; high < 10; ++high)
            for (unsigned low = 0; low < 64; ++low)
                if ((forbidden >> (high + std::popcount(low))) & 1u)
                    word[size_t(high)] |= quint64(1) << low;
        for (unsigned h = 0; h < bits_.size(); ++h) bits_[h] = word[size_t(std::popcount(h))];
    }
    bool refuses(const Packed& a, const Packed& b) const {
        const unsigned m = sameBytes(a, b);
        return (bits_[m >> 6] >> (m & 63)) & 1u;
    }

  private:
    std::array<quint64, 0x8000 / 64> bits_{};
};

// The kept columns filed by the signs they play on a few groups of matches.
// When every forbidden count is at least t, a column that meets one differs
// from it on at most 15 - t matches, so with 16 - t groups it plays the same
// signs on one whole group at least: only the columns filed there need be
// compared. Without such a bound (a low count forbidden) there is no index.
class NeighbourIndex {
  public:
    explicit NeighbourIndex(quint16 forbidden) {
        int least = 0;
        while (least < 16 && !((forbidden >> least) & 1u)) ++least;
        groups_ = 16 - least;
        if (least > 15 || groups_ > 7) {
            groups_ = 0;  // no bound worth filing by
            return;
        }
        for (int g = 0; g < groups_; ++g) {
            from_[g] = g * kColumnBytes / groups_;
            to_[g] = (g + 1) * kColumnBytes / groups_;
            int keys = 1;
            for (int i = from_[g]; i < to_[g]; ++i) keys *= 3;
            buckets_[g].resize(std::size_t(keys));
        }
    }
    bool enabled() const { return groups_ > 0; }
    void add(const uchar* column, quint32 k) {
        for (int g = 0; g < groups_; ++g) buckets_[g][key(column, g)].push_back(k);
    }
    // Whether `refuses(k)` holds for a kept column k filed with `column`.
    template <typename Refuses>
    bool any(const uchar* column, Refuses refuses) const {
        for (int g = 0; g < groups_; ++g)
            for (quint32 k : buckets_[g][key(column, g)])
                if (refuses(k)) return true;
        return false;
    }

  private:
    std::size_t key(const uchar* column, int g) const {
        std::size_t v = 0;
        for (int i = from_[g]; i < to_[g]; ++i) v = v * 3 + std::size_t(kSignOfByte[column[i]]);
        return v;
    }
    int groups_ = 0;
    std::array<int, 8> from_{}, to_{};
    std::array<std::vector<std::vector<quint32>>, 8> buckets_;
};

// Whether a kept column among kept[from, to) has a forbidden identity count
// with c. Neighbouring columns of a development mostly meet the same kept
// column, so the one that refused the last column is tried first (`hint`).
bool meetsForbidden(const Packed& c, const std::vector<Packed>& kept, std::size_t from,
                    std::size_t to, const ForbiddenTable& forbidden, std::size_t& hint,
                    const NeighbourIndex& index) {
    if (hint >= from && hint < to && forbidden.refuses(c, kept[hint])) return true;
    if (index.enabled()) {
        return index.any(c.b, [&](quint32 k) {
            if (k < from || k >= to || !forbidden.refuses(c, kept[k])) return false;
            hint = k;
            return true;
        });
    }
    for (std::size_t k = to; k-- > from;)
        if (forbidden.refuses(c, kept[k])) {
            hint = k;
            return true;
        }
    return false;
}

}  // namespace

QString identityCode(const QString& box) {
    const QString code = box.toUpper();
    return code.isEmpty() ? QStringLiteral("CDE") : code;
}

quint16 forbiddenCounts(const QString& code) {
    quint16 mask = 0;
    for (int d = 0; d < 16; ++d)
        if (code.contains(Hex(d))) mask |= quint16(1u << d);
    return mask;
}

qint64 identitySeed(qint64 n, int drift, int pass) {
    return qMax<qint64>(n / 4, 3) + qint64(drift) * pass;
}

ReductionOutcome runIdentityReduction(const ReductionFiles& files, const ReductionSettings& s,
                                      const Progress& progress) {
    QFile file(files.source);
    return runIdentityReduction(file, files, s, progress);
}

ReductionOutcome runIdentityReduction(QIODevice& sourceDevice, const ReductionFiles& files,
                                      const ReductionSettings& s, const Progress& progress) {
    ReductionOutcome o;
    SourceReader source;
    if (!source.open(sourceDevice, files.source)) return failed(o, source.failure());
    const qint64 n = source.count();
    o.sourceColumns = n;
    if (refusedSource(source, o)) return o;
    Joiner joiner(files);
    if (!joiner.open()) return failed(o, joiner.failure());
    const quint16 forbidden = s.forbidden;
    const bool sameForbidden = (forbidden >> 15) & 1u;
    // Identical columns are told apart by a look-up, so the comparisons look
    // for the other counts only, and none are made when there are none.
    const quint16 scanned = forbidden & 0x7FFF;
    const ForbiddenTable table(scanned);
    const int threads = workerCount();

    for (int pass = 1;; ++pass) {
        const qint64 seedRecord = identitySeed(n, s.drift, pass);
        if (seedRecord > n) {
            // The seed has left the source: no pass can be made from it.
            if (pass == 1) {
                o.stopped = ReductionOutcome::Stop::SeedMissing;
                return o;
            }
            break;
        }
        const uchar* seedBytes = source.record(seedRecord);
        if (!seedBytes) return endEarly(failed(o, source.failure()), joiner);
        if (!validColumn(seedBytes)) {
            o.failure = damagedAt(files.source, seedRecord);
            return o;
        }
        std::vector<Packed> kept{pack(seedBytes, 0xFF)};
        NeighbourIndex neighbours(scanned);
        neighbours.add(seedBytes, 0);
        kept.reserve(kMostKeptColumns);
        QByteArray keptBytes(reinterpret_cast<const char*>(seedBytes), kColumnBytes);
        // Identical columns are told by a look-up when they are forbidden.
        std::unique_ptr<BitSet> same;
        if (sameForbidden) {
            same = std::make_unique<BitSet>();
            same->set(columnIndex(seedBytes));
        }
        std::array<qint64, 16> histogram{};

        for (qint64 j = s.start; j <= s.end; j += kReadColumns) {
            const qint64 count = qMin(kReadColumns, s.end - j + 1);
            const QByteArray block = source.block(j, count);
            if (block.isEmpty()) return endEarly(failed(o, source.failure()), joiner);
            const auto* bytes = reinterpret_cast<const uchar*>(block.constData());
            for (qint64 c = 0; c < count; ++c) {
                if (!validColumn(bytes + c * kColumnBytes)) {
                    o.failure = damagedAt(files.source, j + c);
                    return o;  // nothing of a damaged source is kept
                }
            }
            // Each column is first compared with the columns kept before this
            // block, in parallel; those that pass are compared in order with the
            // columns this block keeps. A column is kept when no kept column has
            // a forbidden count with it, whatever the order of comparison.
            const std::size_t before = kept.size();
            std::vector<quint8> passed(std::size_t(count), 0);
            auto work = [&](qint64 from, qint64 to) {
                std::size_t hint = 0;
                for (qint64 c = from; c < to; ++c) {
                    const uchar* col = bytes + c * kColumnBytes;
                    if (same && same->test(columnIndex(col))) continue;
                    passed[std::size_t(c)] =
                        !scanned ||
                        !meetsForbidden(pack(col, 0), kept, 0, before, table, hint, neighbours);
                }
            };
            // A share of a few columns is not worth a thread.
            const qint64 share = qMax<qint64>(kLeastShare, (count + threads - 1) / threads);
            runParts(int((count + share - 1) / share),
                     [&](int t) { work(share * t, qMin(count, share * (t + 1))); });
            std::size_t hint = 0;
            for (qint64 c = 0; c < count; ++c) {
                if (!passed[std::size_t(c)]) continue;
                const uchar* col = bytes + c * kColumnBytes;
                const Packed p = pack(col, 0);
                if (same && same->test(columnIndex(col))) continue;
                if (scanned &&
                    meetsForbidden(p, kept, before, kept.size(), table, hint, neighbours))
                    continue;
                if (qint64(kept.size()) >= kMostKeptColumns) {
                    o.stopped = ReductionOutcome::Stop::TooManyKept;
                    return endEarly(o, joiner);
                }
                ++histogram[identity(p, kept[0])];
                neighbours.add(col, quint32(kept.size()));
                kept.push_back(pack(col, 0xFF));
                keptBytes.append(reinterpret_cast<const char*>(col), kColumnBytes);
                if (same) same->set(columnIndex(col));
            }
            if (progress) progress(j + count - 1, n);
        }
        if (!joiner.beginPass()) return endEarly(failed(o, joiner.failure()), joiner);
        const auto* k = reinterpret_cast<const uchar*>(keptBytes.constData());
        for (qsizetype c = 0; c < keptBytes.size() / kColumnBytes; ++c)
            if (!joiner.add(k + c * kColumnBytes))
                return endEarly(failed(o, joiner.failure()), joiner);
        const bool last =
            pass >= s.passes || s.drift <= 1 || identitySeed(n, s.drift, pass + 1) > n;
        if (!joiner.endPass(last)) return endEarly(failed(o, joiner.failure()), joiner);
        for (int d = 0; d < 16; ++d) o.histogram[d] += histogram[d];
        if (pass >= s.passes || s.drift <= 1) break;
    }
    if (progress) progress(n, n);
    return endRun(o, joiner, files.output);
}

}  // namespace mv
