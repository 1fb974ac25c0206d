// The prize code file as the viewer lays it out: reading and refusing files,
// the rows of 121 codes, the search, the jumps and the copy buffer.
#include <QtTest>

#include "analysis/prize_grid.h"

using namespace mv;

namespace {

// A prize code file as the scrutiny writes it: the header line, then each code
// followed by a comma.
QByteArray prizeFile(const QByteArray& codes, const QByteArray& end = "mv.tmp") {
    // The header count is the number of codes given, so the header always agrees with the body:
    // prizeFile("..E") gives "FPmv.tmp 3\r\n.,.,E,".
    QByteArray out = "FP" + end + " " + QByteArray::number(codes.size()) + "\r\n";
    for (char c : codes) out += QByteArray(1, c) + ",";
    return out;
}

// A failed read is only warned about, and the grid is then built from pc as the read left it.
PrizeList gridOf(const QByteArray& codes) {
    PrizeCodes pc;
    if (const Failure f = readPrizeCodeBytes(prizeFile(codes), &pc)) qWarning() << f.reason;
    PrizeList list;
    list.setGrid(pc, QStringLiteral("1 X 2 1 1 1 1 1 1 1 1 1 1 1 "));
    return list;
}

}  // namespace

class TestPrizeGrid : public QObject {
    Q_OBJECT

  private slots:
    void readsFiles_data();
    void readsFiles();
    void readsInPieces();
    void longRunsReadAsFieldByField_data();
    void longRunsReadAsFieldByField();
    void fileReadAsItsBytes();
    void rowsOf121();
    void rowsOf121_data();
    void headerAndLegend();
    void searchIsExactAndFindsRowNumbers();
    void jumps_data();
    void jumps();
    void longFilesHaveNoLineLimit();
    void blankingLeavesOtherLetters();
    void pastedLinesAreRows();
    void copiesAccumulateUpToTheLimit();
};

// A read file shows '9' as '.', 'A' as 'a', 'B' as 'b', keeps '.', C to F and any other byte, and
// shows an empty field as a blank. The header must start with "FP" and end in a space and the code
// count, and that count must match the fields.
void TestPrizeGrid::readsFiles_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("display");  // when read
    QTest::addColumn<QString>("error");       // when refused

    QTest::newRow("codes shown") << prizeFile(".9ABCDEF") << true << QByteArray("..abCDEF")
                                 << QString();
    QTest::newRow("no body") << QByteArray("FPdesarrollo.QUB 0\r\n") << true << QByteArray()
                             << QString();
    QTest::newRow("LF line end") << QByteArray("FPx.QUB 2\n.,E,") << true << QByteArray(".E")
                                 << QString();
    QTest::newRow("empty field is a blank")
        << QByteArray("FPx 3\r\n.,,E,") << true << QByteArray(". E") << QString();
    // The ten empty fields count toward the header's 13 and show as ten blanks before "CbD".
    QTest::newRow("empty fields, then codes") << QByteArray("FPx 13\r\n,,,,,,,,,,C,B,D,") << true
                                              << QByteArray("          CbD") << QString();
    QTest::newRow("last code without comma")
        << QByteArray("FPx 2\r\n.,F") << true << QByteArray(".F") << QString();
    QTest::newRow("other code as it is")
        << QByteArray("FPx 1\r\nz,") << true << QByteArray("z") << QString();
    QTest::newRow("not FP") << QByteArray("XPx 1\r\n.,") << false << QByteArray()
                            << QStringLiteral("su cabecera no empieza por \"FP\".");
    QTest::newRow("empty file") << QByteArray() << false << QByteArray()
                                << QStringLiteral("su cabecera no empieza por \"FP\".");
    QTest::newRow("no count") << QByteArray("FPx.QUB\r\n.,") << false << QByteArray()
                              << QStringLiteral("su cabecera no termina en el número de apuestas.");
    QTest::newRow("count glued") << QByteArray("FPx1\r\n.,") << false << QByteArray()
                                 << QStringLiteral(
                                        "su cabecera no termina en el número de apuestas.");
    QTest::newRow("fewer codes") << QByteArray("FPx 3\r\n.,E,") << false << QByteArray()
                                 << QStringLiteral("tiene 2 códigos y su cabecera dice 3.");
    QTest::newRow("more codes") << QByteArray("FPx 1\r\n.,E,") << false << QByteArray()
                                << QStringLiteral("tiene 2 códigos y su cabecera dice 1.");
    QTest::newRow("long field") << QByteArray("FPx 2\r\n.,EE,") << false << QByteArray()
                                << QStringLiteral("el código 2 tiene más de un carácter.");
    // Five thousand bytes with no line end are refused with the same reason as a header not
    // starting with "FP".
    QTest::newRow("header without end")
        << "FP" + QByteArray(5000, 'a') + " 0" << false << QByteArray()
        << QStringLiteral("su cabecera no empieza por \"FP\".");
}

// pc.display is preset so a refused read can be seen to change nothing; every refusal here is
// FailureKind::Damaged.
void TestPrizeGrid::readsFiles() {
    QFETCH(QByteArray, file);
    QFETCH(bool, ok);
    QFETCH(QByteArray, display);
    QFETCH(QString, error);
    PrizeCodes pc;
    pc.display = "kept";
    const Failure refused = readPrizeCodeBytes(file, &pc);
    QCOMPARE(!refused, ok);
    if (ok) {
        QCOMPARE(pc.display, display);
        QVERIFY(pc.header.startsWith(QStringLiteral("FP")));
    } else {
        QCOMPARE(refused.kind, FailureKind::Damaged);
        QCOMPARE(refused.reason, error);
        QCOMPARE(pc.display, QByteArray("kept"));  // a refused file changes nothing
    }
}

void TestPrizeGrid::readsInPieces() {
    // Split anywhere, even inside the header's CR LF, the file reads the same.
    const QByteArray file = prizeFile("..E.F.AB9C");
    // Every cut from 0 to the full size is tried, so one of the two feeds may be empty and a cut
    // may fall between CR and LF.
    for (int cut = 0; cut <= file.size(); ++cut) {
        PrizeCodeReader r;
        r.feed(file.left(cut));
        r.feed(file.mid(cut));
        PrizeCodes pc;
        const Failure refused = r.finish(&pc);
        QVERIFY2(!refused, qPrintable(QString::number(cut) + refused.reason));
        QCOMPARE(pc.display, QByteArray("..E.F.ab.C"));
    }
}

// Forty codes of every kind, each followed by its comma, with one field
// changed at `at`: long enough that runs of usual fields are read eight at a
// time before and after it.
void TestPrizeGrid::longRunsReadAsFieldByField_data() {
    QTest::addColumn<QByteArray>("field");  // put in place of field `at`
    QTest::addColumn<QByteArray>("shown");  // what the viewer shows of it; "" when refused
    QTest::newRow("usual") << QByteArray("E") << QByteArray("E");
    QTest::newRow("empty") << QByteArray() << QByteArray(" ");
    QTest::newRow("two characters") << QByteArray("EF") << QByteArray();
    // Line-end bytes inside a field are dropped, so "C\r\n" reads as C and "\n" alone as an empty
    // field shown blank.
    QTest::newRow("a line end inside") << QByteArray("C\r\n") << QByteArray("C");
    QTest::newRow("a line end alone") << QByteArray("\n") << QByteArray(" ");
    QTest::newRow("lowered A") << QByteArray("A") << QByteArray("a");
    QTest::newRow("nine as no prize") << QByteArray("9") << QByteArray(".");
    QTest::newRow("byte above 127") << QByteArray("\xF1") << QByteArray("\xF1");
}

// Each of the forty positions gets the changed field in turn; a refusal must give that field's
// 1-based number in both the reason and column.
void TestPrizeGrid::longRunsReadAsFieldByField() {
    QFETCH(QByteArray, field);
    QFETCH(QByteArray, shown);
    // The two strings line up: 9 shows '.', A 'a', B 'b', while '.', C to F and z stay.
    const QByteArray kinds = "9ABCDEF.z";
    const QByteArray shownKinds = ".abCDEF.z";
    for (int at = 0; at < 40; ++at) {
        QByteArray body, display;
        for (int k = 0; k < 40; ++k) {
            body += (k == at ? field : QByteArray(1, kinds[k % kinds.size()])) + ',';
            display += k == at ? shown : QByteArray(1, shownKinds[k % kinds.size()]);
        }
        const QByteArray file = "FPx 40\r\n" + body;
        PrizeCodes pc;
        const Failure refused = readPrizeCodeBytes(file, &pc);
        const QString where = QStringLiteral("field %1").arg(at + 1);
        if (shown.isEmpty()) {
            QVERIFY2(refused, qPrintable(where));
            QCOMPARE(refused.reason,
                     QStringLiteral("el código %1 tiene más de un carácter.").arg(at + 1));
            QCOMPARE(refused.column, qint64(at + 1));
        } else {
            QVERIFY2(!refused, qPrintable(where + ": " + refused.reason));
            QVERIFY2(pc.display == display, qPrintable(where + ": " + pc.display));
        }
    }
}

void TestPrizeGrid::fileReadAsItsBytes() {
    // A file read from the disk, in blocks and with its room made at once,
    // gives what its bytes give; a file that has more codes than its size
    // promised room for still reads whole.
    QTemporaryDir dir;
    QByteArray codes;
    // Just over three mebibytes of codes in a repeating pattern of ten, so the disk read spans
    // many blocks.
    for (int k = 0; k < 3 * 1024 * 1024 + 7; ++k) codes += "9ABCDEF..."[k % 10];
    const QByteArray file = prizeFile(codes);
    const QString path = dir.filePath(QStringLiteral("lpremiosmv.ltt"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(file), file.size());
    f.close();
    PrizeCodes fromDisk, fromBytes;
    QVERIFY(!readPrizeCodeFile(path, &fromDisk));
    QVERIFY(!readPrizeCodeBytes(file, &fromBytes));
    QCOMPARE(fromDisk.display.size(), codes.size());
    QVERIFY(fromDisk.display == fromBytes.display);
    QCOMPARE(fromDisk.display.left(10), QByteArray(".abCDEF..."));

    PrizeCodeReader r;
    // expect(10) promises room for far fewer codes than the file holds; reading must still take
    // them all.
    r.expect(10);
    r.feed(file);
    PrizeCodes pc;
    QVERIFY(!r.finish(&pc));
    QVERIFY(pc.display == fromBytes.display);
}

void TestPrizeGrid::rowsOf121_data() {
    QTest::addColumn<int>("codes");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("lastRowCodes");  // codes in the last row, blanks after them
    // In every row the line count is the complete rows plus three: 242 codes give 2 + 3 = 5, 130
    // give 1 + 3 = 4, 0 give 3.
    QTest::newRow("242") << 242 << 5 << 0;
    QTest::newRow("130") << 130 << 4 << 9;
    QTest::newRow("121") << 121 << 4 << 0;
    QTest::newRow("1") << 1 << 3 << 1;
    QTest::newRow("0") << 0 << 3 << 0;
}

void TestPrizeGrid::rowsOf121() {
    QFETCH(int, codes);
    QFETCH(int, lines);
    QFETCH(int, lastRowCodes);
    QByteArray all(codes, '.');
    // An 'E' every seventh code makes rows differ, so a row in the wrong place fails the compare.
    for (int i = 0; i < codes; i += 7) all[i] = 'E';
    const PrizeList list = gridOf(all);
    QCOMPARE(list.lineCount(), qint64(lines));
    QCOMPARE(list.completeRows(), qint64(codes / 121));
    const qint64 rows = list.rows();
    QVERIFY(list.line(0).contains(QStringLiteral(" Filas= %1 ").arg(rows)));
    for (qint64 r = 1; r <= rows; ++r) {
        const QString line = list.line(r);
        // Each row line is 127 characters: a row number right-justified in six, then 121 code
        // cells padded with blanks.
        QCOMPARE(line.size(), 127);
        QCOMPARE(line.left(6), QString::number(r).rightJustified(6));
        const int have = r < rows ? 121 : lastRowCodes;
        QCOMPARE(line.mid(6, have), QString::fromLatin1(all.mid(int(r - 1) * 121, have)));
        QCOMPARE(line.mid(6 + have), QString(121 - have, QLatin1Char(' ')));
    }
}

void TestPrizeGrid::headerAndLegend() {
    PrizeCodes pc;
    QVERIFY(!readPrizeCodeBytes(prizeFile("..E", "ra/J01.QUB"), &pc));
    PrizeList list;
    list.setGrid(pc, QStringLiteral("1 x 2 1 1 1 1 1 1 1 1 1 1 1 "));
    QCOMPARE(list.line(0),
             QStringLiteral("Filas   Des. de Quinielas. FPra/J01.QUB 3 Filas= 1 Col.= "
                            "122 Quiniela: 1 X 2 1 1 1 1 1 1 1 1 1 1 1 ") +
                 QString(22, QLatin1Char(' ')));
    QCOMPARE(list.line(2), QStringLiteral(" ************   -.- series sin Premios, -a- Serie con "
                                          "Premio de 10, -b- de 11, -C- de 12, -D- de 13, -E- de "
                                          "14., -F- de 15.           "));
    QCOMPARE(list.line(3), QString());
    QCOMPARE(list.lastRow(), 1);
}

// Search matches text exactly, case included, gives each row once in ascending order, and looks at
// the row number field too.
void TestPrizeGrid::searchIsExactAndFindsRowNumbers() {
    QByteArray codes(121 * 30, '.');
    // Index 121 * 2 + 5 falls in the third run of 121 codes, hence row 3.
    codes[121 * 2 + 5] = 'E';   // row 3
    codes[121 * 24 + 1] = 'E';  // row 25
    codes[121 * 24 + 9] = 'E';  // row 25 again: found once
    const PrizeList list = gridOf(codes);
    QCOMPARE(list.search(QStringLiteral("E")), (std::vector<qint64>{3, 25}));
    QCOMPARE(list.search(QStringLiteral("e")), std::vector<qint64>{});
    // The number field is searched too: " 2" starts rows 2, 20..29 and 2 alone.
    QCOMPARE(list.search(QStringLiteral(" 25")), std::vector<qint64>{25});
    QCOMPARE(list.search(QStringLiteral(" 2")),
             (std::vector<qint64>{2, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29}));
    // Empty text matches every row.
    QCOMPARE(qint64(list.search(QString()).size()), list.rows());
    // Characters outside Latin-1 match nothing.
    QCOMPARE(list.search(QStringLiteral("€€")), std::vector<qint64>{});
    QCOMPARE(list.search(QStringLiteral("Ω")), std::vector<qint64>{});
    // The header and the legend are never rows.
    QCOMPARE(list.search(QStringLiteral("Filas")), std::vector<qint64>{});
}

// The jump text is a space and the line count times the fraction, rounded down: 103 gives 25.75,
// 51.5 and 77.25, shown as 25, 51 and 77.
void TestPrizeGrid::jumps_data() {
    QTest::addColumn<qint64>("lines");
    QTest::addColumn<QString>("quarter");
    QTest::addColumn<QString>("half");
    QTest::addColumn<QString>("threeQuarters");
    QTest::newRow("103") << qint64(103) << " 25"
                         << " 51"
                         << " 77";
    QTest::newRow("3^15") << qint64(118589) << " 29647"
                          << " 59294"
                          << " 88941";
    QTest::newRow("beyond 32 bits") << qint64(6'000'000'000) << " 1500000000"
                                    << " 3000000000"
                                    << " 4500000000";
}

void TestPrizeGrid::jumps() {
    QFETCH(qint64, lines);
    QFETCH(QString, quarter);
    QFETCH(QString, half);
    QFETCH(QString, threeQuarters);
    QCOMPARE(jumpText(lines, Jump::Quarter), quarter);
    QCOMPARE(jumpText(lines, Jump::Half), half);
    QCOMPARE(jumpText(lines, Jump::ThreeQuarters), threeQuarters);
}

void TestPrizeGrid::longFilesHaveNoLineLimit() {
    // More rows than a 16-bit list could hold.
    QByteArray codes(121 * 40000 + 3, '.');
    // 121 * 29999 + 120 is the last cell of row 30000.
    codes[121 * 29999 + 120] = 'F';
    const PrizeList list = gridOf(codes);
    // Forty thousand full rows and three codes left over make 40001 rows, and 40000 + 3 lines.
    QCOMPARE(list.rows(), qint64(40001));
    QCOMPARE(list.lineCount(), qint64(40003));
    QCOMPARE(list.line(40001), QStringLiteral(" 40001...") + QString(118, QLatin1Char(' ')));
    QCOMPARE(list.search(QStringLiteral("F")), std::vector<qint64>{30000});
    // The jump's leading space lets it match the right-justified row number: three quarters of
    // 40003 is 30002.25, so row 30002 is found.
    QCOMPARE(list.search(jumpText(list.lineCount(), Jump::ThreeQuarters)),
             std::vector<qint64>{30002});
}

void TestPrizeGrid::blankingLeavesOtherLetters() {
    PrizeList list = gridOf("abCDEF.A");
    // Blanking acts on shown codes: the 'a' read from the file, the 'a' shown for A and D all
    // become blanks, while b, C, E, F and '.' stay.
    list.blank("aD");
    QCOMPARE(list.line(1).mid(6, 8), QStringLiteral(" bC EF. "));
    // Exact: "a" leaves "A" (shown "a" only because the file said "A").
    PrizeList upper = gridOf("z");
    upper.blank("Z");
    QCOMPARE(upper.line(1).mid(6, 1), QStringLiteral("z"));
}

// Lines set directly make a list that is not a grid: each given line counts, and search covers
// every line, the first included.
void TestPrizeGrid::pastedLinesAreRows() {
    PrizeList list;
    list.setLines({QStringLiteral("Filas   x"), QStringLiteral("     1..E"), QString()});
    QVERIFY(!list.isGrid());
    QCOMPARE(list.lineCount(), qint64(3));
    QCOMPARE(list.lastRow(), 2);
    QCOMPARE(list.search(QStringLiteral("Filas")), std::vector<qint64>{0});
    QCOMPARE(list.search(QStringLiteral("E")), std::vector<qint64>{1});
    list.blank("E");  // filters reload the file first; pasted lines stay as they are
    QCOMPARE(list.line(1), QStringLiteral("     1..E"));
}

// Each add writes its lines with CR LF after each; "uno\r\ndos\r\ntres\r\n" is 3 + 2 + 3 + 2 + 4 +
// 2 = 16 characters, and pasteLines puts an empty line after each add's lines.
void TestPrizeGrid::copiesAccumulateUpToTheLimit() {
    CopyBuffer b;
    QVERIFY(b.isEmpty());
    QVERIFY(b.add({QStringLiteral("uno"), QStringLiteral("dos")}));
    QVERIFY(b.add({QStringLiteral("tres")}));
    QCOMPARE(b.text(), QStringLiteral("uno\r\ndos\r\ntres\r\n"));
    QCOMPARE(b.pasteLines(), (QStringList{"uno", "dos", "", "tres", ""}));
    QCOMPARE(b.size(), qint64(16));
    // A copy that would go past the limit adds nothing.
    const QStringList big(kCopyBufferLimit / 129, QString(127, QLatin1Char('.')));
    // A refused add keeps what the buffer held, size included.
    QVERIFY(!b.add(big));
    QCOMPARE(b.size(), qint64(16));
    b.clear();
    QVERIFY(b.add(big));
    QVERIFY(b.isEmpty() == false);
    QCOMPARE(b.pasteLines().size(), big.size() + 1);
}

QTEST_GUILESS_MAIN(TestPrizeGrid)
#include "test_prize_grid.moc"
