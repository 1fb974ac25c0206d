/*
 * Builds `Failure` values from what each failing party can tell. Reads and writes take their
 * reason and system error from the device's own state, the flag passed to the error helpers
 * choosing the write side. The file name comes from the caller or, failing that, from the device
 * itself. A staged put is worded from the staged file's own target, reason and error.
 */
#include "base/outcome.h"

#include <QFileDevice>

#include "base/file_errors.h"
#include "base/staged_file.h"

namespace mv {

namespace {

// A name from the caller wins. A device that is not a file, with no name given, leaves the
// failure's file empty.
QString nameOf(const QIODevice& device, const QString& file) {
    if (!file.isEmpty()) return file;
    if (const auto* f = qobject_cast<const QFileDevice*>(&device)) return f->fileName();
    return QString();
}

}  // namespace

Failure failureOf(FailureKind kind, const QString& file, const QString& reason, int systemError) {
    Failure f;
    f.kind = kind;
    f.file = file;
    f.reason = reason;
    f.systemError = systemError;
    return f;
}

Failure readFailure(const QIODevice& device, const QString& file) {
    return failureOf(FailureKind::Read, nameOf(device, file), fileErrorText(device, false),
                     fileSystemError(device, false));
}

Failure writeFailure(const QIODevice& device, const QString& file) {
    return failureOf(FailureKind::Write, nameOf(device, file), fileErrorText(device, true),
                     fileSystemError(device, true));
}

Failure stagedFailure(const StagedFile& staged, FailureKind kind) {
    // A put whose file the staged file reports as already in place is told as Unconfirmed rather
    // than a failure to put.
    if (kind == FailureKind::Put && staged.inPlace()) kind = FailureKind::Unconfirmed;
    return failureOf(kind, staged.target(), staged.errorString(), staged.systemError());
}

Failure damagedAt(const QString& file, qint64 column, const QString& reason) {
    Failure f = failureOf(FailureKind::Damaged, file, reason);
    // `failureOf` takes no column, so it is set afterwards.
    f.column = column;
    return f;
}

}  // namespace mv
