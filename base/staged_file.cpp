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
#include <atomic>
#include <cerrno>
#include <cstring>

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

const char kNameLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kRandomLetters = 5;
constexpr int kCheckLetters = 3;

// The three letters that the five random ones of a staged name give.
QString checkLetters(QStringView random) {
    quint32 h = 2166136261u;
    for (const char c : QByteArrayView("Morvalen 1X2")) h = (h ^ quint8(c)) * 16777619u;
    for (const QChar c : random) h = (h ^ c.unicode()) * 16777619u;
    QString out;
    for (int k = 0; k < kCheckLetters; ++k, h /= 36) out += QLatin1Char(kNameLetters[h % 36]);
    return out;
}

// "~mv", five random letters or digits, a point and their three check letters.
QString temporaryName() {
    QString random;
    for (int k = 0; k < kRandomLetters; ++k)
        random += QLatin1Char(
            kNameLetters[QRandomGenerator::global()->bounded(int(sizeof kNameLetters) - 1)]);
    return QStringLiteral("~mv") + random + QLatin1Char('.') + checkLetters(random);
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
    sum_.reset();
    return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 DiskFile::writeData(const char* data, qint64 size) {
    // After a failed write the file holds an unknown part of what was asked:
    // nothing more goes into it, lest a second try put bytes after the part.
    if (failed_) return -1;
    // A large block is summed on a kept thread while the system takes it: the
    // sum then costs the writer nothing. What a failed write leaves unsummed
    // does not matter, since such a file is never put in place.
    constexpr qint64 kSumBeside = 1 << 20;
    const bool sumBeside = size >= kSumBeside;
    StartedWork summing;
    if (sumBeside) summing = startWork([this, data, size] { sum_.add(data, size); });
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
        if (!sumBeside) sum_.add(data + done, n);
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
    if (!put_ && !handedOver_) discard();
    file_.close();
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
        temporary_ = folder + QLatin1Char('/') + temporaryName();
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
    // A put of a set leaves that to the set, which frees the old files as it
    // ends, at once when their room may be needed.
    int replaced = -1;
#if defined(O_PATH)
    if (folderSync == FolderSync::Now)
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
    do name = temporaryName();
    while (folder.exists(name));
    return name;
}

bool isStagedName(const QString& fileName) {
    if (fileName.size() != 3 + kRandomLetters + 1 + kCheckLetters ||
        !fileName.startsWith(QLatin1String("~mv")) ||
        fileName[3 + kRandomLetters] != QLatin1Char('.'))
        return false;
    const QStringView random = QStringView(fileName).mid(3, kRandomLetters);
    for (const QChar c : random) {
        const char letter = c.toLatin1();
        if (c.unicode() > 127 || letter == 0 || !std::strchr(kNameLetters, letter)) return false;
    }
    return QStringView(fileName).mid(3 + kRandomLetters + 1) == checkLetters(random);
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
