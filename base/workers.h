// Threads kept for work that is split in parts or done beside the caller's.
// A thread is made once and then waits for its next piece of work, so that a
// job of a millisecond does not spend a tenth of it making threads.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace mv {

// Runs work(0) .. work(parts - 1) at once and returns when all have ended:
// part 0 on the calling thread, the others on kept threads (or on threads of
// their own when none can be had, so that a part never waits for a thread).
void runParts(int parts, const std::function<void(int part)>& work);

// A piece of work started on a kept thread. Waiting for it, or dropping it,
// returns once it has ended.
class StartedWork {
  public:
    StartedWork() = default;
    StartedWork(StartedWork&&) noexcept = default;
    StartedWork& operator=(StartedWork&& other) noexcept;
    StartedWork(const StartedWork&) = delete;
    StartedWork& operator=(const StartedWork&) = delete;
    ~StartedWork() { wait(); }
    bool valid() const { return state_ != nullptr; }
    void wait();

    struct State;

  private:
    friend StartedWork startWork(std::function<void()> work);
    std::shared_ptr<State> state_;
};
StartedWork startWork(std::function<void()> work);

// A value worked out on a kept thread; get() waits for it and gives it once.
// Dropping it waits for the work to end.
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

}  // namespace mv
