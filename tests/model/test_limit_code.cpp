// A limit code as a limit box or a combination file holds it: what is left of
// the box's text, the counts it allows, and whether it is one a box may keep.
#include <QtTest>

#include "model/limit_code.h"

using namespace mv;

// Each row of parsed_data is one box text; parsed builds a LimitCode from it and checks every
// reading of it against that row, so a new case is one more row.
class TestLimitCode : public QObject {
    Q_OBJECT
  private slots:
    void parsed_data();
    void parsed();
};

void TestLimitCode::parsed_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("empty");
    QTest::addColumn<int>("allowed");        // bit n: a count of n
    QTest::addColumn<int>("errorPosition");  // in the first seven characters
    QTest::addColumn<bool>("wellFormed");
    // Blanks alone count as empty, and text drops trailing blanks only: "57  " keeps "57" and
    // allows counts 5 and 7, bits 32 + 128 = 160.
    QTest::newRow("empty") << ""
                           << "" << true << 0 << -1 << true;
    QTest::newRow("blanks alone") << "   "
                                  << "" << true << 0 << -1 << true;
    QTest::newRow("trailing blanks") << "57  "
                                     << "57" << false << (1 << 5 | 1 << 7) << -1 << true;
    // A leading blank stays in the text and is the first error, at position 0, while the 5 after
    // it still counts.
    QTest::newRow("leading blank") << " 5"
                                   << " 5" << false << (1 << 5) << 0 << false;
    QTest::newRow("tab alone") << "\t"
                               << "\t" << true << 0 << 0 << false;
    QTest::newRow("a count twice") << "55"
                                   << "55" << false << (1 << 5) << -1 << true;
    QTest::newRow("every count") << "0123456789abcde"
                                 << "0123456789abcde" << false << 0x7FFF << -1 << true;
    QTest::newRow("more digits than counts")
        << "0123456789abcde0"
        << "0123456789abcde0" << false << 0x7FFF << -1 << false;
    // Capitals still set bits 10 to 12, yet the first of them, "A" at position 0, makes the code
    // ill-formed.
    QTest::newRow("capitals allow, but are no digits")
        << "AbC"
        << "AbC" << false << (1 << 10 | 1 << 11 | 1 << 12) << 0 << false;
    // "f" sets bit 15, which allows() also answers for, since it tests counts 0 to 15; "g" sets no
    // bit at all.
    QTest::newRow("f is no count") << "f"
                                   << "f" << false << (1 << 15) << 0 << false;
    QTest::newRow("g allows nothing") << "g"
                                      << "g" << false << 0 << 0 << false;
    QTest::newRow("blank inside") << "1 2"
                                  << "1 2" << false << (1 << 1 | 1 << 2) << 1 << false;
    // The bad "g" is the eighth character, past the seven places errorPosition covers, so the
    // position stays -1 and only isWellFormed tells; the seven digits before it give 0x7F.
    QTest::newRow("wrong eighth: told only as ill-formed")
        << "0123456g"
        << "0123456g" << false << 0x7F << -1 << false;
}

void TestLimitCode::parsed() {
    QFETCH(QString, box);
    QFETCH(int, allowed);
    const LimitCode code(box);
    QTEST(code.text(), "text");
    QTEST(code.isEmpty(), "empty");
    QCOMPARE(int(code.allowed()), allowed);
    // Counts -1 and 16 lie outside the 16 bits and must be refused whatever allowed holds.
    for (int count = -1; count <= 16; ++count)
        QCOMPARE(code.allows(count), count >= 0 && count < 16 && (allowed >> count & 1) != 0);
    QTEST(code.errorPosition(), "errorPosition");
    QTEST(code.isWellFormed(), "wellFormed");
}

QTEST_APPLESS_MAIN(TestLimitCode)
#include "test_limit_code.moc"
