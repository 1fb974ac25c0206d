// Why an engine stopped, said as data: what kind of step failed, on which file,
// at which column and with which error of the system. The engine fills it in;
// the window that ran the engine words it into its own message, with the
// Spanish reason kept here (the engines never word a whole message).
#pragma once

#include <QIODevice>
#include <QString>

namespace mv {

class StagedFile;

enum class FailureKind {
    None,   // nothing failed
    Read,   // a file could not be opened or read
    Write,  // a new file could not be made or written
    Put,    // new files were complete but could not be put in place
    // The new files are in place, but the disk did not confirm it: their
    // folder could not be synced after they were put. The work is done and
    // its figures hold; the message says so and why the disk may lose it.
    Unconfirmed,
    Damaged,  // a file is not what it should be: `column` says where
    Refused,  // the engine would not run on what it was given: `reason` says why
};

struct Failure {
    FailureKind kind = FailureKind::None;
    QString file;         // the file it is about, as the engine was given it
    qint64 column = 0;    // for Damaged: the first column out of place, from 1
    int systemError = 0;  // the system's error number, when one was told
    QString reason;       // the reason in Spanish, naming the file where messages want it

    bool failed() const { return kind != FailureKind::None; }
    // Whether the work is on disk: nothing failed, or only the disk's
    // confirmation of it.
    bool inPlace() const { return kind == FailureKind::None || kind == FailureKind::Unconfirmed; }
    explicit operator bool() const { return failed(); }
};

// A failure of `kind` with its reason; `systemError` when it is known.
Failure failureOf(FailureKind kind, const QString& file, const QString& reason,
                  int systemError = 0);
// The failure of reading or writing `device` (its reason from the file's own
// state, as `fileErrorText` tells it); `file` names it when the device has no name.
Failure readFailure(const QIODevice& device, const QString& file = {});
Failure writeFailure(const QIODevice& device, const QString& file = {});
// A staged file that could not be made, written, finished or put. A put that
// failed only at the folder's sync, the file in place, is Unconfirmed.
Failure stagedFailure(const StagedFile& staged, FailureKind kind = FailureKind::Write);
// A column of `file` that is not what the format wants.
Failure damagedAt(const QString& file, qint64 column, const QString& reason = {});

}  // namespace mv
