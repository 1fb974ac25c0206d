#include "base/staged_file.h"

#include "base/file_calls.h"
#include "base/file_errors.h"
#include "base/workers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <atomic>
#include <cerrno>

namespace mv {

namespace {

QString folderOf(const QString& path) {
    return QFileInfo(path).absolutePath();
}

// Tests: the error every folder sync fails with from now on; 0 fails none.
std::atomic<int> folderSyncError{0};

// Syncs `folder`; false with the system's error number in `error` (and errno).
bool syncFolder(const QString& folder, int* error) {
    int failed = fileCall(FileCall::SyncFolder, folder) ? folderSyncError.load() : errno;
    if (!failed) {
        const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) {
            failed = errno;
        } else {
            if (::fsync(fd) != 0 && errno != EINVAL) failed = errno;  // some file systems cannot
            ::close(fd);
        }
    }
    if (error) *error = failed;
    errno = failed;
    return failed == 0;
}

// "~mv" and random letters, as long as `name` but at most 8 characters and at
// least 5: it fits wherever the name fits.
QString temporaryName(const QString& name) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    const int length = int(qBound(qsizetype(5), name.size(), qsizetype(8)));
    QString out = QStringLiteral("~mv");
    while (out.size() < length)
        out += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    return out;
}

}  // namespace

DiskFile::~DiskFile() {
    close();
}

namespace {
// Bytes the disk still takes, -1 without limit (tests); files may be written
// on several threads at once.
std::atomic<qint64> writeBudget{-1};

// Tests: the file calls counted, and the one made to fail (-1: none).
std::atomic<int> callsMade{0};
std::atomic<int> failingCall{-1};
std::atomic<int> failingError{ENOSPC};

// What a test wants of the next file call; the calls are counted as made, so
// that calls on several threads each get a number of their own.
enum class Fault { None, Fail, Cut };
Fault nextFault(FileCall kind, const QString& path) {
    const bool failed = !fileCall(kind, path);
    const int call = callsMade++;
    if (failed) return Fault::Fail;  // errno is the failure's
    if (call != failingCall.load()) return Fault::None;
    errno = failingError.load();
    return kind == FileCall::Write ? Fault::Cut : Fault::Fail;
}

// Counts a file call; true when the test wants it to fail (errno is then set).
bool injectedFailure(FileCall kind, const QString& path) {
    return nextFault(kind, path) == Fault::Fail;
}

}  // namespace

void DiskFile::setRoomForTesting(qint64 bytes) {
    writeBudget = bytes;
}

void DiskFile::failFolderSyncsForTesting(int error) {
    folderSyncError = error;
}

void DiskFile::failCallForTesting(int call, int error) {
    callsMade = 0;
    failingError = error;
    failingCall = call;
}

int DiskFile::callsForTesting() {
    return callsMade.load();
}

bool DiskFile::removeFile(const QString& path, int* error) {
    if (injectedFailure(FileCall::Remove, path) ||
        ::unlink(QFile::encodeName(path).constData()) != 0) {
        *error = errno;
        return false;
    }
    return true;
}

bool DiskFile::renameFile(const QString& from, const QString& to, int* error) {
    if (injectedFailure(FileCall::Rename, to) ||
        ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        *error = errno;
        return false;
    }
    return true;
}

bool DiskFile::exchangeFiles(const QString& a, const QString& b, int* error) {
#if defined(__linux__) && defined(RENAME_EXCHANGE)
    if (injectedFailure(FileCall::Rename, b) ||
        ::renameat2(AT_FDCWD, QFile::encodeName(a).constData(), AT_FDCWD,
                    QFile::encodeName(b).constData(), RENAME_EXCHANGE) != 0) {
        *error = errno;
        return false;
    }
    return true;
#else
    Q_UNUSED(a);
    Q_UNUSED(b);
    *error = EINVAL;
    return false;
#endif
}

bool DiskFile::create(const QString& path, const QString& shownAs) {
    close();
    path_ = shownAs.isEmpty() ? path : shownAs;
    failed_ = false;
    failNext_ = false;
    fd_ = injectedFailure(FileCall::Create, path_)
              ? -1
              : ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                       0644);
    if (fd_ < 0) {
        lastError_ = errno;
        setErrorString(fileErrorText(lastError_, path_));
        return false;
    }
    written_ = 0;
    flushed_ = 0;
    return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 DiskFile::writeData(const char* data, qint64 size) {
    // After a failed write the file holds an unknown part of what was asked:
    // nothing more goes into it, lest a second try put bytes after the part.
    if (failed_) return -1;
    qint64 done = 0;
    while (done < size) {
        qint64 want = size - done;
        const qint64 budget = writeBudget.load();
        if (budget >= 0) want = qMin(want, budget);
        size_t asked = size_t(want);
        ssize_t n = 0;
        if (failNext_) {  // a test's short write was made: the next write fails
            failNext_ = false;
            errno = failingError.load();
            n = -1;
        } else if (want > 0) {
            const Fault fault = nextFault(FileCall::Write, path_);
            // A write of more than a byte that a test fails takes half of its
            // bytes first: a short write, then the error.
            if (fault == Fault::Fail || (fault == Fault::Cut && asked < 2)) n = -1;
            if (fault == Fault::Cut && asked >= 2) {
                asked /= 2;
                failNext_ = true;
            }
            if (n == 0) n = ::write(fd_, data + done, asked);
        }
        if (n > 0 && budget >= 0) writeBudget -= n;
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        if (n == 0) return fail(ENOSPC);  // nothing taken and no reason given: the disk is full
        done += n;
    }
    written_ += done;
#if defined(__linux__)
    // Large files start on their way to the disk while they are written, so that
    // the sync at the end has little left to wait for. A range is sent on from
    // a kept thread: sending it waits whenever the disk's queue is full, and
    // the writes after it need not.
    constexpr qint64 kWriteBack = 8 << 20;
    if (!remakeable_ && written_ - flushed_ >= kWriteBack) {
        writtenBack();
        writingBack_ = startWork([fd = fd_, from = flushed_, size = written_ - flushed_] {
            ::sync_file_range(fd, from, size, SYNC_FILE_RANGE_WRITE);
        });
        flushed_ = written_;
    }
#endif
    return done;
}

void DiskFile::writtenBack() {
    if (writingBack_.valid()) writingBack_.wait();
    writingBack_ = StartedWork();
}

qint64 DiskFile::fail(int error) {
    failed_ = true;
    lastError_ = error;
    setErrorString(fileErrorText(error, path_));
    return -1;
}

bool DiskFile::sync() {
    writtenBack();  // the file stays open until nothing else uses it
    if (fd_ < 0) return false;
    const bool ok = !failed_ && !injectedFailure(FileCall::Sync, path_) && ::fsync(fd_) == 0;
    if (!ok && !failed_) fail(errno);
    return closeChecked() && ok;
}

bool DiskFile::closeChecked() {
    writtenBack();
    if (fd_ < 0) return false;
    bool closed = false;
    if (injectedFailure(FileCall::Close, path_)) {
        const int error = errno;
        ::close(fd_);
        errno = error;
    } else {
        closed = ::close(fd_) == 0;
    }
    if (!closed && !failed_) fail(errno);
    fd_ = -1;
    QIODevice::close();
    return closed && !failed_;
}

void DiskFile::close() {
    writtenBack();
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (isOpen()) QIODevice::close();
}

StagedFile::StagedFile(const QString& target) : target_(target) {}

StagedFile::~StagedFile() {
    if (!put_) discard();
}

bool StagedFile::open() {
    const QFileInfo info(target_);
    if (info.exists() && !info.isFile()) {
        systemError_ = EISDIR;
        error_ = fileErrorText(EISDIR, target_);
        return false;
    }
    const QString folder = info.absolutePath();
    // A name taken already is tried again with another.
    for (int attempt = 0; attempt < 20; ++attempt) {
        temporary_ = folder + QLatin1Char('/') + temporaryName(info.fileName());
        if (file_.create(temporary_, target_)) return true;
        if (file_.lastError() != EEXIST) break;
    }
    error_ = file_.errorString();
    systemError_ = file_.lastError();
    temporary_.clear();
    return false;
}

bool StagedFile::finish() {
    if (!(remakeable_ ? file_.closeChecked() : file_.sync())) {
        error_ = file_.errorString();
        systemError_ = file_.lastError();
        return false;
    }
    return true;
}

bool StagedFile::put(FolderSync folderSync) {
    const QByteArray target = QFile::encodeName(target_);
    // A large file replaced is held open across the rename and let go of on a
    // thread of its own: freeing its blocks takes a while, and nobody waits for it.
    int replaced = -1;
#if defined(O_PATH)
    replaced = ::open(target.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (replaced >= 0 &&
        (::fstat(replaced, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < (1 << 20))) {
        ::close(replaced);
        replaced = -1;
    }
#endif
    const QByteArray temporary = QFile::encodeName(temporary_);
    bool exchanged = false;
#if defined(__linux__) && defined(RENAME_EXCHANGE)
    // A remakeable file is swapped with the large file it replaces, which then goes
    // under the temporary name: renaming over a file makes the file system send
    // the new one to the disk there and then, what such a file never needs.
    if (remakeable_ && replaced >= 0 &&
        ::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, target.constData(),
                    RENAME_EXCHANGE) == 0) {
        exchanged = true;
        ::unlink(temporary.constData());  // what is left is cleared at the next start
    }
#endif
    int renameError = 0;
    if (!exchanged && !DiskFile::renameFile(temporary_, target_, &renameError)) {
        systemError_ = renameError;
        error_ = fileErrorText(renameError, target_);
        if (replaced >= 0) ::close(replaced);
        return false;
    }
    if (replaced >= 0) startDetached([replaced] { ::close(replaced); });
    put_ = true;
    return remakeable_ || folderSync == FolderSync::ByCaller || folderSynced();
}

bool StagedFile::folderSynced() {
    int error = 0;
    if (syncFolder(folderOf(target_), &error)) return true;
    systemError_ = error;
    error_ = fileErrorText(error, target_);
    return false;
}

void StagedFile::discard() {
    file_.close();
    if (!temporary_.isEmpty() && !put_) ::unlink(QFile::encodeName(temporary_).constData());
}

bool syncFolderOf(const QString& path) {
    return syncFolder(folderOf(path), nullptr);
}

QString freeStagedName(const QString& target) {
    const QFileInfo info(target);
    const QDir folder = info.absoluteDir();
    QString name;
    do name = temporaryName(info.fileName());
    while (folder.exists(name));
    return name;
}

StagedFile* putTogether(const std::vector<StagedFile*>& files) {
    std::vector<StagedFile*> done;
    StagedFile* failed = nullptr;
    for (StagedFile* f : files) {
        int error = 0;
        const bool replaces = QFileInfo::exists(f->target_);
        if (replaces && DiskFile::exchangeFiles(f->temporary_, f->target_, &error)) {
            f->holdsOld_ = true;
        } else if ((replaces && error != EINVAL && error != ENOSYS) ||
                   !DiskFile::renameFile(f->temporary_, f->target_, &error)) {
            f->systemError_ = error;
            f->error_ = fileErrorText(error, f->target_);
            failed = f;
            break;
        }
        f->put_ = true;
        done.push_back(f);
    }
    if (failed) {
        // Back as they were, the last first. A file that cannot go back keeps
        // the new content in place, and the failure says so.
        for (auto it = done.rbegin(); it != done.rend(); ++it) {
            StagedFile* f = *it;
            int error = 0;
            const bool back = f->holdsOld_
                                  ? DiskFile::exchangeFiles(f->temporary_, f->target_, &error)
                                  : DiskFile::renameFile(f->target_, f->temporary_, &error);
            if (back) {
                f->put_ = false;
            } else {
                // Its old content, swapped under the temporary name, goes:
                // the file stays the new one.
                if (f->holdsOld_) ::unlink(QFile::encodeName(f->temporary_).constData());
                failed->error_ += QStringLiteral("\r\n") +
                                  QStringLiteral("%1 quedó con el archivo nuevo: ")
                                      .arg(QFileInfo(f->target_).fileName()) +
                                  fileErrorText(error, f->target_);
            }
            f->holdsOld_ = false;
        }
        return failed;
    }
    StagedFile* unsynced = nullptr;
    for (StagedFile* f : files) {
        if (f->holdsOld_) ::unlink(QFile::encodeName(f->temporary_).constData());
        f->holdsOld_ = false;
        if (!f->remakeable_ && !unsynced) unsynced = f;
    }
    // One folder holds them all: one sync, its failure told on the first file
    // it was for.
    if (unsynced && !unsynced->folderSynced()) return unsynced;
    return nullptr;
}

bool isStagedName(const QString& fileName) {
    static const QRegularExpression pattern(QStringLiteral("^~mv[a-z0-9]{2,5}$"));
    return pattern.match(fileName).hasMatch();
}

void removeStagedLeftovers(const QString& folder) {
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("~mv*")}, QDir::Files | QDir::Hidden))
        if (isStagedName(name)) QFile::remove(dir.filePath(name));
}

StagedFile* finishTogether(const std::vector<StagedFile*>& files) {
    std::vector<StartedValue<bool>> syncs;
    for (std::size_t k = 1; k < files.size(); ++k)
        syncs.push_back(startTask([f = files[k]] { return f->finish(); }));
    const bool first = files.empty() || files[0]->finish();
    StagedFile* failed = first ? nullptr : files[0];
    for (std::size_t k = 1; k < files.size(); ++k)
        if (!syncs[k - 1].get() && !failed) failed = files[k];
    return failed;
}

}  // namespace mv
