#include "filters/runs_source.h"

#include <QDir>

#include "model/signs.h"

namespace mv {

bool isDevelopmentColumn(const char* column) {
    for (int i = 0; i < kMatches; ++i)
        if (matchOfCode(static_cast<unsigned char>(column[i])) != i + 1) return false;
    return true;
}

qint64 firstDamagedColumn(const QByteArray& block) {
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
    const qint64 first = reader_.position();
    const qint64 want = qMin(kFilterBlock, reader_.count() - first + 1);
    if (want <= 0) return QByteArray();
    QByteArray block = reader_.next(want);
    if (block.size() != want * kColumnBytes) {
        // The file shrank or failed while it was read.
        error_ = unreadableDevelopmentText(path_, reader_.errorString());
        return QByteArray();
    }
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
