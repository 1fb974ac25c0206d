// What the sector and the identity reductions share: the check and the number
// of a source column, the source read by record, and the joiner that stages
// the output and the pass file and joins the passes into one development.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <array>
#include <bit>
#include <future>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "base/journal.h"
#include "base/staged_file.h"
#include "filters/ordered_blocks.h"
#include "filters/reductions.h"
#include "filters/runs_source.h"
#include "model/devfile.h"
#include "model/devformat.h"
#include "model/signs.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mv::reductions_joiner {

constexpr qint64 kReadColumns = 72000;  // about 1 MiB of the source at a time
constexpr qsizetype kWriteBuffer = 1 << 20;
constexpr qsizetype kDirectWrite = 64 << 10;  // larger pieces skip the buffer
constexpr qint64 kLeastShare = 2048;          // columns of a block compared on one thread
inline const QByteArray kMarker = QByteArrayLiteral("1+++++++++++++ ");

inline bool validColumn(const uchar* c) {
    return isDevelopmentColumn(c);
}
// Every column is a number below 3^15, so one bit per possible column tells
// whether the output holds it.
inline quint32 columnIndex(const uchar* c) {
    return quint32(columnNumber(c));
}

// One bit per possible column, in pages made at their first bit: a small
// development touches a few pages, and clearing or joining a set costs only
// the pages it has.
class BitSet {
  public:
    BitSet() : pages_((kColumnSpace + kPageBits - 1) / kPageBits) {}
    bool test(quint32 i) const {
        const quint64* page = pages_[i / kPageBits].get();
        return page && (page[(i % kPageBits) >> 6] >> (i & 63)) & 1u;
    }
    void set(quint32 i) {
        auto& page = pages_[i / kPageBits];
        if (!page) page.reset(new quint64[kPageWords]());
        page[(i % kPageBits) >> 6] |= quint64(1) << (i & 63);
    }
    // Takes in the bits of `other`, which is left empty.
    void mergeFrom(BitSet& other) {
        for (std::size_t k = 0; k < pages_.size(); ++k) {
            auto& from = other.pages_[k];
            if (!from) continue;
            if (!pages_[k]) {
                pages_[k] = std::move(from);
                continue;
            }
            for (std::size_t w = 0; w < kPageWords; ++w) pages_[k][w] |= from[w];
            from.reset();
        }
    }

  private:
    static constexpr quint32 kPageBits = 1u << 15;  // 4 KiB a page
    static constexpr std::size_t kPageWords = kPageBits / 64;
    std::vector<std::unique_ptr<quint64[]>> pages_;
};

// A file written through a staged file, in large writes.
class BufferedStage {
  public:
    explicit BufferedStage(const QString& target) : file_(target) {}
    bool open() {
        if (!file_.open()) return false;
        buffer_ = QByteArray(kHeaderBytes, '\0');
        return true;
    }
    // A write that failed is never tried again: the file may hold part of it.
    bool write(const char* data, qsizetype size) {
        if (failed_) return false;
        if (size >= kDirectWrite) {
            // A large piece goes straight to the file, after what is gathered.
            if (!flush()) return false;
            if (file_.device().write(data, size) != size) return failed();
            written_ += size;
            return true;
        }
        buffer_.append(data, size);
        return buffer_.size() < kWriteBuffer || flush();
    }
    bool flush() {
        if (failed_) return false;
        if (buffer_.isEmpty()) return true;
        if (file_.device().write(buffer_) != buffer_.size()) return failed();
        written_ += buffer_.size();
        buffer_.resize(0);
        return true;
    }
    bool finish() { return flush() && file_.finish(); }
    qint64 bytes() const { return written_ + buffer_.size(); }
    StagedFile& file() { return file_; }

  private:
    bool failed() {
        failed_ = true;
        return false;
    }
    StagedFile file_;
    QByteArray buffer_;
    qint64 written_ = 0;
    bool failed_ = false;
};

// The output and the pass file of a run: the output is staged once and grows
// pass by pass; each pass gets a pass file of its own, and the last complete
// one is kept.
class Joiner {
  public:
    explicit Joiner(const ReductionFiles& files) : files_(files) {}

    bool open() {
        output_ = std::make_unique<BufferedStage>(files_.output);
        return check(output_->open(), output_->file());
    }
    bool beginPass() {
        pass_ = std::make_unique<BufferedStage>(files_.passFile);
        return check(pass_->open(), pass_->file());
    }
    // A column of the pass, already checked.
    bool add(const uchar* column) {
        const quint32 index = columnIndex(column);
        const char* bytes = reinterpret_cast<const char*>(column);
        if (inOutput_.test(index))
            return check(pass_->write(kMarker.constData(), kColumnBytes), pass_->file());
        added_.set(index);
        ++columns_;
        return check(pass_->write(bytes, kColumnBytes), pass_->file()) &&
               check(output_->write(bytes, kColumnBytes), output_->file());
    }
    // A block of the pass worked out apart: its pass file bytes, the columns it
    // adds to the output and their numbers.
    bool addBlock(const QByteArray& pass, const QByteArray& added,
                  const std::vector<quint32>& indices) {
        for (quint32 index : indices) added_.set(index);
        columns_ += qint64(indices.size());
        return check(pass_->write(pass.constData(), pass.size()), pass_->file()) &&
               check(output_->write(added.constData(), added.size()), output_->file());
    }
    // Whether an earlier pass put the column in the output.
    const BitSet& inOutput() const { return inOutput_; }
    // With the last pass the output is complete too: both go to the disk at
    // once.
    bool endPass(bool last) {
        if (last) {
            // The writes in their order; only the syncs overlap.
            if (!check(pass_->flush(), pass_->file())) return false;
            if (!check(output_->flush(), output_->file())) return false;
            // A thread pays for a large output only: the sync of a small file
            // after another costs less than waking one.
            const bool large = output_->bytes() >= kWriteBuffer;
            StartedValue<bool> output;
            if (large) output = startTask([this] { return output_->finish(); });
            const bool passOk = pass_->finish();
            outputFinished_ = true;
            outputOk_ = large ? output.get() : output_->finish();
            if (!check(passOk, pass_->file())) return false;
        } else if (!check(pass_->flush(), pass_->file())) {
            // A pass file that a later pass replaces never needs the disk: it
            // is synced only when it is the one put in place.
            return false;
        }
        inOutput_.mergeFrom(added_);
        lastPassSynced_ = last;
        if (lastPass_) letGoOf(std::move(lastPass_));
        lastPass_ = std::move(pass_);
        joined_ = columns_;
        ++passes_;
        return true;
    }
    // Puts in place the output as of the last complete pass, and that pass's file.
    bool put() {
        put_ = SetOutcome();
        put_.onDisk = SetOnDisk::Old;
        if (passes_ == 0) return false;
        const bool finished = outputFinished_ ? outputOk_ : output_->finish();
        if (!check(finished, output_->file())) return false;
        if (!lastPassSynced_ && !check(lastPass_->finish(), lastPass_->file())) return false;
        lastPassSynced_ = true;
        const qint64 length = kHeaderBytes + kColumnBytes * joined_;
        if (output_->bytes() != length && !QFile::resize(output_->file().temporary(), length)) {
            failure_ =
                failureOf(FailureKind::Write, files_.output,
                          QStringLiteral("No se pudo recortar el desarrollo: ") + files_.output);
            return false;
        }
        put_ = putSet(files_.journal, {&output_->file(), &lastPass_->file()});
        // A superseded pass file that could not go is tried once more; one
        // still there is told with the set, and goes when the session ends.
        for (const QString& path : std::exchange(leftovers_, {})) {
            int error = 0;
            if (!DiskFile::removeFile(path, &error) && error != ENOENT) {
                leftovers_ << path;
                put_.cleared = false;
            }
        }
        return put_.onDisk == SetOnDisk::New;
    }
    // How the put of the output and the pass file ended.
    const SetOutcome& putOutcome() const { return put_; }
    int passes() const { return passes_; }
    qint64 columns() const { return columns_; }
    qint64 joined() const { return joined_; }
    // Write: a file could not be made or written (its put is told by
    // putOutcome()).
    const Failure& failure() const { return failure_; }

  private:
    // A pass file that a later pass replaces goes at once.
    void letGoOf(std::unique_ptr<BufferedStage> superseded) {
        const QString path = superseded->file().temporary();
        int error = 0;
        if (!path.isEmpty() && !DiskFile::removeFile(path, &error) && error != ENOENT)
            leftovers_ << path;
    }
    bool check(bool ok, StagedFile& f, FailureKind kind = FailureKind::Write) {
        if (!ok && !failure_) failure_ = stagedFailure(f, kind);
        return ok;
    }
    ReductionFiles files_;
    std::unique_ptr<BufferedStage> output_, pass_, lastPass_;
    BitSet inOutput_, added_;
    bool outputFinished_ = false, outputOk_ = false;
    bool lastPassSynced_ = false;
    SetOutcome put_;
    QStringList leftovers_;  // superseded pass files that could not be removed
    qint64 columns_ = 0;     // in the output, the pass under way included
    qint64 joined_ = 0;      // in the output after the last complete pass
    int passes_ = 0;
    Failure failure_;
};

// Reads source columns by record number, in chunks.
class SourceReader {
  public:
    bool open(QIODevice& device, const QString& name) {
        name_ = name;
        if (!reader_.open(device)) {
            failure_ = reader_.failure();
            failure_.kind = FailureKind::Read;
            failure_.file = name;
            if (failure_.reason.isEmpty())
                failure_.reason = QStringLiteral("No se puede leer ") + name;
            return false;
        }
        return true;
    }
    qint64 count() const { return reader_.count(); }
    // Columns first.. (at most max) as read; empty when the file fell short.
    QByteArray block(qint64 first, qint64 max) {
        QByteArray b = reader_.readBlock(first, max);
        if (b.size() / kColumnBytes != qMin(max, reader_.count() - first + 1)) {
            failure_ = shortened();
            return QByteArray();
        }
        return b;
    }
    // Record r (1..n); nullptr when it cannot be read.
    const uchar* record(qint64 r) {
        if (r < chunkFirst_ || r >= chunkFirst_ + chunkCount_) {
            chunk_ = block(r, kReadColumns);
            chunkFirst_ = r;
            chunkCount_ = chunk_.size() / kColumnBytes;
            if (chunkCount_ == 0) return nullptr;
        }
        return reinterpret_cast<const uchar*>(chunk_.constData()) +
               (r - chunkFirst_) * kColumnBytes;
    }
    const QString& name() const { return name_; }
    // Read: the source could not be opened or read.
    const Failure& failure() const { return failure_; }
    // The source that ended before its last column.
    Failure shortened() const {
        return failureOf(FailureKind::Read, name_,
                         QStringLiteral("El desarrollo se acortó mientras se leía"));
    }
    // The first column of the whole source that is not a development column
    // (from 1), 0 when there is none, -1 when the source cannot be read. A
    // reduction reads only some of the columns, so every one is checked first,
    // with the check the filters make: a damaged development is refused before
    // anything is written, whatever columns the settings pick.
    qint64 firstDamaged() {
        const int parts = workerCount();
        std::vector<qint64> found(size_t(qMax(1, parts)), 0);
        Failure failure;
        const bool read = readInParts(
            reader_, parts, kReadColumns,
            [&found](int part, const QByteArray& block, qint64 column) {
                const qint64 bad = firstDamagedColumn(block);
                if (bad < 0) return true;
                found[size_t(part)] = column + bad;
                return false;  // the rest of this part comes after it
            },
            &failure);
        if (!read) {
            failure_ = failure;
            failure_.file = name_;
            return -1;
        }
        // The parts hold the columns in order.
        for (qint64 f : found)
            if (f > 0) return f;
        return 0;
    }

  private:
    DevelopmentReader reader_;
    QByteArray chunk_;
    qint64 chunkFirst_ = 0, chunkCount_ = 0;
    QString name_;
    Failure failure_;
};

// Reads blocks of the source at their offsets from several threads at once: a
// file opened by its name through a handle of each thread's own, so that the
// copying from the disk's cache is shared out too; any other device one block
// at a time.
class SharedSource {
  public:
    explicit SharedSource(QIODevice& device) : device_(device) {
        if (const auto* file = qobject_cast<QFile*>(&device)) path_ = file->fileName();
    }
    bool read(qint64 offset, char* to, qint64 size) {
        if (!path_.isEmpty()) {
            QFile file(path_);
            return file.open(QIODevice::ReadOnly) && file.seek(offset) &&
                   file.read(to, size) == size;
        }
        const std::lock_guard<std::mutex> lock(mutex_);
        return device_.seek(offset) && device_.read(to, size) == size;
    }

  private:
    QIODevice& device_;
    QString path_;
    std::mutex mutex_;
};

inline ReductionOutcome failed(ReductionOutcome o, const Failure& failure) {
    o.failure = failure;
    return o;
}

// Whether the source holds a damaged column, or cannot be read: the outcome
// then says so.
inline bool refusedSource(SourceReader& source, ReductionOutcome& o) {
    const qint64 bad = source.firstDamaged();
    if (bad == 0) return false;
    o.failure = bad < 0 ? source.failure() : damagedAt(source.name(), bad);
    return true;
}

// Ends a run whose pass `pass` did not complete: with passes joined before it,
// those are put in place.
inline ReductionOutcome endEarly(ReductionOutcome o, Joiner& joiner) {
    if (joiner.passes() > 0) {
        o.written = joiner.put();
        o.put = joiner.putOutcome();
        // A file that could not be finished stops the put before it begins.
        if (!o.failure && !o.put.failure) o.failure = joiner.failure();
    }
    o.passesJoined = joiner.passes();
    o.outputColumns = joiner.joined();
    return o;
}

// Ends a run whose every pass completed: its passes are put in place.
inline ReductionOutcome endRun(ReductionOutcome o, Joiner& joiner, const QString& output) {
    o = endEarly(o, joiner);
    // A run that joined no pass has nothing to put in place, and says so
    // with no reason.
    if (!o.written && !o.failure && !o.put.failure)
        o.failure = failureOf(FailureKind::Write, output, QString());
    return o;
}

}  // namespace mv::reductions_joiner
