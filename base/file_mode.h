// The write permission of a file, which the program takes away between uses
// from the files it wants read-only and gives back while it writes them.
#pragma once

#include <QString>

namespace mv {

// Lets the owner write `path` (`writable`), or lets nobody write it. A file
// already so is left alone; false with the system's error number in `error`
// when the change could not be made.
bool setFileWritable(const QString& path, bool writable, int* error);

// Tests: every change asked from now on fails with `error`; 0 lifts it.
void failFileModeForTesting(int error);

}  // namespace mv
