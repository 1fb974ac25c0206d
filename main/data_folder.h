// Where the user's files live: the program's data folder, apart from the
// program itself, with the shipped data files copied in at the first start.
#pragma once

#include <QString>
#include <QStringList>

#include "base/outcome.h"

namespace mv {

// The data folder: `--datos DIR` among the arguments, else the environment
// variable MORVALEN_DATA, else `standard` (the user's data folder of the
// program). Returned absolute, with a trailing "/".
QString chooseDataFolder(const QStringList& arguments, const QString& environment,
                         const QString& standard);

// The path of the program's own file `name` in `folder` (which ends with "/"):
// an existing file whose name differs only in letter case, else `name` as spelt.
QString dataFile(const QString& folder, const QString& name);

// The exit status of a copy of the program that ends at its start because
// another copy holds its data folder.
inline constexpr int kRefusedStartStatus = 3;
// The exit status of a copy that ends at its start because the lock of its
// data folder could not be taken for another reason (the lock is a folder, the
// data folder is read-only...): no other copy is in the way.
inline constexpr int kLockFailedStatus = 4;

// The data files the program ships with.
const QStringList& shippedDataFiles();

// Creates the data folder when missing; Write, with the whole sentence, when
// it cannot be made.
Failure makeDataFolder(const QString& dataFolder);

// Creates the data folder when missing and copies into it each shipped file of
// `shippedFolder` that it lacks; a file already there, the user's, is kept.
// Write when the folder cannot be made or a copy cannot be written, Read when a
// shipped file cannot be read; `reason` is the whole sentence that says so.
// Unconfirmed when every copy is in place but the disk did not confirm some.
Failure prepareDataFolder(const QString& dataFolder, const QString& shippedFolder);

// Removes what writers ended half-way left in `folder`: the staged files under
// the program's own temporary names, and nothing else. Only the holder of the
// folder's lock may call it.
void removeWriterLeftovers(const QString& folder);

}  // namespace mv
