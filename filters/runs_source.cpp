/*
 * Reads a development source chunk by chunk and writes a filter's output development. SourceScan
 * hands out chunks in column order. For a file with an OS handle, nextChunk only places each
 * chunk, and load reads it with pread at its own offset, so worker threads can fill chunks at
 * once; for other devices nextChunk reads the bytes itself. Failures are recorded in the scan or
 * in the output, each named by its file. FilterOutput writes through a staged file when given a
 * path and puts it in place only in commit.
 */
#include "filters/runs_source.h"

#include <QFileDevice>
#include <cerrno>

#include <unistd.h>

#include "base/file_errors.h"
#include "model/devformat.h"

namespace mv {

SourceScan::SourceScan(const QString& path, QIODevice* device) : path_(path), device_(device) {}

bool SourceScan::open() {
    const bool ok = device_ ? reader_.open(*device_) : reader_.open(path_);
    if (!ok) readFailed();
    // A file is read by the threads that work on it, each chunk at its offset.
    const auto* file = qobject_cast<const QFileDevice*>(reader_.device());
    // Only a file device with a handle gets placed chunks. A failed open, or any other device, is
    // read in order inside nextChunk.
    handle_ = ok && file ? file->handle() : -1;
    // The first placed chunk starts at column 1.
    placed_ = 1;
    return ok;
}

bool SourceScan::nextChunk(SourceChunk& chunk) {
    if (failed()) return false;
    chunk.readError = 0;
    if (handle_ >= 0) {
        chunk.first = placed_;
        // With 150000 columns, the chunks start at 1, 72001 and 144001, the last holding 6000; the
        // next call gets 0 columns and ends the scan. qMax keeps placed_ from moving back.
        chunk.columns = qMin(kChunkColumns, reader_.count() - placed_ + 1);
        placed_ += qMax<qint64>(0, chunk.columns);
        return chunk.columns > 0;
    }
    // Sequential reading starts where the reader stands, so chunks must be taken in order.
    chunk.first = reader_.position();
    const qint64 want = qMin(kChunkColumns, reader_.count() - chunk.first + 1);
    if (want <= 0) return false;
    reader_.nextInto(chunk.bytes, want);
    chunk.columns = chunk.bytes.size() / kColumnBytes;
    if (chunk.columns != want) {
        // The file shrank or failed while it was read.
        readFailed();
        return false;
    }
    return true;
}

bool SourceScan::load(SourceChunk& chunk) const {
    // pread reads at an offset without moving a shared position, so chunks can load on several
    // threads at once. Short reads are resumed and EINTR is retried; a read of 0 bytes means the
    // file ended early and is marked -1.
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
    // A cut-short read (-1) maps to 0 and falls back to the reader's own failure.
    const int error = qMax(0, chunk.readError);
    if (error > 0)
        failure_ = failureOf(FailureKind::Read, path_,
                             fileErrorReason(QFileDevice::ReadError, error), error);
    else
        readFailed();
}

void SourceScan::readFailed() {
    // The reader's failure keeps its reason but is always reported as Read, under path_.
    failure_ = reader_.failure();
    failure_.kind = FailureKind::Read;
    failure_.file = path_;
}

void SourceScan::setDamaged(qint64 column) {
    failure_ = damagedAt(path_, column);
}

FilterOutput::FilterOutput(const QString& target)
    : target_(target), staged_(std::make_unique<StagedFile>(target)) {}

FilterOutput::FilterOutput(QIODevice& device)
    : writer_(std::make_unique<DevelopmentWriter>(device)) {}

bool FilterOutput::open(const QByteArray& header, const QByteArray& whenEmpty) {
    // With a path, the staged file is opened first and the writer wraps it; a caller's device
    // already has its writer.
    if (staged_) {
        if (!staged_->open()) {
            failure_ = stagedFailure(*staged_);
            return false;
        }
        writer_ = std::make_unique<DevelopmentWriter>(staged_->device());
    }
    writer_->setContentWhenEmpty(whenEmpty);
    // writeFailed always returns false, so a failed open records its failure and returns false.
    return writer_->open(header) || writeFailed();
}

bool FilterOutput::writeFailed() {
    failure_ = writer_->failure();
    failure_.kind = FailureKind::Write;
    failure_.file = target_;
    return false;
}

bool FilterOutput::append(const QByteArray& columns) {
    // An empty batch never reaches the writer.
    if (columns.isEmpty()) return true;
    return writer_->append(columns) || writeFailed();
}

bool FilterOutput::commit() {
    // The steps run in order and stop at the first failure: the writer completes, the staged file
    // finishes, and then it is put over the target.
    if (!writer_->commit()) return writeFailed();
    if (!staged_) return true;
    if (!staged_->finish()) {
        failure_ = stagedFailure(*staged_);
        return false;
    }
    if (!staged_->put()) {
        failure_ = stagedFailure(*staged_, FailureKind::Put);
        return false;
    }
    return true;
}

void tellBlocks(const Progress& progress, qint64 before, qint64 n, qint64 total) {
    if (!progress) return;
    // Reports once per block of kFilterBlock, the last block possibly short: with before 72000 and
    // n 2500, it reports 73000, 74000 and 74500.
    for (qint64 done = 0; done < n;) {
        done = qMin(n, done + kFilterBlock);
        progress(before + done, total);
    }
}

}  // namespace mv
