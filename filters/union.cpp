#include "filters/union.h"

#include <QFile>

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

QString scanAll(SourceScan& scan, const FilterProgress& progress = {}) {
    if (!scan.open()) return scan.error();
    qint64 done = 0;
    for (QByteArray block = scan.next(); !block.isEmpty(); block = scan.next()) {
        done += block.size() / kColumnBytes;
        if (progress) progress(done);
    }
    return scan.error();
}

// Appends every column of `scan` to `output`; the error, "" when none.
QString appendAll(SourceScan& scan, FilterOutput& output, qint64* done,
                  const FilterProgress& progress) {
    if (!scan.open()) return scan.error();
    for (QByteArray block = scan.next(); !block.isEmpty(); block = scan.next()) {
        if (!output.append(block)) return output.error();
        *done += block.size() / kColumnBytes;
        if (progress) progress(*done);
    }
    return scan.error();
}

UnionResult unite(SourceScan& first, SourceScan& second, FilterOutput& output,
                  const QByteArray& header, const FilterProgress& progress) {
    UnionResult out;
    if (!output.open(header, header)) {
        out.error = output.error();
        return out;
    }
    qint64 done = 0;
    out.error = appendAll(first, output, &done, progress);
    if (out.error.isEmpty()) out.error = appendAll(second, output, &done, progress);
    if (out.error.isEmpty() && !output.commit()) out.error = output.error();
    if (out.error.isEmpty()) out.columns = output.columnsWritten();
    return out;
}

}  // namespace

QString developmentFileError(const QString& path) {
    SourceScan scan(path);
    return scanAll(scan);
}

QString developmentFileError(QIODevice& device, const QString& name) {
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
    out.error = developmentFileError(source);
    if (!out.error.isEmpty()) return out;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        out.error = unreadableDevelopmentText(source, in.errorString());
        return out;
    }
    StagedFile staged(target);
    if (!staged.open()) {
        out.error = staged.errorString();
        return out;
    }
    QByteArray chunk;
    while (true) {
        chunk = in.read(1 << 20);
        if (chunk.isEmpty()) break;
        if (staged.device().write(chunk) != chunk.size()) {
            out.error = staged.errorString();
            return out;
        }
    }
    if (in.error() != QFileDevice::NoError) {
        out.error = unreadableDevelopmentText(source, in.errorString());
        return out;
    }
    if (!staged.finish() || !staged.put()) {
        out.error = staged.errorString();
        return out;
    }
    out.columns = columnCount(in.size());
    return out;
}

}  // namespace mv
