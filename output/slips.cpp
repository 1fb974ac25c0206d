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
        if (current.size() < kBetSigns + 1) current.append(c);
    }
    void end(qsizetype length, bool) {
        current.truncate(qMin<qsizetype>(current.size(), length));
        values.append(current);
    }
    bool done() const { return values.size() >= want; }
};

// Masks of one chunk of up to 16 bytes: line ends, bytes other than blanks and
// line ends, and commas or quotes.
inline void chunkMasks(const char* p, int n, unsigned* ends, unsigned* content, unsigned* special) {
#if defined(__SSE2__)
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
            if (fast_) {
                const int len = int(qMin<qint64>(16, n - i));
                unsigned ends, content, special;
                chunkMasks(p + i, len, &ends, &content, &special);
                if (special) {
                    // Into the byte reader, standing where the line stands.
                    if (lineContent_) counter_.start(lineStart_, false, false);
                    reader_.resume(lineContent_ ? CountingReader::Bare : CountingReader::Between);
                    fast_ = false;
                    continue;
                }
                int from = 0;
                while (ends) {
                    const int q = __builtin_ctz(ends);
                    if (!lineContent_) lineContent_ = (content & bitsFrom(from, q)) != 0;
                    if (lineContent_) counter_.start(lineStart_, false, false);
                    lineContent_ = false;
                    lineStart_ = base + i + q + 1;
                    from = q + 1;
                    ends &= ends - 1;
                }
                if (!lineContent_) lineContent_ = (content & bitsFrom(from, len)) != 0;
                i += len;
            } else {
                const char c = p[i];
                reader_.step(c, base + i);
                ++i;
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
    return head == QByteArray("\xEF\xBB\xBF") ? 3 : 0;
}

QString readFailureText(const QIODevice& device) {
    return QStringLiteral("No se puede leer el archivo (") + fileErrorReasonOf(device) +
           QStringLiteral(").");
}

}  // namespace

qint64 countSlipValues(const QByteArray& bytes) {
    QVector<quint64> starts;
    const qint64 origin = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    ValueCounter counter(&starts, origin);
    counter.feed(bytes.constData() + origin, bytes.size() - origin, origin);
    return counter.end(bytes.size());
}

bool SlipSource::open(const QString& path, Kind kind, QString* error, const Progress& progress) {
    kind_ = kind;
    path_ = path;
    bytes_.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("No se puede abrir el archivo ") + QFileInfo(path).fileName() +
                 QStringLiteral(" (") + fileErrorReasonOf(file) + QStringLiteral(").");
        return false;
    }
    modified_ = QFileInfo(path).lastModified();
    return openDevice(file, error, progress);
}

bool SlipSource::openBytes(const QByteArray& bytes, Kind kind, QString* error,
                           const Progress& progress) {
    kind_ = kind;
    path_.clear();
    bytes_ = bytes;
    QBuffer buffer(&bytes_);
    buffer.open(QIODevice::ReadOnly);
    return openDevice(buffer, error, progress);
}

bool SlipSource::openDevice(QIODevice& device, QString* error, const Progress& progress) {
    bets_ = slips_ = headerBets_ = headerSlips_ = 0;
    starts_.clear();
    size_ = device.size();
    if (kind_ == TextFile) return countValues(device, error, progress);
    const QByteArray head = device.read(kAd243Record);
    if (!head.startsWith("C01243")) {
        *error = QStringLiteral(
            "El archivo elegido no es un archivo AD243: su cabecera no "
            "empieza por C01243.");
        return false;
    }
    slips_ = qMax<qint64>(0, (size_ + 1) / kAd243Record - 1);
    bets_ = kSlipBets * slips_;
    return true;
}

bool SlipSource::countValues(QIODevice& device, QString* error, const Progress& progress) {
    const qint64 origin = textOrigin(device);
    if (origin > 0) device.read(origin);
    ValueCounter counter(&starts_, origin);
    // A block no larger than what a small file holds, and room for one more byte.
    const qint64 room = device.isSequential()
                            ? kBlock
                            : qBound<qint64>(1, device.size() - device.pos() + 1, kBlock);
    QByteArray block(room, Qt::Uninitialized);
    qint64 at = origin;
    while (true) {
        const qint64 n = device.read(block.data(), room);
        if (n < 0) {
            *error = readFailureText(device);
            starts_.clear();
            return false;
        }
        if (n == 0) break;
        counter.feed(block.constData(), n, at);
        at += n;
        if (progress) progress(at, size_);
    }
    bets_ = counter.end(at);
    size_ = at;
    slips_ = (bets_ + kSlipBets - 1) / kSlipBets;
    starts_.squeeze();
    return true;
}

std::unique_ptr<QIODevice> SlipSource::device(QString* error) const {
    if (path_.isEmpty()) {
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(bytes_);
        buffer->open(QIODevice::ReadOnly);
        return buffer;
    }
    auto file = std::make_unique<QFile>(path_);
    if (!file->open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("No se puede abrir el archivo ") + QFileInfo(path_).fileName() +
                 QStringLiteral(" (") + fileErrorReasonOf(*file) + QStringLiteral(").");
        return nullptr;
    }
    // The slips of a text file were found where they stood when it was opened.
    if (kind_ == TextFile &&
        (file->size() != size_ || QFileInfo(path_).lastModified() != modified_)) {
        *error = QStringLiteral("El archivo ") + QFileInfo(path_).fileName() +
                 QStringLiteral(" ha cambiado desde que se abrió. Ábralo de nuevo.");
        return nullptr;
    }
    return file;
}

SlipSource::Status SlipSource::read(qint64 slip, SlipText* out, QString* error) {
    std::unique_ptr<QIODevice> d = device(error);
    if (!d) return Failed;
    out->bets.clear();
    out->sign15 = '1';
    return kind_ == Ad243 ? readAd243(*d, slip, out, error) : readText(*d, slip, out, error);
}

SlipSource::Status SlipSource::readAd243(QIODevice& d, qint64 slip, SlipText* out, QString* error) {
    const QByteArray header = d.read(kAd243Record);
    if (header.size() < kAd243Record || !header.startsWith("C01243")) {
        *error = QStringLiteral("La cabecera del archivo AD243 no es válida.");
        return Failed;
    }
    headerBets_ = qint64(Val(QString::fromLatin1(header.mid(21, 6))));
    headerSlips_ = qint64(Val(QString::fromLatin1(header.mid(29, 6))));
    if (headerBets_ < 1) headerBets_ = kSlipBets * headerSlips_;
    if (slip < 1 || slip > (d.size() + 1) / kAd243Record - 1) return Beyond;
    if (!d.seek(slip * kAd243Record)) {
        *error = readFailureText(d);
        return Failed;
    }
    const QByteArray record = d.read(kAd243Record);
    if (record.size() < kAd243Record) {
        *error = QStringLiteral("El boleto nº %1 está incompleto en el archivo.").arg(slip);
        return Failed;
    }
    out->bets = record.mid(10, kSlipTextLength);
    out->sign15 = record[kAd243Record - 1];
    return Ok;
}

SlipSource::Status SlipSource::readText(QIODevice& d, qint64 slip, SlipText* out, QString* error) {
    if (slip < 1 || slip > starts_.size()) return Beyond;
    const quint64 start = starts_[slip - 1];
    qint64 at = qint64(start >> 1);
    Capture capture;
    QuotedValueReader<char, Capture> reader(capture, {}, (start & 1) != 0);
    capture.want = int(qMin<qint64>(kSlipBets, bets_ - kSlipBets * (slip - 1)));
    if (!d.seek(at)) {
        *error = readFailureText(d);
        return Failed;
    }
    QByteArray block(64 * 1024, Qt::Uninitialized);
    while (!capture.done()) {
        const qint64 n = d.read(block.data(), block.size());
        if (n < 0) {
            *error = readFailureText(d);
            return Failed;
        }
        if (n == 0) {
            reader.finish(at);
            break;
        }
        for (qint64 i = 0; i < n && !capture.done(); ++i) reader.step(block[i], at + i);
        at += n;
    }
    if (!capture.done()) {
        *error = QStringLiteral("El archivo ya no tiene las apuestas del boleto nº %1.").arg(slip);
        return Failed;
    }
    for (int k = 0; k < capture.want; ++k)
        out->bets += capture.values[k].left(kBetSigns).leftJustified(kBetSigns, ' ');
    out->bets = out->bets.leftJustified(kSlipTextLength, ' ');
    const QByteArray& first = capture.values.value(0);
    out->sign15 = first.size() > kBetSigns ? first[kBetSigns] : '1';
    return Ok;
}

}  // namespace mv
