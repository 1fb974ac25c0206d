// A count of the calls that change files (create, write, sync, rename, link,
// remove), for tests that end a copy of the program at each one in turn and
// check what it leaves. Outside such a test it only counts.
#pragma once

#include <QtGlobal>

namespace mv {

// Marks a call about to change a file.
void fileCall();
// Tests: the program is killed, as by the system, just before call `n` (from 1);
// 0 lifts it.
void setKillAtFileCallForTesting(qint64 n);

}  // namespace mv
