// Reading the development a filter works on: whole columns in blocks of 1000,
// every column checked to hold the sign code of its own match, and writing the
// filter's own development beside the old one, put in place only when complete.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "base/staged_file.h"
#include "model/devfile.h"

namespace mv {

// Columns done so far, after each block.
using FilterProgress = std::function<void(qint64 done)>;

// The columns of a block, as the filters read them.
constexpr qint64 kFilterBlock = 1000;

// The sign (0, 1, 2) of every byte, -1 for a byte that is no sign code.
extern const std::array<qint8, 256> kSignOfByte;

// Whether byte i of the column holds a code of match i + 1, for all 15.
bool isDevelopmentColumn(const char* column);
// The first column (from 0) of a block that is not a development column; -1 when all are.
qint64 firstDamagedColumn(const QByteArray& block);

// The messages of a source that cannot be used, naming its file.
QString damagedDevelopmentText(const QString& path, qint64 column);
QString unreadableDevelopmentText(const QString& path, const QString& reason);

// Reads a development file in checked blocks.
class SourceScan {
  public:
    // `path` names the file in the messages; `device`, when given, is read
    // instead of opening `path`.
    explicit SourceScan(const QString& path, QIODevice* device = nullptr);
    bool open();
    qint64 count() const { return reader_.count(); }
    // The next block, empty at the end or on a failure (then `failed()`).
    QByteArray next();
    bool failed() const { return !error_.isEmpty(); }
    const QString& error() const { return error_; }

  private:
    QString path_;
    QIODevice* device_;
    DevelopmentReader reader_;
    QString error_;
    QByteArray chunk_;       // many blocks read at once, handed out one by one
    qint64 chunkFirst_ = 1;  // the column chunk_ starts at
    qint64 handed_ = 0;      // columns of chunk_ handed out
};

// A development written to a staged file beside `target` (or straight into a
// caller's device, for tests and fuzzing).
class FilterOutput {
  public:
    explicit FilterOutput(const QString& target);
    explicit FilterOutput(QIODevice& device);
    // `whenEmpty`: the whole file when no column is appended.
    bool open(const QByteArray& header, const QByteArray& whenEmpty);
    bool append(const QByteArray& columns);
    qint64 columnsWritten() const { return writer_->columnsWritten(); }
    // Completes the file and puts it in place of the old one.
    bool commit();
    const QString& error() const { return error_; }

  private:
    std::unique_ptr<StagedFile> staged_;
    std::unique_ptr<DevelopmentWriter> writer_;
    QString error_;
};

}  // namespace mv
