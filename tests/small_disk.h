// A small disk in memory, for the tests of what the program does when a disk
// is short of room, and the files this program holds open on it.
#pragma once

#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "tests/child_program.h"

namespace mv::testing {

// A disk of `megabytes` mounted in a folder of its own while the object
// lives; `mounted()` is false where the machine lets no test mount one.
class SmallDisk {
  public:
    explicit SmallDisk(int megabytes) : path_(tmp_.filePath(QStringLiteral("disco"))) {
        QDir().mkpath(path_);
        mounted_ = runChildProgram(QStringLiteral("mount"),
                                   {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                    QStringLiteral("-o"), QStringLiteral("size=%1m").arg(megabytes),
                                    QStringLiteral("tmpfs"), path_}) == 0;
    }
    ~SmallDisk() {
        if (mounted_) runChildProgram(QStringLiteral("umount"), {path_});
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mounted_; }
    QString filePath(const QString& name) const { return path_ + QLatin1Char('/') + name; }
    // The files of the disk this program holds open, those whose last name is
    // gone among them.
    int heldOpen() const {
        int n = 0;
        const QDir fds(QStringLiteral("/proc/self/fd"));
        for (const QString& fd :
             fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            char to[4096];
            const ssize_t size =
                ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), to, sizeof to - 1);
            if (size > 0 &&
                QFile::decodeName(QByteArray(to, int(size))).startsWith(path_ + QLatin1Char('/')))
                ++n;
        }
        return n;
    }

  private:
    QTemporaryDir tmp_;
    QString path_;
    bool mounted_ = false;
};

}  // namespace mv::testing
