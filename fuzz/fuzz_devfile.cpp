// A development file of any content: the reader counts and reads only whole
// columns, every one of them, whatever block sizes it is asked for.
#include <QBuffer>
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "model/devfile.h"
#include "model/signs.h"

using namespace mv;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// Decoding turns sign codes into signs and leaves every other byte alone.
void checkDecoded(const QByteArray& coded) {
    const QByteArray plain = decodeColumns(coded);
    check(plain.size() == coded.size());
    for (qsizetype i = 0; i < coded.size(); ++i) {
        const auto c = static_cast<unsigned char>(coded[i]);
        if (c >= 51 && c <= 95)
            check(plain[i] == signChar(signOfCode(c)));
        else
            check(plain[i] == coded[i]);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The file stays in memory: the readers take it as a device.
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer file;
    file.setData(bytes);

    DevelopmentReader reader;
    check(reader.open(file));
    const qint64 n = reader.count();
    check(n == columnCount(qint64(size)));
    check(n == fileColumnCount(file));
    check(n == 0 || columnOffset(n) + kColumnBytes <= qint64(size));

    // Block sizes taken from the input itself, cycled through one pass.
    qint64 sizes[4] = {1, 3, 1200, 7};
    for (size_t i = 0; i < 4 && i < size; ++i) sizes[i] = 1 + data[i] % 64;
    const QByteArrayView whole(bytes);
    QByteArray all;
    all.reserve(n * kColumnBytes);
    qint64 blocks = 0;
    while (true) {
        const qint64 max = sizes[blocks % 4];
        const qint64 first = reader.position();
        const QByteArray block = reader.next(max);
        if (block.isEmpty()) {
            check(first == n + 1);
            break;
        }
        check(block.size() % kColumnBytes == 0);
        check(block.size() / kColumnBytes == qMin(max, n - first + 1));
        check(columnOffset(first) + block.size() <= whole.size());
        check(QByteArrayView(block) == whole.sliced(columnOffset(first), block.size()));
        checkDecoded(block);
        all += block;
        ++blocks;
    }
    check(all.size() == n * kColumnBytes);
    QBuffer again(&file.buffer());
    check(all == readAllColumns(again));
    if (n > 0)
        check(QByteArrayView(reader.readBlock(n, 1200)) ==
              whole.sliced(columnOffset(n), kColumnBytes));
    check(reader.readBlock(n + 1, 1).isEmpty());

    // Writing back the header and the whole columns gives the file without its
    // trailing partial column.
    const QByteArray header = bytes.left(kHeaderBytes);
    QBuffer copy;
    check(writeDevelopment(copy, all, header));
    const QByteArray expected = header + QByteArray(kHeaderBytes - header.size(), '\0') + all;
    check(copy.data() == expected);
    return 0;
}
