// A large working buffer of bytes, taken from the system in huge pages where
// it gives them: a buffer of tens of mebibytes filled once then costs a few
// dozen page faults rather than thousands, and as few to give back.
#pragma once

#include <cstddef>

namespace mv {

class LargeBuffer {
  public:
    LargeBuffer() = default;
    // `bytes` bytes, all zero until written; only those written take memory.
    explicit LargeBuffer(size_t bytes);
    ~LargeBuffer();
    LargeBuffer(LargeBuffer&& other) noexcept;
    LargeBuffer& operator=(LargeBuffer&& other) noexcept;
    LargeBuffer(const LargeBuffer&) = delete;
    LargeBuffer& operator=(const LargeBuffer&) = delete;

    char* data() { return data_; }
    const char* data() const { return data_; }
    size_t size() const { return size_; }
    bool isNull() const { return data_ == nullptr; }

  private:
    void release();
    char* data_ = nullptr;
    size_t size_ = 0;
    void* mapped_ = nullptr;  // what the system gave, when it was mapped
    size_t mappedBytes_ = 0;
};

}  // namespace mv
