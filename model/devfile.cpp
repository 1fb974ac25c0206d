#include "model/devfile.h"

#include <QFileInfo>
#include <atomic>
#include <chrono>
#include <vector>

#include "base/workers.h"

namespace mv {

qint64 fileColumnCount(const QString& path) {
    // A folder has a size too, and an unreadable file still has its length.
    if (!QFileInfo(path).isFile()) return 0;
    const QFile file(path);
    return fileColumnCount(file);
}

qint64 fileColumnCount(const QIODevice& device) {
    return device.isSequential() ? 0 : columnCount(device.size());
}

bool DevelopmentReader::open(const QString& path) {
    file_.close();
    file_.setFileName(path);
    return open(file_);
}

bool DevelopmentReader::open(QIODevice& device) {
    if (device_ == &file_ && &device != &file_) file_.close();
    device_ = &device;
    error_.clear();
    count_ = 0;
    next_ = 1;
    if (!device.isOpen() && !device.open(QIODevice::ReadOnly)) return false;
    if (!device.isReadable() || device.isSequential()) {
        error_ = QStringLiteral("El desarrollo no se puede leer por partes");
        return false;
    }
    count_ = fileColumnCount(device);
    return true;
}

QString DevelopmentReader::errorString() const {
    if (!error_.isEmpty() || !device_) return error_;
    return fileErrorText(*device_);
}

QByteArray DevelopmentReader::readBlock(qint64 first, qint64 max) {
    if (first < 1 || first > count_ || max <= 0) return QByteArray();
    const qint64 columns = qMin(max, count_ - first + 1);
    if (!device_->seek(columnOffset(first))) return QByteArray();
    QByteArray block = device_->read(columns * kColumnBytes);
    // A file cut short while being read gives only its whole columns.
    block.truncate(block.size() - block.size() % kColumnBytes);
    return block;
}

bool DevelopmentReader::readBlock(qint64 first, qint64 max, QByteArray& into) {
    into.resize(0);
    if (first < 1 || first > count_ || max <= 0) return false;
    const qint64 columns = qMin(max, count_ - first + 1);
    if (!device_->seek(columnOffset(first))) return false;
    into.resize(columns * kColumnBytes);
    const qint64 got = device_->read(into.data(), into.size());
    into.resize(got < 0 ? 0 : got - got % kColumnBytes);
    return !into.isEmpty();
}

bool readAhead(DevelopmentReader& reader, qint64 first, qint64 blockColumns,
               const std::function<bool(const QByteArray& block, qint64 column)>& work) {
    const qint64 last = reader.count();
    if (first < 1 || first > last) return true;
    QByteArray blocks[2];
    int current = 0;
    if (!reader.readBlock(first, blockColumns, blocks[current])) return false;
    qint64 column = first;
    for (;;) {
        const qint64 m = blocks[current].size() / kColumnBytes;
        const qint64 following = column + m;
        // The next block is read while this one is worked on; the future's
        // end waits for it on every way out of this round.
        bool aheadRead = true;
        StartedWork ahead;
        if (following <= last)
            ahead = startWork([&, following, other = 1 - current] {
                aheadRead = reader.readBlock(following, blockColumns, blocks[other]);
            });
        const bool goOn = work(blocks[current], column);
        if (ahead.valid()) ahead.wait();
        if (!goOn || following > last) return true;
        if (!aheadRead) return false;
        column = following;
        current = 1 - current;
    }
}

qint64 partStart(qint64 columns, int parts, int t) {
    return 1 + columns * t / qMax(1, parts);
}

bool readInParts(DevelopmentReader& reader, int parts, qint64 blockColumns,
                 const std::function<bool(int part, const QByteArray& block, qint64 column)>& work,
                 QString* error, const std::function<void(qint64 done)>& progress,
                 ReadOrder order) {
    const qint64 n = reader.count();
    auto* file = qobject_cast<QFile*>(reader.device());
    if (parts <= 1 || n < 2 * blockColumns || !file || file->fileName().isEmpty()) {
        qint64 done = 0;
        const bool read = readAhead(reader, 1, blockColumns, [&](const QByteArray& b, qint64 c) {
            const bool goOn = work(0, b, c);
            done += b.size() / kColumnBytes;
            if (progress) progress(done);
            return goOn;
        });
        if (!read && error) *error = reader.errorString();
        return read;
    }
    parts = int(qMin<qint64>(parts, n));
    std::atomic<qint64> done{0};
    std::vector<QString> errors(static_cast<size_t>(parts));
    const QString path = file->fileName();
    // The calling thread tells the progress while the parts read: often when
    // the blocks are dealt in turn, for a caller that hands on what they made.
    runPartsBeside(
        parts,
        [&](int t) {
            const bool striped = order == ReadOrder::Stripes;
            const qint64 from = striped ? 1 + t * blockColumns : partStart(n, parts, t);
            const qint64 to = striped ? n + 1 : partStart(n, parts, t + 1);
            // Striped, a part goes on past each block to its next turn.
            const qint64 skip = striped ? (parts - 1) * blockColumns : 0;
            DevelopmentReader own;
            QByteArray block;
            if (!own.open(path) || own.count() < to - 1) {
                errors[size_t(t)] = own.errorString().isEmpty()
                                        ? QStringLiteral("El desarrollo cambió mientras se leía")
                                        : own.errorString();
                return;
            }
            for (qint64 c = from; c < to && !partsStopping();) {
                if (!own.readBlock(c, qMin(blockColumns, to - c), block)) {
                    errors[size_t(t)] = own.errorString();
                    break;
                }
                const qint64 m = block.size() / kColumnBytes;
                if (!work(t, block, c)) break;
                done += m;
                c += m + skip;
            }
        },
        std::chrono::milliseconds(order == ReadOrder::Stripes ? 2 : 50),
        [&] {
            if (progress) progress(done.load());
        });
    for (const QString& e : errors)
        if (!e.isEmpty()) {
            if (error) *error = e;
            return false;
        }
    if (progress) progress(done.load());
    return true;
}

QByteArray DevelopmentReader::next(qint64 max) {
    QByteArray block = readBlock(next_, max);
    next_ += block.size() / kColumnBytes;
    return block;
}

void DevelopmentReader::nextInto(QByteArray& block, qint64 max) {
    block.resize(0);
    if (next_ < 1 || next_ > count_ || max <= 0) return;
    const qint64 columns = qMin(max, count_ - next_ + 1);
    if (!device_->seek(columnOffset(next_))) return;
    block.resize(columns * kColumnBytes);
    const qint64 got = qMax<qint64>(0, device_->read(block.data(), block.size()));
    // A file cut short while being read gives only its whole columns.
    block.resize(got - got % kColumnBytes);
    next_ += block.size() / kColumnBytes;
}

namespace {
// Small appends gather here; large ones go straight to the file.
constexpr qsizetype kWriteBuffer = 1 << 20;
constexpr qsizetype kDirectWrite = 64 << 10;
}  // namespace

DevelopmentWriter::DevelopmentWriter(const QString& path)
    : file_(std::make_unique<StagedFile>(path)) {}

DevelopmentWriter::DevelopmentWriter(QIODevice& device) : out_(&device) {}

DevelopmentWriter::~DevelopmentWriter() = default;  // a staged file not put is removed

bool DevelopmentWriter::open(const QByteArray& header) {
    bool opened = false;
    if (replacing()) {
        opened = file_->open();
        if (opened)
            out_ = &file_->device();
        else
            error_ = file_->errorString();
    } else {
        opened = out_->isOpen() || out_->open(QIODevice::WriteOnly);
        if (!opened) error_ = fileErrorText(*out_, true);
    }
    if (!opened || !out_->isWritable()) {
        failed_ = true;
        if (opened) error_ = QStringLiteral("No se puede escribir el desarrollo ahí");
        return false;
    }
    // The buffer grows with what is appended, up to kWriteBuffer, and keeps its
    // room from one flush to the next.
    buffer_ = header.left(kHeaderBytes);
    buffer_.append(QByteArray(kHeaderBytes - buffer_.size(), '\0'));
    return true;
}

bool DevelopmentWriter::append(const char* data, qint64 size) {
    if (failed_) return false;
    written_ += size;
    if (size >= kDirectWrite || buffer_.size() + size > kWriteBuffer) {
        if (!flush()) return false;
        if (size >= kDirectWrite) {
            if (out_->write(data, size) != size) {
                failed_ = true;
                error_ = fileErrorText(*out_, true);
                return false;
            }
            return true;
        }
    }
    buffer_.append(data, size);
    return true;
}

bool DevelopmentWriter::flush() {
    if (buffer_.isEmpty()) return true;
    if (out_->write(buffer_) != buffer_.size()) {
        failed_ = true;
        error_ = fileErrorText(*out_, true);
        return false;
    }
    buffer_.resize(0);
    return true;
}

bool DevelopmentWriter::commit() {
    if (failed_ || !out_ || !out_->isOpen()) {
        cancel();
        return false;
    }
    if (written_ == 0 && whenEmptySet_) buffer_ = whenEmpty_;
    if (!flush()) return false;
    if (replacing() && !(file_->finish() && file_->put())) {
        error_ = file_->errorString();
        failed_ = true;
        return false;
    }
    return true;
}

void DevelopmentWriter::cancel() {
    if (replacing()) file_->discard();
    failed_ = true;
}

QString DevelopmentWriter::errorString() const {
    if (!error_.isEmpty()) return error_;
    return out_ ? fileErrorText(*out_, true) : QString();
}

namespace {
bool writeWhole(DevelopmentWriter& w, const QByteArray& columns, const QByteArray& header,
                QString* error) {
    if (!w.open(header) || !w.append(columns) || !w.commit()) {
        if (error) *error = w.errorString();
        return false;
    }
    return true;
}
}  // namespace

bool writeDevelopment(const QString& path, const QByteArray& columns, const QByteArray& header,
                      QString* error) {
    DevelopmentWriter w(path);
    return writeWhole(w, columns, header, error);
}

bool writeDevelopment(QIODevice& device, const QByteArray& columns, const QByteArray& header,
                      QString* error) {
    DevelopmentWriter w(device);
    return writeWhole(w, columns, header, error);
}

QByteArray readAllColumns(const QString& path) {
    QFile file(path);
    return readAllColumns(file);
}

QByteArray readAllColumns(QIODevice& device) {
    DevelopmentReader r;
    if (!r.open(device)) return QByteArray();
    return r.readBlock(1, r.count());
}

}  // namespace mv
