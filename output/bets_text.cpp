/*
 * Converts between a development file, whose columns are 15 sign-code bytes each, and a text file
 * of bets, one line of 15 sign characters per column, optionally quoted and ended by CR LF. Export
 * reads blocks of columns and rewrites each block in place through a 64K-entry table of byte
 * pairs. It then writes the lines to a staged file that is put in place only after every block
 * succeeds. Import parses lines into 15-byte records, with a fast path for the usual line and an
 * item-by-item path for anything else, and hands them in batches to a callback; importBetsText
 * writes a zeroed header and then the records. The lookup tables are built once, on first use, and
 * shared by every call.
 */
#include "output/bets_text.h"

#include <QFile>
#include <array>
#include <cstring>
#include <vector>

#include "base/staged_file.h"
#include "model/devfile.h"
#include "model/signs.h"

namespace mv {

namespace {

// Bytes asked of one read: 4 MiB.
constexpr qint64 kReadBlock = 4 << 20;
// Columns asked of the development per round of the export (262144).
constexpr qint64 kColumnsPerBlock = 1 << 18;

// Two bytes of a column (in memory order) to their two signs; 0 when either
// is not a sign code.
const std::array<quint16, 65536>& signPairs() {
    // Built once on the first call; every pair holding a byte that is not a sign code keeps the
    // zero it was filled with.
    static const std::array<quint16, 65536> table = [] {
        std::array<quint16, 65536> t{};
        for (int a = 0; a < 256; ++a)
            for (int b = 0; b < 256; ++b) {
                const int sa = signOfCode(static_cast<unsigned char>(a));
                const int sb = signOfCode(static_cast<unsigned char>(b));
                if (sa < 0 || sb < 0) continue;
                const unsigned char pair[2] = {static_cast<unsigned char>(signChar(sa)),
                                               static_cast<unsigned char>(signChar(sb))};
                const unsigned char codes[2] = {static_cast<unsigned char>(a),
                                                static_cast<unsigned char>(b)};
                quint16 index;
                // The index is made from the bytes with memcpy, so it matches a two-byte load from
                // the block on either byte order.
                memcpy(&index, codes, 2);
                memcpy(&t[index], pair, 2);
            }
        return t;
    }();
    return table;
}

// Two characters of an item (in memory order) to their sign values (0, 1, 2,
// or 0x80 for a character that is not a sign), in the same order.
const std::array<quint16, 65536>& signValuePairs() {
    // Each entry packs the values of two characters, so one lookup classifies two characters of a
    // line at once.
    static const std::array<quint16, 65536> table = [] {
        const auto value = [](int c) -> unsigned char {
            // Only the value 0x80 sets bit 7, and 0, 1 and 2 use only the low two bits, so an OR
            // of several entries shows whether any character failed.
            return c == '1' ? 0 : (c == 'X' || c == 'x') ? 1 : c == '2' ? 2 : 0x80;
        };
        std::array<quint16, 65536> t{};
        for (int a = 0; a < 256; ++a)
            for (int b = 0; b < 256; ++b) {
                const unsigned char chars[2] = {static_cast<unsigned char>(a),
                                                static_cast<unsigned char>(b)};
                const unsigned char values[2] = {value(a), value(b)};
                quint16 index;
                memcpy(&index, chars, 2);
                memcpy(&t[index], values, 2);
            }
        return t;
    }();
    return table;
}

// The codes of "1" for the matches of each pair of positions of a column, in
// memory order.
const std::array<quint16, 7> kOnePairs = [] {
    // Pair i covers matches 2i+1 and 2i+2; the two codes differ by 3, as each later match's code
    // does, so adding a sign value 0 to 2 to an entry gives the codes of both matches.
    std::array<quint16, 7> t{};
    for (int i = 0; i < 7; ++i) {
        const unsigned char codes[2] = {static_cast<unsigned char>(51 + 6 * i),
                                        static_cast<unsigned char>(54 + 6 * i)};
        memcpy(&t[size_t(i)], codes, 2);
    }
    return t;
}();

// The room to read a device in: the whole of a small file, blocks of a large one.
qint64 readRoom(const QIODevice& in) {
    // A sequential device has no size, so it always gets a full block.
    if (in.isSequential()) return kReadBlock;
    // One byte more than what remains, so a single read takes the whole rest and the next read
    // returns 0; for example, 100 bytes left gives a room of 101. An empty rest still gives 1.
    return std::clamp<qint64>(in.size() - in.pos() + 1, 1, kReadBlock);
}

// The message for a NUL byte, naming the 1-based line where it sits.
QString notText(qint64 line) {
    return QStringLiteral("no es un archivo de texto (la línea %1 tiene un carácter nulo)")
        .arg(line);
}

}  // namespace

// Reads the development in rounds of up to kColumnsPerBlock columns, converts each round in place
// to signs, and appends the lines to the staged target; any failure returns early with only
// `error` or `kind` set.
BetsExport exportBetsText(const QString& development, const QString& target, bool quoted,
                          const std::function<void(qint64)>& progress) {
    BetsExport out;
    DevelopmentReader reader;
    if (!reader.open(development)) {
        out.error = reader.errorString();
        return out;
    }
    StagedFile staged(target);
    if (!staged.open()) {
        out.error = staged.errorString();
        return out;
    }
    // 15 signs and CR LF make 17 bytes; the two quotes make 19.
    const int lineBytes = quoted ? 19 : 17;
    QByteArray block, text;
    qint64 column = 1;
    const qint64 n = reader.count();
    // `column` is 1-based, so the loop ends once column n has been written.
    while (column <= n) {
        // An empty block while columns remain is taken as a read failure, which keeps the loop
        // from spinning forever.
        if (!reader.readBlock(column, kColumnsPerBlock, block) || block.isEmpty()) {
            out.error = reader.errorString();
            return out;
        }
        // Whole columns only; a trailing partial column is not counted, though its bytes are still
        // converted below.
        const qint64 count = block.size() / kColumnBytes;
        // First every byte into its sign in place, two at a time through the
        // table of pairs, noting whether any byte was not a sign code; then the
        // lines.
        const std::array<quint16, 65536>& pairs = signPairs();
        char* b = block.data();
        const qsizetype size = block.size();
        quint16 bad = 0;
        qsizetype k = 0;
        // Each pair of code bytes becomes its pair of sign characters in the same place; `bad`
        // only ever gets 1 OR-ed in, so one zero entry marks the whole block.
        for (; k + 2 <= size; k += 2) {
            quint16 in;
            memcpy(&in, b + k, 2);
            const quint16 signs = pairs[in];
            bad |= quint16(signs == 0);
            memcpy(b + k, &signs, 2);
        }
        // An odd block size leaves one byte: it is looked up paired with '3', and only the first
        // sign of the result is stored.
        if (k < size) {
            const char last[2] = {b[k], '3'};
            quint16 in;
            memcpy(&in, last, 2);
            const quint16 signs = pairs[in];
            bad |= quint16(signs == 0);
            char out[2];
            memcpy(out, &signs, 2);
            b[k] = out[0];
        }
        // The block has already been overwritten with signs, so the columns are read again to find
        // the first that holds a non-code byte. When the fresh copy shows none, the reader's error
        // is returned instead.
        if (bad) {
            // The first column holding a byte that is not a sign code.
            const QByteArray again = reader.readBlock(column, count);
            // Scans column by column, so the reported column is the earliest damaged one in the
            // block, counted from the start of the development.
            for (qint64 c = 0; c < count; ++c)
                for (int m = 0; m < kColumnBytes; ++m)
                    if (signOfCode(static_cast<unsigned char>(again[c * kColumnBytes + m])) < 0) {
                        out.kind = BetsExport::Damaged;
                        out.badColumn = column + c;
                        return out;
                    }
            out.error = reader.errorString();
            return out;
        }
        // The text for the whole round is built in one buffer and handed over in a single write,
        // so a short write is caught once per round.
        text.resize(count * lineBytes);
        char* w = text.data();
        const char* r = block.constData();
        if (quoted) {
            for (qint64 c = 0; c < count; ++c, r += kColumnBytes, w += 19) {
                w[0] = '"';
                memcpy(w + 1, r, kColumnBytes);
                memcpy(w + 16, "\"\r\n", 3);
            }
        } else {
            for (qint64 c = 0; c < count; ++c, r += kColumnBytes, w += 17) {
                memcpy(w, r, kColumnBytes);
                memcpy(w + 15, "\r\n", 2);
            }
        }
        // A write of fewer bytes than the text counts as failure.
        if (staged.device().write(text) != text.size()) {
            out.error = staged.errorString();
            return out;
        }
        column += count;
        // The progress callback gets the number of the last column written so far.
        if (progress) progress(column - 1);
    }
    // The target is only replaced after the staged file is finished and then put; an early return
    // above never reaches this step.
    if (!staged.finish() || !staged.put()) {
        out.error = staged.errorString();
        return out;
    }
    // Success reports every column of the development as a bet.
    out.bets = n;
    out.kind = BetsExport::Written;
    return out;
}

namespace {

// The record of the item p[0..len) into `rec`; the number of codes it holds.
int recordInto(const char* p, qsizetype len, char* rec) {
    // Characters past the 15th are ignored. A character that is not a sign still uses up its match
    // number but adds no code, so the codes shift left. For example, "1 X" gives the code of match
    // 1 sign 0, then match 3 sign 1, then 13 blanks, and returns 2.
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
    // Blanks fill the record after the last code, so a record is always 15 bytes long.
    std::fill(rec + codes, rec + kColumnBytes, ' ');
    return codes;
}

}  // namespace

// The record of one item on its own, with any text past 15 characters ignored.
QByteArray betRecord(const QByteArray& item) {
    QByteArray rec(kColumnBytes, ' ');
    recordInto(item.constData(), item.size(), rec.data());
    return rec;
}

// Reads the whole device block by block, turns lines into records, and hands each block's records
// to `onRecords` once that block is parsed.
bool readBetsText(QIODevice& in,
                  const std::function<bool(const char* records, qint64 count)>& onRecords,
                  BetsTextRead* read) {
    *read = BetsTextRead();
    // A device that is already open is read from its current position.
    if (!in.isOpen() && !in.open(QIODevice::ReadOnly)) {
        read->error = in.errorString();
        return false;
    }
    QByteArray pending;  // the part of a line that the last block cut
    qint64 lineNo = 0;
    // The records of the block read, handed over together.
    const qint64 room = readRoom(in);
    // The records buffer starts at the block size, with 4096 bytes at least; a usual 17-byte line
    // needs only 15 bytes of record, so it rarely has to grow.
    std::vector<char> records(static_cast<size_t>(std::max<qint64>(room, 4096)));
    size_t used = 0;
    const auto nextRecord = [&]() -> char* {
        // Doubling can move the buffer, so a pointer from an earlier call must not be held across
        // a later one.
        if (used + kColumnBytes > records.size()) records.resize(records.size() * 2);
        char* at = records.data() + used;
        used += kColumnBytes;
        return at;
    };
    // The sign of a character of an item: 0, 1, 2, or 4 for none.
    static const std::array<unsigned char, 256> kSignOf = [] {
        // The last of the 15 characters has no partner for a pair lookup, so it is classified
        // alone; "none" is 4.
        std::array<unsigned char, 256> t;
        t.fill(4);
        t['1'] = 0;
        t['X'] = t['x'] = 1;
        t['2'] = 2;
        return t;
    }();
    // The record of 15 characters that are all signs; false, with nothing
    // recorded, when one is not.
    const std::array<quint16, 65536>& pairs = signValuePairs();
    // The record slot is claimed before the check, so that the codes can be written straight into
    // it.
    const auto signsRecord = [&](const char* q) {
        char* rec = nextRecord();
        quint16 miss = 0;
        // Two characters at a time: their sign values, plus the codes of "1"
        // for their two matches (no carry: a code is at most 95 + 0x80).
        for (int k = 0; k < kColumnBytes - 1; k += 2) {
            // Seven pair lookups cover characters 0 to 13; character 14 is done below.
            quint16 in;
            memcpy(&in, q + k, 2);
            const quint16 signs = pairs[in];
            miss |= signs;
            // Adding the sign values to the codes of "1" gives each match's code; for a non-sign
            // character the sum is not a valid code, but it is thrown away below.
            const quint16 code = quint16(signs + kOnePairs[k / 2]);
            memcpy(rec + k, &code, 2);
        }
        const unsigned char last = kSignOf[static_cast<unsigned char>(q[kColumnBytes - 1])];
        miss |= last;
        // The code of "1" for match 15 plus this character's sign value.
        rec[kColumnBytes - 1] = char(51 + 3 * (kColumnBytes - 1) + last);
        // 0x80 in either byte flags a non-sign among the pairs, and 4 in the low byte flags the
        // last character; sign values 0 to 2 never touch these bits.
        if (miss & 0x8484) {
            // Gives the claimed slot back, so the caller can parse the line another way.
            used -= kColumnBytes;
            return false;
        }
        ++read->records;
        read->anyCode = true;
        return true;
    };
    // Parses one line without its LF; false only for a NUL byte, after setting the error.
    const auto handleLine = [&](const char* p, qsizetype size) -> bool {
        ++lineNo;
        // A CR before the LF is dropped, so CR LF and LF lines parse the same way.
        if (size > 0 && p[size - 1] == '\r') --size;
        // The usual line first: 15 signs, bare or between quotes.
        const char* q = p;
        qsizetype len = size;
        // A quoted line of exactly 15 characters is tried as signs without its quotes.
        if (len == 17 && p[0] == '"' && p[16] == '"') {
            ++q;
            len = 15;
        }
        // When the fast path fails, the line falls through to being parsed item by item.
        if (len == kColumnBytes && signsRecord(q)) return true;
        // The NUL check comes after the fast path, since a line of 15 signs can hold no NUL.
        if (size > 0 && memchr(p, '\0', size_t(size))) {
            read->error = notText(lineNo);
            return false;
        }
        char rec[kColumnBytes];
        qsizetype i = 0;
        for (;;) {
            while (i < size && (p[i] == ' ' || p[i] == '\t')) ++i;
            // An empty line, or nothing after a last comma: no item.
            if (i >= size) return true;
            // Leading blanks and tabs before an item are skipped; trailing ones inside an unquoted
            // item stay in it and use up match positions.
            const char* item;
            qsizetype length;
            // A quoted item runs to the next quote, or to the end of the line when no quote closes
            // it.
            if (p[i] == '"') {
                item = p + i + 1;
                const auto* close =
                    static_cast<const char*>(memchr(item, '"', size_t(p + size - item)));
                length = close ? close - item : p + size - item;
                // Whatever lies after the closing quote and before the next comma is skipped.
                i = close ? close - p + 1 : size;
            } else {
                item = p + i;
                // An unquoted item ends at the next comma or at the end of the line.
                const auto* comma = static_cast<const char*>(memchr(item, ',', size_t(size - i)));
                length = comma ? comma - item : p + size - item;
                i = item - p + length;
            }
            // Past the item to the character after its comma.
            const auto* comma = static_cast<const char*>(memchr(p + i, ',', size_t(size - i)));
            // A comma after the item means another item may follow; when nothing but blanks
            // follows it, the loop ends without a record.
            const bool more = comma != nullptr;
            i = more ? comma - p + 1 : size;
            // Every item gives a record, even one without a sign code, which is all blanks.
            const int codes = recordInto(item, length, rec);
            ++read->records;
            if (codes > 0) read->anyCode = true;
            // Only the first short record's line, and at most its first 60 characters, are kept.
            if (codes < kColumnBytes && ++read->shortRecords == 1) {
                read->firstShortLine = lineNo;
                read->firstShortText = QString::fromLatin1(p, std::min<qsizetype>(size, 60));
            }
            memcpy(nextRecord(), rec, kColumnBytes);
            if (!more) return true;
        }
    };
    // Passes the buffered records on and starts the buffer over, so the records stay valid only
    // until the next block is parsed.
    const auto handOver = [&]() {
        if (used == 0) return true;
        const bool go = onRecords(records.data(), qint64(used / kColumnBytes));
        used = 0;
        return go;
    };
    // One block buffer is reused for every read; the resize before each read gives back its full
    // room.
    QByteArray block(room, Qt::Uninitialized);
    for (;;) {
        block.resize(room);
        // A negative count is a read error; 0 means the device is exhausted.
        const qint64 got = in.read(block.data(), room);
        if (got < 0) {
            read->error = in.errorString();
            return false;
        }
        if (got == 0) break;
        block.resize(got);
        const char* p = block.constData();
        const char* end = p + block.size();
        while (p < end) {
            // The usual line, 15 signs (bare or quoted) and CR LF, straight away.
            if (pending.isEmpty()) {
                // The fast paths apply only at the start of a line, which is why a line carried
                // over in `pending` goes through handleLine.
                if (end - p >= 17 && p[15] == '\r' && p[16] == '\n' && signsRecord(p)) {
                    ++lineNo;
                    p += 17;
                    continue;
                }
                // The quoted form: a quote, 15 signs, a quote, CR LF.
                if (end - p >= 19 && p[0] == '"' && p[16] == '"' && p[17] == '\r' &&
                    p[18] == '\n' && signsRecord(p + 1)) {
                    ++lineNo;
                    p += 19;
                    continue;
                }
            }
            // Otherwise the line runs to the next LF, which may lie in a later block.
            const char* nl = static_cast<const char*>(memchr(p, '\n', size_t(end - p)));
            if (!nl) {
                // A line cut by the end of the block is kept and completed from the next one.
                pending.append(p, end - p);
                break;
            }
            bool ok;
            // The carried part and the rest of the line are joined before parsing.
            if (!pending.isEmpty()) {
                pending.append(p, nl - p);
                ok = handleLine(pending.constData(), pending.size());
                pending.clear();
            } else {
                ok = handleLine(p, nl - p);
            }
            // A NUL byte stops the reading before this block's records are handed over.
            if (!ok) return false;
            p = nl + 1;
        }
        // A false from the callback stops the reading and makes it return false.
        if (!handOver()) return false;
    }
    // A last line with no LF is still parsed.
    if (!pending.isEmpty() && !handleLine(pending.constData(), pending.size())) return false;
    return handOver();
}

// Writes a development file from the records of a text file, replacing `target` only when reading
// and writing both succeed and at least one sign code was found.
BetsImport importBetsText(const QString& source, const QString& target,
                          const std::function<void(qint64)>& progress) {
    BetsImport out;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        out.error = in.errorString();
        return out;
    }
    StagedFile staged(target);
    if (!staged.open()) {
        out.error = staged.errorString();
        return out;
    }
    QString writeError;
    const auto write = [&](const char* data, qint64 size) {
        if (staged.device().write(data, size) != size) {
            writeError = staged.errorString();
            return false;
        }
        return true;
    };
    // The header is all zero bytes, written ahead of the first record.
    const char header[kHeaderBytes] = {};
    if (!write(header, kHeaderBytes)) {
        out.error = writeError;
        return out;
    }
    // Each batch of records goes straight to the staged file; a failed write returns false, which
    // ends the reading.
    const bool ok = readBetsText(
        in,
        [&](const char* records, qint64 count) {
            if (!write(records, count * kColumnBytes)) return false;
            if (progress) progress(out.read.records);
            return true;
        },
        &out.read);
    // The write error is checked first, since a failed write also makes the read return false.
    if (!writeError.isEmpty()) {
        out.error = writeError;
        return out;
    }
    // A read failure or a NUL byte is reported as a refusal, with the reader's error.
    if (!ok) {
        out.kind = BetsImport::Refused;
        out.error = out.read.error;
        return out;
    }
    // A file whose items hold no sign code is refused, with a message that tells an empty file
    // apart from one without signs.
    if (!out.read.anyCode) {
        out.kind = BetsImport::Refused;
        out.error = out.read.records == 0 ? QStringLiteral("no contiene ninguna apuesta")
                                          : QStringLiteral("ninguna línea tiene signos 1, X o 2");
        return out;
    }
    // The staged development is finished and only then put in place of the target.
    if (!staged.finish() || !staged.put()) {
        out.error = staged.errorString();
        return out;
    }
    out.kind = BetsImport::Written;
    return out;
}

// Counts LF characters block by block; a NUL byte anywhere fails the count with the line it sits
// on.
bool countBetLines(QIODevice& in, qint64* lines, QString* error) {
    *lines = 0;
    if (!in.isOpen() && !in.open(QIODevice::ReadOnly)) {
        if (error) *error = in.errorString();
        return false;
    }
    // Uses the same room as the reader, so a small file is read in one block.
    const qint64 room = readRoom(in);
    QByteArray block(room, Qt::Uninitialized);
    // Carried across blocks, since only the last block's final byte decides whether a line is left
    // open.
    bool open = false;  // a line begun and not ended
    for (;;) {
        block.resize(room);
        const qint64 got = in.read(block.data(), room);
        if (got < 0) {
            if (error) *error = in.errorString();
            return false;
        }
        if (got == 0) break;
        block.resize(got);
        const char* p = block.constData();
        const char* end = p + block.size();
        // The NUL's line is the lines counted before this block, plus one, plus each LF in the
        // block before the NUL.
        if (memchr(p, '\0', size_t(end - p))) {
            const char* nul = static_cast<const char*>(memchr(p, '\0', size_t(end - p)));
            qint64 line = *lines + 1;
            for (const char* q = p; q < nul; ++q)
                if (*q == '\n') ++line;
            if (error) *error = notText(line);
            return false;
        }
        // Only LF counts, so a CR LF line counts once.
        for (const char* q = p; q < end; ++q)
            if (*q == '\n') ++*lines;
        // The block is never empty here, since a read of 0 ends the loop first.
        open = end[-1] != '\n';
    }
    // A last line without its LF is counted too; for example, "a\nb" gives 2 and an empty file
    // gives 0.
    if (open) ++*lines;
    return true;
}

// Opens the file by path and counts it; on failure to open, the count is 0 and the error comes
// from the file.
bool countBetLines(const QString& path, qint64* lines, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *lines = 0;
        // `error` may be null, in which case the message is dropped.
        if (error) *error = f.errorString();
        return false;
    }
    return countBetLines(f, lines, error);
}

}  // namespace mv
