#include "output/bets_text.h"

#include <array>
#include <cstring>

#include "base/staged_file.h"
#include "base/workers.h"
#include "model/devfile.h"
#include "model/devformat.h"
#include "model/signs.h"
#include "output/bets_text_lanes.h"

namespace mv {

using namespace bets_lanes;

namespace {

constexpr qint64 kColumnsPerBlock = 1 << 16;

// The lines of `count` columns at `r` (followed by at least one readable
// byte) into `w`, `lineBytes` each; false when a byte is not a sign code.
bool encodeLines(const char* r, qint64 count, char* w, bool quoted) {
    Bytes16 anyBad = {};
    Bytes16 bad;
    if (quoted) {
        for (qint64 c = 0; c < count; ++c, r += kColumnBytes, w += 19) {
            w[0] = '"';
            store16(w + 1, signsOfCodes(load16(r), bad));
            anyBad |= bad;
            memcpy(w + 16, "\"\r\n", 3);
        }
    } else {
        for (qint64 c = 0; c < count; ++c, r += kColumnBytes, w += 17) {
            store16(w, signsOfCodes(load16(r), bad));
            anyBad |= bad;
            memcpy(w + 15, "\r\n", 2);
        }
    }
    anyBad &= kColumnLanes;
    return !anySet(anyBad);
}

// The first column of `count` at `r` holding a byte that is not a sign code.
qint64 firstBadColumn(const char* r, qint64 count) {
    for (qint64 c = 0; c < count; ++c)
        for (int m = 0; m < kColumnBytes; ++m)
            if (kSignOfByte[static_cast<unsigned char>(r[c * kColumnBytes + m])] < 0) return c;
    return count;
}

}  // namespace

BetsExport exportBetsText(const QString& development, const QString& target, bool quoted,
                          const Progress& progress) {
    BetsExport out;
    DevelopmentReader reader;
    if (!reader.open(development)) {
        out.failure = reader.failure(development);
        return out;
    }
    StagedFile staged(target);
    // The text is made again from the development whenever it is asked for;
    // the copy that leaves the machine, on the removable disk, is the one
    // synced.
    staged.setRemakeable();
    if (!staged.open()) {
        out.failure = stagedFailure(staged);
        return out;
    }
    const int lineBytes = quoted ? 19 : 17;
    const qint64 n = reader.count();
    // Three things at once: the next block is read (readAhead), this one is
    // encoded, and the last one is written, each on a thread of its own.
    QByteArray texts[2];
    int current = 0;
    StartedValue<bool> writing;
    Failure writeFailed;
    const auto written = [&] {
        if (!writing.valid()) return true;
        return writing.get();
    };
    bool damaged = false, failed = false;
    const bool read =
        readAhead(reader, 1, kColumnsPerBlock, [&](const QByteArray& block, qint64 column) {
            const qint64 count = block.size() / kColumnBytes;
            QByteArray& text = texts[current];
            text.resize(count * lineBytes + 1);
            // Encoded in two halves at once, the second on a thread of its own.
            const qint64 half = count / 2;
            StartedValue<bool> second = startTask([&, half] {
                return encodeLines(block.constData() + half * kColumnBytes, count - half,
                                   text.data() + half * lineBytes, quoted);
            });
            const bool firstGood = encodeLines(block.constData(), half, text.data(), quoted);
            if (!second.get() || !firstGood) {
                damaged = true;
                out.failure =
                    damagedAt(development, column + firstBadColumn(block.constData(), count));
                return false;
            }
            text.resize(count * lineBytes);
            if (!written()) {
                failed = true;
                return false;
            }
            writing = startTask([&staged, &text, &writeFailed] {
                if (staged.device().write(text) == text.size()) return true;
                writeFailed = stagedFailure(staged);
                return false;
            });
            current = 1 - current;
            if (progress) progress(column + count - 1, n);
            return true;
        });
    if (!written()) failed = true;
    if (damaged) return out;
    if (failed) {
        out.failure = writeFailed;
        return out;
    }
    if (!read) {
        out.failure = reader.failure(development);
        return out;
    }
    if (!staged.finish()) {
        out.failure = stagedFailure(staged);
        return out;
    }
    if (!staged.put()) {
        out.failure = stagedFailure(staged, FailureKind::Put);
        return out;
    }
    out.bets = n;
    return out;
}

}  // namespace mv
