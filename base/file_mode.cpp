/*
 * Sets or clears a file's write bits through stat and chmod; a test error stops only the changes
 * that are really needed.
 */
#include "base/file_mode.h"

#include <sys/stat.h>
#include <QFile>
#include <atomic>
#include <cerrno>

namespace mv {

namespace {

std::atomic<int> injectedError{0};

}  // namespace

bool setFileWritable(const QString& path, bool writable, int* error) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0) {
        *error = errno;
        return false;
    }
    const mode_t all = S_IWUSR | S_IWGRP | S_IWOTH;
    // Writable adds only the owner's bit, while read-only clears all three; comparing the 07777
    // bits leaves a file already so untouched.
    const mode_t mode = writable ? (st.st_mode | S_IWUSR) : (st.st_mode & ~all);
    if ((mode & 07777) == (st.st_mode & 07777)) return true;
    if (const int injected = injectedError.load()) {
        *error = injected;
        return false;
    }
    if (::chmod(name.constData(), mode & 07777) != 0) {
        *error = errno;
        return false;
    }
    return true;
}

void failFileModeForTesting(int error) {
    injectedError = error;
}

}  // namespace mv
