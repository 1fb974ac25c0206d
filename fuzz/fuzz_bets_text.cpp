// A text file of bets of any content: the import's reader refuses it with a
// reason or gives records of sign codes in match order filled with blanks; the
// count of its lines agrees on whether it is text.
#include <QBuffer>
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "model/signs.h"
#include "output/bets_text.h"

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
    BetsTextRead read;
    qint64 seen = 0;
    const bool ok = readBetsText(
        file,
        [&seen](const char* records, qint64 count) {
            for (qint64 i = 0; i < count; ++i) {
                const char* rec = records + 15 * i;
                ++seen;
                int lastMatch = 0;
                bool blanks = false;
                for (int k = 0; k < kColumnBytes; ++k) {
                    const auto c = static_cast<unsigned char>(rec[k]);
                    if (c == ' ') {
                        blanks = true;
                        continue;
                    }
                    check(!blanks && matchOfCode(c) > lastMatch);
                    lastMatch = matchOfCode(c);
                }
            }
            return true;
        },
        &read);
    check(ok ? seen == read.records : seen <= read.records);
    check(read.shortRecords <= read.records);
    check(ok == !read.failure);

    QBuffer again;
    again.setData(bytes);
    const BetLineCount count = countBetLines(again);
    const bool counted = !count.failure;
    const qint64 lines = count.lines;
    check(counted == ok);
    check(counted || (count.failure.kind == FailureKind::Refused && lines == 0));
    check(!counted || lines >= 0);
    check(!counted || read.records == 0 || lines > 0);
    return 0;
}
