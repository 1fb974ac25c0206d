/*
 * Gives a byte buffer of the asked size, zeroed until written. On Linux a size of at least 2 MiB
 * is mapped anonymously, with spare room so that the data can start on a 2 MiB boundary, and the
 * system is asked to back the aligned part with huge pages. A smaller size, or a failed mapping,
 * falls back to a zeroed `new[]` block. `release` frees the buffer by whichever route it came,
 * keyed on `mapped_`. A move hands over all four fields and leaves the source empty.
 */
#include "base/large_buffer.h"

#include <new>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace mv {

namespace {
constexpr size_t kHugePage = size_t(2) << 20;
}

LargeBuffer::LargeBuffer(size_t bytes) : size_(bytes) {
    if (bytes == 0) return;
#if defined(__linux__)
    if (bytes >= kHugePage) {
        // Room to start on a huge page's boundary.
        const size_t total = (bytes + kHugePage - 1) / kHugePage * kHugePage + kHugePage;
        void* p =
            ::mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p != MAP_FAILED) {
            mapped_ = p;
            mappedBytes_ = total;
            // Rounds `p` up to the next 2 MiB multiple, skipping under 2 MiB. The extra page in
            // `total` then still leaves at least `bytes` after `at`.
            const size_t at = (reinterpret_cast<size_t>(p) + kHugePage - 1) & ~(kHugePage - 1);
            data_ = reinterpret_cast<char*>(at);
            ::madvise(data_, total - (at - reinterpret_cast<size_t>(p)), MADV_HUGEPAGE);
            return;
        }
    }
#endif
    data_ = new (std::nothrow) char[bytes]();
    // A failed allocation leaves `size()` 0, in step with `isNull()`.
    if (!data_) size_ = 0;
}

LargeBuffer::~LargeBuffer() {
    release();
}

LargeBuffer::LargeBuffer(LargeBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, nullptr)),
      mappedBytes_(std::exchange(other.mappedBytes_, 0)) {}

LargeBuffer& LargeBuffer::operator=(LargeBuffer&& other) noexcept {
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        mapped_ = std::exchange(other.mapped_, nullptr);
        mappedBytes_ = std::exchange(other.mappedBytes_, 0);
    }
    return *this;
}

void LargeBuffer::release() {
#if defined(__linux__)
    if (mapped_) {
        ::munmap(mapped_, mappedBytes_);
        mapped_ = nullptr;
        data_ = nullptr;
        // `data_` points inside the mapping, so it must not reach `delete[]`.
        return;
    }
#endif
    delete[] data_;
    data_ = nullptr;
}

}  // namespace mv
