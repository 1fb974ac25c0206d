#include "filters/union.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>

#include "base/atomic_file.h"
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

Failure scanAll(SourceScan& scan, const Progress& progress = {}) {
    if (!scan.open()) return scan.failure();
    scanChunks<int>(
        scan, [](const char*, qint64, int&) {},
        [&](int, const char*, qint64 n, qint64 first) {
            tellBlocks(progress, first - 1, n, scan.count());
            return true;
        });
    return scan.failure();
}

// Appends every column of `scan` to `output`; the failure, none when all went.
Failure appendAll(SourceScan& scan, FilterOutput& output, qint64* done, const Progress& progress) {
    if (!scan.open()) return scan.failure();
    const bool written = scanChunks<int>(
        scan, [](const char*, qint64, int&) {},
        [&](int, const char* data, qint64 n, qint64) {
            if (!output.append(QByteArray::fromRawData(data, n * kColumnBytes))) return false;
            // The second file's count is not known yet: no total.
            tellBlocks(progress, *done, n, 0);
            *done += n;
            return true;
        });
    if (!written) return output.failure();
    return scan.failure();
}

UnionResult unite(SourceScan& first, SourceScan& second, FilterOutput& output,
                  const QByteArray& header, const Progress& progress) {
    UnionResult out;
    if (!output.open(header, header)) {
        out.failure = output.failure();
        return out;
    }
    qint64 done = 0;
    out.failure = appendAll(first, output, &done, progress);
    if (!out.failure) out.failure = appendAll(second, output, &done, progress);
    if (!out.failure && !output.commit()) out.failure = output.failure();
    if (out.failure.inPlace()) out.columns = output.columnsWritten();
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
                              const QByteArray& header, const Progress& progress) {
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
    SourceScan scan(source);
    if (!scan.open()) {
        out.failure = scan.failure();
        return out;
    }
    // One pass: every block is checked before it is copied, and a damaged
    // column leaves the staged copy to be thrown away. The bytes after the
    // last whole column are copied unchecked.
    const qint64 columns = scan.count();
    qint64 checked = 0;  // columns found sound
    qint64 size = 0;     // bytes read
    char column[kColumnBytes];
    int held = 0;  // bytes of a column split between two blocks
    const auto sound = [&](const char* data, qint64 n) {
        if (const qint64 bad = firstDamagedColumn(data, n); bad >= 0) {
            scan.setDamaged(checked + bad + 1);
            return false;
        }
        checked += n;
        return true;
    };
    FileCopyOptions options;
    // The copy is of the file as it was counted: one that shrinks on the way
    // cannot be read, and what grows on it is left out, unchecked.
    options.size = QFileInfo(source).size();
    options.reasonNamesSource = false;  // the window's message names the development
    options.onBlock = [&](const char* data, qint64 n, qint64 offset) -> Failure {
        size = offset + n;
        const char* end = data + n;
        if (offset < kHeaderBytes) data += qMin(n, kHeaderBytes - offset);
        if (held > 0 && checked < columns) {
            const qint64 take = qMin<qint64>(kColumnBytes - held, end - data);
            memcpy(column + held, data, size_t(take));
            held += int(take);
            data += take;
            if (held == kColumnBytes) {
                held = 0;
                if (!sound(column, 1)) return scan.failure();
            }
        }
        const qint64 whole = qMin<qint64>((end - data) / kColumnBytes, columns - checked);
        if (!sound(data, whole)) return scan.failure();
        data += whole * kColumnBytes;
        if (checked < columns && data < end) {
            held = int(end - data);
            memcpy(column, data, size_t(held));
        }
        return Failure();
    };
    out.failure = copyFile(source, target, options);
    // A damaged source is told before a target that could not even be begun.
    const bool targetFailed =
        out.failure.kind == FailureKind::Write || out.failure.kind == FailureKind::Put;
    if (targetFailed && size == 0)
        if (Failure damage = developmentFileFailure(source)) out.failure = damage;
    if (out.failure.inPlace()) out.columns = columnCount(size);
    return out;
}

}  // namespace mv
