// Work on the blocks of a file shared among threads, the results taken in
// file order: the calling thread hands out block k + 1.. while the threads
// work, and writes what they gave back in order.
#pragma once

#include <QtGlobal>
#include <condition_variable>
#include <deque>
#include <map>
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

// Runs `work(prepare(k))` for k = 0..n-1 on a few threads, at most `inFlight`
// blocks prepared and not yet consumed, and hands the results to `consume` in
// order; `prepare` runs on the calling thread (reading stays sequential) and
// may stop the run by returning an input `ready(input)` refuses. Returns false
// when `consume` does or an input was refused; the blocks prepared before a
// refused one are still consumed.
template <typename Prepare, typename Ready, typename Work, typename Consume>
bool orderedBlocks(qint64 n, qint64 inFlight, Prepare prepare, Ready ready, Work work,
                   Consume consume) {
    using Input = decltype(prepare(qint64(0)));
    using Output = decltype(work(std::declval<Input&>()));
    if (n == 1) {
        // A single block gains nothing from a thread, and waking one costs
        // more than a small block's work.
        Input input = prepare(0);
        if (!ready(input)) return false;
        Output out = work(input);
        return consume(out);
    }
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::pair<qint64, Input>> todo;
    std::map<qint64, Output> done;
    bool stop = false;
    const qint64 workers = qMin<qint64>(workerThreads(), qMax<qint64>(1, n));
    std::vector<std::thread> threads;
    if (n > 0) {
        for (qint64 t = 0; t < workers; ++t) {
            threads.emplace_back([&] {
                std::unique_lock<std::mutex> lock(mutex);
                for (;;) {
                    changed.wait(lock, [&] { return stop || !todo.empty(); });
                    if (todo.empty()) return;
                    auto [k, input] = std::move(todo.front());
                    todo.pop_front();
                    lock.unlock();
                    Output out = work(input);
                    lock.lock();
                    done.emplace(k, std::move(out));
                    changed.notify_all();
                }
            });
        }
    }
    qint64 next = 0, consumed = 0;
    bool ok = true, reading = true;
    while (ok) {
        while (reading && next < n && next - consumed < inFlight) {
            Input input = prepare(next);
            if (!ready(input)) {
                reading = false;
                break;
            }
            std::lock_guard<std::mutex> lock(mutex);
            todo.emplace_back(next, std::move(input));
            ++next;
            changed.notify_all();
        }
        if (consumed == next) break;
        Output out;
        {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return done.count(consumed) > 0; });
            auto it = done.find(consumed);
            out = std::move(it->second);
            done.erase(it);
        }
        ++consumed;
        ok = consume(out);
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        stop = true;
        todo.clear();
        changed.notify_all();
    }
    for (auto& t : threads) t.join();
    return ok && reading;
}

}  // namespace mv
