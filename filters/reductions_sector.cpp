/*
 * Parses a seven-digit sector code and runs the sector reduction: passes over a development
 * source, each taking E records spaced P apart from every sector of S records, joined into one
 * output that never repeats a column an earlier pass put there. Each pass splits its record range
 * into blocks that orderedBlocks works on several threads and hands back in order to the Joiner,
 * which writes the pass file and grows the output. Between passes the start moves on by the drift,
 * until the output holds as many columns as the source, the pass limit is met or the drift is 1 or
 * less. A source that is damaged or cannot be read is refused before any pass starts.
 */
#include <QFile>
#include <vector>

#include "base/text.h"
#include "filters/ordered_blocks.h"
#include "filters/reductions.h"
#include "filters/reductions_joiner.h"
#include "model/devfile.h"

namespace mv {

using namespace reductions_joiner;

SectorCode readSectorCode(const QString& box) {
    SectorCode code;
    QString text = box;
    // An empty box, or one of six spaces, falls back to this code.
    if (text.isEmpty() || text == QString(6, QLatin1Char(' '))) text = QStringLiteral("0040084");
    code.text = text;
    if (text.size() != 7) {
        code.status = SectorCode::WrongLength;
        return code;
    }
    // The value is bounded before the cast to int, so a huge number cannot overflow it; the digits
    // split as S (4), E (2) and P (1).
    code.S = int(qBound(-1e9, Val(text.left(4)), 1e9));
    code.E = int(qBound(-1e9, Val(text.mid(4, 2)), 1e9));
    code.P = int(qBound(-1e9, Val(text.mid(6, 1)), 1e9));
    if (code.S < 1) {
        code.status = SectorCode::NoSector;
        return code;
    }
    if (code.P == 0) code.P = 1;
    // E shrinks until the E records, P apart, fit in a sector. With the default "0040084": S = 4,
    // E = 8, P = 4; 32, 28, ... 8 all exceed 4, so E stops at 1 (1·4 = 4), and the text becomes
    // "0040014".
    while (qint64(code.E) * code.P > code.S) {
        --code.E;
        if (code.E < 0) {
            code.E = 1;
            break;
        }
    }
    code.text = text.left(4) + QStringLiteral("%1").arg(code.E, 2, 10, QLatin1Char('0')) +
                QString::number(code.P);
    return code;
}

ReductionOutcome runSectorReduction(const ReductionFiles& files, const ReductionSettings& s,
                                    const Progress& progress) {
    QFile file(files.source);
    return runSectorReduction(file, files, s, progress);
}

ReductionOutcome runSectorReduction(QIODevice& sourceDevice, const ReductionFiles& files,
                                    const ReductionSettings& s, const Progress& progress) {
    ReductionOutcome o;
    SourceReader source;
    if (!source.open(sourceDevice, files.source)) return failed(o, source.failure());
    SharedSource blocks(sourceDevice);
    const qint64 n = source.count();
    o.sourceColumns = n;
    // Every column is checked here, before the output is staged, so a damaged source leaves no
    // file behind.
    if (refusedSource(source, o)) return o;
    const qint64 S = s.sector.S, E = s.sector.E, P = qMax(1, s.sector.P);
    if (S < 1)
        return failed(o, failureOf(FailureKind::Refused, files.source,
                                   QStringLiteral("Código de sector incorrecto")));
    Joiner joiner(files);
    if (!joiner.open()) return failed(o, joiner.failure());

    // A pass takes, from each sector i = pos, pos + S, ... up to end - E, the
    // records i - 1 + P·e for e = 1..E that the source holds: an increasing
    // run of records, so the source is read once in order, in blocks that the
    // threads work on apart (a column's fate hangs only on earlier passes).
    struct Block {
        qint64 first = 0, size = 0;  // its first column and its bytes
        QByteArray bytes;
    };
    struct Result {
        bool unread = false;  // the block could not be read whole
        qint64 damaged = 0;   // the first damaged record of the block
        qint64 last = 0;      // the block's last column
        QByteArray pass, added;
        std::vector<quint32> indices;
    };
    // How many blocks may be read or worked at once: with 4 workers, 4 + 2 + 1 = 7.
    const qint64 inFlight = workerCount() + workerCount() / 2 + 1;
    BufferPool<QByteArray> buffers;
    BufferPool<std::vector<quint32>> indexLists;

    qint64 pos = s.start;
    for (int pass = 1;; ++pass) {
        if (!joiner.beginPass()) return endEarly(failed(o, joiner.failure()), joiner);
        // The sectors start at pos, pos + S, ... while the start is at most end - E. With pos 1,
        // end 20, S 4, E 2: (20 - 2 - 1) / 4 + 1 = 5 sectors, at 1, 5, 9, 13 and 17.
        const qint64 sectors = E >= 1 && s.end - E >= pos ? (s.end - E - pos) / S + 1 : 0;
        const qint64 lo = pos;
        // The pass reads from pos to the last record of its last sector, no further than the
        // source. In the example with P 1: 1 + 16 - 1 + 2 = 18. With no sector, hi is lo - 1, so
        // the pass has no block but still ends as a pass.
        const qint64 hi = sectors > 0 ? qMin(n, pos + (sectors - 1) * S - 1 + P * E) : lo - 1;
        const qint64 blockCount = hi >= lo ? (hi - lo) / kReadColumns + 1 : 0;
        const BitSet& inOutput = joiner.inOutput();
        const auto work = [&](Block& b) {
            Result r;
            // Each thread reads its own block.
            b.bytes = buffers.take();
            b.bytes.resize(b.size);
            if (!blocks.read(columnOffset(b.first), b.bytes.data(), b.size)) {
                r.unread = true;
                buffers.give(std::move(b.bytes));
                return r;
            }
            const qint64 count = b.bytes.size() / kColumnBytes;
            const qint64 a = b.first, z = b.first + count - 1;
            r.last = z;
            const auto* bytes = reinterpret_cast<const uchar*>(b.bytes.constData());
            r.pass = buffers.take();
            r.added = buffers.take();
            r.indices = indexLists.take();
            r.indices.clear();
            r.pass.resize(b.bytes.size());
            r.added.resize(b.bytes.size());
            char* passTo = r.pass.data();
            char* addedTo = r.added.data();
            // The first sector whose last record, pos + k·S - 1 + P·E, is a or later.
            const qint64 lead = a - pos + 1 - P * E;
            // The ceiling of lead / S. With a = 72001, pos 1, S 4, P 1, E 2: lead = 71999 and k =
            // 18000, the sector at 72001; the one before ends at 71998, before the block.
            qint64 k = lead > 0 ? (lead + S - 1) / S : 0;
            for (; k < sectors; ++k) {
                const qint64 i = pos + k * S;
                // Sector starts only grow, so once a sector begins after the block, every later
                // one does too.
                if (i - 1 + P > z) break;
                for (qint64 e = 1; e <= E; ++e) {
                    const qint64 rec = i - 1 + P * e;
                    if (rec > z) break;
                    // A sector that straddles two blocks is shared: each block writes only the
                    // records that fall inside it.
                    if (rec < a) continue;
                    const uchar* c = bytes + (rec - a) * kColumnBytes;
                    if (!validColumn(c)) {
                        r.damaged = rec;
                        return r;
                    }
                    const quint32 index = columnIndex(c);
                    // Only earlier passes are asked, so a column met twice within one pass goes to
                    // the output twice.
                    if (inOutput.test(index)) {
                        memcpy(passTo, kMarker.constData(), kColumnBytes);
                    } else {
                        memcpy(passTo, c, kColumnBytes);
                        memcpy(addedTo, c, kColumnBytes);
                        addedTo += kColumnBytes;
                        r.indices.push_back(index);
                    }
                    passTo += kColumnBytes;
                }
            }
            r.pass.truncate(passTo - r.pass.data());
            r.added.truncate(addedTo - r.added.data());
            buffers.give(std::move(b.bytes));  // the source block is done with
            return r;
        };
        bool damaged = false;
        const bool ok = orderedBlocks(
            blockCount, inFlight,
            [&](qint64 b) {
                Block block;
                block.first = lo + b * kReadColumns;
                // The last block of a pass is cut at hi, so it may be shorter than kReadColumns.
                block.size = qMin(kReadColumns, hi - block.first + 1) * kColumnBytes;
                return block;
            },
            [](const Block&) { return true; }, work,
            [&](Result& r) {
                // The results arrive in block order, so the pass file and the output are written
                // in record order.
                if (r.unread) return false;
                if (r.damaged) {
                    o.failure = damagedAt(files.source, r.damaged);
                    damaged = true;
                    return false;
                }
                const bool added = joiner.addBlock(r.pass, r.added, r.indices);
                buffers.give(std::move(r.pass));
                buffers.give(std::move(r.added));
                indexLists.give(std::move(r.indices));
                if (!added) return false;
                if (progress) progress(r.last, n);
                return true;
            });
        if (damaged) return o;  // nothing of a damaged source is kept
        if (!ok) {
            // With no failure from the joiner, the block that stopped the pass was one that read
            // short.
            const Failure failure = joiner.failure() ? joiner.failure() : source.shortened();
            return endEarly(failed(o, failure), joiner);
        }
        // The pass is the last when the output already holds as many columns as the source, the
        // pass limit is met, or the drift could not move the start on.
        const bool last = joiner.columns() + 1 > n || pass >= s.passes || s.drift <= 1;
        if (!joiner.endPass(last)) return endEarly(failed(o, joiner.failure()), joiner);
        // joined() counts the columns after this pass, so a full output ends the run even if more
        // passes were asked for.
        if (joiner.joined() + 1 > n) {
            o.reachedSource = true;
            break;
        }
        if (pass >= s.passes || s.drift <= 1) break;
        pos += s.drift;
    }
    if (progress) progress(n, n);
    // endRun puts the joined passes in place, and gives a reasonless write failure when none was
    // joined.
    return endRun(o, joiner, files.output);
}

}  // namespace mv
