// The scrutiny of a development: the engine's counts, codes and listing lines,
// and the scrutiny panel of the main window with its prize code file, the
// black cell's simulator, the behaviour test and the table of bets.
#include <QtTest>

#include "analysis/VTD.h"
#include "analysis/analysis_form.h"
#include "analysis/scrutiny.h"
#include "base/staged_file.h"
#include "base/text.h"
#include "base/workers.h"
#include "model/devfile.h"
#include "model/kinds.h"
#include "model/signs.h"
#include "tests/analysis/scrutiny_fixtures.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;

namespace {

// The result most tests score against. Its signs read "1X2" at matches 1 to 3, "1" at 4 to 14 and
// "X" at 15. The FX-A traces in counts_data and puroFillsTheList rely on this layout.
const QString kRA = QStringLiteral("1X2111111111111X");  // 15 signs, RA

// Turns a sign string into one cell per match. A '.' gives an empty cell, which the tests use for
// a match that has no result. For example, "1.2" gives the cells "1", "", "2".
QStringList cellsOf(const QString& signs) {
    QStringList cells;
    for (QChar c : signs) cells << (c == QLatin1Char('.') ? QString() : QString(c));
    return cells;
}

// Codes a column as encodeColumn writes it. The tests treat each coded column as 15 bytes, one per
// match, both when they place columns with offsets such as kHeaderBytes + 15 * k and when they
// copy columns with mid().
QByteArray coded(const QString& signs) {
    QByteArray c;
    encodeColumn(signs, &c);
    return c;
}

// A development file of the columns given as signs.
QByteArray development(const QStringList& columns) {
    // The header is kHeaderBytes filler bytes. The tests never rely on its content, only on its
    // length, since columns are read from kHeaderBytes on.
    QByteArray bytes(kHeaderBytes, 'H');
    for (const QString& col : columns) bytes += coded(col);
    return bytes;
}

// FX-A: "1X2" at matches 1-3, "1" at 4-14, "1X" at 15, the last match fastest.
QStringList fxA() {
    // Builds 3 * 3 * 3 * 2 = 54 columns. The loop over the 15th sign is innermost, so each pair of
    // neighbouring columns, such as columns 1 and 2, differs only at match 15.
    QStringList cols;
    for (QChar a : QStringLiteral("1X2"))
        for (QChar b : QStringLiteral("1X2"))
            for (QChar c : QStringLiteral("1X2"))
                for (QChar o : QStringLiteral("1X"))
                    cols << QString(a) + b + c + QString(11, QLatin1Char('1')) + o;
    return cols;
}

// All fifteen signs "1". Used both as a column and as a result, so a column scored against itself
// reaches 15.
const QString kFxD = QString(15, QLatin1Char('1'));

}  // namespace

// Engine tests come first: counts, codes, listing lines, the prize code file and the in-memory
// LoadedDevelopment checked against the streaming scrutiny. Then come the window tests, driven
// through a Panel fixture.
class TestScrutiny : public QObject {
    Q_OBJECT

  private slots:
    // The expected strings use the Spanish way of writing numbers, "27,00" and "633.824,00".
    // Setting the default locale makes every test format money that way.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }

    void counts_data();
    void counts();
    void listingLineExample();
    void prizeCodeItems_data();
    void prizeCodeItems();
    void damagedColumnStops();
    void prizeCodeFileAllOrNone_data();
    void prizeCodeFileAllOrNone();
    void loadedFormAgrees();
    void loadedFourteenWithAWrongFifteenth_data();
    void loadedFourteenWithAWrongFifteenth();
    void fifteenthSignHitAndMissed_data();
    void fifteenthSignHitAndMissed();
    void largeDevelopment();
    void loadedRepeatsWithinAPart_data();
    void loadedRepeatsWithinAPart();
    void fileReadInParts();

    void puroFillsTheList();
    void ownColumnScoresFifteen();
    void headerOnlyFile();
    void emptyResultCell();
    void priceAndSeriesWrap();
    void kindChoice();
    void figuresNameTheirDevelopment_data();
    void figuresNameTheirDevelopment();
    void chosenDevelopmentShownAndSaved_data();
    void chosenDevelopmentShownAndSaved();
    void damagedFileChangesNothing();
    void prizeCodeFile();
    void prizeCodeFileKeptOnFailure();
    void printedPrizeList();
    void behaviourTestAnswers_data();
    void behaviourTestAnswers();
    void simulatorRun();
    void simulatorPrinted();
    void simulatorPrinterFailure();
    void simulatorMissingFile();
    void behaviourTestMissingFile();
    void blackCellClickDrawsOnly();
    void simulatorBound();
    void betsTable();
    void red13ListClick();
};

// Each row gives columns, a result, and the expected counts of classes 15 down to 9. It may also
// give the one-byte codes the codes sink must receive. An empty codes entry means the codes are
// not compared.
void TestScrutiny::counts_data() {
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QList<qint64>>("expected");  // classes 15, 14, 13, 12, 11, 10, 9
    QTest::addColumn<QByteArray>("codes");
    // Matches 4 to 14 always hit, so hits are 11 plus j, where j is how many of matches 1 to 3 are
    // right. The 15th counts only when all 14 are right. Classes 13, 12 and 11 are C(3,j)·2^(3-j)
    // triples times 2 fifteenths: 6·2=12, 12·2=24, 8·2=16. Class 14 holds the column with 14 plus
    // the one with 15, so it is 2.
    QTest::newRow("FX-A against RA")
        << fxA() << kRA << QList<qint64>{1, 2, 12, 24, 16, 0, 0} << QByteArray();
    // A column with 15 hits also counts in class 14. That is why the expected list is {1, 1, …}:
    // one column fills both classes.
    QTest::newRow("one column, its own result")
        << QStringList{kFxD} << kFxD << QList<qint64>{1, 1, 0, 0, 0, 0, 0} << QByteArray("F");
    // With the 15th sign wrong, the column has 14 hits and its code is 'E'.
    QTest::newRow("14 right, 15th wrong") << QStringList{kFxD} << QStringLiteral("11111111111111X")
                                          << QList<qint64>{0, 1, 0, 0, 0, 0, 0} << QByteArray("E");
    // The codes follow the columns in file order. Per these rows, 3 hits give '.', 10 give 'A', 14
    // give 'E', 9 give '9' and 15 give 'F'.
    QTest::newRow("hits 3, 10, 14, 9, 15")
        << QStringList{QStringLiteral("111XXXXXXXXXXXX"), QStringLiteral("1111111111XXXXX"),
                       QStringLiteral("11111111111111X"), QStringLiteral("111111111XXXXXX"), kFxD}
        << kFxD << QList<qint64>{1, 2, 0, 0, 0, 1, 1} << QByteArray(".AE9F");
    // No column can hit the empty match 2, so none has its 14 right and the 15th never counts.
    // Hits are 11 + (match 1 right) + (match 3 right). Both right: 1·3·2 = 6. One right: 2·2·3·2 =
    // 24. Neither right: 24.
    QTest::newRow("empty match 2 of the result: nothing above 13")
        << fxA() << QStringLiteral("1.2111111111111X") << QList<qint64>{0, 0, 6, 24, 24, 0, 0}
        << QByteArray();
    // An empty 15th cell gives no 15. The column still has its 14 and gets code 'E'.
    QTest::newRow("empty 15th: no 15") << QStringList{kFxD} << QStringLiteral("11111111111111.")
                                       << QList<qint64>{0, 1, 0, 0, 0, 0, 0} << QByteArray("E");
}

// Runs the streaming scrutiny over the row's development. The codes sink may be called more than
// once, so its pieces are concatenated before comparing.
void TestScrutiny::counts() {
    QFETCH(QStringList, columns);
    QFETCH(QString, result);
    QFETCH(QList<qint64>, expected);
    QFETCH(QByteArray, codes);
    QByteArray got;
    ScrutinySinks sinks;
    sinks.codes = [&](const QByteArray& b) { got += b; };
    const ScrutinyOutcome o =
        scrutinizeBytes(development(columns), codeResult(cellsOf(result)), sinks);
    QCOMPARE(o.failure.kind, FailureKind::None);
    QCOMPARE(o.counts.n, qint64(columns.size()));
    QList<qint64> classes;
    // counts is indexed by hit count. Reading it from 15 down to 9 matches the order of the
    // expected data column.
    for (int h = 15; h >= 9; --h) classes << o.counts.counts[h];
    QCOMPARE(classes, expected);
    // Whether or not the row gives codes, each column must yield exactly one code byte.
    if (!codes.isEmpty()) QCOMPARE(got, codes);
    QCOMPARE(got.size(), columns.size());
}

// listingLine takes three numbers and gives a fixed-width line. The lines shown put one dash after
// "De" for 9 hits, seven for 12 and thirteen for 15. The last count is padded to the line's end,
// as with "= 5   " against "= 12  ".
void TestScrutiny::listingLineExample() {
    const QString line = listingLine(27, 12, 5);
    QCOMPARE(line, QStringLiteral("    27     4     3  De 12 -------= 5   "));
    // For 12 hits the line is 39 characters long. Longer dash runs make the line longer, as the
    // 15-hit line shows.
    QCOMPARE(line.size(), 39);
    QCOMPARE(listingLine(16, 15, 1),
             QStringLiteral("    16     2     8  De 15 -------------= 1   "));
    QCOMPARE(listingLine(9, 9, 12), QStringLiteral("     9     2     1  De  9 -= 12  "));
}

// A column whose byte at one match holds a code that belongs to another match must be refused. The
// failure names the column, counted from 1.
void TestScrutiny::damagedColumnStops() {
    QByteArray bytes = development({kFxD, kFxD, kFxD});
    // Skipping kHeaderBytes and one 15-byte column reaches column 2. The offset +3 is its fourth
    // match; it gets the byte of the fifth.
    bytes[kHeaderBytes + 15 + 3] =
        bytes[kHeaderBytes + 15 + 4];  // column 2, match 4 holds match 5's code
    const ScrutinyOutcome o = scrutinizeBytes(bytes, codeResult(cellsOf(kFxD)));
    QCOMPARE(o.failure.kind, FailureKind::Damaged);
    QCOMPARE(o.failure.column, qint64(2));
    // A trailing part of a column is left out by the count.
    const ScrutinyOutcome part =
        scrutinizeBytes(development({kFxD}) + "1234", codeResult(cellsOf(kFxD)));
    QCOMPARE(part.failure.kind, FailureKind::None);
    QCOMPARE(part.counts.n, qint64(1));
}

namespace {
// How a test makes the prize code file's writing fail.
enum class Fault {
    Room,      // the disk takes only `at` bytes more
    Call,      // file call `at` fails (counted from the creation of the new file)
    LastCall,  // the last file call fails: the new file is put in place
    Damage,    // column `at` of the development is damaged
};
}  // namespace

// QFETCH needs each enum declared as a metatype to carry it through the test data table. This
// holds for both Fault and FailureKind.
Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(mv::FailureKind)

void TestScrutiny::prizeCodeFileAllOrNone_data() {
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<int>("at");
    QTest::addColumn<FailureKind>("kind");
    QTest::newRow("no room for the header") << Fault::Room << 0 << FailureKind::Write;
    // The header "FP des.QUB 54\r\n" is 15 bytes, so it fits in 30. The 54 codes, each followed by
    // a comma, need 108 more, so the write must fail with the header already on disk.
    QTest::newRow("the header in, no room for the codes")
        << Fault::Room << 30 << FailureKind::Write;
    QTest::newRow("the new file cannot be made") << Fault::Call << 0 << FailureKind::Write;
    // Call 0 is the creation of the new file, so call 1 is the header's write and call 2 the
    // codes'.
    QTest::newRow("the header cut short") << Fault::Call << 1 << FailureKind::Write;
    QTest::newRow("the codes cut short") << Fault::Call << 2 << FailureKind::Write;
    // The number of the last call is known only after a whole write. The test takes it from the
    // clean run first.
    QTest::newRow("the new file cannot be put") << Fault::LastCall << 0 << FailureKind::Put;
    QTest::newRow("a damaged first column") << Fault::Damage << 1 << FailureKind::Damaged;
    // Column 54 is the last of fxA's columns.
    QTest::newRow("a damaged last column") << Fault::Damage << 54 << FailureKind::Damaged;
}

// The prize code file is the old one or the whole new one: a failure of any
// step, or a damaged development, leaves the old one and no temporary file.
void TestScrutiny::prizeCodeFileAllOrNone() {
    // The test runs twice. First it makes a whole write to learn the file's expected content and
    // its number of calls. Then it makes a write with the row's fault.
    QFETCH(Fault, fault);
    QFETCH(int, at);
    QFETCH(FailureKind, kind);
    QTemporaryDir tmp;
    const QString devPath = tmp.filePath(QStringLiteral("des.QUB"));
    const QString codesPath = tmp.filePath(kPrizeCodeFileName);
    const QByteArray header = "FP des.QUB 54\r\n";
    const CodedResult result = codeResult(cellsOf(kRA));
    const QByteArray old = "FP old.QUB 1\r\nF,";
    // Each run opens the development anew, so that the scrutiny starts at its first column. If the
    // file cannot be opened, qFatal ends the test program.
    const auto run = [&] {
        DevelopmentReader reader;
        if (!reader.open(devPath)) qFatal("the development cannot be read");
        return scrutinizeToPrizeCodes(reader, result, codesPath, header);
    };

    // Whole, the file holds the header and every column's code.
    writeBytes(devPath, development(fxA()));
    writeBytes(codesPath, old);
    // -1 clears any call fault. callsForTesting, read just after the run, then gives the number of
    // file calls a whole write makes.
    DiskFile::failCallForTesting(-1);
    ScrutinyOutcome o = run();
    const int calls = DiskFile::callsForTesting();
    QCOMPARE(o.failure.kind, FailureKind::None);
    QByteArray whole = header;
    QByteArray codes;
    ScrutinySinks sinks;
    sinks.codes = [&](const QByteArray& b) { codes += b; };
    // The expected content is built independently of the file writer. It uses the codes of the
    // in-memory scrutiny, turned into items behind the header by appendPrizeCodeItems.
    scrutinizeBytes(development(fxA()), result, sinks);
    appendPrizeCodeItems(codes, whole);
    QCOMPARE(readBytes(codesPath), whole);

    // The clean run replaced the old file, so it is put back before the faulty run to show that a
    // failure leaves it as it was.
    writeBytes(codesPath, old);
    QByteArray dev = development(fxA());
    switch (fault) {
        case Fault::Room:
            DiskFile::setRoomForTesting(at);
            break;
        case Fault::Call:
            DiskFile::failCallForTesting(at);
            break;
        case Fault::LastCall:
            DiskFile::failCallForTesting(calls - 1);
            break;
        case Fault::Damage:
            // Byte 14 of column `at` is its 15th match. Writing 'z' there makes that column
            // damaged, and `at` counts from 1.
            dev[kHeaderBytes + 15 * (at - 1) + 14] = 'z';
            break;
    }
    writeBytes(devPath, dev);
    o = run();
    // The faults are cleared before any check. A failing QCOMPARE returns from the test and would
    // otherwise leave the disk limits in force for later tests.
    DiskFile::setRoomForTesting(-1);
    DiskFile::failCallForTesting(-1);
    QCOMPARE(o.failure.kind, kind);
    // A damaged development is reported against the development file. Write and put failures are
    // reported against the prize code file and carry a reason.
    if (kind == FailureKind::Damaged) {
        QCOMPARE(o.failure.column, qint64(at));
        QCOMPARE(o.failure.file, devPath);
    } else {
        QCOMPARE(o.failure.file, codesPath);
        QVERIFY(!o.failure.reason.isEmpty());
    }
    QCOMPARE(readBytes(codesPath), old);
    // Hidden files are listed too. Any temporary file left behind would appear as a third name.
    QCOMPARE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList({QStringLiteral("des.QUB"), kPrizeCodeFileName}));
}

// Rows of 0, 5, 16 and 37 codes. The last row starts from items that already hold text, which must
// stay in front.
void TestScrutiny::prizeCodeItems_data() {
    QTest::addColumn<int>("codes");
    QTest::addColumn<QByteArray>("before");
    QTest::newRow("none") << 0 << QByteArray();
    QTest::newRow("fewer than sixteen") << 5 << QByteArray();
    QTest::newRow("sixteen") << 16 << QByteArray();
    QTest::newRow("sixteen and more, after others") << 37 << QByteArray("FP,x,");
}

// Every code followed by its comma, behind what the items held.
void TestScrutiny::prizeCodeItems() {
    QFETCH(int, codes);
    QFETCH(QByteArray, before);
    QByteArray in, expected = before;
    for (int i = 0; i < codes; ++i) {
        // Because 5 and 8 share no factor, (i * 5) % 8 steps through 0, 5, 2, 7, 4, 1, 6, 3. Every
        // character of the string therefore comes up once in each eight codes.
        const char c = ".9ABCDEF"[(i * 5) % 8];
        in += c;
        expected += c;
        expected += ',';
    }
    QByteArray items = before;
    // appendPrizeCodeItems appends to the items it is given and keeps what they held. For example,
    // "FP,x," followed by codes '.' and 'F' becomes "FP,x,.,F,".
    appendPrizeCodeItems(in, items);
    QCOMPARE(items, expected);
}

// The in-memory LoadedDevelopment must give the same counts as the streaming scrutiny for many
// results. This covers duplicate columns and a damaged column.
void TestScrutiny::loadedFormAgrees() {
    QStringList cols = fxA();
    cols << cols.first();  // a column held twice counts twice
    const QByteArray file = development(cols);
    LoadedDevelopment dev;
    QVERIFY(dev.loadBytes(file, nullptr));
    // A fixed seed makes the random results and columns the same on every run.
    QRandomGenerator rnd(7);
    for (int i = 0; i < 50; ++i) {
        QString result;
        for (int k = 0; k < 15; ++k)
            result += i % 7 == 0 && k == i % 15 ? QChar('.') : QChar("1X2"[rnd.bounded(3)]);
        const CodedResult r = codeResult(cellsOf(result));
        QCOMPARE(dev.scrutinize(r).counts, scrutinizeBytes(file, r).counts.counts);
    }
    // Random columns over every match, some of them more than once.
    QStringList random;
    // There are 3000 columns, and every tenth gets two more copies right after it: 3000 + 300·2 =
    // 3600 columns.
    for (int i = 0; i < 3000; ++i) {
        QString col;
        for (int k = 0; k < 15; ++k) col += QChar("1X2"[rnd.bounded(3)]);
        random << col;
        if (i % 10 == 0) random << col << col;
    }
    const QByteArray many = development(random);
    // The same LoadedDevelopment is loaded again, so a second load must replace the first. The
    // count checks that only the new columns are held.
    QVERIFY(dev.loadBytes(many, nullptr));
    QCOMPARE(dev.count(), qint64(random.size()));
    for (int i = 0; i < 50; ++i) {
        // The first ten results are columns of the development itself, so class 15 is reached.
        // Since such a result is already 15 long, the loop below adds nothing to it.
        QString result = i < 10 ? random[i * 7] : QString();
        for (int k = 0; result.size() < 15; ++k)
            result += i % 5 == 0 && k == i % 15 ? QChar('.') : QChar("1X2"[rnd.bounded(3)]);
        const CodedResult r = codeResult(cellsOf(result));
        QCOMPARE(dev.scrutinize(r).counts, scrutinizeBytes(many, r).counts.counts);
    }
    // A damaged column is refused at its number, as the scrutiny of the file does.
    QByteArray damaged = many;
    // Column index 2000, counted from 0, at its fifth match. The failure must name column 2001,
    // the same number the streaming scrutiny gives.
    damaged[kHeaderBytes + 15 * 2000 + 4] = 'x';
    ScrutinyOutcome refused;
    QVERIFY(!dev.loadBytes(damaged, &refused));
    QCOMPARE(refused.failure.kind, FailureKind::Damaged);
    QCOMPARE(refused.failure.column, qint64(2001));
    QCOMPARE(refused.failure.column,
             scrutinizeBytes(damaged, codeResult(cellsOf(kFxD))).failure.column);
}

void TestScrutiny::loadedFourteenWithAWrongFifteenth_data() {
    // Two triples give 3² = 9 columns; eleven give 3¹¹ = 177147. The row names tell which way
    // LoadedDevelopment is expected to hold them.
    QTest::addColumn<int>("triples");  // at the first matches, "1" at the others
    QTest::newRow("small, kept packed") << 2;
    QTest::newRow("large, kept as bits") << 11;
}

// The one column with all 14 right has a wrong 15th sign: 14 hits, not 15.
void TestScrutiny::loadedFourteenWithAWrongFifteenth() {
    QFETCH(int, triples);
    QByteArray file(kHeaderBytes, 'H');
    int n = 1;
    // n = 3^triples: one column for each way of filling the triple matches.
    for (int k = 0; k < triples; ++k) n *= 3;
    for (int i = 0; i < n; ++i) {
        QString col;
        // The base-3 digits of i, least significant first, fill matches 1 to triples. Column 0 is
        // therefore all "1", the only column with all 14 right.
        for (int k = 0, v = i; k < triples; ++k, v /= 3) col += QChar("1X2"[v % 3]);
        file += coded(col + QString(15 - triples, QLatin1Char('1')));
    }
    const CodedResult result = codeResult(cellsOf(QStringLiteral("11111111111111X")));
    LoadedDevelopment dev;
    QVERIFY(dev.loadBytes(file, nullptr));
    const ScrutinyCounts counts = dev.scrutinize(result);
    // Column 0 has its 14 right but its 15th "1" against "X". So there is no 15, and exactly one
    // column lands in class 14.
    QCOMPARE(counts.counts[15], qint64(0));
    QCOMPARE(counts.counts[14], qint64(1));
    QCOMPARE(counts.counts, scrutinizeBytes(file, result).counts.counts);
}

namespace {

// Computes C(a, b) step by step. Each partial product is a binomial coefficient, so every division
// is exact. Example: binomial(3, 2) gives r = 1·2/1 = 2, then 2·3/2 = 3.
qint64 binomial(int a, int b) {
    qint64 r = 1;
    for (int i = 1; i <= b; ++i) r = r * (a - b + i) / i;
    return r;
}

// The pure development of `triples` triples at the first matches, "1" at the
// others up to the 14th, and the 15th turning "1", "X", "2" column by column.
QByteArray turningFifteenth(int triples) {
    int n = 1;
    for (int k = 0; k < triples; ++k) n *= 3;
    QByteArray file(kHeaderBytes, 'H');
    // Reserving the whole size first spares repeated regrowth while up to 177147 columns are
    // appended.
    file.reserve(kHeaderBytes + qsizetype(n + 2) * kColumnBytes);
    for (int i = 0; i < n; ++i) {
        QString col;
        for (int k = 0, v = i; k < triples; ++k, v /= 3) col += QChar("1X2"[v % 3]);
        file += coded(col + QString(14 - triples, QLatin1Char('1')) + QChar("1X2"[i % 3]));
    }
    return file;
}

}  // namespace

// A result whose 15th sign is "X" or "2": of the columns with the 14 right,
// only those with that 15th sign have 15; the 15th counts for no other column. In memory, kept
// packed or as bits, the same.
void TestScrutiny::fifteenthSignHitAndMissed_data() {
    QTest::addColumn<QChar>("fifteenth");
    QTest::addColumn<int>("triples");
    QTest::newRow("X, small") << QChar('X') << 2;
    QTest::newRow("2, small") << QChar('2') << 2;
    QTest::newRow("X, large") << QChar('X') << 11;
    QTest::newRow("2, large") << QChar('2') << 11;
}

// Worked for two triples. Columns with j of the 2 triples right have 12 + j hits: 4 columns with
// 12 hits and 4 with 13. The 14-right columns are column 0 (15th "1") plus the three appended
// ones, so class 14 holds 4. Class 15 holds the appended columns whose 15th matches the result.
void TestScrutiny::fifteenthSignHitAndMissed() {
    QFETCH(QChar, fifteenth);
    QFETCH(int, triples);
    // The pure columns (the one with the 14 right has "1" at the 15th), then the
    // 14 right with "X" twice and with "2" once, so that the counts tell them apart.
    const QString right14(14, QLatin1Char('1'));
    // The three appended columns, with 15ths "X", "X", "2", give class 15 a count of 2 for an "X"
    // result and 1 for a "2" result. A mix-up between the two signs would show.
    const QByteArray file = turningFifteenth(triples) + coded(right14 + QLatin1Char('X')) +
                            coded(right14 + QLatin1Char('X')) + coded(right14 + QLatin1Char('2'));
    const bool x = fifteenth == QLatin1Char('X');
    const qint64 n = (file.size() - kHeaderBytes) / kColumnBytes;
    const CodedResult result = codeResult(cellsOf(right14 + fifteenth));
    QByteArray codes;
    ScrutinySinks sinks;
    sinks.codes = [&](const QByteArray& b) { codes += b; };
    const ScrutinyOutcome o = scrutinizeBytes(file, result, sinks);
    QCOMPARE(o.failure.kind, FailureKind::None);
    // Indexes 0 to 15 of the expected array are zero, except the classes set below.
    std::array<qint64, 16> expected{};
    // j of the triples right: 14 - triples + j hits, in C(triples, j) 2^(triples - j) columns.
    for (int j = 0; j < triples; ++j)
        expected[size_t(14 - triples + j)] = binomial(triples, j) * (qint64(1) << (triples - j));
    // All four columns with the 14 right are here, including those that reach 15, since a 15
    // counts in class 14 too.
    expected[14] = 4;
    expected[15] = x ? 2 : 1;
    QCOMPARE(o.counts.counts, expected);
    QCOMPARE(codes.size(), qsizetype(n));
    // Column 0 has "1" at the 15th, which matches neither "X" nor "2". It keeps 14 hits, code 'E'.
    QCOMPARE(codes.at(0), 'E');  // "1" at the 15th
    // The last three codes are those of the appended columns: "X", "X", "2" against the result's
    // 15th.
    QCOMPARE(codes.right(3), x ? QByteArray("FFE") : QByteArray("EEF"));
    // A column with a wrong sign among the 14 gets nothing from its 15th.
    QCOMPARE(columnHits(coded(QStringLiteral("X1111111111111") + fifteenth).constData(), result),
             13);
    QCOMPARE(columnHits(coded(right14 + fifteenth).constData(), result), 15);
    LoadedDevelopment dev;
    QVERIFY(dev.loadBytes(file, nullptr));
    QCOMPARE(dev.scrutinize(result).counts, expected);
}

void TestScrutiny::largeDevelopment() {
    // The pure development of 11 triples (177,147 columns, blocks large enough
    // to be split) with "1" fixed at matches 12 to 15, against all "1": j hits
    // among the triples in C(11, j) * 2^(11 - j) columns.
    QByteArray file(kHeaderBytes, 'H');
    // 177147 = 3^11 columns, one per filling of the 11 triple matches.
    const int n = 177147;
    file.reserve(kHeaderBytes + qsizetype(n) * 15);
    for (int i = 0; i < n; ++i) {
        int v = i;
        QString col;
        for (int k = 0; k < 11; ++k, v /= 3) col += QChar("1X2"[v % 3]);
        // Matches 12 to 15 are always "1". Against all "1", a column with j of the 11 triples
        // right has 3 + j hits for j below 11, because the 15th counts only with the 14 right.
        // Column 0 has 15.
        file += coded(col + QStringLiteral("1111"));
    }
    const CodedResult all1 = codeResult(cellsOf(kFxD));
    QByteArray codes;
    ScrutinySinks sinks;
    sinks.codes = [&](const QByteArray& b) { codes += b; };
    const ScrutinyOutcome o = scrutinizeBytes(file, all1, sinks);
    QCOMPARE(o.failure.kind, FailureKind::None);
    auto binomial = [](int a, int b) {
        qint64 r = 1;
        for (int i = 1; i <= b; ++i) r = r * (a - b + i) / i;
        return r;
    };
    // For h from 3 to 14, the class holds C(11, h-3)·2^(14-h) columns. For h = 13 that is 11·2 =
    // 22. For h = 14 it is 1: the 15-hit column counted in class 14 too.
    for (int h = 3; h <= 14; ++h)
        QCOMPARE(o.counts.counts[h], binomial(11, h - 3) * (qint64(1) << (14 - h)));
    QCOMPARE(o.counts.counts[15], qint64(1));
    QCOMPARE(codes.size(), qsizetype(n));
    QCOMPARE(codes.count('F'), qsizetype(1));
    // The one column with all 14 right also has its 15th right, so it is coded 'F' and no column
    // is coded 'E'.
    QCOMPARE(codes.count('E'), qsizetype(0));   // the one column with 14 has 15
    QCOMPARE(codes.count('D'), qsizetype(22));  // one triple wrong: 11 ways, two signs
    QCOMPARE(codes.at(0), 'F');
    LoadedDevelopment dev;
    QVERIFY(dev.loadBytes(file, nullptr));
    QCOMPARE(dev.scrutinize(all1).counts, o.counts.counts);

    // A damaged column far into the block is found at its number.
    file[kHeaderBytes + 15 * 150000 + 7] = '0';
    const ScrutinyOutcome bad = scrutinizeBytes(file, all1);
    QCOMPARE(bad.failure.kind, FailureKind::Damaged);
    QCOMPARE(bad.failure.column, qint64(150001));
    ScrutinyOutcome loaded;
    QVERIFY(!dev.loadBytes(file, &loaded));
    QCOMPARE(loaded.failure.column, qint64(150001));
}

// A development in memory of more than 2^17 columns, kept as bits, with columns
// held again next to themselves, within one part of the load's split however
// many parts it has: each copy counts.
void TestScrutiny::loadedRepeatsWithinAPart_data() {
    QTest::addColumn<int>("workers");
    QTest::newRow("one part") << 1;
    QTest::newRow("three parts") << 3;
    QTest::newRow("eight parts") << 8;
}

// Builds the pure development of 11 triples with four extra copies placed right next to their
// originals. It loads it with 1, 3 or 8 workers, and checks that LoadedDevelopment counts every
// copy as the streaming scrutiny does.
void TestScrutiny::loadedRepeatsWithinAPart() {
    QFETCH(int, workers);
    const QByteArray pure = turningFifteenth(11);
    // Returns column k of the pure file as its 15 bytes, with k counted from 0.
    const auto column = [&](qint64 k) { return pure.mid(kHeaderBytes + k * kColumnBytes, 15); };
    // Column 0 three times over, column 5 twice, and the last twice, each copy
    // next to its first.
    QByteArray file = pure.left(kHeaderBytes) + column(0) + column(0) + column(0);
    // Adds columns 1 to 5, then column 5 again.
    file += pure.mid(kHeaderBytes + kColumnBytes, 5 * kColumnBytes) + column(5);
    // Adds columns 6 to the last, whose index is 176146 + 1 = 177146, then that last column again.
    file += pure.mid(kHeaderBytes + 6 * kColumnBytes) + column(177146);
    // 177147 columns plus the four copies: two more of column 0, one of column 5 and one of the
    // last.
    QCOMPARE((file.size() - kHeaderBytes) / kColumnBytes, qsizetype(177147 + 4));
    // The worker count is set only around the load. It is reset to 0 before QVERIFY, so a failed
    // load does not leave it in force for later tests.
    setWorkerCount(workers);
    LoadedDevelopment dev;
    const bool loaded = dev.loadBytes(file, nullptr);
    setWorkerCount(0);
    QVERIFY(loaded);
    QCOMPARE(dev.count(), qint64(177147 + 4));
    for (const QString& r :
         {kFxD, QStringLiteral("11111111111111X"), QStringLiteral("X1111111111111X"),
          QStringLiteral("22222222222X112")}) {
        const CodedResult result = codeResult(cellsOf(r));
        QCOMPARE(dev.scrutinize(result).counts, scrutinizeBytes(file, result).counts.counts);
    }
    // Against all "1": column 0 has 15, three times over.
    QCOMPARE(dev.scrutinize(codeResult(cellsOf(kFxD))).counts[15], qint64(3));
}

// A development file large enough to be read in parts gives the counts, codes
// and packed columns of a reading in one part, and of two damaged columns the
// first of the file is reported.
void TestScrutiny::fileReadInParts() {
    // Builds 3^12 columns, enough for the reader to split the file into parts. It checks that the
    // read in parts agrees with scrutinizeBytes over the whole file: counts, codes in order,
    // progress and the loaded form. Then it checks duplicates across parts and damage in two
    // columns.
    const int n = 531441;  // 12 triples
    QByteArray file(kHeaderBytes, 'H');
    file.reserve(kHeaderBytes + qsizetype(n) * 15);
    for (int i = 0; i < n; ++i) {
        int v = i;
        QString col;
        for (int k = 0; k < 12; ++k, v /= 3) col += QChar("1X2"[v % 3]);
        // Matches 13 to 15 hold "X12". The result has "1" at match 13, so no column has its 14
        // right, and the 15th counts for none.
        file += coded(col + QStringLiteral("X12"));
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dev.QUB"));
    writeBytes(path, file);
    const CodedResult result = codeResult(cellsOf(QStringLiteral("1X21X21X21X21X2")));
    QByteArray oneCodes, partCodes;
    ScrutinySinks one, parts;
    one.codes = [&](const QByteArray& b) { oneCodes += b; };
    parts.codes = [&](const QByteArray& b) { partCodes += b; };
    qint64 lastProgress = 0, told = 0;
    // Keeps only the last progress call. At the end, both done and total must equal the column
    // count.
    parts.progress = [&](qint64 done, qint64 total) {
        lastProgress = done;
        told = total;
    };
    const ScrutinyOutcome inOne = scrutinizeBytes(file, result, one);
    DevelopmentReader reader;
    QVERIFY(reader.open(path));
    // The same file read through DevelopmentReader, in parts, must give exactly the counts and
    // codes of the whole-buffer scrutiny.
    const ScrutinyOutcome inParts = scrutinize(reader, result, parts);
    QCOMPARE(inParts.failure.kind, FailureKind::None);
    QCOMPARE(inParts.counts.counts, inOne.counts.counts);
    QCOMPARE(inParts.counts.n, qint64(n));
    QCOMPARE(lastProgress, qint64(n));
    QCOMPARE(told, qint64(n));
    QVERIFY(partCodes == oneCodes);
    QCOMPARE(partCodes.size(), qsizetype(n));
    LoadedDevelopment dev;
    // The reader is opened again before each use, since a read leaves it past the columns.
    QVERIFY(reader.open(path));
    QVERIFY(dev.load(reader, nullptr));
    QCOMPARE(dev.scrutinize(result).counts, inOne.counts.counts);

    // The same columns twice, so that the parts loading the second half meet
    // again what the first parts hold, and a few of the first part's at the end.
    QByteArray twice = file.left(kHeaderBytes + 15 * 250000);
    twice += file.mid(kHeaderBytes, 15 * 250000);
    twice += file.mid(kHeaderBytes + 15 * 1000, 15 * 10);
    writeBytes(path, twice);
    QVERIFY(reader.open(path));
    QVERIFY(dev.load(reader, nullptr));
    QCOMPARE(dev.count(), qint64(500010));
    for (const QString& r : {QStringLiteral("1X21X21X21X21X2"), QStringLiteral("111111111111111"),
                             QStringLiteral("2X1.2X1.2X1.2X1")}) {
        const CodedResult coded = codeResult(cellsOf(r));
        QCOMPARE(dev.scrutinize(coded).counts, scrutinizeBytes(twice, coded).counts.counts);
    }

    // Two columns are damaged at their fourth match. The one at index 300000 comes first in the
    // file, and it is the one reported, as column 300001.
    file[kHeaderBytes + 15 * 450000 + 3] = '0';
    file[kHeaderBytes + 15 * 300000 + 3] = '0';
    writeBytes(path, file);
    QVERIFY(reader.open(path));
    const ScrutinyOutcome bad = scrutinize(reader, result);
    QCOMPARE(bad.failure.kind, FailureKind::Damaged);
    QCOMPARE(bad.failure.column, qint64(300001));
    // Dealt out in turn for the codes, the same; only the codes of the blocks
    // before the damaged one went on.
    QByteArray before;
    ScrutinySinks damagedSinks;
    damagedSinks.codes = [&](const QByteArray& b) { before += b; };
    QVERIFY(reader.open(path));
    const ScrutinyOutcome badWithCodes = scrutinize(reader, result, damagedSinks);
    QCOMPARE(badWithCodes.failure.kind, FailureKind::Damaged);
    QCOMPARE(badWithCodes.failure.column, qint64(300001));
    // Codes went out only for columns before the damaged one, and in file order. So they are a
    // strict prefix of the whole file's codes.
    QVERIFY(before.size() < 300000);
    QVERIFY(before == oneCodes.left(before.size()));
    ScrutinyOutcome loaded;
    QVERIFY(reader.open(path));
    // A failed load holds no columns afterwards, so its count is 0.
    QVERIFY(!dev.load(reader, &loaded));
    QCOMPARE(loaded.failure.column, qint64(300001));
    QCOMPARE(dev.count(), qint64(0));
}

// ---- The panel on the main window ----

namespace {

// A LoadedWindow with a known price table, for the window tests.
struct Panel : LoadedWindow {
    Panel() {
        // Index 0 is the price of one column: 54 columns cost 27,00 at 0.5. Indexes 1 to 5 are the
        // amounts per column in classes 15 to 11, as the sum in puroFillsTheList shows.
        const char* prices[] = {"0.5", "500000", "60000", "900", "120", "9", "5"};
        for (int k = 0; k <= 6; ++k) {
            form.cfglo.Text1(k).text = QString::fromLatin1(prices[k]);
            // costes is kept equal to the config fields. priceAndSeriesWrap shows that the
            // scrutiny takes the price from the field, not from costes.
            form.costes[k] = Val(form.cfglo.Text1(k).text);
        }
    }
    QString path(const QString& name) { return tmp.filePath(name); }
    void writeKind(int kind, const QByteArray& bytes) {
        // figus is called before writing, so that the form's file name for this kind is set and
        // kindFile builds the path the scrutiny will open.
        form.figus(kind);  // names the file
        writeBytes(kindFile(kind, form.dire, form.cd1.FileName), bytes);
    }
    // Writes the result into column 0 of tab15, rows 1 to 15. A '.' leaves a cell empty.
    void setResult(const QString& signs) {
        for (int k = 1; k <= 15; ++k)
            form.tab15.setText(k, 0, signs[k - 1] == '.' ? QString() : QString(signs[k - 1]));
    }
    // Selects the row of the scrutiny list, then clicks it, as a user would.
    void clickKind(int row) {
        form.List20(1).listIndex = row;
        QVERIFY(click(form, QStringLiteral("List20(1)")));
    }
    QStringList list(int i) { return form.List21(i).items; }
};

}  // namespace

// A click on the Puro row scrutinizes the pure file. It shows the class counts of counts_data's
// FX-A row, the column count, the cost and the prizes.
void TestScrutiny::puroFillsTheList() {
    Panel p;
    writeBytes(p.path(kPureFileName), development(fxA()));
    p.setResult(kRA);
    p.clickKind(0);
    QCOMPARE(p.list(2), (QStringList{"Puro    ", "15= 1", "14= 2", "13= 12", "12= 24", "11= 16",
                                     "10= 0", "9!= 0"}));
    // Text8(2) shows the count of columns scrutinized: 54 for FX-A.
    QCOMPARE(p.form.Text8(2).text, QStringLiteral("DF=  54"));
    QCOMPARE(p.form.desElegido, 0);
    QCOMPARE(p.form.modoOper, 0);
    QVERIFY(p.form.Frame17.visible);
    QCOMPARE(p.form.Text1.text, QStringLiteral(" "));
    QCOMPARE(p.form.focusRequest(), &p.form.Text1);
    // Prizes: 500000 + 2 * 60000 + 12 * 900 + 24 * 120 + 16 * 9 - 54 * 0.5.
    QCOMPARE(p.form.tabla3.text(1, 0), QStringLiteral(" 6 bol +  6 Apu. 27,00 €/4.492 Pt"));
    // Prizes 633.824,00 less the cost 27,00 = 633.797,00 in series 1.
    QCOMPARE(p.form.tabla3.text(2, 0), QStringLiteral("Premios=633.824,00  1-B=633.797,00 €"));
    QCOMPARE(p.form.seriesConPremio, (std::array<int, 6>{0, 0, 1, 1, 1, 1}));
    // The other list, once clicked.
    QVERIFY(click(p.form, QStringLiteral("List21(1)")));
    p.clickKind(0);
    QCOMPARE(p.list(1).value(1), QStringLiteral("15= 1"));
    QCOMPARE(p.form.Text8(3).text, QStringLiteral("Ant.=  54"));
}

void TestScrutiny::ownColumnScoresFifteen() {
    Panel p;
    writeBytes(p.path(kPureFileName), development({kFxD}));
    p.setResult(kFxD);
    p.clickKind(0);
    QCOMPARE(p.list(2), (QStringList{"Puro    ", "15= 1", "14= 1", "13= 0", "12= 0", "11= 0",
                                     "10= 0", "9!= 0"}));
    // One column at 0.5: the cost is ,50 €.
    QCOMPARE(p.form.tabla3.text(1, 0), QStringLiteral(" 0 bol +  1 Apu. ,50 €/83 Pt"));
}

// A file that holds only a header gives no list lines. It leaves the cost, prize and series
// untouched, and shows a count of 0.
void TestScrutiny::headerOnlyFile() {
    Panel p;
    // 14 bytes: accepted as a header with no columns, as "DF=  0" shows.
    writeBytes(p.path(kPureFileName), QByteArray(14, 'H'));
    p.form.tabla3.setText(1, 0, QStringLiteral("row 1"));
    p.form.tabla3.setText(2, 0, QStringLiteral("row 2"));
    p.form.nserie = 3;
    p.form.List21(2).addItem(QStringLiteral("old"));
    p.setResult(kFxD);
    p.clickKind(0);
    QVERIFY(p.list(2).isEmpty());
    QCOMPARE(p.form.tabla3.text(1, 0), QStringLiteral("row 1"));
    QCOMPARE(p.form.tabla3.text(2, 0), QStringLiteral("row 2"));
    QCOMPARE(p.form.nserie, 3);
    QCOMPARE(p.form.Text8(2).text, QStringLiteral("DF=  0"));
    // A file shorter than its header changes nothing.
    writeBytes(p.path(kPureFileName), QByteArray(13, 'H'));
    p.form.Text8(2).text = QStringLiteral("before");
    p.form.modoOper = 10;
    // escruta run directly: it does not complete. It leaves Text8(2) as it was, puts modoOper back
    // to 0 and prints nothing.
    QVERIFY(!escruta(p.form).completed);
    QCOMPARE(p.form.Text8(2).text, QStringLiteral("before"));
    QCOMPARE(p.form.modoOper, 0);
    QVERIFY(p.printer.documents.isEmpty());
}

void TestScrutiny::emptyResultCell() {
    Panel p;
    writeBytes(p.path(kPureFileName), development(fxA()));
    // The same empty match 2 as in counts_data. Only 6 columns reach 13, and none reaches more.
    p.setResult(QStringLiteral("1.2111111111111X"));
    p.clickKind(0);
    QCOMPARE(p.list(2).mid(1, 3), (QStringList{"15= 0", "14= 0", "13= 6"}));
}

void TestScrutiny::priceAndSeriesWrap() {
    Panel p;
    writeBytes(p.path(kPureFileName), development({kFxD}));
    p.setResult(kFxD);
    // A wrong price in costes: the scrutiny puts back 0.5 from the config field.
    p.form.costes[0] = 0.1;
    p.form.nserie = 20;
    p.form.beneficioAcum = 7;
    p.clickKind(0);
    QCOMPARE(p.form.costes[0], 0.5);
    // Series 21. The prizes are 500000 + 60000 = 560000. The accumulated 7 + 560000 − 0.5 gives
    // 560.006,50.
    QCOMPARE(p.form.tabla3.text(2, 0), QStringLiteral("Premios=560.000,00 21-B=560.006,50 €"));
    // After series 21 has been shown, the series number and the accumulated benefit go back to 0.
    // The next scrutiny is series 1.
    QCOMPARE(p.form.nserie, 0);
    QCOMPARE(p.form.beneficioAcum, 0.0);
    p.clickKind(0);
    QCOMPARE(p.form.costes[0], 0.5);
    QCOMPARE(p.form.nserie, 1);
}

void TestScrutiny::kindChoice() {
    Panel p;
    p.setResult(kRA);
    // The Final file holds the first 10 FX-A columns, so choosing row 2 shows "DF=  10" and the
    // label Final.
    writeBytes(p.form.archFinal, development(fxA().mid(0, 10)));
    p.clickKind(2);
    QCOMPARE(p.form.desElegido, 2);
    QCOMPARE(p.form.chosenKind(), 2);
    QCOMPARE(p.form.Text8(2).text, QStringLiteral("DF=  10"));
    QCOMPARE(p.list(2).value(0), QStringLiteral("Final   "));

    p.desk.messages.clear();
    // Kind 20 is no development. escruta warns once, does not complete, puts the mode back to 0
    // and writes no prize code file.
    p.form.setChosenKind(20, 20);
    p.form.modoOper = 11;
    QVERIFY(!escruta(p.form).completed);
    QCOMPARE(p.desk.messages.size(), 1);
    QCOMPARE(p.desk.messages[0].text, QStringLiteral("¡ELIGE DESARROLLO!!"));
    QCOMPARE(p.desk.messages[0].title, QStringLiteral("   A V I S O"));
    QCOMPARE(p.form.modoOper, 0);
    QVERIFY(!QFile::exists(p.path(kPrizeCodeFileName)));

    // A missing file: figus tells, the scrutiny stops, the mode goes back to 0.
    p.desk.messages.clear();
    p.form.modoOper = 10;
    // Row 5 has no file written. figus gives the message, and the mode goes back to 0.
    p.clickKind(5);
    QCOMPARE(p.desk.messageTexts(), QStringList{QStringLiteral(" No Existe Archivo!!")});
    QCOMPARE(p.form.modoOper, 0);
}

void TestScrutiny::figuresNameTheirDevelopment_data() {
    QTest::addColumn<QString>("start");  // the menu command; empty: a scrutiny of the choice
    QTest::addColumn<int>("listed");     // the row the scrutiny list shows chosen before
    QTest::addColumn<int>("chosen");     // the kind another window or list chose last
    QTest::addColumn<int>("kind");       // the development scrutinized, shown and named
    QTest::newRow("viewer, after the AD243 window") << "mnuVP" << 2 << 0 << 0;
    QTest::newRow("prize list, after the AD243 window") << "mnulistPrem" << 2 << 0 << 0;
    QTest::newRow("viewer, nothing chosen in the list") << "mnuVP" << -1 << 2 << 2;
    QTest::newRow("black cell, a panel's choice") << "" << 2 << 0 << 0;
}

// The counts and cost on the main window, the development the scrutiny list
// shows chosen and the prize code file are all of one development.
void TestScrutiny::figuresNameTheirDevelopment() {
    QFETCH(QString, start);
    QFETCH(int, listed);
    QFETCH(int, chosen);
    QFETCH(int, kind);
    Panel p;
    p.setResult(kRA);
    writeBytes(p.path(kPureFileName), development(fxA()));  // 54 columns
    writeBytes(p.form.archFinal, development(fxA().mid(0, 10)));
    p.form.List20(1).listIndex = listed;
    p.form.setChosenKind(chosen, chosen);
    // An empty start runs escruta directly, as the black cell does. Otherwise the menu command is
    // clicked.
    if (start.isEmpty())
        QVERIFY(escruta(p.form).completed);
    else
        QVERIFY(click(p.form, start));
    const QString file = kind == 0 ? p.path(kPureFileName) : p.form.archFinal;
    const qint64 n = kind == 0 ? 54 : 10;
    QCOMPARE(p.form.Text8(2).text, QStringLiteral("DF= ") + Str(n));
    QCOMPARE(p.form.List20(1).listIndex, kind);
    QCOMPARE(p.form.chosenKind(), kind);
    QCOMPARE(p.form.tabla3.text(4, 0), shownFileName(file));
    // Only the viewer writes the prize code file. Its header names the same file and count as the
    // window shows.
    if (start == QStringLiteral("mnuVP"))
        QVERIFY(readBytes(p.path(kPrizeCodeFileName))
                    .startsWith("FP" + shownPath(file, 14).toLatin1() + Str(n).toLatin1()));
}

void TestScrutiny::chosenDevelopmentShownAndSaved_data() {
    QTest::addColumn<QStringList>("steps");  // "control" clicked, "control=row" on that row
    QTest::addColumn<int>("kind");           // the development whose figures are shown
    QTest::addColumn<QString>("cost");       // its cost line
    const QString pure = QStringLiteral(" 6 bol +  6 Apu. 27,00 €/4.492 Pt");
    const QString final = QStringLiteral(" 1 bol +  2 Apu. 5,00 €/832 Pt");
    const QString union_ = QStringLiteral(" 2 bol +  4 Apu. 10,00 €/1.664 Pt");
    QTest::newRow("Final listed, Puro chosen, the viewer")
        << QStringList{"List20(1)=2", "List14=0", "mnuVP"} << 0 << pure;
    QTest::newRow("Final listed, Unión chosen, the prize list")
        << QStringList{"List20(1)=2", "List15=1", "mnulistPrem"} << 6 << union_;
    QTest::newRow("Puro listed, FINAL of the base columns' list, the viewer")
        << QStringList{"List20(1)=0", "List13=1", "mnuVP"} << 2 << final;
    QTest::newRow("Final, then Idénticos without a file")
        << QStringList{"List20(1)=2", "List20(1)=7"} << 2 << final;
    QTest::newRow("Final, then the viewer on Idénticos without a file")
        << QStringList{"List20(1)=2", "List20(1)=7", "mnuVP"} << 2 << final;
    QTest::newRow("Final, then Puro counted by the base columns")
        << QStringList{"List20(1)=2", "List14=0", "Command32"} << 0 << pure;
    QTest::newRow("Puro, then UNION counted by the base columns")
        << QStringList{"List20(1)=0", "List13=5", "Command32"} << 6 << union_;
}

// Whichever list chose the development, and whatever counted it, the count,
// the cost, the name beside them and the row marked in the scrutiny list are
// of one development, and a save keeps its count.
void TestScrutiny::chosenDevelopmentShownAndSaved() {
    // Files of 54, 10 and 20 columns for Puro, Final and Unión, so each count tells which
    // development was shown.
    QFETCH(QStringList, steps);
    QFETCH(int, kind);
    QFETCH(QString, cost);
    Panel p;
    p.setResult(kRA);
    const QMap<int, QString> files{
        {0, p.path(kPureFileName)}, {2, p.form.archFinal}, {6, p.form.archUnion}};
    const QMap<int, qint64> counts{{0, 54}, {2, 10}, {6, 20}};
    for (auto it = files.begin(); it != files.end(); ++it)
        writeBytes(it.value(), development(fxA().mid(0, int(counts[it.key()]))));
    for (const QString& step : steps) {
        const QStringList parts = step.split(QLatin1Char('='));
        // A step "control=row" sets the list's row before clicking. A bare "control" is only
        // clicked.
        if (parts.size() == 2)
            static_cast<ListBox*>(p.form.control(parts[0]))->listIndex = parts[1].toInt();
        QVERIFY2(click(p.form, parts[0]), qPrintable(step));
    }
    const QString file = files[kind];
    const qint64 n = counts[kind];
    QCOMPARE(p.form.Text8(2).text, QStringLiteral("DF= ") + Str(n));
    QCOMPARE(p.form.tabla3.text(1, 0), cost);
    QCOMPARE(p.form.tabla3.text(4, 0), shownFileName(file));
    QCOMPARE(p.form.List20(1).listIndex, kind);
    // The viewer's file, when one was written, is of that development too.
    if (QFile::exists(p.path(kPrizeCodeFileName)))
        QVERIFY(readBytes(p.path(kPrizeCodeFileName))
                    .startsWith("FP" + shownPath(file, 14).toLatin1() + Str(n).toLatin1()));
    const QString saved = p.path(QStringLiteral("J01.VAC"));
    // desk.files holds the path the save dialog answers with. The saved file must carry the shown
    // count.
    p.desk.files.push_back(saved);
    QVERIFY(p.form.mnuGuardar_Click());
    QVERIFY(readBytes(saved).contains("\"DF= " + Str(n).toLatin1() + "\""));
}

// A good run in mode 11 first writes a prize code file. A damaged development in modes 0, 10 and
// 11 must then leave the lists, the figures, the series and that file as they were.
void TestScrutiny::damagedFileChangesNothing() {
    Panel p;
    writeBytes(p.path(kPureFileName), development({kFxD}));
    p.setResult(kFxD);
    p.form.modoOper = 11;
    QVERIFY(escruta(p.form).completed);
    const QByteArray codesBefore = readBytes(p.path(kPrizeCodeFileName));
    const QStringList listBefore = p.list(2);
    const QString cellsBefore =
        p.form.tabla3.text(1, 0) + p.form.tabla3.text(2, 0) + p.form.Text8(2).text;
    const int serieBefore = p.form.nserie;

    QByteArray bad = development({kFxD, kFxD, kFxD});
    // Offset 30 past the header is the first byte of the third 15-byte column. The message names
    // bet 3.
    bad[kHeaderBytes + 30] = 'z';
    writeBytes(p.path(kPureFileName), bad);
    p.desk.messages.clear();
    // Each mode fails, warns and puts modoOper back to 0. That gives three messages in all.
    for (int mode : {0, 10, 11}) {
        p.form.modoOper = mode;
        QVERIFY(!escruta(p.form).completed);
        QCOMPARE(p.form.modoOper, 0);
    }
    QCOMPARE(p.desk.messages.size(), 3);
    QCOMPARE(p.desk.messages[0].text,
             QStringLiteral("Archivo de desarrollo dañado:\r\nla apuesta 3 no es válida."));
    QCOMPARE(p.desk.messages[0].title, QStringLiteral("Aviso"));
    QCOMPARE(p.list(2), listBefore);
    QCOMPARE(p.form.tabla3.text(1, 0) + p.form.tabla3.text(2, 0) + p.form.Text8(2).text,
             cellsBefore);
    QCOMPARE(p.form.nserie, serieBefore);
    QCOMPARE(readBytes(p.path(kPrizeCodeFileName)), codesBefore);
    // The printed listing that had started is ended.
    QCOMPARE(p.printer.documents.size(), 1);
}

// The viewer, with Puro chosen, shows its note and writes the prize code file. A screen scrutiny
// leaves that file alone, and mode 11 on a header-only file writes the header line alone.
void TestScrutiny::prizeCodeFile() {
    Panel p;
    p.setResult(kFxD);
    writeBytes(
        p.path(kPureFileName),
        development({QStringLiteral("111XXXXXXXXXXXX"), QStringLiteral("1111111111XXXXX"),
                     QStringLiteral("11111111111111X"), QStringLiteral("111111111XXXXXX"), kFxD}));
    p.form.List20(1).listIndex = 0;
    p.form.setChosenKind(0, 0);
    p.desk.messages.clear();
    QVERIFY(click(p.form, QStringLiteral("mnuVP")));
    QCOMPARE(p.desk.messages.size(), 1);
    QCOMPARE(p.desk.messages[0].text,
             QStringLiteral(" Previamente ha debido elegir\r\n el desarrollo a escrutar,\r\n en la "
                            "lista de escrutinios."));
    QCOMPARE(p.desk.messages[0].title, QStringLiteral("Visualizador de Premios."));
    // The file named as every field names it, in 14 characters.
    const QByteArray header = "FP.../mv.tmp 5\r\n";
    // One code per column, in file order, each followed by a comma. These are the codes ".AE9F" of
    // counts_data's row with the same columns.
    QCOMPARE(readBytes(p.path(kPrizeCodeFileName)), header + ".,A,E,9,F,");
    QCOMPARE(p.form.modoOper, 0);

    // A scrutiny on screen leaves the file alone.
    writeBytes(p.path(kPureFileName), development({kFxD}));
    p.clickKind(0);
    QCOMPARE(readBytes(p.path(kPrizeCodeFileName)), header + ".,A,E,9,F,");

    // Header only: the line and nothing more.
    writeBytes(p.path(kPureFileName), QByteArray(14, 'H'));
    // Mode 11 writes the prize code file even with no columns. The header's count is then 0.
    p.form.modoOper = 11;
    QVERIFY(escruta(p.form).completed);
    QCOMPARE(readBytes(p.path(kPrizeCodeFileName)), QByteArray("FP.../mv.tmp 0\r\n"));
}

// A write that runs out of room reports it, hides the progress bar and keeps the previous prize
// code file. A write that cannot begin does not start the scrutiny.
void TestScrutiny::prizeCodeFileKeptOnFailure() {
    Panel p;
    p.setResult(kFxD);
    writeBytes(p.path(kPureFileName), development({kFxD}));
    p.form.modoOper = 11;
    QVERIFY(escruta(p.form).completed);
    const QByteArray before = readBytes(p.path(kPrizeCodeFileName));
    writeBytes(p.path(kPureFileName), development(fxA()));
    // 30 bytes of room: the header goes in, the codes do not.
    DiskFile::setRoomForTesting(30);  // the header goes in, the codes do not
    p.desk.messages.clear();
    p.form.modoOper = 11;
    const bool completed = escruta(p.form).completed;
    DiskFile::setRoomForTesting(-1);
    QVERIFY(!completed);
    QCOMPARE(p.desk.messages.size(), 1);
    QCOMPARE(p.desk.messages[0].title, QStringLiteral("Morvalen 1X2"));
    QVERIFY2(p.desk.messages[0].text.startsWith(QStringLiteral("No queda espacio en el disco")),
             qPrintable(p.desk.messages[0].text));
    QVERIFY(!p.form.ProgressBar1.visible);
    QCOMPARE(readBytes(p.path(kPrizeCodeFileName)), before);
    // Exactly one file name in the directory contains "ltt" after the failure.
    QCOMPARE(QDir(p.tmp.path()).entryList(QDir::Files).filter(QStringLiteral("ltt")).size(), 1);

    // A file that cannot even be begun: the scrutiny never starts, nor its progress.
    p.form.ProgressBar1.setMax(7);
    p.form.ProgressBar1.setValue(3);
    DiskFile::setRoomForTesting(0);
    p.desk.messages.clear();
    p.form.modoOper = 11;
    const bool begun = escruta(p.form).completed;
    DiskFile::setRoomForTesting(-1);
    QVERIFY(!begun);
    QCOMPARE(p.desk.messages.size(), 1);
    QCOMPARE(p.desk.messages[0].title, QStringLiteral("Morvalen 1X2"));
    QCOMPARE(p.form.ProgressBar1.max, 7);
    QCOMPARE(p.form.ProgressBar1.value(), 3);
    QCOMPARE(readBytes(p.path(kPrizeCodeFileName)), before);
}

void TestScrutiny::printedPrizeList() {
    Panel p;
    p.setResult(kFxD);
    // Two columns: one with 9 hits, one with 15. The printed list has one line for each.
    writeBytes(p.path(kPureFileName), development({QStringLiteral("111111111XXXXXX"), kFxD}));
    p.form.setChosenKind(0, 0);
    p.desk.messages.clear();
    QVERIFY(click(p.form, QStringLiteral("mnulistPrem")));
    QCOMPARE(p.desk.messages.size(), 1);
    QCOMPARE(p.desk.messages[0].title, QStringLiteral("Listar Premios."));
    QCOMPARE(p.printer.documents.size(), 1);
    const QStringList lines = p.printer.documents[0].pages.value(0);
    // The title's own dots begin the mark of the dropped folders.
    QVERIFY(p.form.dire.size() > 8);
    QCOMPARE(lines.value(0), QStringLiteral("  ESCRUTINIO DEL DESARROLLO .../") + kPureFileName +
                                 QStringLiteral(" FRECUENCIA DE PREMIOS... Nº Series=  2"));
    QCOMPARE(lines.value(1), QStringLiteral("NºApu   NºBo   Apu.   Tipo de PREMIO Serie= ") + kFxD);
    QCOMPARE(lines.value(2), QStringLiteral("     1     1     1  De  9 -= 1   "));
    QCOMPARE(lines.value(3), QStringLiteral("     2     1     2  De 15 -------------= 1   "));
    QCOMPARE(lines.value(4), QStringLiteral(" "));
    QCOMPARE(lines.value(5), QStringLiteral(" Premios Obtenidos:  Puro    "));
    QCOMPARE(lines.value(6), QStringLiteral(" Premios de 15=----- 1 "));
    QCOMPARE(lines.value(7), QStringLiteral(" Premios de 14=----- 1 "));
    // Two columns at 0.5 cost 1,00 €. The prizes are 500000 + 60000 for the 15, which is also
    // counted in class 14.
    QCOMPARE(lines.value(12),
             QStringLiteral(" 0 bol +  2 Apu. 1,00 €/166 Pt  ////   Premios= 560.000,00Euros"));
    QCOMPARE(p.form.modoOper, 0);
}

void TestScrutiny::behaviourTestAnswers_data() {
    QTest::addColumn<QString>("answer");
    QTest::newRow("zero") << "0";
    QTest::newRow("over fifty") << "51";
    QTest::newRow("not whole") << "2.5";
    QTest::newRow("not a number") << "abc";
}

// Each invalid answer makes the test ask again. The empty answer that follows ends it with nothing
// printed or started on the printer.
void TestScrutiny::behaviourTestAnswers() {
    QFETCH(QString, answer);
    Panel p;
    p.desk.inputs = {answer, QString()};
    QVERIFY(click(p.form, QStringLiteral("mnuTescrtinio")));
    QVERIFY(p.desk.inputs.empty());  // asked again, then the empty answer ended it
    QVERIFY(p.printer.documents.isEmpty());
    QVERIFY(p.printer.current.pages.isEmpty() && p.printer.line.isEmpty());
}

// With the development's only column all "1" and the simulator's column all "1", every series
// scores 15.
void TestScrutiny::simulatorRun() {
    Panel p;
    setColumn(p.form.tabla, 2, QStringLiteral("111111111111111"));
    writeBytes(p.path(kPureFileName), development({kFxD}));
    p.form.setChosenKind(0, 0);
    int key = 19;
    QVERIFY(keyPress(p.form, QStringLiteral("Text1"), key));
    // The key is consumed: set to 0.
    QCOMPARE(key, 0);
    QCOMPARE(p.form.nserie, 20);
    // 20 series at 560000 − 0.5 each: 11.199.990,00.
    QCOMPARE(p.form.tabla3.text(2, 0), QStringLiteral("Premios=560.000,00 20-B=11.199.990,00 €"));
    QCOMPARE(p.form.Text1.text, QStringLiteral(" "));

    // The behaviour test on the same: two lines and the totals.
    p.desk.inputs = {QStringLiteral(" 2 ")};
    QVERIFY(click(p.form, QStringLiteral("mnuTescrtinio")));
    QCOMPARE(p.printer.documents.size(), 1);
    const QStringList lines = p.printer.documents[0].pages.value(0);
    QVERIFY(lines.size() >= 4);
    QCOMPARE(lines.value(6).left(57),
             QStringLiteral("01    1    1    0    0    0       0       111111111111111"));
    QVERIFY(lines.value(7).startsWith(QStringLiteral("02    1    1")));
    QCOMPARE(lines.value(8), QStringLiteral("Suma:      2   0    0    0         0 "));
    QCOMPARE(lines.value(9), QStringLiteral("%%:       100 0    0    0         0"));
    QCOMPARE(p.form.nAcumulados, 0);
}

void TestScrutiny::simulatorPrinted() {
    Panel p;
    setColumn(p.form.tabla, 2, QStringLiteral("111111111111111"));
    writeBytes(p.path(kPureFileName), development({kFxD}));
    p.form.setChosenKind(0, 0);
    // Text25 is printed on the first line, indented by three spaces.
    p.form.Text25.text = QStringLiteral("[stamp]");
    int key = 16;
    QVERIFY(keyPress(p.form, QStringLiteral("Text1"), key));
    QCOMPARE(p.form.nserie, 20);
    QCOMPARE(p.printer.documents.size(), 1);
    const QStringList lines = p.printer.documents[0].pages.value(0);
    QCOMPARE(lines.value(0), QStringLiteral("   [stamp]"));
    QCOMPARE(lines.value(1), QStringLiteral("  Morvalen:  SIMULADOR DE BENEFICIOS AUTOMATICO. "
                                            "Signos dentro de la combinación."));
    QVERIFY(lines.value(4).endsWith(QStringLiteral("Bol./Coste: 0 bol +  1 Ap,50 €/83 Pt")));
    // One line per scrutiny: the series, the classes 15..10, the figures, the
    // prize line without its label and the 9-hit count at the end.
    QCOMPARE(lines.value(5).left(28), QStringLiteral(" 1  1 1  0   0    0    0    "));
    // Series 1 nets 560000 − 0.5 = 559.999,50.
    QVERIFY(lines.value(5).endsWith(QStringLiteral("560.000,00  1º:559.999,50 €  Ac9= 0")));
    QVERIFY(lines.value(24).endsWith(QStringLiteral("560.000,00 20º:11.199.990,00 €  Ac9= 0")));
    QCOMPARE(lines.value(25), QString(62, QLatin1Char('-')));
    // The five characters at column 28 of the first series line are those of row 16, column 2, of
    // tabla.
    QCOMPARE(lines.value(5).mid(28, 5), p.form.tabla.text(16, 2));
    QCOMPARE(lines.value(26), QStringLiteral("Suma: 20 0   0   0    0"));
    QCOMPARE(lines.value(27), QStringLiteral("%%:  100 0   0   0    0"));
    QCOMPARE(p.form.seriesConPremio, (std::array<int, 6>{0, 0, 0, 0, 0, 20}));
}

void TestScrutiny::simulatorPrinterFailure() {
    Panel p;
    setColumn(p.form.tabla, 2, QStringLiteral("111111111111111"));
    writeBytes(p.path(kPureFileName), development({kFxD}));
    p.form.setChosenKind(0, 0);
    p.printer.failing = true;
    int key = 15;
    QVERIFY(keyPress(p.form, QStringLiteral("Text1"), key));
    QCOMPARE(p.desk.messages.size(), 1);
    QCOMPARE(p.desk.messages[0].text, p.printer.failure);
    QCOMPARE(p.desk.messages[0].title, QStringLiteral("Morvalen 1X2"));
    // A printer failure gives one message carrying the printer's own text, and the run stops after
    // series 1.
    QCOMPARE(p.form.nserie, 1);
}

void TestScrutiny::simulatorMissingFile() {
    Panel p;
    setColumn(p.form.tabla, 2, QStringLiteral("111111111111111"));
    p.form.setChosenKind(0, 0);
    int key = 4;
    QVERIFY(keyPress(p.form, QStringLiteral("Text1"), key));
    QCOMPARE(p.desk.messageTexts(), QStringList{QStringLiteral(" No Existe Archivo!!")});
    // With no development file, no series runs.
    QCOMPARE(p.form.nserie, 0);
}

void TestScrutiny::behaviourTestMissingFile() {
    Panel p;
    setColumn(p.form.tabla, 2, QStringLiteral("111111111111111"));
    p.form.setChosenKind(0, 0);
    // Filled with 3, to show that the behaviour test clears seriesConPremio even when the file is
    // missing.
    p.form.seriesConPremio.fill(3);
    p.desk.inputs = {QStringLiteral("5")};
    QVERIFY(click(p.form, QStringLiteral("mnuTescrtinio")));
    QCOMPARE(p.desk.messageTexts(), QStringList{QStringLiteral(" No Existe Archivo!!")});
    QVERIFY(p.printer.documents.isEmpty());
    QCOMPARE(p.form.nAcumulados, 0);
    QCOMPARE(p.form.seriesConPremio, (std::array<int, 6>{}));
}

// A click on the white cell only draws the simulator's column into tab15, shown in upper case, and
// turns the cell black. No scrutiny runs.
void TestScrutiny::blackCellClickDrawsOnly() {
    Panel p;
    setColumn(p.form.tabla, 2, QStringLiteral("1111111111111x1"));
    writeBytes(p.path(kPureFileName), development({kFxD}));
    p.form.setChosenKind(0, 0);
    p.form.Text1.backColor = colors::white;
    QVERIFY(click(p.form, QStringLiteral("Text1")));
    QCOMPARE(column(p.form.tab15, 0).join(QString()), QStringLiteral("1111111111111X1"));
    QVERIFY(p.form.List21(2).items.isEmpty());
    QCOMPARE(p.form.nserie, 0);
    QCOMPARE(p.form.Text1.backColor, colors::black);
    QCOMPARE(p.form.focusRequest(), &p.form.Text1);
    // Any other key: a free column and one scrutiny.
    int key = 'a';
    QVERIFY(keyPress(p.form, QStringLiteral("Text1"), key));
    QCOMPARE(key, 0);
    QCOMPARE(p.form.Text8(2).text, QStringLiteral("DF=  1"));
}

// A header-only development cannot reach 8 hits. The simulator warns and runs no series.
void TestScrutiny::simulatorBound() {
    Panel p;
    setColumn(p.form.tabla, 2, QStringLiteral("111111111111111"));
    writeBytes(p.path(kPureFileName), QByteArray(14, 'H'));
    p.form.setChosenKind(0, 0);
    int key = 16;
    QVERIFY(keyPress(p.form, QStringLiteral("Text1"), key));
    QCOMPARE(p.desk.messages.size(), 1);
    QCOMPARE(p.desk.messages[0].text, QStringLiteral(" El desarrollo no llega a 8 aciertos!!"));
    QCOMPARE(p.desk.messages[0].title, QStringLiteral("Simulador"));
    QCOMPARE(p.form.nserie, 0);
    QVERIFY(p.printer.documents.isEmpty());
}

void TestScrutiny::betsTable() {
    Panel p;
    // The reference form of dynamic_cast throws std::bad_cast if the child window is not a VTD.
    auto& vtd = dynamic_cast<VTD&>(*p.form.childWindows.at(QStringLiteral("VTD")));
    vtd.load();
    vtd.accion(1);
    QStringList pure{"0"};
    // For the first choice, list 0 holds "0" then 2^d for d from 1 to 15, and list 15 holds
    // 14348907 = 3^15.
    for (int d = 1; d <= 15; ++d) pure << QString::number(1 << d);
    QCOMPARE(vtd.List24(0).items, pure);
    QCOMPARE(vtd.List24(15).items, QStringList{"14348907"});
    vtd.List1.listIndex = 2;
    QVERIFY(click(vtd, QStringLiteral("List1")));
    QCOMPARE(vtd.eleg, 3);
    QStringList three{"0", "0", "0"};
    // For eleg 3, list 3 holds three zeros, then 24·2^(d-3) for d from 3 to 12: 24, 48, … 12288.
    for (int d = 3; d <= 12; ++d) three << QString::number(24 << (d - 3));
    QCOMPARE(vtd.List24(3).items, three);
    // Lists outside the choice are hidden, and list 0 is also emptied.
    QVERIFY(!vtd.List24(0).visible && vtd.List24(0).items.isEmpty());
    QVERIFY(!vtd.List24(15).visible);
    vtd.List1.listIndex = 1;
    QVERIFY(click(vtd, QStringLiteral("List1")));
    QCOMPARE(vtd.List24(4).items.first(), QStringLiteral("9"));
    QCOMPARE(vtd.List24(4).items.last(), QStringLiteral("18432"));
    QCOMPARE(vtd.List24(15).items, QStringList{"1594323"});
    vtd.List1.listIndex = 3;
    QVERIFY(click(vtd, QStringLiteral("List1")));
    QCOMPARE(vtd.List24(0).items, (QStringList{"0", "0", "0", "0", "0", "0", "0", "16", "32", "64",
                                               "128", "256", "512", "1024", "2048", "4096"}));
    // 6561 = 3^8, so the last entry of list 8 is 16·3^8.
    QCOMPARE(vtd.List24(8).items.last(), QString::number(16 * 6561));
    QCOMPARE(vtd.Label52.rect.left, 0);
    QVERIFY(vtd.Label2.visible && vtd.Label1.visible);
    // Command2 prints the form itself, under the name "VTD".
    QVERIFY(click(vtd, QStringLiteral("Command2")));
    QCOMPARE(p.printer.formsPrinted, QStringList{"VTD"});
}

// With the reduction to 13 on and 5 matches marked, a click on list 20(0) gives an information
// message. It turns the mode off, sets desElegido to 0 and creates or removes no file.
void TestScrutiny::red13ListClick() {
    Panel p;
    p.form.modoRed13 = true;
    p.form.marcadas13 = 5;
    p.form.setChosenKind(3, 3);
    const QStringList before = QDir(p.tmp.path()).entryList(QDir::Files);
    QVERIFY(click(p.form, QStringLiteral("List20(0)")));
    QCOMPARE(p.desk.messages.size(), 1);
    QCOMPARE(p.desk.messages[0].text, QStringLiteral("Son incorrectos"));
    QCOMPARE(p.desk.messages[0].title, QStringLiteral("Partidos elegidos para Reducir al 13"));
    QCOMPARE(p.desk.messages[0].icon, platform::Icon::Information);
    QVERIFY(!p.form.modoRed13);
    QCOMPARE(p.form.desElegido, 0);
    QCOMPARE(QDir(p.tmp.path()).entryList(QDir::Files), before);
}

// QTEST_MAIN builds main for this class. The moc include supplies the Q_OBJECT code, which the
// private slots need in order to run as tests.
QTEST_MAIN(TestScrutiny)
#include "test_scrutiny.moc"
