#include "base/workers.h"

#include <QThread>
#include <array>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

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
            if (at < maxThreads_) {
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
    KeptThreads()
        : maxThreads_(std::min<int>(kMost, 4 * std::max(2, QThread::idealThreadCount()))) {}

    static constexpr int kMost = 256;
    std::array<Worker*, kMost> workers_{};
    std::atomic<int> count_{0};
    std::mutex growing_;
    const int maxThreads_;
};

// Work not yet ended, looked at for a while and then slept on.
struct Countdown {
    std::atomic<int> left;
    explicit Countdown(int n) : left(n) {}
    void done() {
        if (left.fetch_sub(1, std::memory_order_acq_rel) == 1) left.notify_all();
    }
    void wait() {
        if (lookFor([this] { return left.load(std::memory_order_acquire) == 0; })) return;
        for (int n; (n = left.load(std::memory_order_acquire)) != 0;) left.wait(n);
    }
};

}  // namespace

struct StartedWork::State : Countdown {
    State() : Countdown(1) {}
};

StartedWork& StartedWork::operator=(StartedWork&& other) noexcept {
    if (this != &other) {
        wait();
        state_ = std::move(other.state_);
    }
    return *this;
}

void StartedWork::wait() {
    if (!state_) return;
    state_->wait();
    state_.reset();
}

StartedWork startWork(std::function<void()> work) {
    StartedWork started;
    started.state_ = std::make_shared<StartedWork::State>();
    KeptThreads::get().start({std::move(work), [state = started.state_] { state->done(); }});
    return started;
}

void runParts(int parts, const std::function<void(int part)>& work) {
    if (parts <= 1) {
        if (parts == 1) work(0);
        return;
    }
    // Shared with the parts, which tell their end on it after this call may
    // have seen the count reach zero and returned.
    const auto others = std::make_shared<Countdown>(parts - 1);
    for (int t = 1; t < parts; ++t)
        KeptThreads::get().start({[&work, t] { work(t); }, [others] { others->done(); }});
    work(0);
    others->wait();
}

}  // namespace mv
