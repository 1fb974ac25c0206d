/*
 * Counts and reads the slips of a bet file, which is either fixed-length AD243 records or a text
 * of values separated by commas and line ends. Opening a text file runs ValueCounter over it once,
 * recording in starts_ the offset of every eighth value. A later read seeks straight to that
 * offset and lets a QuotedValueReader capture the slip's values. AD243 slips are located by
 * arithmetic on the record size. Each read reopens the source through device(), which refuses a
 * text file whose size or modification time changed since counting, since the stored offsets would
 * no longer match.
 */
#include "output/slips.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/file_errors.h"
#include "base/quoted_values.h"
#include "base/text.h"
#include "output/ad243.h"

namespace mv {

namespace {

// The largest block read at a time, 1 MiB.
constexpr qint64 kBlock = 1 << 20;

inline bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
inline bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// Counts values and keeps where every eighth one starts.
struct Counter {
    qint64 values = 0;
    QVector<quint64>* starts;
    void start(qint64 at, bool afterComma, bool) {
        // Only values 0, 8, 16 and so on are recorded, so entry n is where slip n+1 begins. The
        // offset is shifted left once, and the low bit says whether a comma preceded the value.
        if (values % kSlipBets == 0) starts->append(quint64(at) << 1 | (afterComma ? 1 : 0));
        ++values;
    }
    void character(char) {}
    void end(qsizetype, bool) {}
};
using CountingReader = QuotedValueReader<char, Counter>;

// Keeps the first 15 characters of each value.
struct Capture {
    int want = 0;
    QList<QByteArray> values;
    QByteArray current;
    void start(qint64, bool, bool) { current.clear(); }
    void character(char c) {
        // Keeps up to 15 characters: the 14 signs plus the 15th sign that can follow them in a
        // slip's first value.
        if (current.size() < kBetSigns + 1) current.append(c);
    }
    void end(qsizetype length, bool) {
        // Shortens the kept text to the length the reader reports at the value's end, when that
        // length is smaller.
        current.truncate(qMin<qsizetype>(current.size(), length));
        values.append(current);
    }
    // Ends the reading once the wanted number of values has been captured.
    bool done() const { return values.size() >= want; }
};

// Masks of one chunk of up to 16 bytes: line ends, bytes other than blanks and
// line ends, and commas or quotes.
inline void chunkMasks(const char* p, int n, unsigned* ends, unsigned* content, unsigned* special) {
#if defined(__SSE2__)
    // The vector path takes only full 16-byte chunks. Shorter tails go through the scalar loop,
    // which builds the same masks with bit i standing for byte i.
    if (n == 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const auto eq = [&x](char c) { return _mm_cmpeq_epi8(x, _mm_set1_epi8(c)); };
        const unsigned e = unsigned(_mm_movemask_epi8(_mm_or_si128(eq('\r'), eq('\n'))));
        const unsigned b = unsigned(_mm_movemask_epi8(_mm_or_si128(eq(' '), eq('\t'))));
        *special = unsigned(_mm_movemask_epi8(_mm_or_si128(eq(','), eq('"'))));
        *ends = e;
        *content = ~(e | b) & 0xFFFFu;
        return;
    }
#endif
    unsigned e = 0, c = 0, s = 0;
    for (int i = 0; i < n; ++i) {
        const char ch = p[i];
        if (isLineEnd(ch))
            e |= 1u << i;
        else if (!isBlank(ch))
            c |= 1u << i;
        if (ch == ',' || ch == '"') s |= 1u << i;
    }
    *ends = e;
    *content = c;
    *special = s;
}

inline unsigned bitsFrom(int from, int to) {
    // Sets the bits from `from` up to but not including `to`, so bitsFrom(3, 7) is 0x78. Since
    // `to` is at most 16, the shift stays within 32 bits.
    return ((1u << to) - 1) & ~((1u << from) - 1);
}

// Counts the values of a text a block at a time. Lines without commas or
// quotes, nearly all of a file of bets, go sixteen bytes at a step; the rest
// goes through the reader of values a byte at a time.
class ValueCounter {
  public:
    explicit ValueCounter(QVector<quint64>* starts, qint64 origin)
        : reader_(counter_), lineStart_(origin) {
        counter_.starts = starts;
    }
    void feed(const char* p, qint64 n, qint64 base) {
        qint64 i = 0;
        while (i < n) {
            // In fast mode each line holding any byte other than blanks and line ends counts as
            // one value. That value is registered at the line's start once the line's end is seen.
            if (fast_) {
                const int len = int(qMin<qint64>(16, n - i));
                unsigned ends, content, special;
                chunkMasks(p + i, len, &ends, &content, &special);
                // A comma or quote anywhere in the chunk sends the whole chunk, from its first
                // byte, to the byte reader. Any line ends before it in the chunk are then handled
                // by the reader.
                if (special) {
                    // Into the byte reader, standing where the line stands.
                    if (lineContent_) counter_.start(lineStart_, false, false);
                    reader_.resume(lineContent_ ? CountingReader::Bare : CountingReader::Between);
                    fast_ = false;
                    // No bytes are consumed, so the same chunk is read again one byte at a time.
                    continue;
                }
                int from = 0;
                while (ends) {
                    const int q = __builtin_ctz(ends);
                    // Only the content between the previous line end and this one decides whether
                    // the line gives a value, so a line of blanks gives none.
                    if (!lineContent_) lineContent_ = (content & bitsFrom(from, q)) != 0;
                    if (lineContent_) counter_.start(lineStart_, false, false);
                    lineContent_ = false;
                    // The next line starts just after the line-end byte. For CR LF, the LF then
                    // forms an empty line and adds nothing.
                    lineStart_ = base + i + q + 1;
                    from = q + 1;
                    // Clears the lowest set bit to move on to the next line end.
                    ends &= ends - 1;
                }
                // Content after the chunk's last line end carries over, so the next chunk's line
                // end registers it.
                if (!lineContent_) lineContent_ = (content & bitsFrom(from, len)) != 0;
                i += len;
            } else {
                const char c = p[i];
                reader_.step(c, base + i);
                ++i;
                // Fast mode resumes only after a line end the reader saw while standing between
                // values.
                if (reader_.state() == CountingReader::Between && isLineEnd(c)) {
                    fast_ = true;
                    lineContent_ = false;
                    lineStart_ = base + i;
                }
            }
        }
    }
    qint64 end(qint64 size) {
        if (fast_) {
            // A last line with content but no line end still counts as a value.
            if (lineContent_) counter_.start(lineStart_, false, false);
        } else {
            reader_.finish(size);
        }
        return counter_.values;
    }

  private:
    Counter counter_;
    CountingReader reader_;
    bool fast_ = true;
    bool lineContent_ = false;
    qint64 lineStart_ = 0;
};

// A text may begin with the UTF-8 mark, which is no part of its first value.
qint64 textOrigin(QIODevice& device) {
    const QByteArray head = device.peek(3);
    // Only these exact three bytes count as the mark. The returned offset is where counting of
    // values begins.
    return head == QByteArray("\xEF\xBB\xBF") ? 3 : 0;
}

Failure unreadable(const QIODevice& device, const QString& path) {
    return failureOf(FailureKind::Read, path,
                     QStringLiteral("No se puede leer el archivo (") + fileErrorReasonOf(device) +
                         QStringLiteral(")."),
                     fileSystemError(device));
}

Failure unopened(const QFile& file) {
    return failureOf(FailureKind::Read, file.fileName(),
                     QStringLiteral("No se puede abrir el archivo ") +
                         QFileInfo(file.fileName()).fileName() + QStringLiteral(" (") +
                         fileErrorReasonOf(file) + QStringLiteral(")."),
                     fileSystemError(file));
}

}  // namespace

qint64 countSlipValues(const QByteArray& bytes) {
    QVector<quint64> starts;
    // Applies the same mark rule as textOrigin to bytes in memory. The slip starts are gathered
    // and then discarded, and only the count is returned.
    const qint64 origin = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    ValueCounter counter(&starts, origin);
    counter.feed(bytes.constData() + origin, bytes.size() - origin, origin);
    return counter.end(bytes.size());
}

bool SlipSource::open(const QString& path, Kind kind, const Progress& progress) {
    kind_ = kind;
    path_ = path;
    bytes_.clear();
    failure_ = Failure();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        failure_ = unopened(file);
        return false;
    }
    // The modification time is taken at opening so that device() can detect a file changed since.
    modified_ = QFileInfo(path).lastModified();
    return openDevice(file, progress);
}

bool SlipSource::openBytes(const QByteArray& bytes, Kind kind, const Progress& progress) {
    kind_ = kind;
    path_.clear();
    // The bytes are kept because every later read builds its buffer from them. The emptied path_
    // is what tells device() to use memory.
    bytes_ = bytes;
    failure_ = Failure();
    QBuffer buffer(&bytes_);
    buffer.open(QIODevice::ReadOnly);
    return openDevice(buffer, progress);
}

bool SlipSource::openDevice(QIODevice& device, const Progress& progress) {
    bets_ = slips_ = headerBets_ = headerSlips_ = 0;
    starts_.clear();
    size_ = device.size();
    // Text files are counted in full now, while AD243 files are only checked and sized.
    if (kind_ == TextFile) return countValues(device, progress);
    const QByteArray head = device.read(kAd243Record);
    if (!head.startsWith("C01243")) {
        failure_ = damagedAt(path_, 0,
                             QStringLiteral("El archivo elegido no es un archivo AD243: su "
                                            "cabecera no empieza por C01243."));
        return false;
    }
    // With 123-byte records, a 369-byte file gives 370 / 123 − 1 = 2 slips. A file one byte short
    // of its last record still counts that record, and a file shorter than its header gives 0.
    slips_ = qMax<qint64>(0, (size_ + 1) / kAd243Record - 1);
    bets_ = kSlipBets * slips_;
    return true;
}

bool SlipSource::countValues(QIODevice& device, const Progress& progress) {
    const qint64 origin = textOrigin(device);
    // The mark is consumed so that counting starts at the first value, while `at` starts at 3 so
    // offsets still index the raw file.
    if (origin > 0) device.read(origin);
    ValueCounter counter(&starts_, origin);
    // A block no larger than what a small file holds, and room for one more byte.
    const qint64 room = device.isSequential()
                            ? kBlock
                            : qBound<qint64>(1, device.size() - device.pos() + 1, kBlock);
    // For a 10-byte file, room is 11, so one read takes everything and the next read returns 0.
    // Sequential devices always use 1 MiB.
    QByteArray block(room, Qt::Uninitialized);
    qint64 at = origin;
    while (true) {
        const qint64 n = device.read(block.data(), room);
        // A read error discards the partial starts, so no slip can be read from a half-counted
        // file.
        if (n < 0) {
            failure_ = unreadable(device, path_);
            starts_.clear();
            return false;
        }
        if (n == 0) break;
        counter.feed(block.constData(), n, at);
        at += n;
        // Reports the bytes read so far, mark included, against the size taken at opening.
        if (progress) progress(at, size_);
    }
    bets_ = counter.end(at);
    // The size actually read replaces the device size, and device() later compares the file
    // against it.
    size_ = at;
    // Rounds up, so 17 bets make 3 slips, the last holding a single bet.
    slips_ = (bets_ + kSlipBets - 1) / kSlipBets;
    // Frees the spare capacity left over from growing the vector.
    starts_.squeeze();
    return true;
}

std::unique_ptr<QIODevice> SlipSource::device(Failure* failure) const {
    if (path_.isEmpty()) {
        // A memory source gets a new buffer for each read, so reads never share a position.
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(bytes_);
        buffer->open(QIODevice::ReadOnly);
        return buffer;
    }
    // The file is reopened on every read and is not held open between reads.
    auto file = std::make_unique<QFile>(path_);
    if (!file->open(QIODevice::ReadOnly)) {
        *failure = unopened(*file);
        return nullptr;
    }
    // The slips of a text file were found where they stood when it was opened.
    if (kind_ == TextFile &&
        (file->size() != size_ || QFileInfo(path_).lastModified() != modified_)) {
        *failure =
            failureOf(FailureKind::Refused, path_,
                      QStringLiteral("El archivo ") + QFileInfo(path_).fileName() +
                          QStringLiteral(" ha cambiado desde que se abrió. Ábralo de nuevo."));
        return nullptr;
    }
    return file;
}

SlipRead SlipSource::read(qint64 slip, SlipText* out) {
    SlipRead r;
    std::unique_ptr<QIODevice> d = device(&r.failure);
    if (!d) return r;
    out->bets.clear();
    // The slip is reset before reading, so a failed or beyond read leaves empty bets and sign "1".
    out->sign15 = '1';
    return kind_ == Ad243 ? readAd243(*d, slip, out) : readText(*d, slip, out);
}

SlipRead SlipSource::readAd243(QIODevice& d, qint64 slip, SlipText* out) {
    SlipRead r;
    // The header is read again for every slip, which refreshes its counts from the current file.
    const QByteArray header = d.read(kAd243Record);
    if (header.size() < kAd243Record || !header.startsWith("C01243")) {
        r.failure =
            damagedAt(path_, 0, QStringLiteral("La cabecera del archivo AD243 no es válida."));
        return r;
    }
    // The header's bet and slip counts are six-character numbers at offsets 21 and 29.
    headerBets_ = qint64(Val(QString::fromLatin1(header.mid(21, 6))));
    headerSlips_ = qint64(Val(QString::fromLatin1(header.mid(29, 6))));
    // A header without a bet count falls back to eight bets for each slip it declares.
    if (headerBets_ < 1) headerBets_ = kSlipBets * headerSlips_;
    // Uses the same count as at opening, so slip 2 is the last slip of a 369-byte file.
    if (slip < 1 || slip > (d.size() + 1) / kAd243Record - 1) {
        r.beyond = true;
        return r;
    }
    // Slip n's record starts n records in, after the header, so slip 1 starts at 123.
    if (!d.seek(slip * kAd243Record)) {
        r.failure = unreadable(d, path_);
        return r;
    }
    const QByteArray record = d.read(kAd243Record);
    if (record.size() < kAd243Record) {
        r.failure =
            damagedAt(path_, slip,
                      QStringLiteral("El boleto nº %1 está incompleto en el archivo.").arg(slip));
        return r;
    }
    // The 112 sign bytes begin at offset 10 of the record, and the 15th sign is the record's last
    // byte.
    out->bets = record.mid(10, kSlipTextLength);
    out->sign15 = record[kAd243Record - 1];
    return r;
}

SlipRead SlipSource::readText(QIODevice& d, qint64 slip, SlipText* out) const {
    SlipRead r;
    // starts_ holds one entry for each slip, so its size is the slip count.
    if (slip < 1 || slip > starts_.size()) {
        r.beyond = true;
        return r;
    }
    const quint64 start = starts_[slip - 1];
    qint64 at = qint64(start >> 1);
    Capture capture;
    // The reader starts with the comma flag taken from the low bit, matching what the counter saw
    // at that offset.
    QuotedValueReader<char, Capture> reader(capture, {}, (start & 1) != 0);
    // The last slip may hold fewer than eight values: with 17 bets, slip 3 wants 1 value.
    capture.want = int(qMin<qint64>(kSlipBets, bets_ - kSlipBets * (slip - 1)));
    if (!d.seek(at)) {
        r.failure = unreadable(d, path_);
        return r;
    }
    QByteArray block(64 * 1024, Qt::Uninitialized);
    // Reads 64 KiB blocks and stops stepping mid-block once enough values are captured.
    while (!capture.done()) {
        const qint64 n = d.read(block.data(), block.size());
        if (n < 0) {
            r.failure = unreadable(d, path_);
            return r;
        }
        if (n == 0) {
            // At the end of the file, the reader gets the final offset to close its last value
            // before the count is checked.
            reader.finish(at);
            break;
        }
        for (qint64 i = 0; i < n && !capture.done(); ++i) reader.step(block[i], at + i);
        at += n;
    }
    // Capturing fewer values than were counted means the file no longer holds what was counted at
    // opening.
    if (!capture.done()) {
        r.failure = damagedAt(
            path_, slip,
            QStringLiteral("El archivo ya no tiene las apuestas del boleto nº %1.").arg(slip));
        return r;
    }
    for (int k = 0; k < capture.want; ++k)
        out->bets += capture.values[k].left(kBetSigns).leftJustified(kBetSigns, ' ');
    // Fills the missing bets of a short last slip with blanks, up to 112 bytes.
    out->bets = out->bets.leftJustified(kSlipTextLength, ' ');
    const QByteArray& first = capture.values.value(0);
    // The 15th sign comes only from the slip's first value. "1X21X21X21X21X2" gives bets
    // "1X21X21X21X21X" and sign "2", while a value of 14 characters or fewer gives "1".
    out->sign15 = first.size() > kBetSigns ? first[kBetSigns] : '1';
    return r;
}

}  // namespace mv
