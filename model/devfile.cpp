#include "model/devfile.h"

#include <QFileInfo>

namespace mv {

qint64 fileColumnCount(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() ? columnCount(info.size()) : 0;
}

bool DevelopmentReader::open(const QString& path) {
    file_.close();
    file_.setFileName(path);
    count_ = 0;
    next_ = 1;
    if (!file_.open(QIODevice::ReadOnly)) return false;
    count_ = columnCount(file_.size());
    return true;
}

QByteArray DevelopmentReader::readBlock(qint64 first, qint64 max) {
    if (first < 1 || first > count_ || max <= 0) return QByteArray();
    const qint64 columns = qMin(max, count_ - first + 1);
    if (!file_.seek(columnOffset(first))) return QByteArray();
    QByteArray block = file_.read(columns * kColumnBytes);
    // A file cut short while being read gives only its whole columns.
    block.truncate(block.size() - block.size() % kColumnBytes);
    return block;
}

QByteArray DevelopmentReader::next(qint64 max) {
    QByteArray block = readBlock(next_, max);
    next_ += block.size() / kColumnBytes;
    return block;
}

namespace {
// Small appends gather here; large ones go straight to the file.
constexpr qsizetype kWriteBuffer = 1 << 20;
constexpr qsizetype kDirectWrite = 64 << 10;
}

DevelopmentWriter::DevelopmentWriter(const QString& path) : file_(path) {}

DevelopmentWriter::~DevelopmentWriter() {
    if (file_.isOpen()) file_.cancelWriting();
}

bool DevelopmentWriter::open(const QByteArray& header) {
    if (!file_.open(QIODevice::WriteOnly)) {
        failed_ = true;
        error_ = file_.errorString();
        return false;
    }
    QByteArray h = header.left(kHeaderBytes);
    h.append(QByteArray(kHeaderBytes - h.size(), '\0'));
    buffer_.reserve(kWriteBuffer);
    buffer_ = h;
    return true;
}

bool DevelopmentWriter::append(const char* data, qint64 size) {
    if (failed_) return false;
    written_ += size;
    if (size >= kDirectWrite || buffer_.size() + size > kWriteBuffer) {
        if (!flush()) return false;
        if (size >= kDirectWrite) {
            if (file_.write(data, size) != size) {
                failed_ = true;
                error_ = file_.errorString();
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
    if (file_.write(buffer_) != buffer_.size()) {
        failed_ = true;
        error_ = file_.errorString();
        return false;
    }
    buffer_.clear();
    return true;
}

bool DevelopmentWriter::commit() {
    if (failed_ || !file_.isOpen()) {
        cancel();
        return false;
    }
    if (written_ == 0 && whenEmptySet_) buffer_ = whenEmpty_;
    if (!flush() || !file_.commit()) {
        if (error_.isEmpty()) error_ = file_.errorString();
        failed_ = true;
        return false;
    }
    return true;
}

void DevelopmentWriter::cancel() {
    if (file_.isOpen()) file_.cancelWriting();
    failed_ = true;
}

QString DevelopmentWriter::errorString() const {
    return error_.isEmpty() ? file_.errorString() : error_;
}

bool writeDevelopment(const QString& path, const QByteArray& columns, const QByteArray& header,
                      QString* error) {
    DevelopmentWriter w(path);
    if (!w.open(header) || !w.append(columns) || !w.commit()) {
        if (error) *error = w.errorString();
        return false;
    }
    return true;
}

QByteArray readAllColumns(const QString& path) {
    DevelopmentReader r;
    if (!r.open(path)) return QByteArray();
    return r.readBlock(1, r.count());
}

}  // namespace mv
