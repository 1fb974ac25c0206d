// A folder for the files a fuzz target must write, in memory where the system
// has a memory file system: a sync there does not wait for a disk, so every
// input runs at the speed of the code under test.
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

namespace mv::fuzz {

inline QString memoryFolderTemplate() {
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    const QString base = shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
    return base + QStringLiteral("/morvalen-fuzz-XXXXXX");
}

// The folder, made at the first call and removed at the end of the run.
inline const QTemporaryDir& memoryFolder() {
    static const QTemporaryDir dir(memoryFolderTemplate());
    return dir;
}

}  // namespace mv::fuzz
