/*
 * Numbers every marked file call with one process-wide counter. Only for tests, it can kill the
 * process at a given number, hand each call to a watcher, or make calls in chosen ranges fail with
 * a set errno. The atomic flags let a run without tests skip both mutexes.
 */
#include "base/file_calls.h"

#include <signal.h>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <utility>
#include <vector>

namespace mv {

namespace {
std::atomic<qint64> made{0};
std::atomic<qint64> killAt{0};
// Tests: the calls that fail, as ranges [from, to) numbered by `made`.
std::atomic<qint64> counted{0};
std::atomic<bool> failing{false};
std::atomic<int> failError{EIO};
std::mutex failLock;
std::vector<std::pair<qint64, qint64>> failRanges;
// Tests: who watches the calls.
std::atomic<bool> watching{false};
std::mutex watchLock;
std::function<void(FileCall, const QString&)>& watcher() {
    static std::function<void(FileCall, const QString&)> w;
    return w;
}
}  // namespace

bool fileCall(FileCall kind, const QString& path) {
    const qint64 n = ++made;
    // killAt is compared with the absolute count of calls since the program started, not with the
    // count since failures were last set.
    if (killAt.load(std::memory_order_relaxed) == n) ::raise(SIGKILL);
    if (watching.load(std::memory_order_relaxed)) {
        // The watch runs with watchLock held, so it must not mark a call itself.
        const std::lock_guard<std::mutex> hold(watchLock);
        if (watcher()) watcher()(kind, path);
    }
    if (failing.load(std::memory_order_relaxed)) {
        const std::lock_guard<std::mutex> hold(failLock);
        for (const auto& [from, to] : failRanges) {
            if (n < from || n >= to) continue;
            errno = failError.load();
            return false;
        }
    }
    return true;
}

void setKillAtFileCallForTesting(qint64 n) {
    killAt = n;
}

void failFileCallsForTesting(qint64 first, qint64 count, int error) {
    failFileCallsForTesting(QList<qint64>(), error);
    if (first <= 0 || count <= 0) return;
    const std::lock_guard<std::mutex> hold(failLock);
    // Ranges are offset from the calls made so far: with 10 made, a first of 2 and a count of 3
    // make calls 12 to 14 fail.
    failRanges.emplace_back(made + first, made + first + count);
    failing = true;
}

void failFileCallsForTesting(const QList<qint64>& calls, int error) {
    const std::lock_guard<std::mutex> hold(failLock);
    failError = error;
    counted = made.load();
    failRanges.clear();
    for (const qint64 n : calls)
        if (n > 0) failRanges.emplace_back(made + n, made + n + 1);
    failing = !failRanges.empty();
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
