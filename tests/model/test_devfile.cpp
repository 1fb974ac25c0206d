// The sign code, the sign table, limit codes and development files.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>

#include "base/staged_file.h"
#include "model/devfile.h"
#include "model/limit_code.h"
#include "model/signs.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;

namespace {

// Column i (from 0) of a sample development: its signs spell i in base 3, so that
// every column differs and a column read twice or left out shows.
QByteArray sampleColumn(qint64 i) {
    // The lowest base-3 digit gives match 1. For example, i = 5 gives signChar(2), then
    // signChar(1), then signChar(0) for the other thirteen matches. Columns differ only for i
    // below 3^kMatches.
    QString signs;
    for (int k = 0; k < kMatches; ++k) {
        signs.append(QLatin1Char(signChar(int(i % 3))));
        i /= 3;
    }
    QByteArray coded;
    // The return value is ignored because the signs are always kMatches valid characters produced
    // by signChar.
    encodeColumn(signs, &coded);
    return coded;
}

QByteArray sampleColumns(qint64 n) {
    QByteArray out;
    // Reserving n * kColumnBytes makes the loop one allocation. For 600000 columns that is
    // 9,000,000 bytes.
    out.reserve(n * kColumnBytes);
    for (qint64 i = 0; i < n; ++i) out += sampleColumn(i);
    return out;
}

// A device read as a stream, one byte after another, that cannot seek.
class StreamDevice : public QBuffer {
  public:
    using QBuffer::QBuffer;
    // Reporting itself as sequential is what makes a QBuffer look like a stream. fileColumnCount
    // then gives 0, and DevelopmentReader::open refuses it.
    bool isSequential() const override { return true; }
};

}  // namespace

class TestDevfile : public QObject {
    Q_OBJECT

  private slots:
    void everyMatchAndSignHasItsOwnCode();
    void columnOfOnes();
    void signTable();
    void decodeColumnsReplacesOnlyCodes();
    void encodeColumn_data();
    void encodeColumn();

    void countRule_data();
    void countRule();
    void fileColumnCountOfFiles();

    void blockReads_data();
    void blockReads();
    void randomAccessBlocks();
    void readAheadBlocks_data();
    void readAheadBlocks();
    void readAheadFailedRead();
    void partialColumnIsIgnored();
    void headerIsNotRead();
    void readerOpenFailsAndReopens();

    void writerBytes_data();
    void writerBytes();
    void writerLargeAppends();
    void writerNotCommittedLeavesOldFile();
    void writerIntoMissingFolder();
    void writerTellsEveryFailedCall();

    void limitAllows_data();
    void limitAllows();
    void limitCodeError_data();
    void limitCodeError();
};

// ---- Sign code ----

void TestDevfile::everyMatchAndSignHasItsOwnCode() {
    QSet<int> codes;
    for (int k = 1; k <= kMatches; ++k) {
        for (int s = 0; s < 3; ++s) {
            const auto code = static_cast<unsigned char>(signCode(k, s));
            // Code = 48 + 3k + s, for match k from 1 and sign s from 0. For example, k = 1 and s =
            // 0 give 51, which is '3'; k = 15 and s = 2 give 95, which is '_'.
            QCOMPARE(int(code), 48 + 3 * k + s);
            QCOMPARE(signOfCode(code), s);
            QCOMPARE(matchOfCode(code), k);
            codes.insert(code);
        }
    }
    // 15 matches times 3 signs gives 45 distinct codes, filling 51 to 95 with no gap.
    QCOMPARE(codes.size(), 45);
    QCOMPARE(*std::min_element(codes.begin(), codes.end()), 51);
    QCOMPARE(*std::max_element(codes.begin(), codes.end()), 95);
    // Match 1 and match 15 as characters.
    QCOMPARE(QByteArray() + signCode(1, 0) + signCode(1, 1) + signCode(1, 2), QByteArray("345"));
    QCOMPARE(QByteArray() + signCode(15, 0) + signCode(15, 1) + signCode(15, 2), QByteArray("]^_"));
    // Bytes outside the code are no sign of any match.
    for (int b : {0, 32, 48, 49, 50, 96, 97, 127, 200, 255}) {
        QCOMPARE(signOfCode(static_cast<unsigned char>(b)), -1);
        QCOMPARE(matchOfCode(static_cast<unsigned char>(b)), 0);
    }
}

void TestDevfile::columnOfOnes() {
    QByteArray coded;
    QVERIFY(mv::encodeColumn(QStringLiteral("111111111111111"), &coded));
    QByteArray expected;
    // Sign 0 of each match: 51, 54 and so on up to 93, fifteen bytes in all.
    for (int c = 51; c <= 93; c += 3) expected.append(char(c));
    QCOMPARE(coded, expected);
    QCOMPARE(coded, QByteArray("369<?BEHKNQTWZ]"));
}

void TestDevfile::signTable() {
    const SignTable t = buildSignTable();
    // The table is indexed by code minus one. Code 48 + 3k + s sits at entry 47 + 3k + s.
    for (int k = 1; k <= kMatches; ++k)
        for (int s = 0; s < 3; ++s) QCOMPARE(t[47 + 3 * k + s], QLatin1Char(signChar(s)));
    // The entry at c - 1 is the sign of code c.
    for (int c = 51; c <= 95; ++c)
        QCOMPARE(t[c - 1], QLatin1Char(signChar(signOfCode(static_cast<unsigned char>(c)))));
    // Entries 0 to 49 stand for codes 1 to 50, and entry 95 for code 96. None of them is a sign.
    for (int i = 0; i <= 49; ++i) QVERIFY2(signIndex(t[i]) < 0, qPrintable(QString::number(i)));
    QVERIFY(signIndex(t[95]) < 0);
}

void TestDevfile::decodeColumnsReplacesOnlyCodes() {
    QByteArray a, b;
    QVERIFY(mv::encodeColumn(QStringLiteral("1X21X21X21X21X2"), &a));
    QVERIFY(mv::encodeColumn(QStringLiteral("222222222XXXXX1"), &b));
    QCOMPARE(decodeColumns(a + b), QByteArray("1X21X21X21X21X2222222222XXXXX1"));
    // A header of zeros and bytes outside the code stay as they are.
    const QByteArray header(14, '\0');
    // The 14 zero bytes and the bytes of "0`a", which are 48, 96 and 97, fall outside 51 to 95 and
    // pass through unchanged.
    QCOMPARE(decodeColumns(header + a + "0`a"), header + "1X21X21X21X21X2" + "0`a");
    QCOMPARE(decodeColumns(QByteArray()), QByteArray());
}

void TestDevfile::encodeColumn_data() {
    QTest::addColumn<QString>("signs");
    QTest::addColumn<bool>("ok");
    QTest::newRow("all X") << "XXXXXXXXXXXXXXX" << true;
    QTest::newRow("mixed") << "12X12X12X12X12X" << true;
    // Rejected inputs: a wrong length, a lower-case x, a blank, a digit other than 1 or 2, and the
    // empty string.
    QTest::newRow("14 signs") << "11111111111111" << false;
    QTest::newRow("16 signs") << "1111111111111111" << false;
    QTest::newRow("lower-case x") << "11111111111111x" << false;
    QTest::newRow("blank") << "1111111 1111111" << false;
    QTest::newRow("digit 3") << "311111111111111" << false;
    QTest::newRow("empty") << "" << false;
}

void TestDevfile::encodeColumn() {
    QFETCH(QString, signs);
    QFETCH(bool, ok);
    QByteArray coded;
    QCOMPARE(mv::encodeColumn(signs, &coded), ok);
    if (!ok) return;
    QCOMPARE(coded.size(), kColumnBytes);
    for (int k = 1; k <= kMatches; ++k)
        QCOMPARE(matchOfCode(static_cast<unsigned char>(coded[k - 1])), k);
    // Decoding the encoded column must give back exactly the signs that went in.
    QCOMPARE(QString::fromLatin1(decodeColumns(coded)), signs);
}

// ---- Development files: counting ----

void TestDevfile::countRule_data() {
    QTest::addColumn<qint64>("length");
    QTest::addColumn<qint64>("raw");
    QTest::addColumn<qint64>("count");
    // A file is a 14-byte header followed by 15-byte columns. Raw is -1 below 14 bytes and (length
    // - 14) / 15 from 14 on; for example, 43 gives 29 / 15 = 1. The count turns -1 into 0.
    QTest::newRow("empty file") << qint64(0) << qint64(-1) << qint64(0);
    QTest::newRow("13 bytes") << qint64(13) << qint64(-1) << qint64(0);
    QTest::newRow("header only") << qint64(14) << qint64(0) << qint64(0);
    QTest::newRow("record buffer only") << qint64(15) << qint64(0) << qint64(0);
    QTest::newRow("28 bytes") << qint64(28) << qint64(0) << qint64(0);
    QTest::newRow("one column") << qint64(29) << qint64(1) << qint64(1);
    QTest::newRow("43 bytes") << qint64(43) << qint64(1) << qint64(1);
    QTest::newRow("two columns") << qint64(44) << qint64(2) << qint64(2);
    // The largest case: 3^14 whole columns, and one byte short of that, which loses the last
    // column.
    QTest::newRow("3^14 columns") << qint64(15) * 4782969 + 14 << qint64(4782969)
                                  << qint64(4782969);
    QTest::newRow("3^14 columns less a byte")
        << qint64(15) * 4782969 + 13 << qint64(4782968) << qint64(4782968);
}

void TestDevfile::countRule() {
    QFETCH(qint64, length);
    QFETCH(qint64, raw);
    QFETCH(qint64, count);
    QCOMPARE(columnCountRaw(length), raw);
    QCOMPARE(columnCount(length), count);
    if (count > 0) {
        // The last column ends exactly at the end of a whole file.
        QVERIFY(columnOffset(count) + kColumnBytes <= length);
        QVERIFY(columnOffset(count + 1) + kColumnBytes > length);
    }
}

void TestDevfile::fileColumnCountOfFiles() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("J01.QUB"));
    QCOMPARE(fileColumnCount(path), 0);        // missing
    QCOMPARE(fileColumnCount(dir.path()), 0);  // a folder
    // The files: 13 bytes hold no header; a header and one column give 1; a header, three columns
    // and five stray bytes give 3.
    const QList<std::pair<QByteArray, qint64>> files{
        {QByteArray(13, '\0'), 0},
        {QByteArray(14, '\0') + sampleColumns(1), 1},
        {QByteArray(14, '\0') + sampleColumns(3) + "12345", 3}};
    for (const auto& [bytes, count] : files) {
        writeBytes(path, bytes);
        QCOMPARE(fileColumnCount(path), count);
        // The same bytes in memory, open or not.
        QBuffer memory;
        memory.setData(bytes);
        // A closed QBuffer and an open one must give the same count as the file.
        QCOMPARE(fileColumnCount(memory), count);
        QVERIFY(memory.open(QIODevice::ReadOnly));
        QCOMPARE(fileColumnCount(memory), count);
        // A stream does not tell its length.
        StreamDevice stream;
        stream.setData(bytes);
        QVERIFY(stream.open(QIODevice::ReadOnly));
        QCOMPARE(fileColumnCount(stream), 0);
    }
}

// ---- Development files: reading ----

void TestDevfile::blockReads_data() {
    QTest::addColumn<qint64>("columns");
    QTest::addColumn<qint64>("block");
    QTest::addColumn<bool>("inMemory");
    // Each pair is {columns, block}. For example, 2401 columns in blocks of 1200 give blocks of
    // 1200, 1200 and 1.
    const std::pair<const char*, std::pair<qint64, qint64>> cases[] = {
        {"last block holds one column", {1201, 1200}},
        {"exactly one block", {1200, 1200}},
        {"exactly two blocks", {2400, 1200}},
        {"two blocks and one", {2401, 1200}},
        {"one column, big block", {1, 1200}},
        {"no column", {0, 1200}},
        {"blocks of one", {5, 1}},
        {"uneven blocks", {7, 3}},
        {"3^8 in blocks of 1000", {6561, 1000}},
    };
    // Each from a file and from the same bytes in memory.
    for (bool inMemory : {false, true}) {
        for (const auto& [name, sizes] : cases)
            QTest::addRow("%s%s", name, inMemory ? ", in memory" : "")
                << sizes.first << sizes.second << inMemory;
    }
}

void TestDevfile::readAheadBlocks_data() {
    QTest::addColumn<qint64>("columns");
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("block");
    // The callback's return value stops the reading. With 0, ++worked never equals it, so the
    // reading runs to the end.
    QTest::addColumn<int>("stopAfter");  // blocks worked before stopping; 0 never
    QTest::newRow("one block") << qint64(5) << qint64(1) << qint64(10) << 0;
    QTest::newRow("exact blocks") << qint64(12) << qint64(1) << qint64(4) << 0;
    QTest::newRow("short last block") << qint64(13) << qint64(1) << qint64(4) << 0;
    QTest::newRow("from the middle") << qint64(13) << qint64(6) << qint64(3) << 0;
    QTest::newRow("from the last") << qint64(13) << qint64(13) << qint64(3) << 0;
    QTest::newRow("stopped") << qint64(20) << qint64(1) << qint64(3) << 2;
    QTest::newRow("no column") << qint64(0) << qint64(1) << qint64(3) << 0;
}

// Every column from the first asked for, once and in order, with the number of
// each block's first column; a stop ends the blocks at once.
void TestDevfile::readAheadBlocks() {
    QFETCH(qint64, columns);
    QFETCH(qint64, first);
    QFETCH(qint64, block);
    QFETCH(int, stopAfter);
    QBuffer memory;
    const QByteArray all = sampleColumns(columns);
    memory.setData(QByteArray(14, '\0') + all);
    DevelopmentReader r;
    QVERIFY(r.open(memory));
    QByteArray seen;
    qint64 expected = first;
    int worked = 0;
    const bool ok = readAhead(r, first, block, [&](const QByteArray& b, qint64 column) {
        // QCOMPARE and QVERIFY return on failure, which only compiles in a function returning
        // void. The callback returns bool, so the checks go inside a void lambda.
        [&] {
            QCOMPARE(column, expected);
            QCOMPARE(b.size() % kColumnBytes, 0);
            QVERIFY(b.size() > 0 && b.size() <= block * kColumnBytes);
            // The byte just past the block must be the zero terminator that QByteArray keeps after
            // its own data.
            QCOMPARE(b.constData()[b.size()], '\0');
        }();
        expected += b.size() / kColumnBytes;
        // A copy of the bytes, not of the array: the reader refills the array
        // on its thread, and a shared array is handed over by Qt's count of
        // its holders, which a thread sanitizer cannot see.
        seen.append(b.constData(), b.size());
        // For the row named stopped, the second block makes this false. That gives 2 blocks of 3,
        // the first 6 columns, and readAhead still returns true.
        return ++worked != stopAfter;
    });
    QVERIFY(ok);
    if (stopAfter > 0) {
        QCOMPARE(worked, stopAfter);
        QVERIFY(seen == all.mid((first - 1) * kColumnBytes, stopAfter * block * kColumnBytes));
    } else {
        // For example, the row from the middle reads columns 6 to 13 of 13 in blocks of 3, 3 and
        // 2, so seen must equal all.mid(75).
        QVERIFY(seen == all.mid((first - 1) * kColumnBytes));
    }
}

// A device that gives its bytes up to a point and fails past it.
class FailingDevice : public QBuffer {
  public:
    // failFrom_ is an absolute byte position in the buffer.
    explicit FailingDevice(qint64 failFrom) : failFrom_(failFrom) {}

  protected:
    qint64 readData(char* data, qint64 max) override {
        if (pos() >= failFrom_) {
            setErrorString(QStringLiteral("fallo de lectura"));
            return -1;
        }
        // A read never crosses failFrom_. One read may end exactly at it; the next one then fails.
        return QBuffer::readData(data, qMin(max, failFrom_ - pos()));
    }

  private:
    qint64 failFrom_;
};

// A block that cannot be read ends the reading with false, after the blocks
// read before it were worked.
void TestDevfile::readAheadFailedRead() {
    // Reads fail from byte 14 + 6 * 15 = 104. The size is still known, so the reader opens with 12
    // columns.
    FailingDevice device(14 + 6 * kColumnBytes);
    device.setData(QByteArray(14, '\0') + sampleColumns(12));
    DevelopmentReader r;
    QVERIFY(r.open(device));
    QCOMPARE(r.count(), qint64(12));
    qint64 columns = 0;
    const bool ok = readAhead(r, 1, 3, [&](const QByteArray& b, qint64) {
        columns += b.size() / kColumnBytes;
        return true;
    });
    QVERIFY(!ok);
    // Blocks of 3: columns 1 to 3 and 4 to 6 are read and worked, and the block starting at column
    // 7 fails.
    QCOMPARE(columns, qint64(6));
}

void TestDevfile::blockReads() {
    QFETCH(qint64, columns);
    QFETCH(qint64, block);
    QFETCH(bool, inMemory);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("J01.QUB"));
    const QByteArray all = sampleColumns(columns);
    const QByteArray bytes = QByteArray(14, '\0') + all;
    writeBytes(path, bytes);
    QBuffer memory;
    memory.setData(bytes);

    DevelopmentReader r;
    QVERIFY(inMemory ? r.open(memory) : r.open(path));
    QCOMPARE(r.count(), columns);
    QByteArray read;
    QList<qint64> sizes;
    // Positions count columns from 1, and each block moves the position on by the number of
    // columns it held.
    qint64 expectedPosition = 1;
    while (true) {
        QCOMPARE(r.position(), expectedPosition);
        const QByteArray b = r.next(block);
        if (b.isEmpty()) break;
        QCOMPARE(b.size() % kColumnBytes, 0);
        sizes.append(b.size() / kColumnBytes);
        expectedPosition += b.size() / kColumnBytes;
        read += b;
        // Guards against next never returning empty. Every nonempty block holds at least one
        // column.
        QVERIFY(sizes.size() <= columns + 1);  // no endless loop
    }
    QVERIFY(read == all);  // every column, in order, the last one included
    // For example, 7 columns in blocks of 3 give whole = 2 and rest = 1, so the blocks are 3, 3
    // and 1.
    const qint64 whole = columns / block;
    const qint64 rest = columns % block;
    QCOMPARE(sizes.size(), whole + (rest ? 1 : 0));
    for (qint64 i = 0; i < whole; ++i) QCOMPARE(sizes[i], block);
    if (rest) QCOMPARE(sizes.last(), rest);
    QVERIFY(r.next(block).isEmpty());  // stays at the end
    QCOMPARE(readAllColumns(path), all);
    QBuffer again;
    again.setData(bytes);
    // Reads from a buffer that no reader has opened.
    QCOMPARE(readAllColumns(again), all);
}

void TestDevfile::randomAccessBlocks() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("J01.QUB"));
    const QByteArray all = sampleColumns(1201);
    writeBytes(path, QByteArray(14, '\0') + all);
    DevelopmentReader r;
    QVERIFY(r.open(path));
    // readBlock takes a first column counted from 1 and a number of columns, and stops at the last
    // column. sampleColumn counts from 0, so column 1201 is sampleColumn(1200).
    QCOMPARE(r.readBlock(1201, 1200), sampleColumn(1200));
    QCOMPARE(r.readBlock(1, 1), sampleColumn(0));
    QCOMPARE(r.readBlock(2, 2), sampleColumn(1) + sampleColumn(2));
    QCOMPARE(r.readBlock(1200, 5), sampleColumn(1199) + sampleColumn(1200));
    QCOMPARE(r.readBlock(1, 5000), all);
    // A first column past the end, zero or negative, or a count of zero or less, gives an empty
    // block.
    QVERIFY(r.readBlock(1202, 10).isEmpty());
    QVERIFY(r.readBlock(0, 10).isEmpty());
    QVERIFY(r.readBlock(-3, 10).isEmpty());
    QVERIFY(r.readBlock(5, 0).isEmpty());
    QVERIFY(r.readBlock(5, -1).isEmpty());
    // Random reads do not move the sequential position.
    QCOMPARE(r.position(), 1);
    QCOMPARE(r.next(2), sampleColumn(0) + sampleColumn(1));
}

void TestDevfile::partialColumnIsIgnored() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("J01.QUB"));
    const QByteArray cols = sampleColumns(4);
    // One to fourteen stray bytes after four columns never make a fifth column.
    for (int extra = 1; extra < kColumnBytes; ++extra) {
        writeBytes(path, QByteArray(14, '\0') + cols + sampleColumn(99).left(extra));
        DevelopmentReader r;
        QVERIFY(r.open(path));
        QCOMPARE(r.count(), 4);
        QByteArray read;
        for (QByteArray b; !(b = r.next(3)).isEmpty();) read += b;
        QCOMPARE(read, cols);
    }
    // A 15-byte file, the record buffer of an empty final development, holds no column.
    writeBytes(path, sampleColumn(5));
    DevelopmentReader r;
    QVERIFY(r.open(path));
    QCOMPARE(r.count(), 0);
    QVERIFY(r.next(1200).isEmpty());
}

void TestDevfile::headerIsNotRead() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("J01.QUB"));
    // A header of sign codes (the first 14 bytes of a column) must not be taken for one.
    writeBytes(path, sampleColumn(7).left(14) + sampleColumns(2));
    DevelopmentReader r;
    QVERIFY(r.open(path));
    QCOMPARE(r.count(), 2);
    QCOMPARE(r.next(10), sampleColumns(2));
}

void TestDevfile::readerOpenFailsAndReopens() {
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.QUB"));
    const QString b = dir.filePath(QStringLiteral("b.QUB"));
    writeBytes(a, QByteArray(14, '\0') + sampleColumns(5));
    writeBytes(b, QByteArray(14, '\0') + sampleColumns(2));
    DevelopmentReader r;
    QVERIFY(r.open(a));
    QCOMPARE(r.next(3).size(), 3 * kColumnBytes);
    // Opening another file starts it from its first column.
    QVERIFY(r.open(b));
    QCOMPARE(r.count(), 2);
    QCOMPARE(r.position(), 1);
    QCOMPARE(r.next(10), sampleColumns(2));
    // A missing file: no columns, nothing read.
    QVERIFY(!r.open(dir.filePath(QStringLiteral("missing.QUB"))));
    QCOMPARE(r.count(), 0);
    QVERIFY(r.next(10).isEmpty());
    QCOMPARE(r.failure().kind, FailureKind::Read);
    QCOMPARE(r.failure().file, dir.filePath(QStringLiteral("missing.QUB")));
    QCOMPARE(r.failure().systemError, ENOENT);
    QVERIFY(!r.failure().reason.isEmpty());

    // From memory after a file, and from a file after memory.
    QBuffer memory;
    memory.setData(QByteArray(14, '\0') + sampleColumns(3));
    QVERIFY(r.open(memory));
    QCOMPARE(r.count(), 3);
    QCOMPARE(r.next(2), sampleColumns(2));
    QVERIFY(r.open(a));
    QCOMPARE(r.count(), 5);
    QCOMPARE(r.next(10), sampleColumns(5));
    // A reader that begins from memory reads a file after it just the same.
    DevelopmentReader fromMemory;
    // A reader that has not opened anything yet has failure kind None.
    QCOMPARE(fromMemory.failure().kind, FailureKind::None);
    QVERIFY(fromMemory.open(memory));
    QVERIFY(fromMemory.open(b));
    // After memory, opening a file must leave the reader on an open device of its own.
    QCOMPARE(fromMemory.device()->isOpen(), true);
    QCOMPARE(fromMemory.next(10), sampleColumns(2));

    // Devices that cannot be read at an offset, or not at all, give no columns.
    StreamDevice stream;
    stream.setData(QByteArray(14, '\0') + sampleColumns(3));
    QVERIFY(!r.open(stream));
    QCOMPARE(r.count(), 0);
    QVERIFY(r.next(10).isEmpty());
    QCOMPARE(r.failure().kind, FailureKind::Read);
    QCOMPARE(r.failure().reason, QStringLiteral("El desarrollo no se puede leer por partes"));
    QBuffer writeOnly;
    QVERIFY(writeOnly.open(QIODevice::WriteOnly));
    // A write-only buffer cannot be read, so the reader refuses it and readAllColumns gives
    // nothing.
    QVERIFY(!r.open(writeOnly));
    QCOMPARE(r.count(), 0);
    QCOMPARE(r.failure().kind, FailureKind::Read);
    QVERIFY(!r.failure().reason.isEmpty());
    QVERIFY(readAllColumns(writeOnly).isEmpty());
}

// ---- Development files: writing ----

void TestDevfile::writerBytes_data() {
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<qint64>("columns");
    QTest::addColumn<QByteArray>("expectedHeader");
    const QByteArray zeros(14, '\0');
    // An empty header becomes 14 zero bytes, so one column makes a 29-byte file.
    QTest::newRow("pure of fixed signs: 29 bytes") << QByteArray() << qint64(1) << zeros;
    QTest::newRow("no column: header only") << QByteArray() << qint64(0) << zeros;
    QTest::newRow("many columns") << QByteArray() << qint64(1000) << zeros;
    // A 15-byte header is cut to its first 14 bytes. A shorter one is padded with zeros.
    QTest::newRow("record buffer as header")
        << QByteArray("3:<?@EFKNPTW[]_") << qint64(3) << QByteArray("3:<?@EFKNPTW[]");
    QTest::newRow("short header is padded with zeros")
        << QByteArray("Morvalen") << qint64(2) << QByteArray("Morvalen\0\0\0\0\0\0", 14);
}

void TestDevfile::writerBytes() {
    QFETCH(QByteArray, header);
    QFETCH(qint64, columns);
    QFETCH(QByteArray, expectedHeader);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mv.tmp"));
    const QByteArray cols = sampleColumns(columns);

    {
        DevelopmentWriter w(path);
        QVERIFY(w.open(header));
        // In uneven pieces, as a generator hands over its blocks.
        for (qint64 i = 0; i < columns; i += 7)
            QVERIFY(w.append(cols.mid(i * kColumnBytes, 7 * kColumnBytes)));
        QCOMPARE(w.columnsWritten(), columns);
        QVERIFY(w.commit());
    }
    const QByteArray bytes = readBytes(path);
    QCOMPARE(bytes.size(), 15 * columns + 14);
    QCOMPARE(bytes.left(14), expectedHeader);
    QVERIFY(bytes.mid(14) == cols);
    QCOMPARE(fileColumnCount(path), columns);

    // Writing the same columns over the file gives the same bytes, and no staged file stays beside
    // it.
    QVERIFY(writeDevelopment(path, cols, header));
    QVERIFY(readBytes(path) == bytes);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"mv.tmp"});

    // Into memory: the same bytes, by the same pieces or at once.
    QBuffer memory;
    {
        DevelopmentWriter w(memory);
        QVERIFY(w.open(header));
        for (qint64 i = 0; i < columns; i += 7)
            QVERIFY(w.append(cols.mid(i * kColumnBytes, 7 * kColumnBytes)));
        QVERIFY(w.commit());
    }
    QVERIFY(memory.data() == bytes);
    QBuffer whole;
    QVERIFY(writeDevelopment(whole, cols, header));
    QVERIFY(whole.data() == bytes);
}

void TestDevfile::writerLargeAppends() {
    // More than the writer's buffer, in small appends and in one append larger than it.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mvc.QUB"));
    const qint64 n = 600000;  // 9 MB of columns
    const QByteArray cols = sampleColumns(n);
    DevelopmentWriter w(path);
    QVERIFY(w.open());
    const qint64 small = 20000;
    // Twenty appends of 1000 columns, then one of 579999 columns, then the last column: 600000 in
    // all.
    for (qint64 i = 0; i < small; i += 1000)
        QVERIFY(w.append(cols.constData() + i * kColumnBytes, 1000 * kColumnBytes));
    QVERIFY(w.append(cols.constData() + small * kColumnBytes, (n - small - 1) * kColumnBytes));
    QVERIFY(w.append(cols.right(kColumnBytes)));
    QCOMPARE(w.columnsWritten(), n);
    QVERIFY(w.commit());
    const QByteArray bytes = readBytes(path);
    QCOMPARE(bytes.size(), 15 * n + 14);
    QVERIFY(bytes.left(14) == QByteArray(14, '\0'));
    QVERIFY(bytes.mid(14) == cols);
}

void TestDevfile::writerNotCommittedLeavesOldFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("J01.QUB"));
    const QByteArray old = QByteArray(14, '\0') + sampleColumns(3);
    writeBytes(path, old);

    {  // abandoned half way, as when an operation fails
        DevelopmentWriter w(path);
        QVERIFY(w.open());
        QVERIFY(w.append(sampleColumns(300000)));  // past the buffer: some is on disk
    }
    QCOMPARE(readBytes(path), old);

    {
        DevelopmentWriter w(path);
        QVERIFY(w.open());
        QVERIFY(w.append(sampleColumns(10)));
        // After cancel, both append and commit refuse, and the old file stays as it was.
        w.cancel();
        QVERIFY(!w.append(sampleColumns(1)));
        QVERIFY(!w.commit());
    }
    QCOMPARE(readBytes(path), old);
    // Neither the abandoned writer nor the cancelled one leaves a staged file behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"J01.QUB"});
}

void TestDevfile::writerIntoMissingFolder() {
    QTemporaryDir dir;
    // The folder none does not exist, so the open fails with ENOENT.
    const QString path = dir.filePath(QStringLiteral("none/J01.QUB"));
    DevelopmentWriter w(path);
    QVERIFY(!w.open());
    QVERIFY(!w.append(sampleColumns(1)));
    QVERIFY(!w.commit());
    QCOMPARE(w.failure().kind, FailureKind::Write);
    QCOMPARE(w.failure().file, path);
    QCOMPARE(w.failure().systemError, ENOENT);
    QVERIFY(!w.failure().reason.isEmpty());
    Failure failure;
    // The one-call writer reports the same reason as the writer object did.
    QVERIFY(!writeDevelopment(path, sampleColumns(1), QByteArray(), &failure));
    QCOMPARE(failure.kind, FailureKind::Write);
    QCOMPARE(failure.file, path);
    QCOMPARE(failure.reason, w.failure().reason);
    QVERIFY(!QFileInfo::exists(path));
    // Nor into a device open for reading only.
    QBuffer readOnly;
    QVERIFY(readOnly.open(QIODevice::ReadOnly));
    failure = Failure();
    // A buffer open for reading only is refused with its own reason, and nothing is written into
    // it.
    QVERIFY(!writeDevelopment(readOnly, sampleColumns(1), QByteArray(), &failure));
    QCOMPARE(failure.kind, FailureKind::Write);
    QCOMPARE(failure.reason, QStringLiteral("No se puede escribir el desarrollo ahí"));
    QVERIFY(readOnly.data().isEmpty());
}

// A failure at any call of the file's making leaves the old file whole, and says
// which file and the system's error: Write until the new file is whole, Put
// after that.
void TestDevfile::writerTellsEveryFailedCall() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("J01.QUB"));
    const QByteArray old = QByteArray(14, '\0') + sampleColumns(2);
    writeBytes(path, old);
    const QByteArray columns = sampleColumns(100000);
    // A clean run counts the calls; each is then failed in turn with EIO.
    DiskFile::failCallForTesting(-1);
    QVERIFY(writeDevelopment(path, columns));
    const int calls = DiskFile::callsForTesting();
    QVERIFY(calls > 4);
    bool put = false;
    for (int call = 0; call < calls; ++call) {
        writeBytes(path, old);
        Failure failure;
        DiskFile::failCallForTesting(call, EIO);
        const bool written = writeDevelopment(path, columns, QByteArray(), &failure);
        DiskFile::failCallForTesting(-1);
        const QString at = QStringLiteral("call %1 of %2: ").arg(call).arg(calls);
        QVERIFY2(!written, qPrintable(at));
        // Once one call index has given Put, every later index must give Put as well.
        QVERIFY2(failure.kind == (put ? FailureKind::Put : failure.kind), qPrintable(at));
        QVERIFY2(failure.kind == FailureKind::Write || failure.kind == FailureKind::Put,
                 qPrintable(at + failure.reason));
        put = failure.kind == FailureKind::Put;
        QVERIFY2(failure.file == path, qPrintable(at + failure.file));
        QVERIFY2(failure.systemError == EIO, qPrintable(at + QString::number(failure.systemError)));
        QVERIFY2(!failure.reason.isEmpty(), qPrintable(at));
        // Put in place and not yet synced, or not put: whole either way.
        const QByteArray now = readBytes(path);
        // The file is either the old bytes, or after a put, exactly the new header and columns.
        QVERIFY2(now == old || (put && now == QByteArray(14, '\0') + columns), qPrintable(at));
        QVERIFY2(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden) == QStringList{"J01.QUB"},
                 qPrintable(at));
    }
    // At least one failing call came after the new file was put in place.
    QVERIFY(put);
}

// ---- Limit codes ----

void TestDevfile::limitAllows_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("zero listed") << "0" << 0 << true;
    QTest::newRow("zero not listed") << "123" << 0 << false;
    // Each character of the code lists one count: digits 0 to 9, and letters a to e for 10 to 14.
    QTest::newRow("digit") << "579" << 7 << true;
    QTest::newRow("digit not listed") << "579" << 8 << false;
    QTest::newRow("ten is a") << "a" << 10 << true;
    QTest::newRow("fourteen is e") << "cde" << 14 << true;
    QTest::newRow("letters in capitals") << "CDE" << 13 << true;
    // "1" lists only count 1, and "10" lists counts 1 and 0, never count 10.
    QTest::newRow("1 is not 10") << "1" << 10 << false;
    QTest::newRow("10 is not 1 and 0") << "10" << 10 << false;
    QTest::newRow("empty code lists nothing") << "" << 0 << false;
    // Counts below 0 or beyond the last letter are never allowed, whatever the code lists.
    QTest::newRow("negative count") << "0123456789abcde" << -1 << false;
    QTest::newRow("count beyond any digit") << "0123456789abcdef" << 16 << false;
}

void TestDevfile::limitAllows() {
    QFETCH(QString, code);
    QFETCH(int, count);
    QFETCH(bool, allowed);
    QCOMPARE(mv::LimitCode(code).allows(count), allowed);
}

void TestDevfile::limitCodeError_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("position");
    // -1 means no bad character. An empty code, seven digits and lower-case letters all give -1.
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("seven digits") << "0123456" << -1;
    QTest::newRow("letters") << "abcde" << -1;
    // Otherwise the value is the index of the first bad character, counted from 0: "12g" gives 2.
    QTest::newRow("f is no count") << "f" << 0;
    QTest::newRow("wrong third") << "12g" << 2;
    QTest::newRow("capitals are wrong") << "1A" << 1;
    QTest::newRow("point") << "5." << 1;
    QTest::newRow("blank inside") << "1 2" << 1;
    // A bad character after the seventh, as in "0123456g", is not reported.
    QTest::newRow("beyond seven passes") << "0123456g" << -1;
}

void TestDevfile::limitCodeError() {
    QFETCH(QString, code);
    QFETCH(int, position);
    QCOMPARE(mv::LimitCode(code).errorPosition(), position);
}

QTEST_GUILESS_MAIN(TestDevfile)
#include "test_devfile.moc"
