#include "filters/reductions.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "base/staged_file.h"
#include "base/text.h"
#include "filters/ordered_blocks.h"
#include "filters/runs_source.h"
#include "model/devfile.h"
#include "model/signs.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mv {

namespace {

constexpr qint64 kReadColumns = 72000;  // about 1 MiB of the source at a time
constexpr qsizetype kWriteBuffer = 1 << 20;
constexpr qsizetype kDirectWrite = 64 << 10;  // larger pieces skip the buffer
// Every column is a number below 3^15, so one bit per possible column tells
// whether the output holds it.
constexpr quint32 kColumnSpace = 14348907;
const QByteArray kMarker = QByteArrayLiteral("1+++++++++++++ ");

struct CodeTables {
    std::array<quint8, 256> matchOf{};
    std::array<quint8, 256> signOf{};
    CodeTables() {
        for (int c = 0; c < 256; ++c) {
            matchOf[c] = quint8(matchOfCode(uchar(c)));
            signOf[c] = quint8(qMax(0, signOfCode(uchar(c))));
        }
    }
};
const CodeTables& tables() {
    static const CodeTables t;
    return t;
}

// Whether every byte is the code of a sign of its own match.
bool validColumn(const uchar* c) {
#if defined(__SSE2__)
    // Bytes 0..7 and 7..14, each against its match's first code: below it wraps
    // round to a large offset.
    static const __m128i first =
        _mm_setr_epi8(51, 54, 57, 60, 63, 66, 69, 72, 72, 75, 78, 81, 84, 87, 90, 93);
    const __m128i lo = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(c));
    const __m128i hi = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(c + 7));
    const __m128i offset = _mm_sub_epi8(_mm_unpacklo_epi64(lo, hi), first);
    const __m128i over = _mm_subs_epu8(offset, _mm_set1_epi8(2));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(over, _mm_setzero_si128())) == 0xFFFF;
#else
    const auto& m = tables().matchOf;
    for (int i = 0; i < kColumnBytes; ++i)
        if (m[c[i]] != i + 1) return false;
    return true;
#endif
}

// A checked column as a number below 3^15, first match the most significant:
// each byte looks up its sign's weight at its place.
struct IndexTables {
    std::array<std::array<quint32, 256>, kColumnBytes> weight{};
    IndexTables() {
        quint32 place = 1;
        for (int i = kColumnBytes - 1; i >= 0; --i, place *= 3)
            for (int c = 0; c < 256; ++c) weight[i][c] = tables().signOf[c] * place;
    }
};
quint32 columnIndex(const uchar* c) {
    static const IndexTables t;
    quint32 v = 0;
    for (int i = 0; i < kColumnBytes; ++i) v += t.weight[i][c[i]];
    return v;
}

class BitSet {
  public:
    BitSet() : words_((kColumnSpace + 63) / 64, 0) {}
    bool test(quint32 i) const { return (words_[i >> 6] >> (i & 63)) & 1u; }
    void set(quint32 i) { words_[i >> 6] |= quint64(1) << (i & 63); }
    void mergeFrom(BitSet& other) {
        for (std::size_t k = 0; k < words_.size(); ++k) {
            words_[k] |= other.words_[k];
            other.words_[k] = 0;
        }
    }

  private:
    std::vector<quint64> words_;
};

// A file written through a staged file, in large writes.
class BufferedStage {
  public:
    explicit BufferedStage(const QString& target) : file_(target) {}
    bool open() {
        if (!file_.open()) return false;
        buffer_ = QByteArray(kHeaderBytes, '\0');
        return true;
    }
    // A write that failed is never tried again: the file may hold part of it.
    bool write(const char* data, qsizetype size) {
        if (failed_) return false;
        if (size >= kDirectWrite) {
            // A large piece goes straight to the file, after what is gathered.
            if (!flush()) return false;
            if (file_.device().write(data, size) != size) return failed();
            written_ += size;
            return true;
        }
        buffer_.append(data, size);
        return buffer_.size() < kWriteBuffer || flush();
    }
    bool flush() {
        if (failed_) return false;
        if (buffer_.isEmpty()) return true;
        if (file_.device().write(buffer_) != buffer_.size()) return failed();
        written_ += buffer_.size();
        buffer_.resize(0);
        return true;
    }
    bool finish() { return flush() && file_.finish(); }
    qint64 bytes() const { return written_ + buffer_.size(); }
    StagedFile& file() { return file_; }

  private:
    bool failed() {
        failed_ = true;
        return false;
    }
    StagedFile file_;
    QByteArray buffer_;
    qint64 written_ = 0;
    bool failed_ = false;
};

// The output and the pass file of a run: the output is staged once and grows
// pass by pass; each pass gets a pass file of its own, and the last complete
// one is kept.
class Joiner {
  public:
    explicit Joiner(const ReductionFiles& files) : files_(files) {}

    bool open() {
        output_ = std::make_unique<BufferedStage>(files_.output);
        return check(output_->open(), output_->file());
    }
    bool beginPass() {
        pass_ = std::make_unique<BufferedStage>(files_.passFile);
        return check(pass_->open(), pass_->file());
    }
    // A column of the pass, already checked.
    bool add(const uchar* column) {
        const quint32 index = columnIndex(column);
        const char* bytes = reinterpret_cast<const char*>(column);
        if (inOutput_.test(index))
            return check(pass_->write(kMarker.constData(), kColumnBytes), pass_->file());
        added_.set(index);
        ++columns_;
        return check(pass_->write(bytes, kColumnBytes), pass_->file()) &&
               check(output_->write(bytes, kColumnBytes), output_->file());
    }
    // A block of the pass worked out apart: its pass file bytes, the columns it
    // adds to the output and their numbers.
    bool addBlock(const QByteArray& pass, const QByteArray& added,
                  const std::vector<quint32>& indices) {
        for (quint32 index : indices) added_.set(index);
        columns_ += qint64(indices.size());
        return check(pass_->write(pass.constData(), pass.size()), pass_->file()) &&
               check(output_->write(added.constData(), added.size()), output_->file());
    }
    // Whether an earlier pass put the column in the output.
    const BitSet& inOutput() const { return inOutput_; }
    // With the last pass the output is complete too: both go to the disk at
    // once.
    bool endPass(bool last) {
        if (last) {
            // The writes in their order; only the syncs overlap.
            if (!check(pass_->flush(), pass_->file())) return false;
            if (!check(output_->flush(), output_->file())) return false;
            StartedValue<bool> output = startTask([this] { return output_->finish(); });
            const bool passOk = pass_->finish();
            outputFinished_ = true;
            outputOk_ = output.get();
            if (!check(passOk, pass_->file())) return false;
        } else if (!check(pass_->flush(), pass_->file())) {
            // A pass file that a later pass replaces never needs the disk: it
            // is synced only when it is the one put in place.
            return false;
        }
        inOutput_.mergeFrom(added_);
        lastPassSynced_ = last;
        lastPass_ = std::move(pass_);
        joined_ = columns_;
        ++passes_;
        return true;
    }
    // Puts in place the output as of the last complete pass, and that pass's file.
    bool put() {
        if (passes_ == 0) return false;
        const bool finished = outputFinished_ ? outputOk_ : output_->finish();
        if (!check(finished, output_->file())) return false;
        if (!lastPassSynced_ && !check(lastPass_->finish(), lastPass_->file())) return false;
        lastPassSynced_ = true;
        const qint64 length = kHeaderBytes + kColumnBytes * joined_;
        if (output_->bytes() != length && !QFile::resize(output_->file().temporary(), length)) {
            error_ = QStringLiteral("No se pudo recortar el desarrollo: ") + files_.output;
            return false;
        }
        StagedFile* failed = putTogether({&output_->file(), &lastPass_->file()});
        return check(failed == nullptr, failed ? *failed : output_->file());
    }
    int passes() const { return passes_; }
    qint64 columns() const { return columns_; }
    qint64 joined() const { return joined_; }
    const QString& error() const { return error_; }

  private:
    bool check(bool ok, StagedFile& f) {
        if (!ok && error_.isEmpty()) error_ = f.errorString();
        return ok;
    }
    ReductionFiles files_;
    std::unique_ptr<BufferedStage> output_, pass_, lastPass_;
    BitSet inOutput_, added_;
    bool outputFinished_ = false, outputOk_ = false;
    bool lastPassSynced_ = false;
    qint64 columns_ = 0;  // in the output, the pass under way included
    qint64 joined_ = 0;   // in the output after the last complete pass
    int passes_ = 0;
    QString error_;
};

// Reads source columns by record number, in chunks.
class SourceReader {
  public:
    bool open(const QString& path) {
        if (!reader_.open(path)) {
            error_ = reader_.errorString();
            if (error_.isEmpty()) error_ = QStringLiteral("No se puede leer ") + path;
            return false;
        }
        return true;
    }
    qint64 count() const { return reader_.count(); }
    // Columns first.. (at most max) as read; empty when the file fell short.
    QByteArray block(qint64 first, qint64 max) {
        QByteArray b = reader_.readBlock(first, max);
        if (b.size() / kColumnBytes != qMin(max, reader_.count() - first + 1)) {
            error_ = QStringLiteral("El desarrollo se acortó mientras se leía");
            return QByteArray();
        }
        return b;
    }
    // Record r (1..n); nullptr when it cannot be read.
    const uchar* record(qint64 r) {
        if (r < chunkFirst_ || r >= chunkFirst_ + chunkCount_) {
            chunk_ = block(r, kReadColumns);
            chunkFirst_ = r;
            chunkCount_ = chunk_.size() / kColumnBytes;
            if (chunkCount_ == 0) return nullptr;
        }
        return reinterpret_cast<const uchar*>(chunk_.constData()) +
               (r - chunkFirst_) * kColumnBytes;
    }
    const QString& error() const { return error_; }
    // The first column of the whole source that is not a development column
    // (from 1), 0 when there is none, -1 when the source cannot be read. A
    // reduction reads only some of the columns, so every one is checked first,
    // with the check the filters make: a damaged development is refused before
    // anything is written, whatever columns the settings pick.
    qint64 firstDamaged() {
        const int parts = workerCount();
        std::vector<qint64> found(size_t(qMax(1, parts)), 0);
        QString error;
        const bool read = readInParts(
            reader_, parts, kReadColumns,
            [&found](int part, const QByteArray& block, qint64 column) {
                const qint64 bad = firstDamagedColumn(block);
                if (bad < 0) return true;
                found[size_t(part)] = column + bad;
                return false;  // the rest of this part comes after it
            },
            &error);
        if (!read) {
            error_ = error;
            return -1;
        }
        // The parts hold the columns in order.
        for (qint64 f : found)
            if (f > 0) return f;
        return 0;
    }

  private:
    DevelopmentReader reader_;
    QByteArray chunk_;
    qint64 chunkFirst_ = 0, chunkCount_ = 0;
    QString error_;
};

ReductionOutcome failed(ReductionOutcome o, const QString& error) {
    o.status = ReductionOutcome::Failed;
    o.error = error;
    return o;
}

// Whether the source holds a damaged column, or cannot be read: the outcome
// then says so.
bool refusedSource(SourceReader& source, ReductionOutcome& o) {
    const qint64 bad = source.firstDamaged();
    if (bad == 0) return false;
    if (bad < 0) {
        o = failed(o, source.error());
    } else {
        o.status = ReductionOutcome::Damaged;
        o.damagedColumn = bad;
    }
    return true;
}

// Ends a run whose pass `pass` did not complete: with passes joined before it,
// those are put in place.
ReductionOutcome endEarly(ReductionOutcome o, Joiner& joiner) {
    if (joiner.passes() > 0) {
        o.written = joiner.put();
        if (!o.written && o.error.isEmpty()) o.error = joiner.error();
    }
    o.passesJoined = joiner.passes();
    o.outputColumns = joiner.joined();
    return o;
}

// ---- identity counts ----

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
        for (unsigned m = 0; m < 0x8000u; ++m) {
            int d = 0;
            for (unsigned x = m; x; x &= x - 1) ++d;
            if ((forbidden >> d) & 1u) bits_[m >> 6] |= quint64(1) << (m & 63);
        }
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
        for (int i = from_[g]; i < to_[g]; ++i) v = v * 3 + tables().signOf[column[i]];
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

SectorCode readSectorCode(const QString& box) {
    SectorCode code;
    QString text = box;
    if (text.isEmpty() || text == QString(6, QLatin1Char(' '))) text = QStringLiteral("0040084");
    code.text = text;
    if (text.size() != 7) {
        code.status = SectorCode::WrongLength;
        return code;
    }
    code.S = int(qBound(-1e9, Val(text.left(4)), 1e9));
    code.E = int(qBound(-1e9, Val(text.mid(4, 2)), 1e9));
    code.P = int(qBound(-1e9, Val(text.mid(6, 1)), 1e9));
    if (code.S < 1) {
        code.status = SectorCode::NoSector;
        return code;
    }
    if (code.P == 0) code.P = 1;
    while (qint64(code.E) * code.P > code.S) {
        --code.E;
        if (code.E < 0) {
            code.E = 1;
            break;
        }
    }
    code.text = text.left(4) + QStringLiteral("%1").arg(code.E, 2, 10, QLatin1Char('0')) +
                QString::number(code.P);
    return code;
}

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

namespace {
qint64 wholeNumber(double v) {
    return qint64(std::llround(qBound(-9e15, v, 9e15)));
}
}  // namespace

Bounds readBounds(const QString& box, qint64 n) {
    const qsizetype p = box.indexOf(QLatin1Char('/')) + 1;
    Bounds b;
    b.start = wholeNumber(Val(Left(box, p)));
    b.end = wholeNumber(Val(Right(box, box.size() - p)));
    if (b.end < 1 || b.end > n) b.end = n;
    if (b.start < 1) b.start = 1;
    return b;
}

int counterValue(const QString& box) {
    return int(qBound(qint64(0), wholeNumber(Val(box)), qint64(99)));
}

qint64 identitySeed(qint64 n, int drift, int pass) {
    return qMax<qint64>(n / 4, 3) + qint64(drift) * pass;
}

ReductionOutcome runSectorReduction(const ReductionFiles& files, const ReductionSettings& s,
                                    const ReductionProgress& progress) {
    ReductionOutcome o;
    SourceReader source;
    if (!source.open(files.source)) return failed(o, source.error());
    const qint64 n = source.count();
    o.sourceColumns = n;
    if (refusedSource(source, o)) return o;
    const qint64 S = s.sector.S, E = s.sector.E, P = qMax(1, s.sector.P);
    if (S < 1) return failed(o, QStringLiteral("Código de sector incorrecto"));
    Joiner joiner(files);
    if (!joiner.open()) return failed(o, joiner.error());

    // A pass takes, from each sector i = pos, pos + S, ... up to end - E, the
    // records i - 1 + P·e for e = 1..E that the source holds: an increasing
    // run of records, so the source is read once in order, in blocks that the
    // threads work on apart (a column's fate hangs only on earlier passes).
    struct Block {
        qint64 first = 0, size = 0;  // its first column and its bytes
        QByteArray bytes;
    };
    struct Result {
        bool unread = false;  // the block could not be read whole
        qint64 damaged = 0;   // the first damaged record of the block
        qint64 last = 0;      // the block's last column
        QByteArray pass, added;
        std::vector<quint32> indices;
    };
    const qint64 inFlight = workerCount() + workerCount() / 2 + 1;
    BufferPool<QByteArray> buffers;
    BufferPool<std::vector<quint32>> indexLists;

    qint64 pos = s.start;
    for (int pass = 1;; ++pass) {
        if (!joiner.beginPass()) return endEarly(failed(o, joiner.error()), joiner);
        const qint64 sectors = E >= 1 && s.end - E >= pos ? (s.end - E - pos) / S + 1 : 0;
        const qint64 lo = pos;
        const qint64 hi = sectors > 0 ? qMin(n, pos + (sectors - 1) * S - 1 + P * E) : lo - 1;
        const qint64 blockCount = hi >= lo ? (hi - lo) / kReadColumns + 1 : 0;
        const BitSet& inOutput = joiner.inOutput();
        const auto work = [&](Block& b) {
            Result r;
            // Each thread reads its own block: copying from the disk's cache
            // is shared among them too.
            QFile file(files.source);
            b.bytes = buffers.take();
            b.bytes.resize(b.size);
            if (!file.open(QIODevice::ReadOnly) || !file.seek(columnOffset(b.first)) ||
                file.read(b.bytes.data(), b.size) != b.size) {
                r.unread = true;
                buffers.give(std::move(b.bytes));
                return r;
            }
            const qint64 count = b.bytes.size() / kColumnBytes;
            const qint64 a = b.first, z = b.first + count - 1;
            r.last = z;
            const auto* bytes = reinterpret_cast<const uchar*>(b.bytes.constData());
            r.pass = buffers.take();
            r.added = buffers.take();
            r.indices = indexLists.take();
            r.indices.clear();
            r.pass.resize(b.bytes.size());
            r.added.resize(b.bytes.size());
            char* passTo = r.pass.data();
            char* addedTo = r.added.data();
            // The first sector whose last record, pos + k·S - 1 + P·E, is a or later.
            const qint64 lead = a - pos + 1 - P * E;
            qint64 k = lead > 0 ? (lead + S - 1) / S : 0;
            for (; k < sectors; ++k) {
                const qint64 i = pos + k * S;
                if (i - 1 + P > z) break;
                for (qint64 e = 1; e <= E; ++e) {
                    const qint64 rec = i - 1 + P * e;
                    if (rec > z) break;
                    if (rec < a) continue;
                    const uchar* c = bytes + (rec - a) * kColumnBytes;
                    if (!validColumn(c)) {
                        r.damaged = rec;
                        return r;
                    }
                    const quint32 index = columnIndex(c);
                    if (inOutput.test(index)) {
                        memcpy(passTo, kMarker.constData(), kColumnBytes);
                    } else {
                        memcpy(passTo, c, kColumnBytes);
                        memcpy(addedTo, c, kColumnBytes);
                        addedTo += kColumnBytes;
                        r.indices.push_back(index);
                    }
                    passTo += kColumnBytes;
                }
            }
            r.pass.truncate(passTo - r.pass.data());
            r.added.truncate(addedTo - r.added.data());
            buffers.give(std::move(b.bytes));  // the source block is done with
            return r;
        };
        bool damaged = false;
        const bool ok = orderedBlocks(
            blockCount, inFlight,
            [&](qint64 b) {
                Block block;
                block.first = lo + b * kReadColumns;
                block.size = qMin(kReadColumns, hi - block.first + 1) * kColumnBytes;
                return block;
            },
            [](const Block&) { return true; }, work,
            [&](Result& r) {
                if (r.unread) return false;
                if (r.damaged) {
                    o.damagedColumn = r.damaged;
                    damaged = true;
                    return false;
                }
                const bool added = joiner.addBlock(r.pass, r.added, r.indices);
                buffers.give(std::move(r.pass));
                buffers.give(std::move(r.added));
                indexLists.give(std::move(r.indices));
                if (!added) return false;
                if (progress) progress(r.last, n);
                return true;
            });
        if (damaged) {
            o.status = ReductionOutcome::Damaged;
            return o;  // nothing of a damaged source is kept
        }
        if (!ok) {
            const QString error = joiner.error().isEmpty()
                                      ? QStringLiteral("El desarrollo se acortó mientras se leía")
                                      : joiner.error();
            return endEarly(failed(o, error), joiner);
        }
        const bool last = joiner.columns() + 1 > n || pass >= s.passes || s.drift <= 1;
        if (!joiner.endPass(last)) return endEarly(failed(o, joiner.error()), joiner);
        if (joiner.joined() + 1 > n) {
            o.reachedSource = true;
            break;
        }
        if (pass >= s.passes || s.drift <= 1) break;
        pos += s.drift;
    }
    if (progress) progress(n, n);
    o.status = ReductionOutcome::Done;
    o = endEarly(o, joiner);
    if (!o.written) o.status = ReductionOutcome::Failed;
    return o;
}

ReductionOutcome runIdentityReduction(const ReductionFiles& files, const ReductionSettings& s,
                                      const ReductionProgress& progress) {
    ReductionOutcome o;
    SourceReader source;
    if (!source.open(files.source)) return failed(o, source.error());
    const qint64 n = source.count();
    o.sourceColumns = n;
    if (refusedSource(source, o)) return o;
    Joiner joiner(files);
    if (!joiner.open()) return failed(o, joiner.error());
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
                o.status = ReductionOutcome::SeedMissing;
                return o;
            }
            break;
        }
        const uchar* seedBytes = source.record(seedRecord);
        if (!seedBytes) return endEarly(failed(o, source.error()), joiner);
        if (!validColumn(seedBytes)) {
            o.status = ReductionOutcome::Damaged;
            o.damagedColumn = seedRecord;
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
            if (block.isEmpty()) return endEarly(failed(o, source.error()), joiner);
            const auto* bytes = reinterpret_cast<const uchar*>(block.constData());
            for (qint64 c = 0; c < count; ++c) {
                if (!validColumn(bytes + c * kColumnBytes)) {
                    o.status = ReductionOutcome::Damaged;
                    o.damagedColumn = j + c;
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
            const qint64 share = (count + threads - 1) / threads;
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
                    o.status = ReductionOutcome::TooManyKept;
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
        if (!joiner.beginPass()) return endEarly(failed(o, joiner.error()), joiner);
        const auto* k = reinterpret_cast<const uchar*>(keptBytes.constData());
        for (qsizetype c = 0; c < keptBytes.size() / kColumnBytes; ++c)
            if (!joiner.add(k + c * kColumnBytes))
                return endEarly(failed(o, joiner.error()), joiner);
        const bool last =
            pass >= s.passes || s.drift <= 1 || identitySeed(n, s.drift, pass + 1) > n;
        if (!joiner.endPass(last)) return endEarly(failed(o, joiner.error()), joiner);
        for (int d = 0; d < 16; ++d) o.histogram[d] += histogram[d];
        if (pass >= s.passes || s.drift <= 1) break;
    }
    if (progress) progress(n, n);
    o.status = ReductionOutcome::Done;
    o = endEarly(o, joiner);
    if (!o.written) o.status = ReductionOutcome::Failed;
    return o;
}

}  // namespace mv
