// Any bytes as a prize code file, read whole and in two pieces: both readings
// agree; a file that is read gives one display code per field, rows of 121
// codes, a search that finds rows only, jumps inside the list, and a copy
// buffer whose text and paste lines hold what was copied.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "analysis/prize_grid.h"

using namespace mv;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // The first byte cuts the file for the reading in pieces, the second picks
    // the search text's length from the end of the input.
    const size_t cut = data[0] % (size - 1);
    const int searchLength = data[1] % 4;
    const QByteArray file(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));

    PrizeCodes whole;
    const Failure refused = readPrizeCodeBytes(file, &whole);
    const bool ok = !refused;
    PrizeCodeReader pieces;
    pieces.feed(file.left(qsizetype(cut)));
    pieces.feed(file.mid(qsizetype(cut)));
    PrizeCodes parts;
    const Failure partsRefused = pieces.finish(&parts);
    check(!partsRefused == ok);
    if (!ok) {
        check(!refused.reason.isEmpty() && refused.reason == partsRefused.reason);
        return 0;
    }
    check(parts.display == whole.display && parts.header == whole.header);
    check(whole.header.startsWith(QStringLiteral("FP")));

    PrizeList list;
    list.setGrid(whole, QStringLiteral("1 X 2 "));
    const qint64 n = whole.display.size();
    check(list.rows() == n / kPrizeRowCodes + 1);
    check(list.lineCount() == list.rows() + 2);
    for (qint64 r = 1; r <= list.rows(); ++r) {
        const QString line = list.line(r);
        check(line.size() == 6 + kPrizeRowCodes || r > 999999);
    }
    list.blank("abCDEF");
    const QString text = QString::fromLatin1(file.right(searchLength));
    // The rows found are exactly the rows whose line holds the text.
    std::vector<qint64> expected;
    for (qint64 r = 1; r <= list.rows(); ++r)
        if (list.line(r).contains(text)) expected.push_back(r);
    check(list.search(text) == expected);
    for (Jump j : {Jump::Quarter, Jump::Half, Jump::ThreeQuarters}) {
        const qint64 at = jumpText(list.lineCount(), j).trimmed().toLongLong();
        check(at >= 0 && at < list.lineCount());
    }

    CopyBuffer copies;
    QStringList block;
    for (qint64 r = 0; r <= list.rows() && r < 50; ++r) block << list.line(r);
    check(copies.add(block));
    check(copies.add(block.mid(1)));
    check(copies.text().size() == copies.size());
    check(copies.pasteLines().size() == 2 * block.size() - 1 + 2);
    list.setLines(copies.pasteLines());
    check(list.lastRow() == list.lineCount() - 1);
    for (qint64 r : list.search(text)) check(list.line(r).contains(text));
    return 0;
}
