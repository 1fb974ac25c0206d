#include "filters/runs_source.h"

#include <QDir>
#include <QFileDevice>
#include <cerrno>

#include <unistd.h>

#include "base/file_errors.h"
#include "model/devformat.h"

namespace mv {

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
