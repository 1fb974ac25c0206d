#include "base/workers.h"

#include <QThread>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

namespace mv {

namespace {

using Clock = std::chrono::steady_clock;

// How long a thread keeps looking for what it waits for before it sleeps:
// waking a sleeping thread can cost a tenth of a millisecond, as much as a
// short job itself, and the parts of a job come in quick rounds.
constexpr auto kKeepLooking = std::chrono::microseconds(1000);

// Between looks the processor is given to any other thread that has work:
// more threads may be looking than there are processors.
inline void pause() {
    std::this_thread::yield();
}

// Looks at `ready` until it holds or kKeepLooking has passed.
template <typename Ready>
bool lookFor(const Ready& ready) {
    const Clock::time_point until = Clock::now() + kKeepLooking;
    for (;;) {
        for (int i = 0; i < 16; ++i) {
            if (ready()) return true;
            pause();
        }
        if (Clock::now() >= until) return ready();
    }
}

// A piece of work and what tells its end, which runs once the thread that did
// the work is free for more.
struct Job {
    std::function<void()> work, then;
};

// A kept thread with a slot for one job. The slot is taken by the thread that
// gives the job, filled, and then marked ready.
class Worker {
  public:
    enum State { Free, Taken, Ready };

    explicit Worker(Job first) : job_(std::move(first)), state_(Ready) {
        std::thread([this] { serve(); }).detach();
    }
    bool take() {
        int expected = Free;
        return state_.compare_exchange_strong(expected, Taken, std::memory_order_acquire);
    }
    void give(Job job) {
        job_ = std::move(job);
        state_.store(Ready, std::memory_order_release);
        state_.notify_one();
    }

  private:
    void serve() {
        for (;;) {
            if (!lookFor([this] { return state_.load(std::memory_order_acquire) == Ready; }))
                for (int s; (s = state_.load(std::memory_order_acquire)) != Ready;) state_.wait(s);
            Job job = std::move(job_);
            job_ = {};
            job.work();
            job.work = nullptr;
            // Free before the end is told, so that whoever waits for it finds
            // this thread free for its next job.
            state_.store(Free, std::memory_order_release);
            if (job.then) job.then();
        }
    }

    Job job_;
    std::atomic<int> state_;
};

// The kept threads. Work goes only to a thread that is free; with none free a
// new one is made, so that no work ever waits behind other work (a part that
// itself runs parts cannot wait for a thread that waits for it). The threads
// live as long as the program and sleep when there is nothing to do.
class KeptThreads {
  public:
    static KeptThreads& get() {
        // Never destroyed: its threads may still be at work when the program ends.
        static KeptThreads* kept = new KeptThreads;
        return *kept;
    }

    void start(Job job) {
        const int n = count_.load(std::memory_order_acquire);
        for (int i = 0; i < n; ++i) {
            Worker* w = workers_[size_t(i)];
            if (w->take()) {
                w->give(std::move(job));
                return;
            }
        }
        {
            std::lock_guard<std::mutex> lock(growing_);
            const int at = count_.load(std::memory_order_relaxed);
            if (at < keptAtMost()) {
                workers_[size_t(at)] = new Worker(std::move(job));
                count_.store(at + 1, std::memory_order_release);
                return;
            }
        }
        std::thread([job = std::move(job)] {
            job.work();
            if (job.then) job.then();
        }).detach();
    }

  private:
    KeptThreads() = default;

    // Parts that run parts, and work started beside them, need more threads
    // than the worker count at once: a few times that many are kept.
    static int keptAtMost() { return std::min<int>(kMost, 4 * std::max(2, workerCount())); }

    static constexpr int kMost = 256;
    std::array<Worker*, kMost> workers_{};
    std::atomic<int> count_{0};
    std::mutex growing_;
};

// Work not yet ended, looked at for a while and then slept on.
struct Countdown {
    std::atomic<int> left;
    explicit Countdown(int n) : left(n) {}
    std::mutex sleeping;
    std::condition_variable woken;
    void done() {
        if (left.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            left.notify_all();
            // Taken so that a waitFor between its look and its sleep hears it.
            std::lock_guard<std::mutex> lock(sleeping);
            woken.notify_all();
        }
    }
    void wait() {
        if (lookFor([this] { return left.load(std::memory_order_acquire) == 0; })) return;
        for (int n; (n = left.load(std::memory_order_acquire)) != 0;) left.wait(n);
    }
    // Waits at most `time`; whether all has ended.
    bool waitFor(std::chrono::milliseconds time) {
        std::unique_lock<std::mutex> lock(sleeping);
        return woken.wait_for(lock, time,
                              [this] { return left.load(std::memory_order_acquire) == 0; });
    }
};

std::atomic<int> chosenCount{0};

// The run of parts a thread works for, so that its parts can ask whether to stop.
struct PartRun {
    explicit PartRun(int others, const PartRun* outer) : left(others), outer(outer) {}
    Countdown left;  // parts on other threads not ended yet
    const PartRun* outer;
    std::atomic<bool> stopped{false};
    std::mutex failing;
    std::exception_ptr failure;

    bool stopping() const {
        for (const PartRun* r = this; r; r = r->outer)
            if (r->stopped.load(std::memory_order_relaxed)) return true;
        return false;
    }
    void fail(std::exception_ptr e) {
        std::lock_guard<std::mutex> lock(failing);
        if (!failure) failure = std::move(e);
        stopped.store(true, std::memory_order_relaxed);
    }
    // Runs a part, keeping what it throws for the caller.
    void run(const std::function<void(int)>& work, int t);
    // Throws the first failure, once every part has ended. It is taken out of
    // the run first: the last part to let go of the run may do it after the
    // caller caught the failure, and the exception's count of holders, kept by
    // the C++ library, is out of a thread sanitizer's sight, so that freeing it
    // there reads as a race with the catch.
    void throwFailure() {
        if (std::exception_ptr f = std::exchange(failure, nullptr)) std::rethrow_exception(f);
    }
};

thread_local const PartRun* currentRun = nullptr;

void PartRun::run(const std::function<void(int)>& work, int t) {
    if (stopping()) return;
    const PartRun* before = currentRun;
    currentRun = this;
    try {
        work(t);
    } catch (...) {
        fail(std::current_exception());
    }
    currentRun = before;
}

// Starts parts from..parts-1 of `run` on kept threads.
void startParts(const std::shared_ptr<PartRun>& run, int from, int parts,
                const std::function<void(int)>& work) {
    for (int t = from; t < parts; ++t)
        KeptThreads::get().start(
            {[r = run.get(), &work, t] { r->run(work, t); }, [run] { run->left.done(); }});
}

}  // namespace

int workerCount() {
    const int chosen = chosenCount.load(std::memory_order_relaxed);
    return chosen > 0 ? chosen : std::max(1, QThread::idealThreadCount());
}

void setWorkerCount(int count) {
    chosenCount.store(std::max(0, count), std::memory_order_relaxed);
}

bool partsStopping() {
    return currentRun && currentRun->stopping();
}

struct StartedWork::State : Countdown {
    State() : Countdown(1) {}
    std::exception_ptr failure;
};

StartedWork& StartedWork::operator=(StartedWork&& other) noexcept {
    if (this != &other) {
        join();
        state_ = std::move(other.state_);
    }
    return *this;
}

void StartedWork::join() noexcept {
    if (!state_) return;
    state_->wait();
    state_.reset();
}

void StartedWork::wait() {
    if (!state_) return;
    state_->wait();
    const std::exception_ptr failure = std::move(state_->failure);
    state_.reset();
    if (failure) std::rethrow_exception(failure);
}

StartedWork startWork(std::function<void()> work) {
    StartedWork started;
    auto state = std::make_shared<StartedWork::State>();
    started.state_ = state;
    KeptThreads::get().start({[state, work = std::move(work)] {
                                  try {
                                      work();
                                  } catch (...) {
                                      state->failure = std::current_exception();
                                  }
                              },
                              [state] { state->done(); }});
    return started;
}

namespace {
// Tests: the detached work held back, while `holdingDetached` is set.
std::mutex heldLock;
bool holdingDetached = false;
std::vector<std::function<void()>> heldWork;
}  // namespace

void startDetached(std::function<void()> work) {
    {
        const std::lock_guard<std::mutex> hold(heldLock);
        if (holdingDetached) {
            heldWork.push_back(std::move(work));
            return;
        }
    }
    KeptThreads::get().start({std::move(work), {}});
}

void holdDetachedWorkForTesting(bool hold) {
    std::vector<std::function<void()>> waiting;
    {
        const std::lock_guard<std::mutex> lock(heldLock);
        holdingDetached = hold;
        if (!hold) waiting.swap(heldWork);
    }
    for (auto& w : waiting) KeptThreads::get().start({std::move(w), {}});
}

void runParts(int parts, const std::function<void(int part)>& work) {
    if (parts <= 0) return;
    // A single part runs here as it is, within the run this thread works for.
    if (parts == 1) {
        if (!partsStopping()) work(0);
        return;
    }
    // Shared with the parts, which tell their end on it after this call may
    // have seen the count reach zero and returned.
    const auto run = std::make_shared<PartRun>(parts - 1, currentRun);
    startParts(run, 1, parts, work);
    run->run(work, 0);
    run->left.wait();
    run->throwFailure();
}

void runPartsBeside(int parts, const std::function<void(int part)>& work,
                    std::chrono::milliseconds every, const std::function<void()>& meanwhile) {
    if (parts <= 0) return;
    const auto run = std::make_shared<PartRun>(parts, currentRun);
    startParts(run, 0, parts, work);
    try {
        while (!run->left.waitFor(every))
            if (meanwhile) meanwhile();
    } catch (...) {
        // The caller's own failure stops the parts too, and waits for them.
        run->fail(std::current_exception());
        run->left.wait();
        run->failure = nullptr;  // held by this thread alone, as above
        throw;
    }
    run->throwFailure();
}

}  // namespace mv
