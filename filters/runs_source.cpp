#include "filters/runs_source.h"

#include <QDir>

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

// Columns read at once: the filters work on blocks of 1000 of them.
constexpr qint64 kChunkColumns = 64 * kFilterBlock;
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

bool wholeBlockValid(const QByteArray& block) {
    const QByteArray& base = blockBase();
    const auto* b = reinterpret_cast<const unsigned char*>(block.constData());
    const auto* z = reinterpret_cast<const unsigned char*>(base.constData());
    for (qsizetype start = 0; start < block.size(); start += base.size()) {
        const qsizetype n = qMin(base.size(), block.size() - start);
        unsigned char bad = 0;
        for (qsizetype j = 0; j < n; ++j) bad |= (unsigned char)(b[start + j] - z[j]) > 2;
        if (bad) return false;
    }
    return true;
}
}  // namespace

qint64 firstDamagedColumn(const QByteArray& block) {
    if (wholeBlockValid(block)) return -1;
    const qint64 n = block.size() / kColumnBytes;
    for (qint64 k = 0; k < n; ++k)
        if (!isDevelopmentColumn(block.constData() + k * kColumnBytes)) return k;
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
    return ok;
}

QByteArray SourceScan::next() {
    if (failed()) return QByteArray();
    if (handed_ * kColumnBytes >= chunk_.size()) {
        chunkFirst_ = reader_.position();
        handed_ = 0;
        const qint64 want = qMin(kChunkColumns, reader_.count() - chunkFirst_ + 1);
        if (want <= 0) return QByteArray();
        chunk_ = reader_.next(want);
        if (chunk_.size() != want * kColumnBytes) {
            // The file shrank or failed while it was read.
            error_ = unreadableDevelopmentText(path_, reader_.errorString());
            return QByteArray();
        }
    }
    const qint64 first = chunkFirst_ + handed_;
    QByteArray block = chunk_.mid(handed_ * kColumnBytes, kFilterBlock * kColumnBytes);
    handed_ += block.size() / kColumnBytes;
    if (const qint64 bad = firstDamagedColumn(block); bad >= 0) {
        error_ = damagedDevelopmentText(path_, first + bad);
        return QByteArray();
    }
    return block;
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

}  // namespace mv
