#include "main/replacement_steps.h"

#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <cstdio>

#include "base/file_calls.h"
#include "base/file_errors.h"
#include "base/staged_file.h"

namespace mv::replacement {

QString besideTarget(const ReplacementStep& s, const QString& name) {
    return QFileInfo(s.target).absolutePath() + QLatin1Char('/') + name;
}

bool exists(const QString& path) {
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

// A step of putting a set in place that failed on `path`, with errno.
Failure putFailure(const QString& path) {
    const int error = errno;
    return failureOf(FailureKind::Put, path, fileErrorText(error, path), error);
}

Failure renameFile(const QString& from, const QString& to) {
    if (fileCall(FileCall::Rename, to) &&
        ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return Failure();
    return putFailure(to);
}

Failure removeFile(const QString& path) {
    if (!fileCall(FileCall::Remove, path)) return putFailure(path);
    if (::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT) return Failure();
    return putFailure(path);
}

// The folders of the steps' targets, each once, synced.
Failure syncFoldersOf(const QVector<ReplacementStep>& steps) {
    QStringList done;
    for (const ReplacementStep& s : steps) {
        const QString folder = QFileInfo(s.target).absolutePath();
        if (done.contains(folder)) continue;
        done << folder;
        if (!syncFolderOf(s.target)) return putFailure(s.target);
    }
    return Failure();
}

// The record of the runs, replaced through a staged file.
Failure writeRecord(const QString& path, const RunRecord& record, bool* inPlace) {
    const QByteArray bytes = record.toBytes();
    StagedFile staged(path);
    const bool written = staged.open() && staged.device().write(bytes) == bytes.size() &&
                         staged.finish() && staged.put();
    if (inPlace) *inPlace = staged.inPlace();
    if (written) return Failure();
    return stagedFailure(staged, FailureKind::Put);
}

Failure removeBackups(const QVector<ReplacementStep>& steps) {
    Failure first;
    for (const ReplacementStep& s : steps)
        if (s.backup != QLatin1String("-") && s.backup != QLatin1String("?"))
            if (Failure f = removeFile(besideTarget(s, s.backup)); f && !first) first = f;
    return first;
}

// A record that vouches for no file: the next run starts from the general column.
RunRecord untrusted(RunRecord r) {
    r.valid = true;
    r.replacing = false;
    r.steps.clear();
    r.pureCount = r.groupsCount = r.finalCount = -1;
    r.pureKey = r.groupsKey = "-";
    return r;
}

}  // namespace mv::replacement
