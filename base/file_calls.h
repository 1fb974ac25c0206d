// The calls that change files (create, write, sync, close, rename, link,
// remove), each marked before it is made: tests end a copy of the program at
// each one in turn, make one fail, or watch them in order. Outside such a test
// they are only counted.
#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <cerrno>
#include <functional>

namespace mv {

enum class FileCall { Create, Write, Sync, Close, Rename, Link, Remove, SyncFolder, Other };

// Marks a call about to change `path` (for a rename, the name it goes to);
// false when a test makes this call fail, with errno set to the test's error.
bool fileCall(FileCall kind = FileCall::Other, const QString& path = {});

// Tests: the program is killed, as by the system, just before call `n` (from 1);
// 0 lifts it.
void setKillAtFileCallForTesting(qint64 n);
// Tests: the `count` calls from the `first`-th from now on (from 1) fail with
// `error`, as a disk that fails once or, with a large count, for good; a
// `first` of 0 lifts it.
void failFileCallsForTesting(qint64 first, qint64 count = 1, int error = EIO);
// Tests: the calls `calls` from now on (from 1) fail with `error`, each once.
void failFileCallsForTesting(const QList<qint64>& calls, int error = EIO);
// Tests: the calls made from now on, as counted by the failures above.
qint64 fileCallsForTesting();
// Tests: every call is told to `watch` before it is made, on the thread that
// makes it, one at a time; an empty function stops it.
void watchFileCallsForTesting(std::function<void(FileCall, const QString&)> watch);

}  // namespace mv
