// Work on the blocks of a file shared among the workers, the results taken in
// file order (orderedBlocks), and the buffers that go round among them.
#pragma once

#include <mutex>
#include <utility>
#include <vector>

#include "base/workers.h"

namespace mv {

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

}  // namespace mv
