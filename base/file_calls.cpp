#include "base/file_calls.h"

#include <signal.h>
#include <atomic>
#include <cerrno>
#include <mutex>

namespace mv {

namespace {
std::atomic<qint64> made{0};
std::atomic<qint64> killAt{0};
// Tests: the calls that fail, [failFrom, failTo) as numbered by `made`.
std::atomic<qint64> counted{0};
std::atomic<qint64> failFrom{0};
std::atomic<qint64> failTo{0};
std::atomic<int> failError{EIO};
std::atomic<bool> watching{false};
std::mutex watchLock;
std::function<void(FileCall, const QString&)>& watcher() {
    static std::function<void(FileCall, const QString&)> w;
    return w;
}
}  // namespace

bool fileCall(FileCall kind, const QString& path) {
    const qint64 n = ++made;
    if (killAt.load(std::memory_order_relaxed) == n) ::raise(SIGKILL);
    if (watching.load(std::memory_order_relaxed)) {
        const std::lock_guard<std::mutex> hold(watchLock);
        if (watcher()) watcher()(kind, path);
    }
    if (n >= failFrom.load(std::memory_order_relaxed) &&
        n < failTo.load(std::memory_order_relaxed)) {
        errno = failError.load();
        return false;
    }
    return true;
}

void setKillAtFileCallForTesting(qint64 n) {
    killAt = n;
}

void failFileCallsForTesting(qint64 first, qint64 count, int error) {
    failError = error;
    counted = made.load();
    if (first <= 0 || count <= 0) {
        failFrom = 0;
        failTo = 0;
        return;
    }
    failTo = 0;
    failFrom = made + first;
    failTo = made + first + count;
}

qint64 fileCallsForTesting() {
    return made.load() - counted.load();
}

void watchFileCallsForTesting(std::function<void(FileCall, const QString&)> watch) {
    const std::lock_guard<std::mutex> hold(watchLock);
    watcher() = std::move(watch);
    watching = bool(watcher());
}

}  // namespace mv
