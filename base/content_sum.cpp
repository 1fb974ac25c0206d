/*
 * Computes a 64-bit sum of bytes fed in pieces of any size. add mixes whole 32-byte stripes into
 * four lanes and keeps any partial stripe in pending_. value folds the lanes, the total length and
 * the held tail into one number without changing the state, so more bytes may still follow.
 * sumOfFile drives one such object over a whole file.
 */
#include "base/content_sum.h"

#include <fcntl.h>
#include <unistd.h>
#include <QFile>
#include <QtEndian>
#include <cerrno>
#include <cstring>
#include <vector>

namespace mv {

namespace {

constexpr quint64 kP1 = 11400714785074694791ull;
constexpr quint64 kP2 = 14029467366897019727ull;
constexpr quint64 kP3 = 1609587929392839161ull;
constexpr quint64 kP4 = 9650029242287828579ull;
constexpr quint64 kP5 = 2870177450012600261ull;

inline quint64 rotl(quint64 x, int r) {
    return (x << r) | (x >> (64 - r));
}
// Copied through memcpy so any alignment can be read, and taken as little-endian so one file gives
// the same sum on every machine.
inline quint64 read64(const unsigned char* p) {
    quint64 v;
    std::memcpy(&v, p, 8);
    return qFromLittleEndian(v);
}
inline quint32 read32(const unsigned char* p) {
    quint32 v;
    std::memcpy(&v, p, 4);
    return qFromLittleEndian(v);
}
inline quint64 mix(quint64 acc, quint64 input) {
    acc += input * kP2;
    return rotl(acc, 31) * kP1;
}
inline quint64 merge(quint64 acc, quint64 lane) {
    acc ^= mix(0, lane);
    return acc * kP1 + kP4;
}

}  // namespace

void ContentSum::reset() {
    lanes_[0] = kP1 + kP2;
    lanes_[1] = kP2;
    lanes_[2] = 0;
    lanes_[3] = quint64(0) - kP1;
    held_ = 0;
    total_ = 0;
}

void ContentSum::stripe(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    lanes_[0] = mix(lanes_[0], read64(b));
    lanes_[1] = mix(lanes_[1], read64(b + 8));
    lanes_[2] = mix(lanes_[2], read64(b + 16));
    lanes_[3] = mix(lanes_[3], read64(b + 24));
}

void ContentSum::add(const char* data, qint64 size) {
    if (size <= 0) return;
    total_ += size;
    if (held_) {
        // A partial stripe is topped up first: with 20 bytes held and 50 given, 12 complete it and
        // that stripe is mixed; of the 38 left, one stripe goes through the loop below and 6 are
        // held.
        const int take = int(qMin<qint64>(32 - held_, size));
        std::memcpy(pending_ + held_, data, size_t(take));
        held_ += take;
        data += take;
        size -= take;
        if (held_ < 32) return;
        stripe(reinterpret_cast<const char*>(pending_));
        held_ = 0;
    }
    // Four lanes at once: the loop runs as fast as memory brings the bytes.
    quint64 v0 = lanes_[0], v1 = lanes_[1], v2 = lanes_[2], v3 = lanes_[3];
    const auto* b = reinterpret_cast<const unsigned char*>(data);
    const auto* end = b + (size & ~qint64(31));
    for (; b < end; b += 32) {
        v0 = mix(v0, read64(b));
        v1 = mix(v1, read64(b + 8));
        v2 = mix(v2, read64(b + 16));
        v3 = mix(v3, read64(b + 24));
    }
    lanes_[0] = v0, lanes_[1] = v1, lanes_[2] = v2, lanes_[3] = v3;
    held_ = int(size & 31);
    std::memcpy(pending_, end, size_t(held_));
}

quint64 ContentSum::value() const {
    quint64 h;
    // Under 32 bytes in all no stripe was ever mixed, so the lanes are skipped and kP5 alone seeds
    // the result.
    if (total_ >= 32) {
        h = rotl(lanes_[0], 1) + rotl(lanes_[1], 7) + rotl(lanes_[2], 12) + rotl(lanes_[3], 18);
        for (const quint64 lane : lanes_) h = merge(h, lane);
    } else {
        h = kP5;
    }
    h += quint64(total_);
    const unsigned char* p = pending_;
    int left = held_;
    // The held tail is taken 8, then 4, then 1 byte at a time: 13 held bytes give one step of
    // each.
    for (; left >= 8; p += 8, left -= 8) h = rotl(h ^ mix(0, read64(p)), 27) * kP1 + kP4;
    if (left >= 4) {
        h = rotl(h ^ (quint64(read32(p)) * kP1), 23) * kP2 + kP3;
        p += 4;
        left -= 4;
    }
    for (; left > 0; ++p, --left) h = rotl(h ^ (*p * kP5), 11) * kP1;
    h ^= h >> 33;
    h *= kP2;
    h ^= h >> 29;
    h *= kP3;
    h ^= h >> 32;
    return h;
}

bool sumOfFile(const QString& path, quint64* sum, qint64* size) {
    // A link at path makes the open fail rather than sum the file it points to.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    ContentSum s;
    std::vector<char> block(1 << 20);
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, block.data(), block.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        s.add(block.data(), n);
    }
    ::close(fd);
    // On a read error sum and size are left as they were; an empty file gives the sum of no bytes
    // and size 0.
    if (!ok) return false;
    *sum = s.value();
    *size = s.bytes();
    return true;
}

}  // namespace mv
