/*
 * Reads and writes development files, whose columns are fixed-size records after a short header,
 * by column number rather than by byte. DevelopmentReader opens a file or seekable device, counts
 * its whole columns from its size, and hands out blocks read at each column's offset, either by
 * number or in order through a cursor. readAhead overlaps reading the next block with work on the
 * current one, and readInParts spreads the columns over threads that each reopen the file by name.
 * DevelopmentWriter gathers the header and appended columns in a buffer and, for a path, writes
 * into a staged file that commit puts in place and cancel discards. A writer's calls run open,
 * then appends, then commit or cancel.
 */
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
    // A sequential device has no known length, so it counts as empty; otherwise, for example, 59
    // bytes give (59 + 1) / 15 - 1 = 3 columns.
    return device.isSequential() ? 0 : columnCount(device.size());
}

bool DevelopmentReader::open(const QString& path) {
    if (!file_) file_ = std::make_unique<QFile>();
    file_->close();
    file_->setFileName(path);
    return open(*file_);
}

bool DevelopmentReader::open(QIODevice& device) {
    // Moving from the reader's own file to another device closes the own file so it is not left
    // open.
    if (file_ && device_ == file_.get() && &device != file_.get()) file_->close();
    device_ = &device;
    error_.clear();
    count_ = 0;
    next_ = 1;
    // An already open device is used as it stands, in whatever mode the caller opened it.
    if (!device.isOpen() && !device.open(QIODevice::ReadOnly)) return false;
    if (!device.isReadable() || device.isSequential()) {
        error_ = QStringLiteral("El desarrollo no se puede leer por partes");
        return false;
    }
    count_ = fileColumnCount(device);
    return true;
}

// When open set its own message, the name is the caller's `file` if given, else the device's file
// name for a file device, else empty; otherwise the device's own error is told.
Failure DevelopmentReader::failure(const QString& file) const {
    if (!device_) return Failure();
    if (error_.isEmpty()) return readFailure(*device_, file);
    const auto* named = qobject_cast<const QFileDevice*>(device_);
    return failureOf(FailureKind::Read, !file.isEmpty() || !named ? file : named->fileName(),
                     error_);
}

QByteArray DevelopmentReader::readBlock(qint64 first, qint64 max) {
    if (first < 1 || first > count_ || max <= 0) return QByteArray();
    // Example: with 10 columns, first 8 and max 5 give 3 columns, read from offset 15 * 8 - 1 =
    // 119.
    const qint64 columns = qMin(max, count_ - first + 1);
    if (!device_->seek(columnOffset(first))) return QByteArray();
    QByteArray block = device_->read(columns * kColumnBytes);
    // A file cut short while being read gives only its whole columns.
    block.truncate(block.size() - block.size() % kColumnBytes);
    return block;
}

bool DevelopmentReader::readBlock(qint64 first, qint64 max, QByteArray& into) {
    // Emptying first means every false return leaves `into` empty; a read error of -1 also ends as
    // empty.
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
    // Two buffers take turns: the started read fills one while `work` reads the other, so neither
    // is used by both at once.
    QByteArray blocks[2];
    int current = 0;
    if (!reader.readBlock(first, blockColumns, blocks[current])) return false;
    qint64 column = first;
    for (;;) {
        const qint64 m = blocks[current].size() / kColumnBytes;
        // Counting from what was actually read keeps the column numbers right when the file was
        // cut short.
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
        // The started read captures locals by reference, so it must end before any return and
        // before its buffer becomes the current one.
        if (ahead.valid()) ahead.wait();
        if (!goOn || following > last) return true;
        // An ahead read that failed or came back empty ends the loop with false.
        if (!aheadRead) return false;
        column = following;
        current = 1 - current;
    }
}

qint64 partStart(qint64 columns, int parts, int t) {
    // qMax keeps zero parts from dividing by zero. Example: 10 columns in 3 parts start at 1, 4, 7
    // and 11, giving ranges 1-3, 4-6 and 7-10.
    return 1 + columns * t / qMax(1, parts);
}

bool readInParts(DevelopmentReader& reader, int parts, qint64 blockColumns,
                 const std::function<bool(int part, const QByteArray& block, qint64 column)>& work,
                 Failure* failure, const Progress& progress, ReadOrder order) {
    const qint64 n = reader.count();
    auto* file = qobject_cast<QFile*>(reader.device());
    // Parts reopen the file by its name, so any other device, a single part, or fewer than two
    // blocks of columns is read in order on this reader with read-ahead.
    if (parts <= 1 || n < 2 * blockColumns || !file || file->fileName().isEmpty()) {
        qint64 done = 0;
        const bool read = readAhead(reader, 1, blockColumns, [&](const QByteArray& b, qint64 c) {
            const bool goOn = work(0, b, c);
            done += b.size() / kColumnBytes;
            if (progress) progress(done, n);
            return goOn;
        });
        if (!read && failure) *failure = reader.failure();
        return read;
    }
    // No more parts than columns.
    parts = int(qMin<qint64>(parts, n));
    std::atomic<qint64> done{0};
    // Each part writes only its own slot, so the failures need no lock.
    std::vector<Failure> failures(static_cast<size_t>(parts));
    const QString path = file->fileName();
    // The calling thread tells the progress while the parts read: often when
    // the blocks are dealt in turn, for a caller that hands on what they made.
    runPartsBeside(
        parts,
        [&](int t) {
            const bool striped = order == ReadOrder::Stripes;
            // Example, striped with 3 parts and 100-column blocks: part 1 reads columns 101-200,
            // then skips 200 columns to read 401-500, and so on.
            const qint64 from = striped ? 1 + t * blockColumns : partStart(n, parts, t);
            const qint64 to = striped ? n + 1 : partStart(n, parts, t + 1);
            // Striped, a part goes on past each block to its next turn.
            const qint64 skip = striped ? (parts - 1) * blockColumns : 0;
            DevelopmentReader own;
            QByteArray block;
            // A file that shrank since the count was taken cannot cover this part's range; it is
            // told as changed unless the open gave a reason of its own.
            if (!own.open(path) || own.count() < to - 1) {
                Failure& f = failures[size_t(t)] = own.failure();
                if (f.reason.isEmpty())
                    f.reason = QStringLiteral("El desarrollo cambió mientras se leía");
                return;
            }
            for (qint64 c = from; c < to && !partsStopping();) {
                if (!own.readBlock(c, qMin(blockColumns, to - c), block)) {
                    failures[size_t(t)] = own.failure();
                    break;
                }
                const qint64 m = block.size() / kColumnBytes;
                // A false from `work` stops only this part; the others run on.
                if (!work(t, block, c)) break;
                done += m;
                c += m + skip;
            }
        },
        std::chrono::milliseconds(order == ReadOrder::Stripes ? 2 : 50),
        [&] {
            if (progress) progress(done.load(), n);
        });
    // The failure reported is that of the lowest-numbered failed part, not the first to fail in
    // time.
    for (const Failure& f : failures)
        if (f) {
            if (failure) *failure = f;
            return false;
        }
    // A last report with the total worked, after every part has ended.
    if (progress) progress(done.load(), n);
    return true;
}

QByteArray DevelopmentReader::next(qint64 max) {
    QByteArray block = readBlock(next_, max);
    // Advancing by what was read keeps the cursor on the first unread column; at the end or on a
    // failed read it stays put.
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
// Appends of at least this many bytes skip the buffer.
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
            failure_ = stagedFailure(*file_);
    } else {
        opened = out_->isOpen() || out_->open(QIODevice::WriteOnly);
        if (!opened) failure_ = writeFailure(*out_);
    }
    // A device that opened but cannot be written is a failure of its own, with a message naming
    // the target.
    if (!opened || !out_->isWritable()) {
        failed_ = true;
        if (opened)
            failure_ = failureOf(FailureKind::Write, target(),
                                 QStringLiteral("No se puede escribir el desarrollo ahí"));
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
    // Counts bytes offered, for columnsWritten and the empty test in commit.
    written_ += size;
    // Example: with 1,000,000 bytes buffered, a 60,000-byte append would pass 1 MiB, so the buffer
    // is flushed and the append starts it anew; an append of 64 KiB or more is written directly
    // after the flush.
    if (size >= kDirectWrite || buffer_.size() + size > kWriteBuffer) {
        // Flushing first keeps the buffered bytes ahead of the new ones in the file.
        if (!flush()) return false;
        if (size >= kDirectWrite) {
            if (out_->write(data, size) != size) {
                failed_ = true;
                failure_ = writeFailure(*out_, target());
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
        failure_ = writeFailure(*out_, target());
        return false;
    }
    // resize(0) empties the buffer without giving back its room.
    buffer_.resize(0);
    return true;
}

bool DevelopmentWriter::commit() {
    // A failed or never opened writer is cancelled here, so its staged file is discarded.
    if (failed_ || !out_ || !out_->isOpen()) {
        cancel();
        return false;
    }
    // With no bytes appended, the buffer still holds only the unflushed header, so the set content
    // takes its place.
    if (written_ == 0 && whenEmptySet_) buffer_ = whenEmpty_;
    if (!flush()) return false;
    if (replacing()) {
        // The staged file is finished before it is put in place; either step failing is kept and
        // marks the writer failed.
        if (!file_->finish())
            failure_ = stagedFailure(*file_);
        else if (!file_->put())
            failure_ = stagedFailure(*file_, FailureKind::Put);
        if (failure_) {
            failed_ = true;
            return false;
        }
    }
    return true;
}

void DevelopmentWriter::cancel() {
    if (replacing()) file_->discard();
    // Later appends and commits then fail at once.
    failed_ = true;
}

QString DevelopmentWriter::target() const {
    if (replacing()) return file_->target();
    const auto* file = qobject_cast<const QFileDevice*>(out_);
    return file ? file->fileName() : QString();
}

Failure DevelopmentWriter::failure() const {
    // Before any failure is kept, the device's present error is told.
    if (failure_ || !out_) return failure_;
    return writeFailure(*out_, target());
}

namespace {
bool writeWhole(DevelopmentWriter& w, const QByteArray& columns, const QByteArray& header,
                Failure* failure) {
    // The calls short-circuit, so a failed open or append never reaches commit.
    if (!w.open(header) || !w.append(columns) || !w.commit()) {
        if (failure) *failure = w.failure();
        return false;
    }
    return true;
}
}  // namespace

bool writeDevelopment(const QString& path, const QByteArray& columns, const QByteArray& header,
                      Failure* failure) {
    DevelopmentWriter w(path);
    return writeWhole(w, columns, header, failure);
}

bool writeDevelopment(QIODevice& device, const QByteArray& columns, const QByteArray& header,
                      Failure* failure) {
    DevelopmentWriter w(device);
    return writeWhole(w, columns, header, failure);
}

QByteArray readAllColumns(const QString& path) {
    QFile file(path);
    return readAllColumns(file);
}

QByteArray readAllColumns(QIODevice& device) {
    DevelopmentReader r;
    if (!r.open(device)) return QByteArray();
    // An empty or short file has a count of 0, so the read gives an empty array.
    return r.readBlock(1, r.count());
}

}  // namespace mv
