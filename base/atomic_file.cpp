#include "base/atomic_file.h"

#include <QFile>
#include <algorithm>
#include <limits>

#include "base/file_errors.h"
#include "base/staged_file.h"
#include "base/workers.h"

namespace mv {

namespace {

// The new file gets the permissions of the one it replaces (a file kept
// read-only between uses stays so).
Failure permissionsKept(StagedFile& staged) {
    QFile old(staged.target());
    if (!old.exists()) return Failure();
    QFile fresh(staged.temporary());
    if (fresh.setPermissions(old.permissions())) return Failure();
    Failure f = writeFailure(fresh);
    f.file = staged.target();
    return f;
}

}  // namespace

Failure writeFileStaged(const QString& path, const QByteArray& bytes) {
    StagedFile staged(path);
    if (!staged.open() || staged.device().write(bytes) != bytes.size())
        return stagedFailure(staged);
    if (Failure f = permissionsKept(staged)) return f;
    if (!staged.finish()) return stagedFailure(staged);
    if (!staged.put()) return stagedFailure(staged, FailureKind::Put);
    return Failure();
}

Failure copyFile(const QString& from, const QString& to, const FileCopyOptions& options) {
    QFile in(from);
    const auto sourceFailed = [&] {
        return failureOf(FailureKind::Read, from,
                         options.reasonNamesSource ? fileErrorText(in) : fileErrorReasonOf(in),
                         fileSystemError(in));
    };
    if (!in.open(QIODevice::ReadOnly)) return sourceFailed();
    StagedFile out(to);
    if (!options.synced) out.setRemakeable();
    if (!out.open()) return stagedFailure(out);
    // A block stays in a core's cache from its read to its write, the two
    // rooms together well inside it: blocks of 4 MB made a large copy several
    // times slower, and blocks of 1 MB, a core's whole cache, twice slower.
    constexpr qint64 kBlock = 256 << 10;
    const qint64 want = options.size >= 0 ? options.size : std::numeric_limits<qint64>::max();
    // A file larger than a block is read a block ahead, and each block seen by
    // onBlock, on a kept thread while the block before is written; two rooms in
    // turn, each read into again and again.
    const qint64 left = in.size() - in.pos();
    const qint64 room = in.isSequential() ? kBlock : std::clamp<qint64>(left + 1, 1, kBlock);
    const bool readingAhead = !in.isSequential() && left > room;
    QByteArray rooms[2];
    rooms[0].resize(room);
    if (readingAhead) rooms[1].resize(room);
    struct Block {
        qint64 size = 0;  // read; -1 when the read failed
        Failure refused;  // what onBlock said of it
    };
    const auto readBlock = [&](int k, qint64 offset) {
        Block b;
        b.size = in.read(rooms[k].data(), qMin(room, want - offset));
        if (b.size > 0 && options.onBlock)
            b.refused = options.onBlock(rooms[k].constData(), b.size, offset);
        return b;
    };
    qint64 offset = 0;
    int current = 0;
    Block block = readBlock(current, offset);
    for (;;) {
        if (block.size < 0 || (block.size == 0 && in.error() != QFileDevice::NoError))
            return sourceFailed();
        if (block.size == 0) break;
        if (block.refused) return block.refused;
        const qint64 next = offset + block.size;
        // Waited for on every way out of this round.
        StartedValue<Block> ahead;
        if (readingAhead && next < want)
            ahead = startTask([&readBlock, k = 1 - current, next] { return readBlock(k, next); });
        if (out.device().write(rooms[current].constData(), block.size) != block.size)
            return stagedFailure(out);
        offset = next;
        if (ahead.valid()) {
            block = ahead.get();
            current = 1 - current;
        } else {
            block = offset < want ? readBlock(current, offset) : Block();
        }
    }
    // A source that ended before the bytes it was to give.
    if (options.size >= 0 && offset < options.size) return sourceFailed();
    if (options.keepPermissions)
        if (Failure f = permissionsKept(out)) return f;
    if (!out.finish()) return stagedFailure(out);
    if (!out.put()) return stagedFailure(out, FailureKind::Put);
    return Failure();
}

}  // namespace mv
