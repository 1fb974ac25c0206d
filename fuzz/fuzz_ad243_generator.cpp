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
#include <vector>

#include <fcntl.h>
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
    QByteArray bytes;
    char block[4096];
    ssize_t n;
    while ((n = ::read(fd, block, sizeof block)) > 0) bytes.append(block, qsizetype(n));
    ::close(fd);
    return n == 0 ? bytes : QByteArray("<none>");
}

// Whether the eight bets of slip record `r`, each 14 signs and the slip's 15th
// sign `sign`, are among `bets` (sorted numbers of 15 signs). The target's own
// checks need no coverage feedback: left uninstrumented, they leave the time
// to the code under test.
[[clang::no_sanitize("coverage")]] bool betsKnown(const char* r, int sign,
                                                  const std::vector<quint64>& bets) {
    for (int b = 0; b < 8; ++b) {
        quint64 v = 0;
        for (int m = 0; m < kColumnBytes - 1; ++m) {
            const char c = r[10 + 14 * b + m];
            // A byte that is no sign makes a number no bet has.
            v = 3 * v + (c == '1' ? 0 : c == 'X' ? 1 : c == '2' ? 2 : quint64(1) << 26);
        }
        v = 3 * v + quint64(sign);
        size_t lo = 0, hi = bets.size();
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            if (bets[mid] < v)
                lo = mid + 1;
            else
                hi = mid;
        }
        if (lo == bets.size() || bets[lo] != v) return false;
    }
    return true;
}

// The numbers of the 15 signs of every column of a development of sign codes,
// sorted.
[[clang::no_sanitize("coverage")]] std::vector<quint64> betNumbers(const QByteArray& development) {
    const qint64 n = columnCount(development.size());
    std::vector<quint64> bets;
    bets.reserve(size_t(n));
    for (qint64 k = 1; k <= n; ++k) {
        const char* col = development.constData() + columnOffset(k);
        quint64 v = 0;
        for (int m = 0; m < kColumnBytes; ++m)
            v = 3 * v + quint64(signOfCode(static_cast<unsigned char>(col[m])));
        bets.push_back(v);
    }
    std::sort(bets.begin(), bets.end());
    return bets;
}

// A development of 48 to 247 columns of sign codes made from the bytes of
// `seed` repeated. The target's own shaping of its input: uninstrumented, like
// its checks.
[[clang::no_sanitize("coverage")]] QByteArray signCodeColumns(QByteArray seed) {
    if (seed.isEmpty()) seed = QByteArray(1, '\0');
    const qsizetype columns = 48 + qsizetype(seed.size() % 200);
    QByteArray development(kHeaderBytes + columns * kColumnBytes, '\0');
    char* to = development.data() + kHeaderBytes;
    const auto* from = reinterpret_cast<const unsigned char*>(seed.constData());
    for (qsizetype i = 0; i < columns * kColumnBytes; ++i) {
        const int k = int(i % kColumnBytes) + 1;
        to[i] = signCode(k, from[i % seed.size()] % 3);
    }
    return development;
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
    const std::vector<quint64> bets = betNumbers(development);
    const QByteArray order = groupOrder(cell);
    int group = 0;
    check(reader.forEachSlip([&](qint64 s, const char* r) {
        for (int d = 8; d >= 1; --d, s /= 10) check(r[d] == char('0' + s % 10));
        const int sign = signIndex(QLatin1Char(r[kAd243Record - 1]));
        while (group < order.size() && order[group] != sign) ++group;
        check(group < order.size());
        check(betsKnown(r, sign, bets));
    }));
    return 0;
}
