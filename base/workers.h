// Threads kept for work that is split in parts or done beside the caller's.
// A thread is made once and then waits for its next piece of work, so that a
// job of a millisecond does not spend a tenth of it making threads.
#pragma once

#include <functional>
#include <memory>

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

}  // namespace mv
