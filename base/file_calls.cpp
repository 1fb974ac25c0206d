#include "base/file_calls.h"

#include <signal.h>
#include <atomic>

namespace mv {

namespace {
std::atomic<qint64> made{0};
std::atomic<qint64> killAt{0};
}  // namespace

void fileCall() {
    const qint64 n = ++made;
    if (killAt.load(std::memory_order_relaxed) == n) ::raise(SIGKILL);
}

void setKillAtFileCallForTesting(qint64 n) {
    killAt = n;
}

}  // namespace mv
