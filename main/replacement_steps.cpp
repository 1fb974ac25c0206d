#include "main/replacement_steps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <vector>
#include "base/workers.h"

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

namespace {

// An old file at least this large is freed beside the caller.
constexpr qint64 kLarge = 1 << 20;

// Whether the disk of `folder` has room to spare without what is being freed:
// the record written next needs a block or two, never this much.
bool roomToSpare(const QString& folder) {
    constexpr unsigned long long kSpare = 64ull << 20;
    struct statvfs disk {};
    return ::statvfs(QFile::encodeName(folder).constData(), &disk) == 0 &&
           (unsigned long long)disk.f_bavail * disk.f_frsize >= kSpare;
}

}  // namespace

Failure removeBackups(const QVector<ReplacementStep>& steps, FreeRoom freeRoom) {
    Failure first;
    // A large file's blocks are freed when its last name goes and nothing
    // holds it open: each is held open across its removal and let go of on a
    // thread of its own, so that the caller does not wait for the freeing.
    // A small one is freed at once, in no time.
    std::vector<int> held;
    bool spare = true;
    for (const ReplacementStep& s : steps) {
        if (s.backup == QLatin1String("-") || s.backup == QLatin1String("?")) continue;
        const QString backup = besideTarget(s, s.backup);
#if defined(O_PATH)
        if (freeRoom == FreeRoom::Beside) {
            const int fd =
                ::open(QFile::encodeName(backup).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
            struct stat st {};
            if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= kLarge) {
                held.push_back(fd);
                spare = spare && roomToSpare(QFileInfo(s.target).absolutePath());
            } else if (fd >= 0) {
                ::close(fd);
            }
        }
#endif
        if (Failure f = removeFile(backup); f && !first) first = f;
    }
    if (held.empty()) return first;
    const auto release = [held] {
        for (int fd : held) ::close(fd);
    };
    if (spare)
        startDetached(release);
    else
        release();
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
