// The sum that tells one file's bytes from another's: 64 bits over every byte
// in its order, made while the file is written, so that what a journal says a
// file must hold can be checked later without trusting its name or its size.
#pragma once

#include <QString>
#include <QtGlobal>

namespace mv {

class ContentSum {
  public:
    ContentSum() { reset(); }
    void reset();
    void add(const char* data, qint64 size);
    quint64 value() const;
    qint64 bytes() const { return total_; }

  private:
    void stripe(const char* p);
    quint64 lanes_[4];
    unsigned char pending_[32];
    int held_ = 0;
    qint64 total_ = 0;
};

// The sum of the file at `path` and its size, read in large blocks; false when
// it cannot be read whole.
bool sumOfFile(const QString& path, quint64* sum, qint64* size);

}  // namespace mv
