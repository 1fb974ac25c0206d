// An AD243 file of any content: the reader refuses it, or accepts it with a
// length of 123 bytes per record; every page the viewer asks for and the
// scrutiny read only what the file holds.
#include <QBuffer>
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "output/ad243.h"

using namespace mv;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer file;
    file.setData(bytes);
    Ad243Reader reader;
    if (!reader.open(file)) {
        check(reader.missing() ? size == 0 && !reader.failure()
                               : reader.failure().kind == FailureKind::Damaged &&
                                     !reader.failure().reason.isEmpty());
        return 0;
    }
    check(qint64(size) == kAd243Record * (reader.slips() + 1));
    check(reader.header() == bytes.left(kAd243Record));
    check(reader.bets() >= 0 && reader.bets() <= 999999);

    // Every page of eight slips, as the viewer pages through them.
    for (qint64 first = 1; first <= reader.slips() && reader.good(); first += 8) {
        const QByteArray page = reader.readSlips(first, 8);
        if (!reader.good()) {
            // A slip of this page that is not one, named by its number.
            check(reader.failure().kind == FailureKind::Damaged);
            check(reader.failure().column >= first && reader.failure().column < first + 8);
            break;
        }
        check(page == bytes.mid(kAd243Record * first, page.size()));
        check(page.size() == kAd243Record * std::min<qint64>(8, reader.slips() - first + 1));
        for (qsizetype r = 0; r < page.size(); r += kAd243Record) check(page[r] == 'D');
    }

    Ad243Reader again;
    check(again.open(file));
    Ad243Totals totals;
    qint64 prizes = 0;
    const bool counted = scrutinizeAd243(
        again, bytes.mid(kAd243Record + 10, 14) + "1",
        [&](const Ad243Prize& p) {
            check(p.slip >= 1 && p.slip <= again.slips() && p.bet >= 1 && p.bet <= 8);
            check(p.hits >= 10 && p.hits <= 15 && p.running >= 1);
            ++prizes;
        },
        &totals);
    if (counted) {
        qint64 sum = 0;
        for (qint64 t : totals.t) sum += t;
        check(sum == prizes);
        check(totals.t[1] + totals.t[2] + totals.t[3] + totals.t[4] + totals.t[5] <=
              8 * again.slips());
    } else {
        check(again.failure().kind == FailureKind::Damaged && again.failure().column >= 1 &&
              again.failure().column <= again.slips() && !again.failure().reason.isEmpty());
    }
    return 0;
}
