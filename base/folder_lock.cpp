#include "base/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <QByteArray>
#include <QFile>
#include <cerrno>

#include "base/file_calls.h"

namespace mv {

FolderLock::Outcome FolderLock::tryLock() {
    if (fd_ >= 0) return Outcome::Taken;
    const QByteArray path = QFile::encodeName(path_);
    error_ = 0;
    fileCall();
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    int why = fd < 0 ? errno : 0;
    // The open's own reason is kept: a folder that takes no new file (read-only,
    // immutable) has no lock file either, and its absence is not the reason.
    if (fd < 0 && (why == EACCES || why == EPERM) && ::access(path.constData(), F_OK) == 0) {
        // A lock file nobody can open was not left by this program, which makes
        // it readable: it is taken over.
        if (::unlink(path.constData()) == 0) {
            fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd < 0) why = errno;
        }
    }
    if (fd < 0) {
        error_ = why;
        return Outcome::Failed;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        why = errno;
        ::close(fd);
        if (why == EWOULDBLOCK) return Outcome::InUse;
        error_ = why;
        return Outcome::Failed;
    }
    fd_ = fd;
    // Who holds it, for a person who looks; a failure here changes nothing.
    const QByteArray text = QByteArray::number(qint64(::getpid())) + "\nmorvalen\n";
    if (::ftruncate(fd_, 0) == 0) {
        [[maybe_unused]] const ssize_t n = ::pwrite(fd_, text.constData(), size_t(text.size()), 0);
    }
    return Outcome::Taken;
}

void FolderLock::unlock() {
    if (fd_ < 0) return;
    ::close(fd_);  // the system lets the lock go with the file
    fd_ = -1;
}

}  // namespace mv
