// Development files: a 14-byte header, then columns of 15 sign-code bytes.
// Column k (from 1) starts at byte 15k counting from 1, that is at offset 15k - 1.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>
#include <functional>
#include <memory>

#include "base/outcome.h"
#include "base/progress.h"
#include "base/staged_file.h"
#include "model/signs.h"

namespace mv {

// n = (L + 1) \ 15 - 1; a file shorter than 14 bytes gives -1.
constexpr qint64 columnCountRaw(qint64 length) {
    return (length + 1) / 15 - 1;
}
// The same, where "no column" is all a reader needs to know.
constexpr qint64 columnCount(qint64 length) {
    return columnCountRaw(length) < 0 ? 0 : columnCountRaw(length);
}
constexpr qint64 columnOffset(qint64 k) {
    return 15 * k - 1;
}

// The number of columns of the file at `path`; 0 when it is missing or short.
qint64 fileColumnCount(const QString& path);
// The number of columns of the development that `device` holds; 0 for a
// sequential device, whose length is not known.
qint64 fileColumnCount(const QIODevice& device);

// Reads whole columns from a development file, in blocks.
class DevelopmentReader {
  public:
    bool open(const QString& path);
    // Reads `device`, which stays the caller's and must outlive the reading. A
    // closed device is opened for reading; a sequential one is refused, since
    // blocks are read at their offsets.
    bool open(QIODevice& device);
    // Why the last open or read failed: Read, with the file's name (or `file`,
    // the name the caller knows it by, when given), the reason in Spanish and
    // the system's error where one was told. None before any device was given.
    Failure failure(const QString& file = {}) const;
    qint64 count() const { return count_; }
    // Columns first..first+max-1 (from 1), cut at the last column; empty past the end.
    QByteArray readBlock(qint64 first, qint64 max);
    // The same into `into`, whose memory is reused from block to block; false
    // when nothing could be read.
    bool readBlock(qint64 first, qint64 max, QByteArray& into);
    // The next block of at most `max` columns in order; empty at the end.
    QByteArray next(qint64 max);
    // The same into `block`, whose room is used again.
    void nextInto(QByteArray& block, qint64 max);
    qint64 position() const { return next_; }  // the column the next block starts at
    QIODevice* device() const { return device_; }

  private:
    // The file opened by path, made at the first: a reader of a caller's
    // device needs none.
    std::unique_ptr<QFile> file_;
    QIODevice* device_ = nullptr;  // what the columns are read from
    QString error_;
    qint64 count_ = 0;
    qint64 next_ = 1;
};

// Hands `work` the blocks of at most `blockColumns` whole columns from column
// `first` to the reader's last, in order, while the next block is read on a
// thread of its own: the work on a block overlaps the reading of the next.
// `work` gets the block (followed by a zero byte) and the number of its first
// column, and returns false to stop. Returns false when a block could not be
// read (the reader's failure() says why); true at the end or on a stop.
bool readAhead(DevelopmentReader& reader, qint64 first, qint64 blockColumns,
               const std::function<bool(const QByteArray& block, qint64 column)>& work);

// Hands `work` every column of the reader's file in blocks of at most
// `blockColumns` whole columns (each followed by a zero byte), read by `parts`
// threads at once: part t reads the t-th of `parts` equal ranges of columns, in
// order, through a file handle of its own, so that the reading itself is shared
// out. `work` runs on those threads, concurrently for different parts; it gets
// the part, the block and the number of the block's first column, and returns
// false to stop its part. A device that is not a file opened by its name is read
// as one part. `progress`, when given, hears on the calling thread how many
// columns were worked so far, now and then and at the end. Returns false when a
// block could not be read; `failure` then says why (Read).
//
// With `ReadOrder::Stripes` the blocks are dealt out in turn instead (part t
// reads blocks t, t + parts, t + 2 parts, ...), so that the blocks are done
// about in file order, and `progress` is called often (every couple of
// milliseconds): a caller that must hand on what the parts made in file order
// can do so from `progress` while the parts go on.
enum class ReadOrder { Ranges, Stripes };
bool readInParts(DevelopmentReader& reader, int parts, qint64 blockColumns,
                 const std::function<bool(int part, const QByteArray& block, qint64 column)>& work,
                 Failure* failure, const Progress& progress = {},
                 ReadOrder order = ReadOrder::Ranges);
// The ranges of readInParts: the first column of part t (from 1), for t in 0..parts.
qint64 partStart(qint64 columns, int parts, int t);

// Writes a new development file beside the old one and puts it in its place only
// when everything went well: a failure leaves the old file whole.
class DevelopmentWriter {
  public:
    explicit DevelopmentWriter(const QString& path);
    // Writes into `device`, which stays the caller's; a closed device is opened
    // for writing. Nothing is replaced on commit and a cancel cannot take back
    // what was already written.
    explicit DevelopmentWriter(QIODevice& device);
    ~DevelopmentWriter();
    DevelopmentWriter(const DevelopmentWriter&) = delete;
    DevelopmentWriter& operator=(const DevelopmentWriter&) = delete;
    // `header`: the 14 bytes before the first column (zeros when shorter).
    bool open(const QByteArray& header = QByteArray());
    // What the file holds when no column was appended (by default the header).
    void setContentWhenEmpty(const QByteArray& content) {
        whenEmpty_ = content;
        whenEmptySet_ = true;
    }
    // Appends whole columns, buffered.
    bool append(const char* data, qint64 size);
    bool append(const QByteArray& columns) { return append(columns.constData(), columns.size()); }
    qint64 columnsWritten() const { return written_ / kColumnBytes; }
    bool commit();
    void cancel();
    // Why opening, writing or committing failed: Write (the file could not be
    // made or written), Put (it was whole but could not be put in place) or
    // Unconfirmed (it is in place, but its folder could not be synced), naming
    // the file it replaces and the system's error where one was told.
    Failure failure() const;

  private:
    bool flush();
    bool replacing() const { return file_ != nullptr; }
    QString target() const;  // the file written, as the user knows it
    std::unique_ptr<StagedFile> file_;
    QIODevice* out_ = nullptr;  // the file above, or the caller's device
    QByteArray buffer_;
    qint64 written_ = 0;
    bool failed_ = false;
    QByteArray whenEmpty_;
    bool whenEmptySet_ = false;
    Failure failure_;
};

// Writes a whole development file: header and columns; false, with `failure`
// as the writer tells it, when it could not.
bool writeDevelopment(const QString& path, const QByteArray& columns,
                      const QByteArray& header = QByteArray(), Failure* failure = nullptr);
bool writeDevelopment(QIODevice& device, const QByteArray& columns,
                      const QByteArray& header = QByteArray(), Failure* failure = nullptr);
// All columns of a development file (for small files and tests).
QByteArray readAllColumns(const QString& path);
QByteArray readAllColumns(QIODevice& device);

}  // namespace mv
