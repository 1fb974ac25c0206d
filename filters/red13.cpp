#include "filters/red13.h"

#include <QFile>
#include <QSet>
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "base/file_errors.h"
#include "base/large_buffer.h"
#include "base/staged_file.h"
#include "filters/ordered_blocks.h"
#include "main/development_set.h"
#include "model/devfile.h"
#include "model/devformat.h"
#include "model/signs.h"

namespace mv {

namespace {

// The block the reduction has always grouped its output by.
constexpr qint64 kBlockColumns = 2200;
// Blocks read at once, a piece for a thread: about 1 MiB.
constexpr qint64 kPieceColumns = kBlockColumns * 32;

const QString kTriple = QStringLiteral("1X2");

bool isDouble(const QString& cell) {
    return cell == QLatin1String("1X ") || cell == QLatin1String("X2 ") ||
           cell == QLatin1String("12 ");
}

// The row of a column, from its digits on the marked matches (base 4, first mark lowest).
constexpr int kNoRow = -1;

}  // namespace

const QStringList& red13Table(int count) {
    static const QStringList four{"1111", "1222", "1333", "2123", "2231",
                                  "2312", "3132", "3213", "3321"};
    static const QStringList six{"111111", "111222", "111333", "211111", "211222", "211333",
                                 "222111", "222222", "222333", "122111", "122222", "122333",
                                 "221123", "221231", "221312", "121132", "121213", "121321",
                                 "112123", "112231", "112312", "212132", "212213", "212321"};
    static const QStringList seven{"1111111", "1111222", "2222111", "2222222", "2211211", "2211122",
                                   "1122211", "1122122", "2121121", "2121212", "1212121", "1212212",
                                   "2112112", "2112221", "1221112", "1221221"};
    static const QStringList none;
    return count == 4 ? four : count == 6 ? six : count == 7 ? seven : none;
}

bool red13MarksValid(const QVector<Red13Mark>& marks) {
    const int count = int(marks.size());
    if (count != 4 && count != 6 && count != 7) return false;
    QSet<int> seen;
    for (int k = 0; k < count; ++k) {
        const Red13Mark& m = marks[k];
        if (m.match < 1 || m.match > kMatches || seen.contains(m.match)) return false;
        seen.insert(m.match);
        const bool ok = count == 4   ? m.cell == kTriple
                        : count == 7 ? isDouble(m.cell)
                        : k < 3      ? isDouble(m.cell)
                                     : m.cell == kTriple;
        if (!ok) return false;
    }
    return true;
}

QVector<QByteArray> red13Rows(const QVector<Red13Mark>& marks) {
    QVector<QByteArray> rows;
    if (!red13MarksValid(marks)) return rows;
    for (const QString& row : red13Table(int(marks.size()))) {
        QByteArray codes;
        for (int k = 0; k < row.size(); ++k) {
            const int digit = row[k].digitValue();
            // The digit names the d-th sign the cell holds.
            const int sign = signIndex(marks[k].cell[digit - 1]);
            codes.append(signCode(marks[k].match, sign));
        }
        rows.append(codes);
    }
    return rows;
}

Red13Result reduceRed13(QIODevice& source, const QVector<Red13Mark>& marks, QIODevice& out,
                        const Progress& progress) {
    Red13Result result;
    const QVector<QByteArray> rows = red13Rows(marks);
    const auto* file = qobject_cast<const QFile*>(&source);
    const QString path = file ? file->fileName() : QString();
    if (rows.isEmpty()) {
        result.failure =
            failureOf(FailureKind::Refused, path, QStringLiteral("Partidos elegidos incorrectos"));
        return result;
    }
    const int count = int(marks.size());

    // For each marked match, the digit (1..3) of every byte that carries one of
    // the row signs there; 0 for any other byte.
    std::vector<std::array<quint8, 256>> digit(count);
    for (auto& d : digit) d.fill(0);
    std::vector<int> position(count);
    for (int k = 0; k < count; ++k) position[k] = marks[k].match - 1;
    // Every row as a number in base 4, first mark lowest, and back to its index.
    std::vector<qint16> rowOf(std::size_t(1) << (2 * count), kNoRow);
    for (int r = 0; r < rows.size(); ++r) {
        int key = 0;
        for (int k = count - 1; k >= 0; --k) {
            const uchar code = uchar(rows[r][k]);
            const int d = red13Table(count)[r][k].digitValue();
            digit[k][code] = quint8(d);
            key = key * 4 + d;
        }
        rowOf[key] = qint16(r);
    }
    // Whether every byte is the code of a sign of its own match. The bytes
    // after a column are read too: the buffer keeps one to spare.
    auto validColumn = [](const uchar* col) { return isDevelopmentColumnPadded(col); };

    DevelopmentReader reader;
    if (!reader.open(source)) {
        result.failure = reader.failure();
        result.failure.file = path;
        return result;
    }
    result.columns = reader.count();
    DevelopmentWriter writer(out);
    const auto writeFailed = [&] {
        result.failure = writer.failure();
        result.failure.file.clear();  // the caller names the file it writes
    };
    if (!writer.open()) {
        writeFailed();
        return result;
    }

    const int rowCount = int(rows.size());
    // One block: its kept columns grouped by row, each row in file order; the
    // first damaged column (from 1 in the block) stops it.
    // The block's kept columns are added at the end of `kept`.
    auto reduceBlock = [&](const uchar* bytes, int n, QByteArray& kept) -> int {
        std::vector<qint16> rowOfColumn(std::size_t(n), kNoRow);
        std::vector<int> start(std::size_t(rowCount) + 1, 0);
        for (int c = 0; c < n; ++c) {
            const uchar* col = bytes + qsizetype(c) * kColumnBytes;
            if (!validColumn(col)) return c + 1;
            int key = 0;
            for (int k = count - 1; k >= 0 && key >= 0; --k) {
                const int d = digit[k][col[position[k]]];
                key = d == 0 ? -1 : key * 4 + d;
            }
            if (key < 0 || rowOf[key] == kNoRow) continue;
            rowOfColumn[c] = rowOf[key];
            ++start[rowOf[key] + 1];
        }
        for (int r = 0; r < rowCount; ++r) start[r + 1] += start[r];
        const qsizetype at = kept.size();
        kept.resize(at + qsizetype(start[rowCount]) * kColumnBytes);
        char* const out = kept.data() + at;
        for (int c = 0; c < n; ++c)
            if (rowOfColumn[c] != kNoRow)
                memcpy(out + qsizetype(start[rowOfColumn[c]]++) * kColumnBytes,
                       bytes + qsizetype(c) * kColumnBytes, kColumnBytes);
        return 0;
    };

    // The source is read in pieces of whole blocks while the threads reduce
    // the pieces read before, and the kept columns are written in file order.
    struct Piece {
        qint64 first = 0, columns = 0;  // its first column and its columns
        QByteArray bytes;
        bool unread = false;  // it could not be read whole
    };
    struct Reduced {
        qint64 first = 0, columns = 0;
        qint64 damaged = 0;  // the first damaged column of the piece, from 1 in the file
        bool unread = false;
        QByteArray kept;
    };
    const qint64 pieces = (result.columns + kPieceColumns - 1) / kPieceColumns;
    BufferPool<QByteArray> buffers;
    // One byte to spare: the column check reads 16 bytes at a time. Whole
    // blocks, but for the last: a short read would shift the blocks.
    auto readPiece = [&buffers](QIODevice& device, Piece& p) {
        p.bytes = buffers.take();
        p.bytes.resize(p.columns * kColumnBytes + 1);
        const qint64 size = p.columns * kColumnBytes;
        p.unread = !device.seek(columnOffset(p.first)) || device.read(p.bytes.data(), size) != size;
    };
    // A file is read by the threads themselves, each its own piece: copying
    // from the disk's cache is shared among them too.
    QString readError;
    const bool ok = orderedBlocks(
        pieces, workerCount() + 2,
        [&](qint64 k) {
            Piece p;
            p.first = 1 + k * kPieceColumns;
            p.columns = qMin(kPieceColumns, result.columns - p.first + 1);
            if (path.isEmpty()) {
                readPiece(source, p);
                if (p.unread) readError = fileErrorReasonOf(source);
            }
            return p;
        },
        [](const Piece& p) { return !p.unread; },
        [&](Piece& p) {
            Reduced r;
            r.first = p.first;
            r.columns = p.columns;
            if (!path.isEmpty()) {
                QFile own(path);
                if (!own.open(QIODevice::ReadOnly)) {
                    p.unread = true;
                } else {
                    readPiece(own, p);
                }
                if (p.unread) {
                    r.unread = true;
                    buffers.give(std::move(p.bytes));
                    return r;
                }
            }
            const auto* bytes = reinterpret_cast<const uchar*>(p.bytes.constData());
            r.kept = buffers.take();
            r.kept.resize(0);
            for (qint64 b = 0; b * kBlockColumns < r.columns; ++b) {
                const int n = int(qMin(kBlockColumns, r.columns - b * kBlockColumns));
                const int bad = reduceBlock(bytes + b * kBlockColumns * kColumnBytes, n, r.kept);
                if (bad) {
                    r.damaged = p.first + b * kBlockColumns + bad - 1;
                    break;
                }
            }
            buffers.give(std::move(p.bytes));
            return r;
        },
        [&](Reduced& r) {
            if (r.unread) return false;
            if (r.damaged) {
                result.failure = damagedAt(path, r.damaged);
                return false;
            }
            const bool written = writer.append(r.kept);
            const qint64 kept = r.kept.size() / kColumnBytes;
            buffers.give(std::move(r.kept));
            if (!written) {
                writeFailed();
                return false;
            }
            result.kept += kept;
            if (progress) progress(r.first + r.columns - 1, result.columns);
            return true;
        });
    if (!ok) {
        if (!result.failure)
            result.failure = failureOf(
                FailureKind::Read, path,
                readError.isEmpty() ? QStringLiteral("El desarrollo se acortó mientras se leía")
                                    : readError);
        return result;
    }
    if (!writer.commit()) writeFailed();
    return result;
}

namespace {

// The reduced development in memory: written once, in order, into a buffer
// the system maps for it, larger only when a reduction keeps more than asked.
class KeptColumns : public QIODevice {
  public:
    explicit KeptColumns(qint64 room) : room_(size_t(room)) { open(QIODevice::WriteOnly); }
    bool isSequential() const override { return true; }
    // The bytes written, over the buffer (valid while this lives).
    QByteArray bytes() const { return QByteArray::fromRawData(buffer_.data(), qsizetype(used_)); }

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        if (buffer_.isNull() || used_ + size_t(size) > buffer_.size()) {
            LargeBuffer larger(std::max(room_, 2 * (used_ + size_t(size))));
            if (larger.isNull()) return -1;
            if (used_) memcpy(larger.data(), buffer_.data(), used_);
            buffer_ = std::move(larger);
        }
        memcpy(buffer_.data() + used_, data, size_t(size));
        used_ += size_t(size);
        return size;
    }

  private:
    size_t room_;
    LargeBuffer buffer_;
    size_t used_ = 0;
};

}  // namespace

Red13Outcome reducePureDevelopment(const Red13Job& job, const Progress& progress) {
    Red13Outcome outcome;
    const QString& pure = job.files.pure;
    QFile source(pure);
    if (!source.open(QIODevice::ReadOnly)) {
        outcome.failure = failureOf(FailureKind::Read, pure, fileErrorReasonOf(source));
        return outcome;
    }

    // The reduction, kept in memory: at most a ninth of the pure development.
    if (progress) progress(0, columnCount(source.size()));
    // Room for what a reduction keeps at most (an eighth, for seven doubles),
    // taken from the system at once and given back whole, so that the kept
    // columns are never moved as they come.
    KeptColumns out(kHeaderBytes + (columnCount(source.size()) / 8 + 1) * kColumnBytes);
    const Red13Result result = reduceRed13(source, job.marks, out, progress);
    const QByteArray reduced = out.bytes();
    source.close();
    outcome.columns = result.columns;
    outcome.kept = result.kept;
    if (result.failure) {
        outcome.failure = result.failure;
        outcome.reducing = true;
        return outcome;
    }
    if (result.kept == 0) return outcome;

    // Every file goes to the disk beside the one it replaces, and only when all
    // of them are complete are they put in place.
    std::vector<std::unique_ptr<StagedFile>> files;
    files.push_back(std::make_unique<StagedFile>(job.red13));
    files.push_back(std::make_unique<StagedFile>(pure));
    if (job.groupsToo) files.push_back(std::make_unique<StagedFile>(job.files.groups));
    // Each copy starts on its way to the disk as soon as it is written, while
    // the next is written; the first that failed, in their order, is told.
    std::vector<StagedFile*> written;
    std::vector<StartedValue<bool>> finishing;
    const auto firstFailed = [&finishing, &written]() -> StagedFile* {
        StagedFile* failed = nullptr;
        for (std::size_t k = 0; k < finishing.size(); ++k)
            if (!finishing[k].get() && !failed) failed = written[k];
        return failed;
    };
    for (auto& f : files) {
        if (!f->open() || f->device().write(reduced) != reduced.size()) {
            StagedFile* failed = firstFailed();
            outcome.failure = stagedFailure(failed ? *failed : *f);
            return outcome;
        }
        written.push_back(f.get());
        finishing.push_back(startTask([f = f.get()] { return f->finish(); }));
    }
    if (StagedFile* failed = firstFailed()) {
        outcome.failure = stagedFailure(*failed);
        return outcome;
    }
    if (!job.groupsToo) {
        // The generator puts them in place with the files it makes from them.
        outcome.red13File = std::move(files[0]);
        outcome.pureFile = std::move(files[1]);
        return outcome;
    }
    // The reduced files, the record that vouches for them and the removal of
    // the final development go in as one set.
    const RunRecord after =
        reducedPureRecord(job.conditions, job.files.record, result.kept, job.groupsToo);
    outcome.put = putDevelopmentSet(job.files.record, after, written, {job.files.final});
    if (outcome.put.failure) {
        outcome.failure = outcome.put.failure;
        outcome.failure.file =
            job.red13;  // the set's own file; the reason names the one in the way
    }
    return outcome;
}

}  // namespace mv
