// The stored form of columns: the check of a column, its number and its signs,
// each through the vector path and its plain twin, which must agree.
#include <QtTest>
#include <bit>

#include "model/devformat.h"
#include "model/signs.h"

using namespace mv;

namespace {

// Runs the plain twins while it lives.
struct PlainPath {
    explicit PlainPath(bool plain) { setPlainFormatPath(plain); }
    ~PlainPath() { setPlainFormatPath(false); }
};

// A whole column from 15 sign indices (0, 1, 2).
QByteArray columnOf(const QList<int>& signs) {
    QByteArray col(kColumnBytes, '\0');
    for (int k = 1; k <= kMatches; ++k) col[k - 1] = signCode(k, signs[k - 1]);
    return col;
}

// Column v of all 3^15, match 1 the most significant digit.
QByteArray numbered(qint64 v) {
    QList<int> signs(kMatches, 0);
    for (int k = kMatches - 1; k >= 0; --k, v /= 3) signs[k] = int(v % 3);
    return columnOf(signs);
}

// Columns of every kind of sign spread, drawn with a fixed seed.
QByteArray randomColumns(int count) {
    QByteArray out;
    quint64 state = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < count; ++i) {
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        out += numbered(qint64(state % kColumnSpace));
    }
    return out;
}

}  // namespace

class TestDevFormat : public QObject {
    Q_OBJECT

  private slots:
    void columnCheck_data();
    void columnCheck();
    void firstDamagedColumnOfABlock_data();
    void firstDamagedColumnOfABlock();
    void numberAndSigns_data();
    void numberAndSigns();
    void bitCounts();
    void signsOfAnyCode();
};

void TestDevFormat::columnCheck_data() {
    QTest::addColumn<bool>("plain");
    QTest::addColumn<int>("match");  // the match whose byte is changed, 0 for none
    QTest::addColumn<int>("byte");   // what it becomes
    QTest::addColumn<int>("wrong");  // firstWrongMatch
    for (const bool plain : {false, true}) {
        const char* path = plain ? "plain" : "vector";
        auto row = [&](const char* name, int match, int byte, int wrong) {
            QTest::addRow("%s: %s", path, name) << plain << match << byte << wrong;
        };
        row("whole", 0, 0, 0);
        row("below the first code of match 1", 1, 50, 1);
        row("above the last code of match 15", 15, 96, 15);
        row("the code of the next match", 7, int(uchar(signCode(8, 0))), 7);
        row("the code of the match before", 8, int(uchar(signCode(7, 2))), 8);
        row("a sign character", 5, int('X'), 5);
        row("a zero byte", 14, 0, 14);
        row("a byte that wraps round", 9, 255, 9);
        row("the 8th byte, read twice by the vector check", 8, int(uchar(signCode(8, 2)) + 1), 8);
    }
}

void TestDevFormat::columnCheck() {
    QFETCH(bool, plain);
    QFETCH(int, match);
    QFETCH(int, byte);
    QFETCH(int, wrong);
    const PlainPath path(plain);
    QCOMPARE(plainFormatPath(), plain);
    // Every sign of every match, in two columns that between them hold all 45 codes.
    for (int s = 0; s < 3; ++s) {
        QByteArray col = columnOf(QList<int>(kMatches, s));
        if (match > 0) col[match - 1] = char(byte);
        // The padded check reads a byte past the column: one that is a code of no match.
        QByteArray padded = col + char(0);
        const bool whole = wrong == 0;
        QCOMPARE(isDevelopmentColumn(col.constData()), whole);
        QCOMPARE(isDevelopmentColumnPadded(padded.constData()), whole);
        QCOMPARE(firstWrongMatch(col.constData()), wrong);
    }
}

void TestDevFormat::firstDamagedColumnOfABlock_data() {
    QTest::addColumn<bool>("plain");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("damaged");  // from 0, -1 for none
    QTest::addColumn<int>("match");
    for (const bool plain : {false, true}) {
        const char* path = plain ? "plain" : "vector";
        auto row = [&](const char* name, int columns, int damaged, int match) {
            QTest::addRow("%s: %s", path, name) << plain << columns << damaged << match;
        };
        row("none", 2500, -1, 0);
        row("an empty block", 0, -1, 0);
        row("the first", 2500, 0, 1);
        row("the last", 2500, 2499, 15);
        row("in the second thousand", 2500, 1234, 8);
        row("in a short tail", 1003, 1001, 2);
        row("the only column", 1, 0, 15);
    }
}

void TestDevFormat::firstDamagedColumnOfABlock() {
    QFETCH(bool, plain);
    QFETCH(int, columns);
    QFETCH(int, damaged);
    QFETCH(int, match);
    const PlainPath path(plain);
    QByteArray block = randomColumns(columns);
    if (damaged >= 0) {
        // One above the code of "2": the code of "1" of the next match, or past them all.
        char& b = block[damaged * kColumnBytes + match - 1];
        b = char(uchar(signCode(match, 2)) + 1);
        // A second damaged column after it is not the one reported.
        if (damaged + 1 < columns) block[(damaged + 1) * kColumnBytes] = 0;
    }
    QCOMPARE(firstDamagedColumn(block), qint64(damaged));
    QCOMPARE(firstDamagedColumn(block.constData(), columns), qint64(damaged));
}

void TestDevFormat::numberAndSigns_data() {
    QTest::addColumn<bool>("plain");
    QTest::newRow("vector") << false;
    QTest::newRow("plain") << true;
}

// The number of a column is its place among all 3^15, match 1 the most
// significant digit; the number gives the column back, and its signs are those
// of its codes.
void TestDevFormat::numberAndSigns() {
    QFETCH(bool, plain);
    const PlainPath path(plain);
    QByteArray columns =
        numbered(0) + numbered(1) + numbered(3) + numbered(kColumnSpace - 1) + randomColumns(2000);
    columns += char(0);  // the signs are read 16 bytes at a time
    for (qsizetype at = 0; at + kColumnBytes < columns.size(); at += kColumnBytes) {
        const char* col = columns.constData() + at;
        const qint64 v = columnNumber(col);
        QVERIFY(v >= 0 && v < kColumnSpace);
        QCOMPARE(v, columnNumberPlain(col));
        QCOMPARE(numbered(v), QByteArray(col, kColumnBytes));
        char back[kColumnBytes];
        columnOfNumber(v, back);
        QCOMPARE(QByteArray(back, kColumnBytes), QByteArray(col, kColumnBytes));
        char signs[16];
        columnSigns(col, signs);
        for (int k = 0; k < kMatches; ++k) QCOMPARE(signs[k], signChar(signOfCode(uchar(col[k]))));
    }
    QCOMPARE(columnNumber(numbered(0).constData()), qint64(0));
    QCOMPARE(columnNumber(numbered(1).constData()), qint64(1));
    QCOMPARE(columnNumber(columnOf({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}).constData()),
             qint64(4782969));
}

void TestDevFormat::bitCounts() {
    for (unsigned m = 0; m < (1u << 14); m += 7) QCOMPARE(bitCount14(m), std::popcount(m));
    QCOMPARE(bitCount14(0x3FFFu), 14);
    QCOMPARE(bitCount14(0xC000u), 0);  // only 14 bits count
    for (quint64 w : {0ull, ~0ull, 0x8000000000000001ull, 0x123456789ABCDEFull})
        QCOMPARE(bitCount64Plain(w), std::popcount(w));
    for (quint32 m : {0u, 0x05555555u, 0x0AAAAAAAu, 0x04000001u, 0x0123456u})
        QCOMPARE(evenBitCount28(m), std::popcount(m & 0x05555555u));
    {
        const PlainPath path(true);
        QVERIFY(!hasPopcount());
    }
}

// Every byte in every lane: a sign code gives its sign whatever its match, any
// other byte is marked bad; the tables filled from codes agree.
void TestDevFormat::signsOfAnyCode() {
    for (int first = 0; first < 256; first += 16) {
        for (int shift = 0; shift < 16; ++shift) {
            Bytes16 c;
            for (int lane = 0; lane < 16; ++lane)
                c[lane] = static_cast<unsigned char>(first + (lane + shift) % 16);
            Bytes16 bad;
            const Bytes16 signs = signsOfCodes(c, bad);
            for (int lane = 0; lane < 16; ++lane) {
                const int s = signOfCode(c[lane]);
                QCOMPARE(bad[lane] != 0, s < 0);
                if (s >= 0) QCOMPARE(char(signs[lane]), signChar(s));
            }
        }
    }
    std::array<QChar, 97> byCode{};
    fillSignTable(byCode, 0);
    const SignTable shifted = buildSignTable();
    for (int c = 0; c <= 96; ++c) {
        const int s = signOfCode(static_cast<unsigned char>(c));
        QCOMPARE(byCode[size_t(c)], s < 0 ? QChar() : QChar(QLatin1Char(signChar(s))));
        if (c >= 1)
            QCOMPARE(shifted[size_t(c - 1)], s < 0 ? QChar(u' ') : QChar(QLatin1Char(signChar(s))));
    }
}

QTEST_APPLESS_MAIN(TestDevFormat)
#include "test_devformat.moc"
