// The lock that keeps one program to a data folder. It is the system's lock on
// an open file ("mv.lock"): it lasts while the program holds the file open and
// goes with the program however it ends, so a killed copy never locks the
// folder for good. What the file holds (the holder's process number) is only
// for a person to read; an empty or unreadable file locks nobody out.
#pragma once

#include <QString>

namespace mv {

class FolderLock {
  public:
    enum class Outcome { Taken, InUse, Failed };

    explicit FolderLock(const QString& path) : path_(path) {}
    ~FolderLock() { unlock(); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock without waiting. A copy that finds it held writes nothing.
    Outcome tryLock();
    bool isLocked() const { return fd_ >= 0; }
    // The system's error number of a failed take.
    int error() const { return error_; }
    // Lets the lock go. The file stays: removing it could let two copies hold
    // locks on two different files of one name.
    void unlock();
    const QString& path() const { return path_; }

  private:
    QString path_;
    int fd_ = -1;
    int error_ = 0;
};

}  // namespace mv
