// New versions of files written beside them under short temporary names, synced
// to the disk, and put in their places only when every one of them is complete.
// The temporary name is an 8.3 name, so a file that fits where it stands can
// always be staged there.
#pragma once

#include <QIODevice>
#include <QString>
#include <cerrno>
#include <vector>

#include "base/content_sum.h"
#include "base/file_errors.h"
#include "base/workers.h"

namespace mv {

// Writes straight to the file with the system's calls, so that a full disk is
// told as such and not as a short write without a reason. Once a write failed
// the file takes nothing more and cannot be synced: what it holds is unknown.
class DiskFile : public QIODevice {
  public:
    DiskFile() = default;
    ~DiskFile() override;
    // Creates `path`, which must not exist yet; failures name `shownAs` when
    // given (a staged file is told by the file it replaces, not by its
    // temporary name, which means nothing to the user).
    bool create(const QString& path, const QString& shownAs = {});
    // Flushes the file to the disk and closes it.
    bool sync();
    // Closes the file, telling a failure, without waiting for the disk.
    bool closeChecked();
    // A file the program can make again at will: not sent on to the disk
    // while written.
    void setRemakeable(bool remakeable) { remakeable_ = remakeable; }
    void close() override;
    bool isSequential() const override { return true; }
    int lastError() const { return lastError_; }  // errno of the last failed call
    // The sum of every byte written since the file was made, in their order.
    const ContentSum& contentSum() const { return sum_; }
    // Tests: from now on the disk takes only `bytes` more bytes of every DiskFile
    // together, then answers as a full disk does; -1 lifts the limit.
    static void setRoomForTesting(qint64 bytes);
    // Tests: the file calls of every DiskFile and staged file (create, write,
    // sync, close, rename) are counted from 0 from now on, and call `call`
    // fails with `error`; a write of more than a byte takes half of its bytes
    // instead and the file's next write fails. -1 fails none.
    static void failCallForTesting(int call, int error = ENOSPC);
    // Tests: every folder sync fails with `error` from now on; 0 fails none.
    static void failFolderSyncsForTesting(int error);
    static int callsForTesting();  // the calls counted so far
    // Renames a file, as counted by the calls above; `error` gets errno.
    static bool renameFile(const QString& from, const QString& to, int* error);
    // Removes a file, counted the same way; `error` gets errno.
    static bool removeFile(const QString& path, int* error);

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

  private:
    qint64 fail(int error);  // records a failed write or sync
    void writtenBack();      // waits for the range last sent on to the disk
    int fd_ = -1;
    int lastError_ = 0;
    QString path_;
    qint64 written_ = 0;  // bytes written so far
    ContentSum sum_;      // of those bytes
    qint64 flushed_ = 0;  // of them, those sent on to the disk
    bool remakeable_ = false;
    bool failed_ = false;
    bool failNext_ = false;    // tests: the write after a short one fails
    StartedWork writingBack_;  // the range last sent on to the disk
};

class StagedFile {
  public:
    explicit StagedFile(const QString& target);
    ~StagedFile();  // a temporary file not put in place is removed
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // A file the program makes again from other files whenever it is asked
    // (a display file, say): it is still put in place whole or not at all, but
    // neither it nor its folder is synced to the disk, so a power cut may take
    // it, never a half of it seen by the program that wrote it.
    void setRemakeable() {
        remakeable_ = true;
        file_.setRemakeable(true);
    }
    // Creates the temporary file beside the target.
    bool open();
    QIODevice& device() { return file_; }
    // Syncs the new content to the disk and closes it.
    bool finish();
    // Renames the temporary file over the target and syncs the folder, or
    // leaves the folder to a caller that syncs it once for several files.
    // False when the file could not take the target's place (the old one
    // stays), or when it took it but its folder could not be synced: the new
    // file is then in place, and a power cut may still take the change back.
    enum class FolderSync { Now, ByCaller };
    bool put(FolderSync folderSync = FolderSync::Now);
    // Removes the temporary file.
    void discard();
    // Leaves the staged file where it is when this object goes: a journal
    // lists it, and settling the journal puts it in place or removes it.
    void handOver() { handedOver_ = true; }

    // Whether the new file took the target's place, even when put() failed
    // after that: its folder could not be synced.
    bool inPlace() const { return put_; }
    const QString& target() const { return target_; }
    const QString& temporary() const { return temporary_; }
    // What the new file holds as written: its sum and its bytes.
    const ContentSum& contentSum() const { return file_.contentSum(); }
    QString errorString() const { return error_.isEmpty() ? file_.errorString() : error_; }
    // The system's error number behind errorString(); 0 when none was told.
    int systemError() const { return systemError_ ? systemError_ : file_.lastError(); }

  private:
    // Syncs the target's folder; a failure is told as this file's.
    bool folderSynced();
    QString target_;
    QString temporary_;
    DiskFile file_;
    QString error_;
    int systemError_ = 0;
    bool put_ = false;
    bool remakeable_ = false;
    bool handedOver_ = false;
};

// Finishes the files at once, so that their syncs to the disk overlap. The
// first of them, in their order, that could not be finished; nullptr when all were.
StagedFile* finishTogether(const std::vector<StagedFile*>& files);

// Whether `fileName` is a name the program gives its staged files and second
// names: "~mv", five small letters or digits, a point and three more that
// only those five give, an 8.3 name that every file system takes. A player's
// "~mvnotas" or "~mvlista.txt" is never one.
bool isStagedName(const QString& fileName);

// Syncs the folder that holds `path`, so that names made or removed there last;
// false with the system's error number in errno.
bool syncFolderOf(const QString& path);
// A staged name beside `target` that no file has yet.
QString freeStagedName(const QString& target);

}  // namespace mv
