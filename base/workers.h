// Threads kept for work that is split in parts or done beside the caller's.
// A thread is made once and then waits for its next piece of work, so that a
// job of a millisecond does not spend a tenth of it making threads.
//
// One rule for a failure: when a part throws, the parts not begun yet never
// begin, the others see partsStopping() and the call waits for every part to
// end before it throws the first exception to its caller. No part outlives the
// call, so the caller's state may be used freely by reference.
#pragma once

#include <QtGlobal>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace mv {

// How many parts the program splits a job into: the processors, or the count a
// test set with setWorkerCount (0 goes back to the processors).
int workerCount();
void setWorkerCount(int count);

// Runs work(0) .. work(parts - 1) at once and returns when all have ended:
// part 0 on the calling thread, the others on kept threads (or on threads of
// their own when none can be had, so that a part never waits for a thread).
void runParts(int parts, const std::function<void(int part)>& work);

// The same with every part on a kept thread, while the calling thread calls
// `meanwhile` each time `every` has passed and the parts are still at work.
void runPartsBeside(int parts, const std::function<void(int part)>& work,
                    std::chrono::milliseconds every, const std::function<void()>& meanwhile);

// Whether a part of the run the calling thread works for (or of a run that
// started it) failed: a long part stops at its next block.
bool partsStopping();

// A piece of work started on a kept thread. Waiting for it, or dropping it,
// returns once it has ended; wait() throws what the work threw.
class StartedWork {
  public:
    StartedWork() = default;
    StartedWork(StartedWork&&) noexcept = default;
    StartedWork& operator=(StartedWork&& other) noexcept;
    StartedWork(const StartedWork&) = delete;
    StartedWork& operator=(const StartedWork&) = delete;
    ~StartedWork() { join(); }
    bool valid() const { return state_ != nullptr; }
    void wait();

    struct State;

  private:
    friend StartedWork startWork(std::function<void()> work);
    // Waits without throwing: what the work threw is dropped with it.
    void join() noexcept;
    std::shared_ptr<State> state_;
};
StartedWork startWork(std::function<void()> work);

// Starts `work` on a kept thread that nobody waits for: work that must end
// some time but holds nobody up (letting go of a large file), and that touches
// nothing of the caller's.
void startDetached(std::function<void()> work);
// Tests: while held, work started detached waits, not begun, until it is let go
// of; letting go starts what waited.
void holdDetachedWorkForTesting(bool hold);

// A value worked out on a kept thread; get() waits for it and gives it once,
// or throws what the work threw. Dropping it waits for the work to end.
template <typename T>
class StartedValue {
  public:
    StartedValue() = default;
    template <typename F>
    requires(!std::is_same_v<std::decay_t<F>, StartedValue>) explicit StartedValue(F&& f)
        : value_(std::make_shared<std::optional<T>>()) {
        work_ =
            startWork([value = value_, f = std::forward<F>(f)]() mutable { value->emplace(f()); });
    }
    bool valid() const { return value_ != nullptr; }
    void wait() { work_.wait(); }
    T get() {
        work_.wait();
        T t = std::move(**value_);
        value_.reset();
        return t;
    }

  private:
    std::shared_ptr<std::optional<T>> value_;
    StartedWork work_;  // last, so that it is waited for first when dropped
};

// Starts `f` on a kept thread: its value to come, or the work itself when it
// gives none.
template <typename F>
auto startTask(F&& f) {
    using T = std::invoke_result_t<F&>;
    if constexpr (std::is_void_v<T>)
        return startWork(std::forward<F>(f));
    else
        return StartedValue<T>(std::forward<F>(f));
}

// Runs `work(prepare(k))` for k = 0..n-1 on kept workers, at most `inFlight`
// blocks prepared and not yet consumed (each worked on as soon as it is
// prepared), and hands the results to `consume` in order, so that a writer gets
// them as one thread would have made them. `prepare` and `consume` run on the
// calling thread (reading and writing stay sequential); `prepare` may stop the
// run by returning an input `ready(input)` refuses. Returns false when
// `consume` does or an input was refused; the blocks prepared before a refused
// one are still consumed. A throw from any of them stops the hand-out; the call
// waits for the blocks under way and throws the first failure in block order.
template <typename Prepare, typename Ready, typename Work, typename Consume>
bool orderedBlocks(qint64 n, qint64 inFlight, Prepare prepare, Ready ready, Work work,
                   Consume consume) {
    using Input = std::decay_t<decltype(prepare(qint64(0)))>;
    using Output = std::decay_t<decltype(work(std::declval<Input&>()))>;
    if (n == 1) {
        // A single block gains nothing from a thread, and waking one costs
        // more than a small block's work.
        Input input = prepare(0);
        if (!ready(input)) return false;
        Output out = work(input);
        return consume(out);
    }
    // Dropped on any way out, the blocks under way are waited for first.
    std::deque<StartedValue<Output>> pending;
    qint64 next = 0;
    bool ok = true, reading = true;
    while (ok) {
        while (reading && next < n && qint64(pending.size()) < qMax<qint64>(1, inFlight)) {
            auto input = std::make_shared<Input>(prepare(next));
            if (!ready(*input)) {
                reading = false;
                break;
            }
            pending.emplace_back([&work, input] { return work(*input); });
            ++next;
        }
        if (pending.empty()) break;
        Output out = pending.front().get();
        pending.pop_front();
        ok = consume(out);
    }
    return ok && reading;
}

}  // namespace mv
