// Work on the blocks of a file shared among threads, the results taken in
// file order: the calling thread reads block k + 1.. while the threads work,
// and writes what they gave back in order.
#pragma once

#include <QtGlobal>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace mv {

inline int workerThreads() {
    return int(qBound(1u, std::thread::hardware_concurrency(), 16u));
}

// Buffers handed round between the reading, the threads and the writing:
// blocks freed on one thread and taken on another would otherwise leave the
// memory of every thread's heap in use.
template <typename Buffer>
class BufferPool {
  public:
    Buffer take() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (free_.empty()) return Buffer();
        Buffer b = std::move(free_.back());
        free_.pop_back();
        return b;
    }
    void give(Buffer&& b) {
        std::lock_guard<std::mutex> lock(mutex_);
        free_.push_back(std::move(b));
    }

  private:
    std::mutex mutex_;
    std::vector<Buffer> free_;
};

// Runs `work(prepare(k))` for k = 0..n-1 on other threads, at most `inFlight` at once, and hands
// the results to `consume` in order; `prepare` runs on the calling thread (reading stays
// sequential) and may stop the run by returning an input `ready(input)` refuses. Returns false when
// `consume` does or an input was refused; the blocks under way are waited for.
template <typename Prepare, typename Ready, typename Work, typename Consume>
bool orderedBlocks(qint64 n, qint64 inFlight, Prepare prepare, Ready ready, Work work,
                   Consume consume) {
    using Input = decltype(prepare(qint64(0)));
    using Output = decltype(work(std::declval<Input&>()));
    std::deque<std::future<Output>> pending;
    qint64 next = 0;
    bool ok = true;
    bool reading = true;
    while (ok && ((reading && next < n) || !pending.empty())) {
        while (reading && next < n && qint64(pending.size()) < inFlight) {
            Input input = prepare(next);
            if (!ready(input)) {
                reading = false;
                break;
            }
            pending.push_back(std::async(
                std::launch::async, [&work, in = std::move(input)]() mutable { return work(in); }));
            ++next;
        }
        if (pending.empty()) break;
        Output out = pending.front().get();
        pending.pop_front();
        ok = consume(out);
    }
    for (auto& f : pending) f.wait();
    return ok && reading;
}

}  // namespace mv
