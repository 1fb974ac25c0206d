// Reading the development a filter works on: whole columns in blocks of 1000,
// every column checked to hold the sign code of its own match, and writing the
// filter's own development beside the old one, put in place only when complete.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/outcome.h"
#include "base/progress.h"
#include "base/staged_file.h"
#include "base/workers.h"
#include "model/devfile.h"
#include "model/devformat.h"

namespace mv {

// Columns done so far, after each block.

// Tells `progress` of every block of kFilterBlock columns among the `n` columns
// that follow the first `before`, of `total`.
void tellBlocks(const Progress& progress, qint64 before, qint64 n, qint64 total);

// The columns of a block, as the filters read them.
constexpr qint64 kFilterBlock = 1000;

// Columns read at once: many blocks (just over 1 MiB), worked on together.
constexpr qint64 kChunkColumns = 72 * kFilterBlock;

// Columns read at once from a source, not checked yet.
struct SourceChunk {
    QByteArray bytes;    // whole columns
    qint64 first = 1;    // the column (from 1) they start at
    qint64 columns = 0;  // how many, read or still to be read by `SourceScan::load`
    int readError = 0;   // errno of a load that failed, -1 for a file cut short
};

// Reads a development file in checked blocks.
class SourceScan {
  public:
    // `path` names the file in the failures; `device`, when given, is read
    // instead of opening `path`.
    explicit SourceScan(const QString& path, QIODevice* device = nullptr);
    bool open();
    qint64 count() const { return reader_.count(); }
    // The next chunk of up to kChunkColumns columns, unchecked: false at the end
    // or on a failure (then `failed()`). A file's chunk is only placed, for
    // `load` to read it on any thread.
    bool nextChunk(SourceChunk& chunk);
    // Reads a placed chunk (at once when it was read already): false when it
    // could not be read whole, then to be told by `setUnreadable`.
    bool load(SourceChunk& chunk) const;
    // Ends the scan at a column found damaged (from 1), or at a chunk not read.
    void setDamaged(qint64 column);
    void setUnreadable(const SourceChunk& chunk);
    bool failed() const { return failure_.failed(); }
    // Read (the file could not be read whole) or Damaged (its first bad column).
    const Failure& failure() const { return failure_; }

  private:
    void readFailed();  // the reader's failure, told by the scan's name
    QString path_;
    QIODevice* device_;
    DevelopmentReader reader_;
    Failure failure_;
    int handle_ = -1;    // of a file read by chunks placed, -1 for other devices
    qint64 placed_ = 1;  // the column the next placed chunk starts at
};

// Reads `scan` (opened) chunk by chunk and runs `work(columns, n, result)` on
// the checked blocks of each chunk, several chunks at a time on worker threads;
// `consume(result, columns, n, first)` takes the results in column order on the
// calling thread. A damaged column ends the scan once the blocks before its own
// are consumed. False when `consume` is (the scan then stops); the scan's
// failure tells a failed or damaged source. `work` runs on several threads at
// once, a block at a time, adding to the chunk's result, which starts empty.
template <typename Result, typename Work, typename Consume>
bool scanChunks(SourceScan& scan, Work work, Consume consume) {
    struct Done {
        SourceChunk chunk;
        qint64 usable = 0;    // checked columns, whole blocks before a damaged one
        qint64 damaged = -1;  // the first damaged column of the chunk (from 0)
        Result result{};
    };
    const auto check = [&work, &scan](Done& d) {
        d.usable = 0;
        d.damaged = -1;
        if constexpr (std::is_same_v<Result, QByteArray>)
            d.result.resize(0);  // keeping its room
        else
            d.result = Result{};
        if (!scan.load(d.chunk)) return;
        const char* data = d.chunk.bytes.constData();
        const qint64 n = d.chunk.bytes.size() / kColumnBytes;
        // Block by block, checked and worked on while in the nearest cache.
        for (qint64 start = 0; start < n; start += kFilterBlock) {
            const char* block = data + start * kColumnBytes;
            const qint64 size = qMin(kFilterBlock, n - start);
            if (const qint64 bad = firstDamagedColumn(block, size); bad >= 0) {
                d.damaged = start + bad;
                return;
            }
            work(block, size, d.result);
            d.usable = start + size;
        }
    };
    bool consumed = true;
    const auto take = [&](Done& d) {
        if (d.chunk.readError != 0) {
            scan.setUnreadable(d.chunk);
            return false;
        }
        if (!consume(std::as_const(d.result), d.chunk.bytes.constData(), d.usable, d.chunk.first)) {
            consumed = false;
            return false;
        }
        if (d.damaged < 0) return true;
        scan.setDamaged(d.chunk.first + d.damaged);
        return false;
    };
    // A source of one chunk is worked on here.
    if (scan.count() <= kChunkColumns) {
        Done d;
        if (!scan.nextChunk(d.chunk)) return true;
        check(d);
        take(d);
        return consumed;
    }
    // Chunks and results go round: their memory is used again.
    std::vector<std::unique_ptr<Done>> spare;
    using Taken = std::unique_ptr<Done>;
    orderedBlocks(
        std::numeric_limits<qint64>::max(), workerCount() + 2,
        [&](qint64) {
            Taken d;
            if (spare.empty()) {
                // Their room is taken here, in the calling thread's heap, once.
                d = std::make_unique<Done>();
                d->chunk.bytes.reserve(kChunkColumns * kColumnBytes);
                if constexpr (std::is_same_v<Result, QByteArray>)
                    d->result.reserve(kChunkColumns * kColumnBytes);
            } else {
                d = std::move(spare.back());
                spare.pop_back();
            }
            if (scan.nextChunk(d->chunk)) return d;
            spare.push_back(std::move(d));
            return Taken();
        },
        [](const Taken& d) { return d != nullptr; },
        [&check](Taken& d) {
            check(*d);
            return std::move(d);
        },
        [&](Taken& d) {
            const bool ok = take(*d);
            spare.push_back(std::move(d));
            return ok;
        });
    return consumed;
}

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
    // Write (the new file could not be made or written), Put (not put in place)
    // or Unconfirmed (in place, its folder not synced).
    const Failure& failure() const { return failure_; }

  private:
    bool writeFailed();
    QString target_;
    std::unique_ptr<StagedFile> staged_;
    std::unique_ptr<DevelopmentWriter> writer_;
    Failure failure_;
};

// Ends a filter that wrote `output` from `scan`: the first failure (of the
// writing, of the reading, of putting the file in place) is the result's;
// otherwise, or when the file is in place but unconfirmed, the result counts
// what was kept.
template <typename Result>
Result finishFilter(Result out, bool written, const SourceScan& scan, FilterOutput& output) {
    if (!written)
        out.failure = output.failure();
    else if (scan.failed())
        out.failure = scan.failure();
    else if (!output.commit())
        out.failure = output.failure();
    // A new file in place whose folder the disk did not sync is written: its
    // counts hold, and the failure says it is unconfirmed.
    if (out.failure.inPlace()) {
        out.written = true;
        out.kept = output.columnsWritten();
    }
    return out;
}

}  // namespace mv
