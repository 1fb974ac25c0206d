#include "output/bets_text.h"

#include <QFile>
#include <array>
#include <cstring>
#include <vector>

#include "base/file_errors.h"
#include "base/quoted_values.h"
#include "base/staged_file.h"
#include "base/workers.h"
#include "model/devfile.h"
#include "model/devformat.h"
#include "model/signs.h"
#include "output/bets_text_lanes.h"

namespace mv {

using namespace bets_lanes;

namespace {

constexpr qint64 kReadBlock = 1 << 20;

// The room to read a device in: the whole of a small file, blocks of a large one.
qint64 readRoom(const QIODevice& in) {
    if (in.isSequential()) return kReadBlock;
    return std::clamp<qint64>(in.size() - in.pos() + 1, 1, kReadBlock);
}

// A bet a line: a quote left open ends with its line, and a comma closing a
// line leaves no empty bet behind it.
constexpr QuotedValueRules kBetLineRules{true, false};

QString notText(qint64 line) {
    return QStringLiteral("no es un archivo de texto (la línea %1 tiene un carácter nulo)")
        .arg(line);
}

// The codes of "1" for matches 1 to 15, in their lanes.
const Bytes16 kOneCodeLanes = load16(reinterpret_cast<const char*>(kOneCodes.data()));

// The codes of the 15 characters at `q` (one more readable byte follows them)
// when all are signs ("x" taken for "X"); false when one is not.
inline bool codesOfSigns(const char* q, Bytes16& codes) {
    const Bytes16 c = load16(q);
    const Bytes16 isX = (Bytes16)((c | 0x20) == 'x');
    const Bytes16 is2 = (Bytes16)(c == '2');
    if (anySet(~((Bytes16)(c == '1') | isX | is2) & kColumnLanes)) return false;
    codes = kOneCodeLanes + (isX & 1) + (is2 & 2);
    return true;
}

// The record of the item p[0..len) into `rec`; the number of codes it holds.
int recordInto(const char* p, qsizetype len, char* rec) {
    int codes = 0;
    len = std::min<qsizetype>(len, kColumnBytes);
    for (qsizetype k = 0; k < len; ++k) {
        const int match = int(k) + 1;
        switch (p[k]) {
            case '1':
                rec[codes++] = signCode(match, 0);
                break;
            case 'X':
            case 'x':
                rec[codes++] = signCode(match, 1);
                break;
            case '2':
                rec[codes++] = signCode(match, 2);
                break;
            default:
                break;
        }
    }
    std::fill(rec + codes, rec + kColumnBytes, ' ');
    return codes;
}

// The first 15 characters of each value read, handed to `take` with how many
// of them the value holds.
template <typename Take>
struct ItemSink {
    explicit ItemSink(Take& t) : take(t) {}
    Take& take;
    char item[kColumnBytes];
    qsizetype held = 0;
    void start(qint64, bool, bool) { held = 0; }
    void character(char c) {
        if (held < kColumnBytes) item[held++] = c;
    }
    void end(qsizetype length, bool) { take(item, std::min(held, length)); }
};

}  // namespace

namespace {

// readBetsText with the rooms of the records given by the caller, so that they
// can outlive the reading.
bool readBetsInto(QIODevice& in,
                  const std::function<bool(const char* records, qint64 count)>& onRecords,
                  BetsTextRead* read, std::vector<char> (&rooms)[2]) {
    *read = BetsTextRead();
    if (!in.isOpen() && !in.open(QIODevice::ReadOnly)) {
        read->failure = readFailure(in);
        return false;
    }
    QByteArray pending;      // the part of a line that the last block cut
    bool lfAfterCr = false;  // the last block ended with a CR
    qint64 lineNo = 0;
    // The records of the block read, handed over together; two rooms taken in
    // turn, so that what was handed over stays as it is until the next hand-over
    // has returned.
    const qint64 room = readRoom(in);
    int currentRoom = 0;
    for (std::vector<char>& r : rooms) r.resize(static_cast<size_t>(std::max<qint64>(room, 4096)));
    size_t used = 0;
    // One byte more than a record stays free: a record is stored sixteen bytes
    // at a time.
    const auto nextRecord = [&]() -> char* {
        std::vector<char>& records = rooms[currentRoom];
        if (used + kColumnBytes + 1 > records.size()) records.resize(records.size() * 2);
        char* at = records.data() + used;
        used += kColumnBytes;
        return at;
    };
    // The record of 15 characters that are all signs (followed by one more
    // readable byte); false, with nothing recorded, when one is not.
    const auto signsRecord = [&](const char* q) {
        Bytes16 codes;
        if (!codesOfSigns(q, codes)) return false;
        store16(nextRecord(), codes);
        ++read->records;
        read->anyCode = true;
        return true;
    };
    const auto handleLine = [&](const char* p, qsizetype size) -> bool {
        ++lineNo;
        if (size > 0 && p[size - 1] == '\r') --size;
        // The usual line first: 15 signs, bare or between quotes.
        const char* q = p;
        qsizetype len = size;
        if (len == 17 && p[0] == '"' && p[16] == '"') {
            ++q;
            len = 15;
        }
        if (len == kColumnBytes && signsRecord(q)) return true;
        if (size > 0 && memchr(p, '\0', size_t(size))) {
            read->failure = failureOf(FailureKind::Refused, QString(), notText(lineNo));
            return false;
        }
        // Any other line, value by value.
        const auto take = [&](const char* item, qsizetype length) {
            char rec[kColumnBytes];
            const int codes = recordInto(item, length, rec);
            ++read->records;
            if (codes > 0) read->anyCode = true;
            if (codes < kColumnBytes && ++read->shortRecords == 1) {
                read->firstShortLine = lineNo;
                read->firstShortText = QString::fromLatin1(p, std::min<qsizetype>(size, 60));
            }
            memcpy(nextRecord(), rec, kColumnBytes);
        };
        ItemSink<decltype(take)> items(take);
        QuotedValueReader<char, decltype(items)> reader(items, kBetLineRules);
        for (qsizetype i = 0; i < size; ++i) reader.step(p[i], i);
        reader.step('\n', size);
        return true;
    };
    const auto handOver = [&]() {
        if (used == 0) return true;
        const bool go = onRecords(rooms[currentRoom].data(), qint64(used / kColumnBytes));
        used = 0;
        currentRoom = 1 - currentRoom;
        return go;
    };
    // A file of more than one block is read a block ahead, on a thread of its
    // own, while the block before is taken apart.
    const bool readingAhead = !in.isSequential() && in.size() - in.pos() > room;
    QByteArray blocks[2];
    qint64 got[2] = {0, 0};
    const auto readInto = [&](int k) {
        blocks[k].resize(room);
        got[k] = in.read(blocks[k].data(), room);
        if (got[k] > 0) blocks[k].resize(got[k]);
    };
    int current = 0;
    readInto(current);
    for (;;) {
        if (got[current] < 0) {
            read->failure = readFailure(in);
            return false;
        }
        if (got[current] == 0) break;
        // Waits for the reading ahead on every way out of this round.
        StartedWork ahead;
        if (readingAhead) ahead = startWork([&readInto, other = 1 - current] { readInto(other); });
        const QByteArray& block = blocks[current];
        const char* p = block.constData();
        const char* end = p + block.size();
        // A CR that ended the last block ended its line: a LF that starts this
        // one belongs to it.
        if (lfAfterCr && *p == '\n') ++p;
        lfAfterCr = false;
        while (p < end) {
            // A run of usual lines, 15 signs (bare or quoted) and CR LF, straight
            // away, with room made for all the records the rest could hold.
            if (pending.isEmpty()) {
                std::vector<char>& records = rooms[currentRoom];
                const size_t need = used + size_t((end - p) / 17 + 1) * kColumnBytes + 1;
                if (records.size() < need) records.resize(std::max(need, records.size() * 2));
                char* w = records.data() + used;
                const char* q = p;
                for (;;) {
                    const char* signs;
                    qsizetype length;
                    if (end - q >= 17 && q[15] == '\r' && q[16] == '\n') {
                        signs = q;
                        length = 17;
                    } else if (end - q >= 19 && q[0] == '"' && q[16] == '"' && q[17] == '\r' &&
                               q[18] == '\n') {
                        signs = q + 1;
                        length = 19;
                    } else {
                        break;
                    }
                    Bytes16 codes;
                    if (!codesOfSigns(signs, codes)) break;
                    store16(w, codes);
                    w += kColumnBytes;
                    q += length;
                }
                if (q != p) {
                    const qint64 lines = (w - (records.data() + used)) / kColumnBytes;
                    used += size_t(lines) * kColumnBytes;
                    read->records += lines;
                    read->anyCode = true;
                    lineNo += lines;
                    p = q;
                    continue;
                }
            }
            // A line ends at LF, CR LF or CR alone.
            const char* nl = static_cast<const char*>(memchr(p, '\n', size_t(end - p)));
            const char* cr = static_cast<const char*>(memchr(p, '\r', size_t((nl ? nl : end) - p)));
            const char* stop = nl;
            if (cr && cr + 1 != nl) {
                stop = cr;
                lfAfterCr = cr + 1 == end;
            }
            if (!stop) {
                pending.append(p, end - p);
                break;
            }
            bool ok;
            if (!pending.isEmpty()) {
                pending.append(p, stop - p);
                ok = handleLine(pending.constData(), pending.size());
                pending.clear();
            } else {
                ok = handleLine(p, stop - p);
            }
            if (!ok) return false;
            p = stop + 1;
        }
        if (!handOver()) return false;
        if (ahead.valid())
            ahead.wait();
        else
            readInto(1 - current);
        current = 1 - current;
    }
    if (!pending.isEmpty() && !handleLine(pending.constData(), pending.size())) return false;
    return handOver();
}

}  // namespace

bool readBetsText(QIODevice& in,
                  const std::function<bool(const char* records, qint64 count)>& onRecords,
                  BetsTextRead* read) {
    std::vector<char> rooms[2];
    return readBetsInto(in, onRecords, read, rooms);
}

BetsImport importBetsText(const QString& source, const QString& target, const Progress& progress) {
    BetsImport out;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        out.failure = readFailure(in, source);
        return out;
    }
    StagedFile staged(target);
    // The development is put in place whole or not at all, but not synced: the
    // text file it comes from stays with the user, and imports it again after
    // a power cut. The copies that leave the machine are the ones synced.
    staged.setRemakeable();
    if (!staged.open()) {
        out.failure = stagedFailure(staged);
        return out;
    }
    Failure writeFailed;
    const auto write = [&](const char* data, qint64 size) {
        if (staged.device().write(data, size) != size) {
            writeFailed = stagedFailure(staged);
            return false;
        }
        return true;
    };
    const char header[kHeaderBytes] = {};
    if (!write(header, kHeaderBytes)) {
        out.failure = writeFailed;
        return out;
    }
    // Each lot of records is written on a thread of its own while the reader
    // goes on; they stay as they are until the next lot has been handed over.
    std::vector<char> rooms[2];
    StartedValue<bool> writing;
    const auto written = [&] { return !writing.valid() || writing.get(); };
    bool ok = readBetsInto(
        in,
        [&](const char* records, qint64 count) {
            if (!written()) return false;
            writing = startTask(
                [&write, records, count] { return write(records, count * kColumnBytes); });
            if (progress) progress(out.read.records, 0);
            return true;
        },
        &out.read, rooms);
    if (!written()) ok = false;
    if (writeFailed) {
        out.failure = writeFailed;
        return out;
    }
    if (!ok) {
        out.failure = out.read.failure;
        if (out.failure.file.isEmpty()) out.failure.file = source;
        return out;
    }
    if (!out.read.anyCode) {
        out.failure = failureOf(FailureKind::Refused, source,
                                out.read.records == 0
                                    ? QStringLiteral("no contiene ninguna apuesta")
                                    : QStringLiteral("ninguna línea tiene signos 1, X o 2"));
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
    return out;
}

BetLineCount countBetLines(QIODevice& in) {
    BetLineCount count;
    qint64* lines = &count.lines;
    if (!in.isOpen() && !in.open(QIODevice::ReadOnly)) {
        count.failure = readFailure(in);
        return count;
    }
    const qint64 room = readRoom(in);
    QByteArray block(room, Qt::Uninitialized);
    bool open = false;       // a line begun and not ended
    bool lfAfterCr = false;  // the last block ended with a CR, whose LF may follow
    for (;;) {
        block.resize(room);
        const qint64 got = in.read(block.data(), room);
        if (got < 0) {
            count.failure = readFailure(in);
            count.lines = 0;
            return count;
        }
        if (got == 0) break;
        block.resize(got);
        const char* p = block.constData();
        const char* end = p + block.size();
        if (memchr(p, '\0', size_t(end - p))) {
            const char* nul = static_cast<const char*>(memchr(p, '\0', size_t(end - p)));
            qint64 line = *lines + 1;
            for (const char* q = p; q < nul; ++q)
                if (*q == '\n' ? !(q > p && q[-1] == '\r') && !(q == p && lfAfterCr) : *q == '\r')
                    ++line;
            count.failure = failureOf(FailureKind::Refused, QString(), notText(line));
            count.lines = 0;
            return count;
        }
        // LF, CR LF and CR alone each end one line.
        const char* q = p;
        if (lfAfterCr && *q == '\n') ++q;
        for (; q < end; ++q) {
            if (*q == '\n') {
                ++*lines;
            } else if (*q == '\r') {
                ++*lines;
                if (q + 1 < end && q[1] == '\n') ++q;
            }
        }
        lfAfterCr = end[-1] == '\r';
        open = end[-1] != '\n' && end[-1] != '\r';
    }
    if (open) ++*lines;
    return count;
}

BetLineCount countBetLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        BetLineCount count;
        count.failure = readFailure(f);
        return count;
    }
    BetLineCount count = countBetLines(f);
    if (count.failure.file.isEmpty()) count.failure.file = path;
    return count;
}

}  // namespace mv
