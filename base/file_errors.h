// The reasons of failed file operations, in Spanish, made in one place: every
// message about a file that could not be read or written says why with these
// words, never with the system's own (English) text.
#pragma once

#include <QFileDevice>
#include <QString>

namespace mv {

// A short reason ("No queda espacio en el disco", "No existe"…) from the
// system's error number, or from the kind of failure when the number is 0 or
// not one the program knows.
QString fileErrorReason(QFileDevice::FileError kind, int systemError);

// The reason with the file or folder it is about: a full disk names the folder
// that has no room left.
QString fileErrorText(int systemError, const QString& path);

// The reason of the last failure of `device`. A file opened by its name is
// looked at again to tell why it failed (missing, a folder, no permission…),
// since Qt keeps only the system's text; `writing` says what was attempted.
QString fileErrorText(const QIODevice& device, bool writing = false);
// The same reason without the file's name, for messages that name it already.
QString fileErrorReasonOf(const QIODevice& device, bool writing = false);

// The system's error number behind the last failure of `device`, found again
// from its name where the device does not keep it; 0 when it cannot be told.
int fileSystemError(const QIODevice& device, bool writing = false);

// The system's error number that opening `path` for reading or writing meets
// now; 0 when nothing stands in the way that can be told.
int probeFileError(const QString& path, bool writing);

// The system's error number that stops making the folder `path` and the
// folders above it that are missing: the first part of the path in the way,
// or the folder that cannot take a new one; 0 when nothing can be told.
int folderCreationError(const QString& path);

// The words of a file that is in place but that the disk did not confirm (its
// folder could not be synced), with the reason: the file is saved, and only a
// power cut before the disk writes it could still take the change back.
QString unconfirmedText(const QString& path, const QString& reason);

}  // namespace mv
