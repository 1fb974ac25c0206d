#include "filters/runs_source.h"

#include <QDir>
#include <QFileDevice>
#include <cerrno>

#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

#include "base/file_errors.h"
#include "model/signs.h"

namespace mv {

namespace {
std::array<qint8, 256> byteTable(bool sign) {
    std::array<qint8, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[c] = qint8(sign ? signOfCode((unsigned char)c) : matchOfCode((unsigned char)c));
    return t;
}
const std::array<qint8, 256> kMatchOfByte = byteTable(false);
}  // namespace

const std::array<qint8, 256> kSignOfByte = byteTable(true);

bool isDevelopmentColumn(const char* column) {
    bool ok = true;
    for (int i = 0; i < kMatches; ++i)
        ok &= kMatchOfByte[static_cast<unsigned char>(column[i])] == i + 1;
    return ok;
}

namespace {
// The code of sign "1" of each match, repeated over a block of columns: a byte
// is its match's sign code when it lies 0 to 2 above its entry.
const QByteArray& blockBase() {
    static const QByteArray base = [] {
        QByteArray b(kFilterBlock * kColumnBytes, '\0');
        for (qsizetype j = 0; j < b.size(); ++j) b[j] = signCode(int(j % kColumnBytes) + 1, 0);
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

qint64 firstDamagedColumn(const QByteArray& block) {
    return firstDamagedColumn(block.constData(), block.size() / kColumnBytes);
}

qint64 firstDamagedColumn(const char* columns, qint64 count) {
    if (wholeBlockValid(columns, count * kColumnBytes)) return -1;
    for (qint64 k = 0; k < count; ++k)
        if (!isDevelopmentColumn(columns + k * kColumnBytes)) return k;
    return -1;
}

QString damagedDevelopmentText(const QString& path, qint64 column) {
    return QStringLiteral("El archivo ") + QDir::toNativeSeparators(path) +
           QStringLiteral(" no es un desarrollo válido: la apuesta ") + QString::number(column) +
           QStringLiteral(" tiene signos que no son de su partido.");
}

QString unreadableDevelopmentText(const QString& path, const QString& reason) {
    return QStringLiteral("No se puede leer el archivo ") + QDir::toNativeSeparators(path) +
           (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason);
}

SourceScan::SourceScan(const QString& path, QIODevice* device) : path_(path), device_(device) {}

bool SourceScan::open() {
    const bool ok = device_ ? reader_.open(*device_) : reader_.open(path_);
    if (!ok) error_ = unreadableDevelopmentText(path_, reader_.errorString());
    // A file is read by the threads that work on it, each chunk at its offset.
    const auto* file = qobject_cast<const QFileDevice*>(reader_.device());
    handle_ = ok && file ? file->handle() : -1;
    placed_ = 1;
    return ok;
}

bool SourceScan::nextChunk(SourceChunk& chunk) {
    if (failed()) return false;
    chunk.readError = 0;
    if (handle_ >= 0) {
        chunk.first = placed_;
        chunk.columns = qMin(kChunkColumns, reader_.count() - placed_ + 1);
        placed_ += qMax<qint64>(0, chunk.columns);
        return chunk.columns > 0;
    }
    chunk.first = reader_.position();
    const qint64 want = qMin(kChunkColumns, reader_.count() - chunk.first + 1);
    if (want <= 0) return false;
    reader_.nextInto(chunk.bytes, want);
    chunk.columns = chunk.bytes.size() / kColumnBytes;
    if (chunk.columns != want) {
        // The file shrank or failed while it was read.
        error_ = unreadableDevelopmentText(path_, reader_.errorString());
        return false;
    }
    return true;
}

bool SourceScan::load(SourceChunk& chunk) const {
    if (handle_ < 0) return true;
    const qint64 size = chunk.columns * kColumnBytes;
    chunk.bytes.resize(size);
    qint64 done = 0;
    const qint64 offset = columnOffset(chunk.first);
    while (done < size) {
        const ssize_t n =
            ::pread(handle_, chunk.bytes.data() + done, size_t(size - done), off_t(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The file shrank or failed while it was read.
            chunk.readError = n < 0 ? errno : -1;
            return false;
        }
        done += n;
    }
    return true;
}

void SourceScan::setUnreadable(const SourceChunk& chunk) {
    error_ = unreadableDevelopmentText(
        path_, chunk.readError > 0 ? fileErrorReason(QFileDevice::ReadError, chunk.readError)
                                   : reader_.errorString());
}

void SourceScan::setDamaged(qint64 column) {
    error_ = damagedDevelopmentText(path_, column);
}

FilterOutput::FilterOutput(const QString& target) : staged_(std::make_unique<StagedFile>(target)) {}

FilterOutput::FilterOutput(QIODevice& device)
    : writer_(std::make_unique<DevelopmentWriter>(device)) {}

bool FilterOutput::open(const QByteArray& header, const QByteArray& whenEmpty) {
    if (staged_) {
        if (!staged_->open()) {
            error_ = staged_->errorString();
            return false;
        }
        writer_ = std::make_unique<DevelopmentWriter>(staged_->device());
    }
    writer_->setContentWhenEmpty(whenEmpty);
    if (!writer_->open(header)) {
        error_ = writer_->errorString();
        return false;
    }
    return true;
}

bool FilterOutput::append(const QByteArray& columns) {
    if (columns.isEmpty()) return true;
    if (!writer_->append(columns)) {
        error_ = writer_->errorString();
        return false;
    }
    return true;
}

bool FilterOutput::commit() {
    if (!writer_->commit()) {
        error_ = writer_->errorString();
        return false;
    }
    if (staged_ && !(staged_->finish() && staged_->put())) {
        error_ = staged_->errorString();
        return false;
    }
    return true;
}

void tellBlocks(const FilterProgress& progress, qint64 before, qint64 n) {
    if (!progress) return;
    for (qint64 done = 0; done < n;) {
        done = qMin(n, done + kFilterBlock);
        progress(before + done);
    }
}

}  // namespace mv
