#include "base/atomic_file.h"

#include <QFile>

#include "base/file_errors.h"
#include "base/staged_file.h"

namespace mv {

namespace {

// The new file gets the permissions of the one it replaces (a file kept
// read-only between uses stays so).
bool keepPermissions(StagedFile& staged, QString* error) {
    QFile old(staged.target());
    if (!old.exists()) return true;
    QFile fresh(staged.temporary());
    if (fresh.setPermissions(old.permissions())) return true;
    if (error) *error = fileErrorText(fresh, true);
    return false;
}

bool end(StagedFile& staged, QString* error) {
    if (!keepPermissions(staged, error)) return false;
    if (staged.finish() && staged.put()) return true;
    if (error) *error = staged.errorString();
    return false;
}

}  // namespace

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error) {
    StagedFile staged(path);
    if (!staged.open() || staged.device().write(bytes) != bytes.size()) {
        if (error) *error = staged.errorString();
        return false;
    }
    return end(staged, error);
}

CopyFailure copyFile(const QString& from, const QString& to, QString* error,
                     const FileCopyOptions& options) {
    QString ignored;
    if (!error) error = &ignored;
    QFile in(from);
    const auto sourceFailed = [&] {
        *error = options.sourceError ? options.sourceError(in) : fileErrorText(in);
        return CopyFailure::Source;
    };
    if (!in.open(QIODevice::ReadOnly)) return sourceFailed();
    StagedFile out(to);
    if (!options.synced) out.setRemakeable();
    if (!out.open()) {
        *error = out.errorString();
        return CopyFailure::Target;
    }
    constexpr qint64 kBlock = 4 << 20;
    // One block's room, read into again and again.
    QByteArray block(kBlock, Qt::Uninitialized);
    qint64 offset = 0;
    for (;;) {
        const qint64 n = in.read(block.data(), kBlock);
        if (n < 0 || (n == 0 && in.error() != QFileDevice::NoError)) return sourceFailed();
        if (n == 0) break;
        if (options.onBlock && !options.onBlock(block.constData(), n, offset, error))
            return CopyFailure::Block;
        if (out.device().write(block.constData(), n) != n) {
            *error = out.errorString();
            return CopyFailure::Target;
        }
        offset += n;
    }
    if (options.keepPermissions && !keepPermissions(out, error)) return CopyFailure::Target;
    if (!out.finish() || !out.put()) {
        *error = out.errorString();
        return CopyFailure::Target;
    }
    return CopyFailure::None;
}

bool copyFileAtomically(const QString& from, const QString& to, QString* error) {
    FileCopyOptions options;
    options.keepPermissions = true;
    return copyFile(from, to, error, options) == CopyFailure::None;
}

}  // namespace mv
