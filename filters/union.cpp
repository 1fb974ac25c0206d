#include "filters/union.h"

#include <QFile>

#include "base/file_errors.h"
#include "base/textfile.h"
#include "model/signs.h"

namespace mv {

QString unionStem(const QString& fileTitle) {
    QString stem = fileTitle.toUpper();
    stem.remove(QStringLiteral(".QUB"));
    return stem;
}

QByteArray unionHeader(const QString& stem) {
    QByteArray header = encodeWindows1252(stem.left(kHeaderBytes)).left(kHeaderBytes);
    header.append(QByteArray(kHeaderBytes - header.size(), '\0'));
    return header;
}

namespace {

Failure scanAll(SourceScan& scan, const FilterProgress& progress = {}) {
    if (!scan.open()) return scan.failure();
    scanChunks<int>(
        scan, [](const char*, qint64, int&) {},
        [&](int, const char*, qint64 n, qint64 first) {
            tellBlocks(progress, first - 1, n);
            return true;
        });
    return scan.failure();
}

// Appends every column of `scan` to `output`; the failure, none when all went.
Failure appendAll(SourceScan& scan, FilterOutput& output, qint64* done,
                  const FilterProgress& progress) {
    if (!scan.open()) return scan.failure();
    const bool written = scanChunks<int>(
        scan, [](const char*, qint64, int&) {},
        [&](int, const char* data, qint64 n, qint64) {
            if (!output.append(QByteArray::fromRawData(data, n * kColumnBytes))) return false;
            tellBlocks(progress, *done, n);
            *done += n;
            return true;
        });
    if (!written) return output.failure();
    return scan.failure();
}

UnionResult unite(SourceScan& first, SourceScan& second, FilterOutput& output,
                  const QByteArray& header, const FilterProgress& progress) {
    UnionResult out;
    if (!output.open(header, header)) {
        out.failure = output.failure();
        return out;
    }
    qint64 done = 0;
    out.failure = appendAll(first, output, &done, progress);
    if (!out.failure) out.failure = appendAll(second, output, &done, progress);
    if (!out.failure && !output.commit()) out.failure = output.failure();
    if (!out.failure) out.columns = output.columnsWritten();
    return out;
}

}  // namespace

Failure developmentFileFailure(const QString& path) {
    SourceScan scan(path);
    return scanAll(scan);
}

Failure developmentFileFailure(QIODevice& device, const QString& name) {
    SourceScan scan(name, &device);
    return scanAll(scan);
}

UnionResult uniteDevelopments(const QString& first, const QString& second, const QString& target,
                              const QByteArray& header, const FilterProgress& progress) {
    SourceScan a(first), b(second);
    FilterOutput output(target);
    return unite(a, b, output, header, progress);
}

UnionResult uniteDevelopments(QIODevice& first, QIODevice& second, QIODevice& target,
                              const QByteArray& header) {
    SourceScan a(QStringLiteral("(primero)"), &first), b(QStringLiteral("(segundo)"), &second);
    FilterOutput output(target);
    return unite(a, b, output, header, {});
}

UnionResult copyDevelopment(const QString& source, const QString& target) {
    UnionResult out;
    // One pass: every chunk is checked and copied, and a damaged one leaves
    // the staged copy to be thrown away.
    QFile in(source);
    SourceScan scan(source, &in);
    if (!scan.open()) {
        out.failure = scan.failure();
        return out;
    }
    StagedFile staged(target);
    if (!staged.open()) {
        // A damaged source is told before a target that cannot be written.
        out.failure = developmentFileFailure(source);
        if (!out.failure) out.failure = stagedFailure(staged);
        return out;
    }
    const auto write = [&](const QByteArray& bytes) {
        if (staged.device().write(bytes) == bytes.size()) return true;
        out.failure = stagedFailure(staged);
        return false;
    };
    const auto unread = [&] {
        out.failure = failureOf(FailureKind::Read, source, fileErrorReasonOf(in));
        return out;
    };
    const auto readAt = [&](qint64 offset, qint64 size) {
        return in.seek(offset) ? in.read(size) : QByteArray();
    };
    const qint64 size = in.size();
    const qint64 columns = scan.count();
    const qint64 headEnd = qMin<qint64>(size, kHeaderBytes);
    const QByteArray head = readAt(0, headEnd);
    if (head.size() != headEnd) return unread();
    if (!write(head)) return out;
    const bool copied = scanChunks<int>(
        scan, [](const char*, qint64, int&) {},
        [&](int, const char* data, qint64 n, qint64) {
            return write(QByteArray::fromRawData(data, n * kColumnBytes));
        });
    if (!copied) return out;
    if (scan.failed()) {
        out.failure = scan.failure();
        return out;
    }
    // The bytes after the last whole column.
    const qint64 tailStart = columns > 0 ? kHeaderBytes + columns * kColumnBytes : headEnd;
    const QByteArray tail = readAt(tailStart, size - tailStart);
    if (in.error() != QFileDevice::NoError || tail.size() != size - tailStart) return unread();
    if (!write(tail)) return out;
    if (!staged.finish()) {
        out.failure = stagedFailure(staged);
        return out;
    }
    if (!staged.put()) {
        out.failure = stagedFailure(staged, FailureKind::Put);
        return out;
    }
    out.columns = columnCount(size);
    return out;
}

}  // namespace mv
