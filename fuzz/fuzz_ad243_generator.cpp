// A development of any content, the cell of match 15 from the first byte: the
// generator refuses it and leaves the old AD243 file as it was, or writes a
// file the reader accepts, of whole slips in the order of the groups, each
// slip's bets taken from bets of the development with its 15th sign. A page of
// the development at a position from the input reads only whole columns.
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fuzz/memory_folder.h"
#include "model/devfile.h"
#include "model/signs.h"
#include "output/ad243.h"

using namespace mv;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// The file's bytes, "<none>" when it cannot be read. Through the system's
// calls: Qt's file objects would cost more than the reading.
QByteArray readAll(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return QByteArray("<none>");
    // Room for the whole file at once, and a byte more to see its end.
    struct stat st {};
    QByteArray bytes(::fstat(fd, &st) == 0 ? qsizetype(st.st_size) + 1 : 4096, Qt::Uninitialized);
    qsizetype got = 0;
    ssize_t n;
    while ((n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got))) > 0) {
        got += n;
        if (got == bytes.size()) bytes.resize(2 * got);
    }
    ::close(fd);
    bytes.resize(got);
    return n == 0 ? bytes : QByteArray("<none>");
}

// The sign of every byte (-1 for a byte that is no sign code) and the sign
// codes of every match, looked up in plain arrays: the target's own decoding
// and shaping then call nothing instrumented.
struct SignTables {
    signed char signOf[256];
    // The code of each match for each byte of a seed, its sign the byte's
    // remainder by 3: by match - 1 and byte.
    char codeOfSeed[kColumnBytes][256];
};
const SignTables& signTables() {
    static const SignTables tables = [] {
        SignTables t{};
        for (int b = 0; b < 256; ++b) t.signOf[b] = static_cast<signed char>(signOfCode(uchar(b)));
        for (int m = 0; m < kColumnBytes; ++m)
            for (int b = 0; b < 256; ++b) t.codeOfSeed[m][b] = signCode(m + 1, b % 3);
        return t;
    }();
    return tables;
}

// The numbers of the 15 signs of the bets of a development of sign codes (each
// below 3^15), in an open table that finds a number at once. Its room is kept
// from input to input; the target's own checks go uninstrumented, on plain
// arrays, so that the time goes to the code under test. Kept out of line: a
// function inlined into an instrumented caller would be instrumented there.
class BetSet {
  public:
    [[clang::no_sanitize("coverage"), gnu::noinline]] void fill(const QByteArray& development) {
        const qint64 n = columnCount(development.size());
        size_t room = 64;
        while (room < 2 * size_t(n)) room *= 2;
        slots_.resize(room);
        mask_ = room - 1;
        quint64* table = slots_.data();
        std::memset(table, 0xFF, room * sizeof(quint64));  // all kEmpty
        const signed char* sign = signTables().signOf;
        const auto* col =
            reinterpret_cast<const unsigned char*>(development.constData()) + columnOffset(1);
        for (qint64 k = 0; k < n; ++k, col += kColumnBytes) {
            quint64 v = 0;
            for (int m = 0; m < kColumnBytes; ++m) v = 3 * v + quint64(sign[col[m]]);
            size_t at = slotOf(v);
            while (table[at] != kEmpty && table[at] != v) at = (at + 1) & mask_;
            table[at] = v;
        }
    }

    // Whether the eight bets of slip record `r`, each 14 signs and the slip's
    // 15th sign `sign`, are among the bets.
    [[clang::no_sanitize("coverage"), gnu::noinline]] bool holdsSlip(const char* r,
                                                                     int sign) const {
        const quint64* table = slots_.data();
        for (int b = 0; b < 8; ++b) {
            quint64 v = 0;
            for (int m = 0; m < kColumnBytes - 1; ++m) {
                const char c = r[10 + 14 * b + m];
                // A byte that is no sign makes a number no bet has.
                v = 3 * v + (c == '1' ? 0 : c == 'X' ? 1 : c == '2' ? 2 : quint64(1) << 26);
            }
            v = 3 * v + quint64(sign);
            if (v == kEmpty) return false;
            size_t at = slotOf(v);
            while (table[at] != kEmpty && table[at] != v) at = (at + 1) & mask_;
            if (table[at] != v) return false;
        }
        return true;
    }

  private:
    static constexpr quint64 kEmpty = ~quint64(0);
    [[clang::no_sanitize("coverage")]] size_t slotOf(quint64 v) const {
        return size_t((v * 0x9E3779B97F4A7C15ULL) >> 32) & mask_;
    }
    std::vector<quint64> slots_;
    size_t mask_ = 0;
};

// A development of 48 to 247 columns of sign codes made from the bytes of
// `seed` repeated. The target's own shaping of its input: uninstrumented, like
// its checks.
[[clang::no_sanitize("coverage")]] QByteArray signCodeColumns(QByteArray seed) {
    if (seed.isEmpty()) seed = QByteArray(1, '\0');
    const qsizetype length = seed.size();
    const qsizetype columns = 48 + qsizetype(length % 200);
    QByteArray development(kHeaderBytes + columns * kColumnBytes, '\0');
    char* to = development.data() + kHeaderBytes;
    const auto* from = reinterpret_cast<const unsigned char*>(seed.constData());
    const auto& codes = signTables().codeOfSeed;
    // The codes repeat after as many columns as the seed has bytes: those are
    // made one by one, the rest copied from them.
    const qsizetype bytes = columns * kColumnBytes;
    const qsizetype period = std::min(bytes, length * kColumnBytes);
    qsizetype at = 0;  // the seed's byte for each byte of the columns, in turn
    int m = 0;         // and its match - 1
    for (qsizetype i = 0; i < period; ++i) {
        to[i] = codes[m][from[at]];
        if (++at == length) at = 0;
        if (++m == kColumnBytes) m = 0;
    }
    for (qsizetype done = period; done < bytes;) {
        const qsizetype copied = std::min(done, bytes - done);
        std::memcpy(to + done, to, size_t(copied));
        done += copied;
    }
    return development;
}

// Whether slip record `r` is numbered `slip`, its 15th sign is that of group
// `*group` or of one after it (`*group` moves on to it), and its bets are
// among `bets`.
[[clang::no_sanitize("coverage")]] bool slipAsWritten(const char* r, qint64 slip,
                                                      const QByteArray& order, int* group,
                                                      const BetSet& bets) {
    for (int d = 8; d >= 1; --d, slip /= 10)
        if (r[d] != char('0' + slip % 10)) return false;
    const int sign = signIndex(QLatin1Char(r[kAd243Record - 1]));
    const char* groups = order.constData();
    const int n = int(order.size());
    while (*group < n && groups[*group] != sign) ++*group;
    return *group < n && bets.holdsSlip(r, sign);
}

const char* const kCells[8] = {"", "1  ", "X  ", "2  ", "1X ", "X2 ", "12 ", "1X2"};

// The cell of match 15 of each kind, made once.
const QString& cellOf(int kind) {
    static const auto cells = [] {
        std::array<QString, 8> all;
        for (int k = 0; k < 8; ++k) all[size_t(k)] = QString::fromLatin1(kCells[k]);
        return all;
    }();
    return cells[size_t(kind)];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The files written go to a memory folder: the generator syncs them.
    const QTemporaryDir& dir = fuzz::memoryFolder();
    if (size < 1) return 0;
    const QString& cell = cellOf(data[0] % 8);
    QByteArray development =
        QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    // With the high bit of the first byte, the columns become sign codes (the
    // first few bytes of a short input repeated), so that files get written.
    if (data[0] & 0x80) development = signCodeColumns(development);

    // The development page the viewer reads, at a position from the input.
    // The devices and the reader are made once and opened again on each input;
    // unbuffered, the reads come straight from the bytes.
    static QBuffer pageSource;
    static DevelopmentReader pages;
    pageSource.close();
    pageSource.setData(development);
    pageSource.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    check(pages.open(pageSource));
    const qint64 position = 1 + (size > 1 ? data[1] : 0);
    const QByteArray page = pages.readBlock(position, 64);
    check(page.size() % kColumnBytes == 0 && page.size() <= 64 * kColumnBytes);
    check(page == development.mid(columnOffset(position), page.size()));

    static const Ad243Fields kFields{"09", "121002", "12", "34567"};
    static const QString ad = dir.filePath("ad243"), ordered = dir.filePath("ordenado.qub");
    static const QByteArray adName = QFile::encodeName(ad);
    // The AD243 file as it stands: a header of no slips at first, then the last
    // file written. A refused development leaves it as it was.
    static QByteArray before;
    if (before.isEmpty()) {
        before = ad243Header(kFields, 0, 0);
        QFile f(ad);
        check(f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
              f.write(before) == before.size());
    }
    static QBuffer source;
    source.close();
    source.setData(development);
    source.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    const Ad243Outcome out = generateAd243(source, cell, kFields, ordered, ad);
    if (!out.written()) {
        check(readAll(adName) == before);
        return 0;
    }
    // The file written, read once and looked at in memory.
    before = readAll(adName);
    static QBuffer written;
    written.close();
    written.setData(before);
    written.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    Ad243Reader reader;
    check(reader.open(written));
    check(reader.bets() == 8 * reader.slips());
    check(reader.bets() >= kMinAd243Bets && reader.slips() == out.slips);

    // The columns of a development a file was written from are sign codes.
    static BetSet bets;
    bets.fill(development);
    const QByteArray order = groupOrder(cell);
    int group = 0;
    check(reader.forEachSlip(
        [&](qint64 s, const char* r) { check(slipAsWritten(r, s, order, &group, bets)); }));
    return 0;
}
