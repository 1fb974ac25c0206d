// The slips of the bet-slip window: where they come from (an AD243 file or a
// text file of bets, reached through the index of slip starts) and where their
// marks go on the page.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>

#include "base/quoted_values.h"
#include "base/textfile.h"
#include "output/slip_drawing.h"
#include "output/slips.h"
#include "tests/output/slip_fixtures.h"

using namespace mv;
using namespace mv::testing;

namespace {

// Settings the drawing tests start from. A vertical block of 2080 and a bet step of 640 put bet
// 1's rows for 1, X and 2 at 2080 + 330 = 2410, 2080 + 540 = 2620 and 2080 + 760 = 2840. The mark
// is "»" at size 9, in bold.
SlipSettings defaults() {
    SlipSettings s;
    s.bloqueVertical = 2080;
    s.pasoApuesta = 640;
    s.signoMarca = QStringLiteral("»");
    s.negrita = QStringLiteral("True");
    s.tamFuente = 9;
    return s;
}

// Joins the bets and pads them with blanks to kSlipTextLength, so a list shorter than eight leaves
// blank bets at the end. The 15th sign is '1' unless another is given.
SlipText slipOf(const QList<QByteArray>& bets, char sign15 = '1') {
    SlipText t;
    for (const QByteArray& b : bets) t.bets += b;
    t.bets = t.bets.leftJustified(kSlipTextLength, ' ');
    t.sign15 = sign15;
    return t;
}

// Eight copies of one bet fill every bet of a slip.
QList<QByteArray> eightBets(const QByteArray& bet) {
    return QList<QByteArray>(8, bet);
}

// The marks of a drawing: every text after the six of the header.
QList<PlacedText> marks(const SlipDrawing& d) {
    return d.texts.mid(6);
}

// The slips of a text as the comma-separated reader gives its values.
QList<SlipText> expectedSlips(const QByteArray& bytes) {
    const QStringList values = readQuotedValues(decodeText(bytes));
    QList<SlipText> slips;
    // Every eighth value opens a slip. For example, 17 values give slips starting at values 0, 8
    // and 16, and the last holds one bet followed by blanks.
    for (int i = 0; i < values.size(); i += 8) {
        SlipText t;
        // Each value is cut or padded to 14 characters. A 15-character value loses its 15th sign
        // from the bets, and a short one is filled with blanks.
        for (int j = i; j < qMin<qsizetype>(i + 8, values.size()); ++j)
            t.bets += values[j].toLatin1().left(14).leftJustified(14, ' ');
        t.bets = t.bets.leftJustified(kSlipTextLength, ' ');
        // Only the slip's first value supplies the 15th sign. When that value has no 15th
        // character, the sign is '1'.
        t.sign15 = values[i].size() > 14 ? values[i].toLatin1()[14] : '1';
        slips << t;
    }
    return slips;
}

// Reads the source slip by slip, counting slips from 1 as read() does, and compares each with what
// the comma-separated reader makes of the same bytes.
void compareSlips(SlipSource& source, const QByteArray& bytes) {
    const QList<SlipText> expected = expectedSlips(bytes);
    QCOMPARE(source.slips(), qint64(expected.size()));
    for (int k = 1; k <= expected.size(); ++k) {
        SlipText t;
        QVERIFY(source.read(k, &t).ok());
        QCOMPARE(t.bets, expected[k - 1].bets);
        QCOMPARE(t.sign15, expected[k - 1].sign15);
    }
}

}  // namespace

// The first group of slots draws slips with drawSlip and corrects settings. The second opens
// sources from bytes or files and reads the slips back.
class TestSlips : public QObject {
    Q_OBJECT

  private slots:
    void marksAtTheirPositions_data();
    void marksAtTheirPositions();
    void fifteenthSign_data();
    void fifteenthSign();
    void headerTexts();
    void settingsMoveTheMarks();
    void correctionsStay_data();
    void correctionsStay();
    void betsDrawn_data();
    void betsDrawn();
    void damagedAndOffSlip_data();
    void damagedAndOffSlip();

    void textFileOfSeventeenLines();
    void valuesAsTheReaderTakesThem_data();
    void valuesAsTheReaderTakesThem();
    void largeTextAcrossBlocks();
    void changedTextFileIsNotRead();
    void ad243Counts();
    void ad243NotBeginningWithItsMarkIsRefused();
};

void TestSlips::marksAtTheirPositions_data() {
    QTest::addColumn<int>("bet");
    QTest::addColumn<int>("match");
    QTest::addColumn<char>("sign");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    // Match 1 stands at x 4087 and each later match 283 to the left, so match 14 is at 4087 − 13 ×
    // 283 = 408. The sign picks y 2410, 2620 or 2840, and each bet further down adds 640: bet 4's
    // "2" is at 2840 + 3 × 640 = 4760.
    QTest::newRow("bet 1, match 1, 1") << 1 << 1 << '1' << 4087 << 2410;
    QTest::newRow("bet 1, match 1, X") << 1 << 1 << 'X' << 4087 << 2620;
    QTest::newRow("bet 1, match 1, 2") << 1 << 1 << '2' << 4087 << 2840;
    QTest::newRow("bet 1, match 14, 2") << 1 << 14 << '2' << 408 << 2840;
    QTest::newRow("bet 1, match 2, 1") << 1 << 2 << '1' << 3804 << 2410;
    QTest::newRow("bet 4, match 1, 2") << 4 << 1 << '2' << 4087 << 4760;
    // Bets 5 to 8 are raised by 15. Bet 5's "1" would fall at 2410 + 4 × 640 = 4970 but stands at
    // 4955, and bet 8's "2" at 2840 + 7 × 640 − 15 = 7305.
    QTest::newRow("bet 5, match 1, 1 (raised)") << 5 << 1 << '1' << 4087 << 4955;
    QTest::newRow("bet 5, match 1, X (raised)") << 5 << 1 << 'X' << 4087 << 5165;
    QTest::newRow("bet 5, match 1, 2 (raised)") << 5 << 1 << '2' << 4087 << 5385;
    QTest::newRow("bet 8, match 14, 2") << 8 << 14 << '2' << 408 << 7305;
}

void TestSlips::marksAtTheirPositions() {
    QFETCH(int, bet);
    QFETCH(int, match);
    QFETCH(char, sign);
    QFETCH(int, x);
    QFETCH(int, y);
    // Every sign is "1" except the one under test, so only that mark leaves the "1" row.
    QList<QByteArray> bets = eightBets(QByteArray(14, '1'));
    bets[bet - 1][match - 1] = sign;
    const SlipDrawing d = drawSlip(slipOf(bets), SlipCounts{}, defaults());
    QVERIFY(d.drawn());
    QCOMPARE(d.betsDrawn, 8);
    // The 15th sign's mark first, then each bet from match 14 to match 1.
    const QList<PlacedText> m = marks(d);
    // There are 1 + 112 marks only because all eight bets are filled.
    QCOMPARE(m.size(), 1 + 8 * 14);
    // For example, bet 1 match 1 is mark 1 + 0 + 13 = 14, and bet 8 match 14 is mark 1 + 98 + 0 =
    // 99.
    QCOMPARE(m[1 + 14 * (bet - 1) + (14 - match)], (PlacedText{x, y, QStringLiteral("»"), 9}));
}

void TestSlips::fifteenthSign_data() {
    QTest::addColumn<char>("sign");
    QTest::addColumn<int>("y");
    // The 15th sign's mark stands at x 150. For "1" its y is 2080 + 760 + 3 × 640 = 4760, and X
    // and 2 lie 420 and 850 further down.
    QTest::newRow("1") << '1' << 4760;
    QTest::newRow("X") << 'X' << 5180;
    QTest::newRow("2") << '2' << 5610;
}

void TestSlips::fifteenthSign() {
    QFETCH(char, sign);
    QFETCH(int, y);
    const SlipDrawing d =
        drawSlip(slipOf(eightBets(QByteArray(14, 'X')), sign), SlipCounts{}, defaults());
    QCOMPARE(marks(d)[0], (PlacedText{150, y, QStringLiteral("»"), 9}));
    // The drawing also carries the 15th sign as a label, as one character.
    QCOMPARE(d.label15, QString(QLatin1Char(sign)));
}

void TestSlips::headerTexts() {
    SlipSettings s = defaults();
    // Size 12 reaches the marks but not the six header texts, which stay at size 9.
    s.tamFuente = 12;
    // The header shows the file name, the last string after a "J", and the counts. The fourth
    // text, "56", is not one of the values passed in.
    const SlipCounts counts{1234, 155, 7, 0, QStringLiteral("morvalen.TXT"), QStringLiteral("12")};
    const SlipDrawing d = drawSlip(slipOf({QByteArray(14, '2')}), counts, s);
    const QList<PlacedText> header{
        {4100, 1900, "morvalen.TXT", 9}, {4930, 3600, "J12", 9}, {4930, 4410, "1234", 9},
        {4930, 4610, "56", 9},           {4930, 5010, "155", 9}, {4930, 5210, "7", 9},
    };
    QCOMPARE(d.texts.mid(0, 6), header);
    QVERIFY(d.bold);
    QCOMPARE(marks(d)[0].size, 12);  // the marks take the settings' size
}

void TestSlips::settingsMoveTheMarks() {
    const QList<QByteArray> bets = eightBets(QByteArray(14, '1'));
    SlipSettings s = defaults();
    // bloqueLateral moves only the marks to the right by 100: the 15th sign goes to x 250 and bet
    // 1 match 1 to 4187, while the header's x 4100 stays.
    s.bloqueLateral = 100;
    s.pasoApuesta = 700;
    const SlipDrawing d = drawSlip(slipOf(bets, '1'), SlipCounts{}, s);
    QCOMPARE(d.texts[0].x, 4100);                                            // the header stays
    // This repeats the 15th-sign formula with a step of 700: block + 760 + 3 steps.
    QCOMPARE(marks(d)[0], (PlacedText{250, 2080 + 760 + 3 * 700, "»", 9}));  // 15th sign
    QCOMPARE(marks(d)[14].x, 4187);                                          // bet 1, match 1
    // Mark 28 is bet 2 match 1 (1 + 14 + 13), one step of 700 below the 2410 row. Mark 70 is bet 5
    // match 1, four steps down less the 15 raise.
    QCOMPARE(marks(d)[14 + 14].y, 2080 + 330 + 700);                         // bet 2 one step down
    QCOMPARE(marks(d)[14 + 4 * 14].y, 2080 + 330 + 4 * 700 - 15);            // bet 5 raised
    s = defaults();
    s.negrita = QStringLiteral("False");
    // verticalidad shifts every mark row, so −80 moves bet 1's "1" row from 2410 to 2330. negrita
    // "False" turns bold off.
    s.verticalidad = -80;
    const SlipDrawing plain = drawSlip(slipOf(bets, '1'), SlipCounts{}, s);
    QVERIFY(!plain.bold);
    QCOMPARE(marks(plain)[14].y, 2410 - 80);
}

void TestSlips::correctionsStay_data() {
    QTest::addColumn<double>("size");
    QTest::addColumn<qint64>("block");
    QTest::addColumn<qint64>("step");
    QTest::addColumn<QString>("bold");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<double>("sizeAfter");
    QTest::addColumn<qint64>("blockAfter");
    QTest::addColumn<qint64>("stepAfter");
    QTest::addColumn<QString>("boldAfter");
    QTest::addColumn<QString>("markAfter");
    // Sizes 12 and 7 are kept, while 13 and 1 become 9. A block of 0 or 9 becomes 2180, not the
    // 2080 of defaults, and a step of 0 or 99 becomes 640. An empty bold becomes "False" and an
    // empty mark "x"; the marks given here are kept.
    QTest::newRow("as read") << 12.0 << qint64(2080) << qint64(640) << "True"
                             << "»" << 12.0 << qint64(2080) << qint64(640) << "True"
                             << "»";
    QTest::newRow("size 13") << 13.0 << qint64(2080) << qint64(640) << "True"
                             << "o" << 9.0 << qint64(2080) << qint64(640) << "True"
                             << "o";
    QTest::newRow("size 1") << 1.0 << qint64(2080) << qint64(640) << "True"
                            << "o" << 9.0 << qint64(2080) << qint64(640) << "True"
                            << "o";
    QTest::newRow("nothing read") << 0.0 << qint64(0) << qint64(0) << ""
                                  << "" << 9.0 << qint64(2180) << qint64(640) << "False"
                                  << "x";
    QTest::newRow("block 9, step 99") << 7.0 << qint64(9) << qint64(99) << "False"
                                      << "*" << 7.0 << qint64(2180) << qint64(640) << "False"
                                      << "*";
}

void TestSlips::correctionsStay() {
    QFETCH(double, size);
    QFETCH(qint64, block);
    QFETCH(qint64, step);
    QFETCH(QString, bold);
    QFETCH(QString, mark);
    SlipSettings s;
    s.tamFuente = size;
    s.bloqueVertical = block;
    s.pasoApuesta = step;
    s.negrita = bold;
    s.signoMarca = mark;
    correctSlipSettings(&s);
    QTEST(s.tamFuente, "sizeAfter");
    QTEST(s.bloqueVertical, "blockAfter");
    QTEST(s.pasoApuesta, "stepAfter");
    QTEST(s.negrita, "boldAfter");
    QTEST(s.signoMarca, "markAfter");
}

void TestSlips::betsDrawn_data() {
    QTest::addColumn<QList<QByteArray>>("bets");
    QTest::addColumn<int>("partial");
    QTest::addColumn<int>("drawn");
    const QByteArray bet = "1X21X21X21X21X";
    // A partial count of 0 or 1 draws all eight bets, and 3 draws three.
    QTest::newRow("whole slip") << eightBets(bet) << 0 << 8;
    QTest::newRow("partial 3") << eightBets(bet) << 3 << 3;
    QTest::newRow("partial 1 draws all") << eightBets(bet) << 1 << 8;
    // slipOf pads the sixth to eighth bets with blanks, so drawing stops after bet 5.
    QTest::newRow("five bets, blank sixth") << QList<QByteArray>(5, bet) << 0 << 5;
    QList<QByteArray> lower = eightBets(bet);
    // A lower-case "x" as bet 4's first sign ends the slip there, leaving 3 bets drawn. The same
    // letter inside a bet damages the slip instead (see damagedAndOffSlip).
    lower[3] = "xX21X21X21X21X";
    QTest::newRow("lower-case x first") << lower << 0 << 3;
    QList<QByteArray> none = eightBets(bet);
    none[0] = " X21X21X21X21X";
    // A blank first sign draws no bet. The drawing still counts as drawn, with only the 15th
    // sign's mark.
    QTest::newRow("blank first bet") << none << 0 << 0;
}

void TestSlips::betsDrawn() {
    QFETCH(QList<QByteArray>, bets);
    QFETCH(int, partial);
    QFETCH(int, drawn);
    SlipCounts counts;
    counts.apuestasParciales = partial;
    const SlipDrawing d = drawSlip(slipOf(bets, 'X'), counts, defaults());
    QVERIFY(d.drawn());
    QCOMPARE(d.betsDrawn, drawn);
    QCOMPARE(marks(d).size(), 1 + 14 * drawn);  // header, 15th sign and the bets drawn
    for (int k = 0; k < 8; ++k) {
        // Boxes beyond the drawn bets stay empty.
        QCOMPARE(d.betBoxes[k].isEmpty(), k >= drawn);
        // Splitting on "" gives an empty string before and after the characters, so mid(1, 14)
        // keeps just the 14 signs, which are joined one per CR LF line.
        if (k < drawn)
            QCOMPARE(d.betBoxes[k], QString::fromLatin1(bets[k]).split("").mid(1, 14).join("\r\n"));
    }
}

void TestSlips::damagedAndOffSlip_data() {
    QTest::addColumn<QByteArray>("bet5");
    QTest::addColumn<char>("sign15");
    QTest::addColumn<qint64>("block");
    QTest::addColumn<FailureKind>("kind");  // Damaged: a sign; Refused: off the slip
    QTest::addColumn<QString>("problem");
    const QByteArray good = "1X21X21X21X21X";
    QTest::newRow("good") << good << '2' << qint64(2080) << FailureKind::None << "";
    // A lower-case "x" as bet 5's fourth sign damages the slip. The message names slip 4 from
    // boletoActual, then bet 5 and match 4.
    QTest::newRow("lower-case x inside")
        << QByteArray("1X2xX21X21X21X") << '2' << qint64(2080) << FailureKind::Damaged
        << "El boleto nº 4 está dañado: la apuesta 5 lleva en el partido 4 el signo «x», que no "
           "es 1, X ni 2. No se imprime.";
    QTest::newRow("blank inside") << QByteArray("1X21X21X21X21 ") << '1' << qint64(2080)
                                  << FailureKind::Damaged
                                  << "El boleto nº 4 está dañado: la apuesta 5 lleva en el "
                                     "partido 14 el signo « », que no es 1, X ni 2. No se imprime.";
    QTest::newRow("15th sign") << good << '3' << qint64(2080) << FailureKind::Damaged
                               << "El boleto nº 4 está dañado: su signo del partido 15 es «3», "
                                  "que no es 1, X ni 2. No se imprime.";
    // With a block of 32008, the last row, bet 8's "2", would fall at 32008 + 760 + 7 × 640 − 15 =
    // 37233. The slip is refused rather than damaged, and the message quotes the block.
    QTest::newRow("rows beyond 16 bits")
        << good << '1' << qint64(32008) << FailureKind::Refused
        << "Con la configuración actual («Mueve Bloque Vertical» 32008) las marcas quedan fuera "
           "del boleto. No se imprime.";
    // This block, 32007 − 4480 − 760 + 15 = 26782, puts bet 8's "2" row exactly at 32007, and that
    // row is still drawn.
    QTest::newRow("rows at the 16-bit edge")
        << good << '1' << qint64(32007 - 7 * 640 - 760 + 15) << FailureKind::None << "";
}

void TestSlips::damagedAndOffSlip() {
    QFETCH(QByteArray, bet5);
    QFETCH(char, sign15);
    QFETCH(qint64, block);
    QFETCH(FailureKind, kind);
    QFETCH(QString, problem);
    QList<QByteArray> bets = eightBets("1X21X21X21X21X");
    bets[4] = bet5;
    SlipSettings s = defaults();
    s.bloqueVertical = block;
    SlipCounts counts;
    counts.boletoActual = 4;
    const SlipDrawing d = drawSlip(slipOf(bets, sign15), counts, s);
    QCOMPARE(d.failure.kind, kind);
    // drawn() holds exactly when the failure kind is None.
    QCOMPARE(d.drawn(), kind == FailureKind::None);
    QCOMPARE(d.failure.reason, problem);
    // A damaged slip is named by its number.
    QCOMPARE(d.failure.column, kind == FailureKind::Damaged ? 4 : 0);
}

void TestSlips::textFileOfSeventeenLines() {
    QByteArray text = textOfBets(17);
    text.replace(16 * 17, 17, "2222222222222X\r\n");  // line 17: only 14 signs
    SlipSource src;
    QVERIFY(src.openBytes(text, SlipSource::TextFile));
    QCOMPARE(src.bets(), qint64(17));
    // 17 bets make 3 slips of 8, 8 and 1 bets.
    QCOMPARE(src.slips(), qint64(3));
    SlipText t;
    QVERIFY(src.read(3, &t).ok());
    // Slip 3's lone bet is padded with 98 blanks to 112 bytes. With no 15th character on its line,
    // its 15th sign is '1'.
    QCOMPARE(t.bets, QByteArray("2222222222222X").leftJustified(112, ' '));
    QCOMPARE(t.sign15, '1');
    // Slip 2's 15th sign is line 9's, not any other line's.
    QVERIFY(src.read(2, &t).ok());
    // "1X2"[9 % 3] is '1', and numberedBet(8) shows that slip 2 begins with the ninth line.
    QCOMPARE(t.sign15, "1X2"[9 % 3]);
    QCOMPARE(t.bets.left(14), numberedBet(8));
    // Reading past the last slip reports beyond, with no failure.
    QVERIFY(src.read(4, &t).beyond);
    QVERIFY(!src.read(4, &t).failure);
    compareSlips(src, text);
}

void TestSlips::valuesAsTheReaderTakesThem_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qint64>("values");
    QTest::newRow("LF lines") << textOfBets(9, "\n") << qint64(9);
    QTest::newRow("CR lines") << textOfBets(10, "\r") << qint64(10);
    QTest::newRow("no last line end") << textOfBets(8).chopped(2) << qint64(8);
    QTest::newRow("blank and empty lines")
        << QByteArray("\r\n   \r\n1X21X21X21X21X2\r\n\t\r\n111111111111112  \r\n\r\n") << qint64(2);
    QTest::newRow("quoted and commas")
        << QByteArray(
               "\"1X21X21X21X21XX\",222222222222221\r\n\"11111111111111\"\r\n,\r\n"
               "a,\r\n\"XXXXXXXXXXXXXX2\"garbage,1111\r\n")
        << qint64(9);
    QTest::newRow("comma lines among plain ones")
        << (textOfBets(5) + "1,2,3\r\n" + textOfBets(12) + "\"X,X\r\n1\"\r\n" + textOfBets(3))
        << qint64(5 + 3 + 12 + 1 + 3);
    QTest::newRow("comma at the very end") << QByteArray("11111111111111X,") << qint64(2);
    QTest::newRow("open quote") << QByteArray("1\r\n\"2222\r\n33") << qint64(2);
    QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF") + textOfBets(3) << qint64(3);
    // A blank after 14 signs is no 15th sign: the slip's is "1".
    QTest::newRow("blank after 14 signs")
        << QByteArray("2222222222222X \r\n1X21X21X21X21X2\r\n") << qint64(2);
    QTest::newRow("tab after 14 signs, at the very end")
        << QByteArray("X2X2X2X2X2X2X2\t") << qint64(1);
    QTest::newRow("empty") << QByteArray() << qint64(0);
}

void TestSlips::valuesAsTheReaderTakesThem() {
    QFETCH(QByteArray, text);
    QFETCH(qint64, values);
    // countSlipValues counts from the raw bytes and must agree with the bets the opened source
    // finds.
    QCOMPARE(countSlipValues(text), values);
    SlipSource src;
    QVERIFY(src.openBytes(text, SlipSource::TextFile));
    QCOMPARE(src.bets(), values);
    // The UTF-8 mark's three bytes are cut before the expected slips are built, so the first value
    // is compared without them.
    if (text.startsWith("\xEF\xBB\xBF")) text.remove(0, 3);
    compareSlips(src, text);
}

void TestSlips::largeTextAcrossBlocks() {
    // More than a block of the counter, with odd lines here and there, read from a file.
    QByteArray text = textOfBets(70001);
    // 1 << 20 = 1048576 is not a multiple of 17, so the quoted value with its comma lands inside a
    // line rather than at a line start.
    text.insert(1 << 20, "\"1X1X1X1X1X1X1X2\",");
    text.insert(17 * 30000, "   \r\n,,\r\n");
    // The text ends with a 15-sign line that has no line end.
    text += "X2X2X2X2X2X2X2X";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("morvalen.TXT"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    SlipSource src;
    qint64 lastProgress = 0;
    QVERIFY(
        src.open(path, SlipSource::TextFile, [&](qint64 done, qint64) { lastProgress = done; }));
    // The last progress report equals the file's size in bytes.
    QCOMPARE(lastProgress, qint64(text.size()));
    QCOMPARE(src.bets(), qint64(readQuotedValues(decodeText(text)).size()));
    compareSlips(src, text);
}

void TestSlips::changedTextFileIsNotRead() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bets.txt"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(textOfBets(20));
    f.close();
    SlipSource src;
    QVERIFY(src.open(path, SlipSource::TextFile));
    // After opening, the file grows by one line. The next read is then refused with a message
    // naming the file, and no slip comes back.
    QVERIFY(f.open(QIODevice::Append));
    f.write(textOfBets(1));
    f.close();
    SlipText t;
    SlipRead read = src.read(2, &t);
    QVERIFY(!read.beyond);
    QCOMPARE(read.failure.kind, FailureKind::Refused);
    QCOMPARE(read.failure.file, path);
    QCOMPARE(read.failure.reason,
             QStringLiteral("El archivo bets.txt ha cambiado desde que se abrió. Ábralo "
                            "de nuevo."));
    // Once the file is removed, a read reports a Read failure that carries ENOENT.
    QVERIFY(QFile::remove(path));
    read = src.read(1, &t);
    QCOMPARE(read.failure.kind, FailureKind::Read);
    QCOMPARE(read.failure.file, path);
    QCOMPARE(read.failure.systemError, ENOENT);
    QVERIFY(
        read.failure.reason.startsWith(QStringLiteral("No se puede abrir el archivo bets.txt")));
    // Opened again, it is told the same way.
    QVERIFY(!src.open(path, SlipSource::TextFile));
    QCOMPARE(src.failure().kind, FailureKind::Read);
    QCOMPARE(src.failure().systemError, ENOENT);
    QCOMPARE(src.failure().reason, read.failure.reason);
}

void TestSlips::ad243Counts() {
    SlipSource src;
    // Three records; a header that claims five slips.
    const QByteArray file = ad243File(3, 5);
    QVERIFY(src.openBytes(file, SlipSource::Ad243));
    // slips counts the records actually present, 3, not the header's 5, and bets is 3 × 8 = 24.
    QCOMPARE(src.slips(), qint64(3));
    QCOMPARE(src.bets(), qint64(24));
    SlipText t;
    QVERIFY(src.read(2, &t).ok());
    QCOMPARE(t.bets.left(14), numberedBet(8));
    QCOMPARE(t.bets.size(), 112);
    QCOMPARE(t.sign15, 'X');
    // The header's own counts stay available: 5 slips and 5 × 8 = 40 bets.
    QCOMPARE(src.headerSlips(), qint64(5));
    QCOMPARE(src.headerBets(), qint64(40));
    // The header's slips 4 and 5 are not in the file.
    QVERIFY(src.read(4, &t).beyond);
    QVERIFY(!src.read(4, &t).failure);
    // Only the header: no slip.
    QVERIFY(src.openBytes(ad243File(0), SlipSource::Ad243));
    QCOMPARE(src.slips(), qint64(0));
    // A last record cut short.
    QVERIFY(src.openBytes(ad243File(2).chopped(1), SlipSource::Ad243));
    QCOMPARE(src.slips(), qint64(2));
    const SlipRead cut = src.read(2, &t);
    QCOMPARE(cut.failure.kind, FailureKind::Damaged);
    QCOMPARE(cut.failure.column, 2);
    QCOMPARE(cut.failure.reason, QStringLiteral("El boleto nº 2 está incompleto en el archivo."));
}

void TestSlips::ad243NotBeginningWithItsMarkIsRefused() {
    SlipSource src;
    // A text file of bets lacks the C01243 start, so opening it as AD243 fails as damaged. Empty
    // bytes fail too.
    QVERIFY(!src.openBytes(textOfBets(20), SlipSource::Ad243));
    QCOMPARE(src.failure().kind, FailureKind::Damaged);
    QCOMPARE(src.failure().reason,
             QStringLiteral("El archivo elegido no es un archivo AD243: su cabecera no "
                            "empieza por C01243."));
    QVERIFY(!src.openBytes(QByteArray(), SlipSource::Ad243));
}

QTEST_APPLESS_MAIN(TestSlips)
#include "test_slips.moc"
