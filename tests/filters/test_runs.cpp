// Runs of equal signs: the counts of the lister, the Seguidos filter with its
// file, the runs panel of the main window and its printed report.
#include <QBuffer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include "base/staged_file.h"
#include "base/text.h"
#include "filters/runs.h"
#include "filters/runs_form.h"
#include "filters/runs_wide.h"
#include "tests/filters/developments.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;

namespace {

// Bit L of entry s is set when the column (15 sign codes) holds a run of
// exactly L signs s, worked out match by match.
using RunMasks = std::array<quint16, 3>;
// Builds one mask per sign, indexed 0 for "1", 1 for "X" and 2 for "2", as the test rows show. For
// "1X1XXXXX2221XX1" the runs are 1,1,1,5,3,1,2,1, so the ones get bit 1, the draws bits 1, 2 and
// 5, and the twos bit 3. A length never exceeds kMatches, so the highest bit it sets is bit 15,
// which fits in a quint16.
RunMasks runLengths(const char* column) {
    RunMasks masks{};
    int sign = -1;
    int length = 0;
    // The loop runs one step past the last match, where s becomes -1. That step closes the final
    // run, which would otherwise never be recorded.
    for (int i = 0; i <= kMatches; ++i) {
        const int s = i < kMatches ? kSignOfByte[static_cast<unsigned char>(column[i])] : -1;
        // A negative sign never extends a run, so bytes that kSignOfByte marks negative break runs
        // instead of joining them.
        if (s == sign && s >= 0) {
            ++length;
            continue;
        }
        // Records the run that just ended. At the first match, sign is still -1, so nothing is
        // recorded yet.
        if (sign >= 0) masks[sign] |= quint16(1u << length);
        sign = s;
        length = 1;
    }
    return masks;
}

// The lengths of the runs a mask marks, shortest first.
QList<int> lengthsOf(quint16 mask) {
    // Bit 0 is never set by runLengths, so the scan starts at length 1. Results come out in
    // ascending order, as the expected lists in the test data are written.
    QList<int> out;
    for (int length = 1; length <= 15; ++length)
        if (mask >> length & 1u) out.append(length);
    return out;
}

// The window with the 81-column development as "Final", chosen in List12.
struct RunsWindow : LoadedWindow {
    // Writes the 81 columns into the file the form uses as Final. It then picks row 1, so every
    // test starts from the same chosen source.
    RunsWindow() {
        writeBytes(form.archFinal, developmentBytes(columns81()));
        choose(1);
    }
    // The index is set before the click because the List12 handler reads the selected row from
    // listIndex.
    void choose(int row) {
        form.List12.listIndex = row;
        click(form, QStringLiteral("List12"));
    }
    QStringList items(int list) const { return form.List7(list).items; }
};

// `n` columns of signs that change at a match with chance `change` in 100, so
// that runs of every length occur, from a fixed seed.
QByteArray runsOfChance(qint64 n, int change, quint32 seed) {
    // A change only redraws the sign, which may come out the same. With change 35, about 23
    // matches in 100 really switch sign, so long runs still occur.
    QRandomGenerator random(seed);
    QByteArray out;
    out.reserve(n * kColumnBytes);
    for (qint64 k = 0; k < n; ++k) {
        // Each column starts with a fresh random sign, so runs never carry over from the previous
        // column.
        int sign = random.bounded(3);
        for (int i = 0; i < kMatches; ++i) {
            if (random.bounded(100) < change) sign = random.bounded(3);
            // Matches are numbered from 1 for signCode, while the loop counts from 0.
            out.append(signCode(i + 1, sign));
        }
    }
    return out;
}

// The filter's selection worked out column by column from runLengths: each
// block of 1000 is picked again by every digit of each code in turn.
QByteArray keptOneByOne(const QByteArray& columns, const QStringList& codes) {
    // For each sign, every digit of its code makes a full pass over the columns picked so far. A
    // column therefore appears once per matching digit, ordered by digit and then by position. On
    // columns a, b, c, d with code "23", the 2 pass gives b, d and the 3 pass gives a, c, so the
    // result is b, d, a, c.
    QByteArray out;
    const qint64 n = columns.size() / kColumnBytes;
    // The selection restarts for each block of 1000 columns, so the digit ordering applies only
    // within a block.
    for (qint64 start = 0; start < n; start += 1000) {
        QList<qint64> picked;
        // qMin trims the last block when n is not a multiple of 1000.
        for (qint64 k = start; k < qMin(n, start + 1000); ++k) picked.append(k);
        for (int s = 0; s < 3; ++s) {
            // An empty code leaves the current pick as it is, rather than emptying it.
            if (codes[s].isEmpty()) continue;
            QList<qint64> next;
            for (QChar digit : codes[s])
                for (qint64 k : picked)
                    if (runLengths(columns.constData() + k * kColumnBytes)[s] >>
                            digit.digitValue() &
                        1u)
                        next.append(k);
            // Each later sign filters the previous result, duplicates included. A column picked
            // twice by the 1 code is tested twice by the X code.
            picked = next;
        }
        for (qint64 k : picked) out += columns.mid(k * kColumnBytes, kColumnBytes);
    }
    return out;
}

// The exact message and title the window shows when no sign has any code at all.
const QString kNoCode = QStringLiteral(" FALTA ALGÚN CÓDIGO DE SEGUIDOS");
// The title shared by the no-code refusal and the bad-digit refusal.
const QString kCodeTitle = QStringLiteral("CODIGO DE SEGUIDOS!!!");

}  // namespace

// The first group of slots tests the lister, the filter and the code check directly on buffers or
// files. The group starting at panelListsAndFilters drives them through the main window's
// controls.
class TestRuns : public QObject {
    Q_OBJECT
  private slots:
    void runLengthsOfAColumn_data();
    void runLengthsOfAColumn();
    void listerCountsColumnsOncePerLength_data();
    void listerCountsColumnsOncePerLength();
    void filterKeepsColumnsByCode_data();
    void filterKeepsColumnsByCode();
    void codesTakeOnlyDigitsTwoToNine_data();
    void codesTakeOnlyDigitsTwoToNine();
    void smallSourcesAreLeftAlone();
    void largeSourcesAgreeColumnByColumn_data();
    void largeSourcesAgreeColumnByColumn();

    void panelListsAndFilters();
    void filterRefusals_data();
    void filterRefusals();
    void refusedCodeReadsNothing_data();
    void refusedCodeReadsNothing();
    void damagedSourceAndFullDiskKeepTheOldFile();
    void pickersAppendRunLengths_data();
    void pickersAppendRunLengths();
    void clearingThePanel();
    void panelOpensOverWhatItCoversAndCloses();
    void listLeavesKindRecorded();
    void reportLineByLine();
    void reportOnAFailingPrinter();
};

void TestRuns::runLengthsOfAColumn_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QList<int>>("ones");
    QTest::addColumn<QList<int>>("draws");
    QTest::addColumn<QList<int>>("twos");
    // Traced run by run: 1,X,1,XXXXX,222,1,XX,1 gives the ones only length 1, the draws lengths 1,
    // 5 and 2, and the twos length 3.
    QTest::newRow("mixed") << "1X1XXXXX2221XX1" << QList<int>{1} << QList<int>{1, 2, 5}
                           << QList<int>{3};
    // A column of one sign is a single run of 15, which is the highest bit a mask uses.
    QTest::newRow("one sign throughout")
        << "XXXXXXXXXXXXXXX" << QList<int>{} << QList<int>{15} << QList<int>{};
    // Two runs of the same length in one column set its bit only once.
    QTest::newRow("two runs of one length")
        << "11X11X2222222XX" << QList<int>{2} << QList<int>{1, 2} << QList<int>{7};
    QTest::newRow("alternating") << "1X1X1X1X1X1X1X1" << QList<int>{1} << QList<int>{1}
                                 << QList<int>{};
}

// The lister counts the column, held twice, at each length of its runs of
// two or more, and the reference of the tests below agrees.
void TestRuns::runLengthsOfAColumn() {
    QFETCH(QString, column);
    QFETCH(QList<int>, ones);
    QFETCH(QList<int>, draws);
    QFETCH(QList<int>, twos);
    // The column is written twice, so every length the lister finds must count exactly 2. That
    // shows each column is counted once per length, not once per run.
    const QByteArray c = coded(column);
    QBuffer file;
    file.setData(developmentBytes(c + c));
    const RunListing listing = listRuns(file);
    QCOMPARE(listing.failure.kind, FailureKind::None);
    const QList<int> expected[3] = {ones, draws, twos};
    const RunMasks m = runLengths(c.constData());
    for (int s = 0; s < 3; ++s) {
        QList<int> listed;
        // The lister's counts are checked only from length 2 upward. Every length it does not list
        // must read 0.
        for (int length = 2; length <= 15; ++length) {
            if (listing.counts[size_t(s)][size_t(length)] == 2)
                listed.append(length);
            else
                QCOMPARE(listing.counts[size_t(s)][size_t(length)], 0);
        }
        QList<int> longer = expected[s];
        // Length 1 is dropped from the expected lengths, since only runs of two or more are
        // compared with the lister.
        longer.removeAll(1);
        QCOMPARE(listed, longer);
        // Also checks the reference runLengths against the hand-worked lengths, so the later tests
        // can rely on it.
        QCOMPARE(lengthsOf(m[size_t(s)]), expected[s]);
    }
}

void TestRuns::listerCountsColumnsOncePerLength_data() {
    QTest::addColumn<QByteArray>("columns");
    QTest::addColumn<int>("sign");
    QTest::addColumn<QList<int>>("counts");  // lengths 2..10
    // A run of three at the end of a column and at the start of the next: no
    // run of two between them.
    QTest::newRow("runs at a column boundary")
        << coded("111111111111XXX") + coded("XXX111111111111") << 1
        << QList<int>{0, 2, 0, 0, 0, 0, 0, 0, 0};
    // XX closes the first column and XXX opens the second. Each counts once, at length 2 and
    // length 3, with no joining across the boundary.
    QTest::newRow("XX then XXX across columns")
        << coded("1111111111111XX") + coded("XXX111111111111") << 1
        << QList<int>{1, 1, 0, 0, 0, 0, 0, 0, 0};
    // A column with two runs of two counts once at length 2.
    QTest::newRow("two runs of two count once")
        << coded("XX1XX1111111111") + coded("111111111111111") << 1
        << QList<int>{1, 0, 0, 0, 0, 0, 0, 0, 0};
    // Index 3 of the list is length 5, the run of XXXXX in the last column.
    QList<int> last{0, 0, 0, 1, 0, 0, 0, 0, 0};
    QByteArray thousand;
    // The alternating columns have no run of two or more, so only the last column adds to the
    // counts.
    for (int i = 0; i < 999; ++i) thousand += coded("1X1X1X1X1X1X1X1");
    // With 1000 columns, the run-bearing column is the last one of the first block of 1000.
    QTest::newRow("last of 1000 columns") << thousand + coded("2XXXXX222222222") << 1 << last;
    // With 1001 columns, the same column is alone in a second block, which is a leftover at the
    // end.
    QTest::newRow("last of 1001 columns")
        << thousand + coded("1X1X1X1X1X1X1X1") + coded("2XXXXX222222222") << 1 << last;
    // These are the same draw counts the panel shows in List7(1) after listing these 81 columns.
    QTest::newRow("the 81 columns, X")
        << columns81() << 1 << QList<int>{16, 4, 1, 0, 0, 0, 0, 0, 0};
}

void TestRuns::listerCountsColumnsOncePerLength() {
    QFETCH(QByteArray, columns);
    QFETCH(int, sign);
    QBuffer file;
    file.setData(developmentBytes(columns));
    const RunListing r = listRuns(file);
    QVERIFY(!r.failure);
    // Each column is 15 bytes, so the column count is the byte count over 15.
    QCOMPARE(r.columns, columns.size() / 15);
    QList<int> counts;
    for (int length = 2; length <= 10; ++length) counts.append(r.counts[sign][length]);
    QTEST(counts, "counts");
}

void TestRuns::filterKeepsColumnsByCode_data() {
    QTest::addColumn<QByteArray>("columns");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QByteArray>("kept");
    const QByteArray a = coded("111X1111XXXXXXX");  // "1": 3 and 4
    const QByteArray b = coded("11X11XXXXXXXXXX");  // "1": 2; "X": 1 and 10
    const QByteArray c = coded("1112222222222XX");  // "1": 3; "X": 2
    const QByteArray d = coded("XX11X2222222222");  // "1": 2; "X": 2 and 1
    const QByteArray four = a + b + c + d;
    // Only a and c hold a run of three ones.
    QTest::newRow("one digit") << four << QStringList{"3", "", ""} << a + c;
    // The 3 pass gives a and c, then the 4 pass gives a again, so a is kept twice.
    QTest::newRow("a column with both lengths twice")
        << four << QStringList{"34", "", ""} << a + c + a;
    QTest::newRow("digits order the selection")
        << four << QStringList{"23", "", ""} << b + d + a + c;
    // Repeating a digit repeats its whole pass.
    QTest::newRow("a repeated digit") << four << QStringList{"22", "", ""} << b + d + b + d;
    // The 1 code yields b, d, a, c. Among those, only d and c have a run of exactly two X, so the
    // X code keeps d then c.
    QTest::newRow("X within what 1 kept") << four << QStringList{"23", "2", ""} << d + c;
    // No column has a run of nine twos, so the target gets only the head.
    QTest::newRow("nothing kept") << four << QStringList{"", "", "9"} << QByteArray();
    QByteArray thousand, rest;
    // The first block alternates a and b, 500 of each, so the 2 pass yields all the b columns
    // before the 3 pass yields the a columns.
    for (int i = 0; i < 1000; ++i) thousand += (i % 2 ? b : a);
    // Blocks of 1000: the order by digits starts again in the second block.
    QTest::newRow("orders within each block")
        << thousand + d + c << QStringList{"23", "", ""} << [&] {
               QByteArray out;
               for (int i = 0; i < 500; ++i) out += b;
               for (int i = 0; i < 500; ++i) out += a;
               return out + d + c;
           }();
}

void TestRuns::filterKeepsColumnsByCode() {
    QFETCH(QByteArray, columns);
    QFETCH(QStringList, codes);
    QBuffer source, target;
    source.setData(developmentBytes(columns));
    // A brace list fills the three codes in sign order: 1, X, 2.
    const RunFilterResult r = filterRuns(source, target, {codes[0], codes[1], codes[2]});
    QVERIFY(!r.failure);
    QVERIFY(r.written);
    QFETCH(QByteArray, kept);
    // kept counts columns, which are 15 bytes each.
    QCOMPARE(r.kept, kept.size() / 15);
    // The 23 bytes of the head, the first column over their last nine.
    const QByteArray expected = kept.isEmpty() ? QByteArray("47:=?BEHKNQTWZ]37:=?BEH")
                                               : QByteArray("47:=?BEHKNQTWZ") + kept;
    // The expected bytes are compared whole, so both the head and the order of the kept columns
    // are checked.
    QCOMPARE(target.data(), expected);
}

void TestRuns::codesTakeOnlyDigitsTwoToNine_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("valid");
    // An empty code is accepted, and it leaves that sign unfiltered.
    QTest::newRow("empty") << "" << true;
    QTest::newRow("two to nine") << "23456789" << true;
    QTest::newRow("one") << "1" << false;
    QTest::newRow("zero") << "30" << false;
    QTest::newRow("letter of row 10") << "a" << false;
    QTest::newRow("blank") << "3 4" << false;
    // A digit from another script is refused, even though QChar treats it as a digit.
    QTest::newRow("other digit") << "٣" << false;
}

void TestRuns::codesTakeOnlyDigitsTwoToNine() {
    QFETCH(QString, code);
    QFETCH(bool, valid);
    // runCodeError returns an empty string for an accepted code and message text otherwise.
    QCOMPARE(runCodeError(code).isEmpty(), valid);
}

void TestRuns::smallSourcesAreLeftAlone() {
    // One case is an empty source. The other is a single column holding an XX run.
    for (const QByteArray& bytes : {QByteArray(), developmentBytes(coded("XX1111111111111"))}) {
        QBuffer source, target;
        source.setData(bytes);
        const RunFilterResult r = filterRuns(source, target, {"2", "2", "2"});
        // Neither source is filtered: nothing is written and no failure is reported.
        QVERIFY(!r.written);
        QVERIFY(!r.failure);
        QCOMPARE(target.data(), QByteArray());
        // The buffer is rewound so the lister reads from the start, wherever filterRuns left it.
        source.seek(0);
        const RunListing l = listRuns(source);
        // The lister also counts nothing for such a source, even though the column holds a run of
        // two X.
        QCOMPARE(l.counts[1][2], 0);
    }
}

void TestRuns::largeSourcesAgreeColumnByColumn_data() {
    // Columns are worked on many at once, with those left over at the end of
    // each block one by one, and files of many blocks on several threads: all
    // must give what the columns give one at a time.
    QTest::addColumn<QByteArray>("columns");
    QTest::addColumn<QStringList>("codes");
    // 3137 and 1999 columns leave a partial last block, which exercises the leftover path. The
    // mixed columns are reused with two different sets of codes.
    const QByteArray mixed = runsOfChance(3137, 35, 11);
    QTest::newRow("short runs, one code") << runsOfChance(2048, 70, 3) << QStringList{"2", "", ""};
    QTest::newRow("long runs, chained codes") << mixed << QStringList{"34", "2", "9"};
    QTest::newRow("long lengths") << runsOfChance(1999, 8, 5) << QStringList{"", "98", "76"};
    QTest::newRow("repeated digits") << mixed << QStringList{"", "22", "23"};
    // 150011 columns span 151 blocks of 1000, with a partial last one.
    QTest::newRow("many blocks, on threads")
        << runsOfChance(150011, 30, 7) << QStringList{"34", "2", ""};
}

// Uses real files in a temporary folder because the listing and filtering here are called by path.
void TestRuns::largeSourcesAgreeColumnByColumn() {
    QFETCH(QByteArray, columns);
    QFETCH(QStringList, codes);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString source = dir.filePath(QStringLiteral("D.QUB"));
    const QString target = dir.filePath(QStringLiteral("S.QUB"));
    writeBytes(source, developmentBytes(columns));

    // The reference counts are indexed directly by length, 2 to 15, from the per-column masks.
    std::array<std::array<qint32, 16>, 3> counts{};
    const qint64 n = columns.size() / kColumnBytes;
    for (qint64 k = 0; k < n; ++k) {
        const RunMasks m = runLengths(columns.constData() + k * kColumnBytes);
        for (int s = 0; s < 3; ++s)
            for (int length = 2; length <= 15; ++length) counts[s][length] += m[s] >> length & 1;
    }
    const QByteArray kept = keptOneByOne(columns, codes);
    // With the vector instructions, where the processor has them, and without.
    for (bool wide : {true, false}) {
        allowWideRuns(wide);
        const RunListing listing = listRuns(source);
        const RunFilterResult r = filterRuns(source, target, {codes[0], codes[1], codes[2]});
        // The wide path is allowed again before any check. A failing QVERIFY returns early and
        // would otherwise leave it off for later tests.
        allowWideRuns(true);
        QVERIFY(!listing.failure);
        QCOMPARE(listing.columns, n);
        for (int s = 0; s < 3; ++s)
            for (int length = 2; length <= 15; ++length)
                QCOMPARE(listing.counts[s][length], counts[s][length]);
        QVERIFY(!r.failure);
        QCOMPARE(r.kept, kept.size() / kColumnBytes);
        QFile written(target);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // With nothing kept the whole head is written. Otherwise its first 14 bytes come before
        // the kept columns.
        QVERIFY(written.readAll() ==
                (kept.isEmpty() ? kSeguidosHead : kSeguidosHead.left(14) + kept));
    }
}

void TestRuns::panelListsAndFilters() {
    RunsWindow w;
    w.form.Text41(0).text = QStringLiteral("23");
    // Command57 lists the chosen source into the left lists and clears any codes already typed.
    QVERIFY(click(w.form, QStringLiteral("Command57")));
    // List7(1) holds the draw counts. Its first item, for length 1, is always shown as 0, because
    // only runs of two or more are counted.
    QCOMPARE(w.items(1),
             (QStringList{" 0", " 16", " 4", " 1", " 0", " 0", " 0", " 0", " 0", " 0"}));
    QCOMPARE(w.form.Text22(0).text, QStringLiteral("81"));
    QCOMPARE(w.form.Text39(0).text, QStringLiteral(".../J01"));  // no part of a folder
    QCOMPARE(w.form.Text41(0).text, QString());                  // a listing empties the codes
    QCOMPARE(w.form.napuestas, 81);

    // The 7 shows up as the previous count in Text8(3) once the filter replaces it.
    w.form.napuestasAnt = 7;
    w.form.Text41(1).text = QStringLiteral("2");
    // X code 2 keeps the 16 columns with a run of two draws. The file is 14 head bytes plus 16
    // times 15 bytes, which is 254.
    QVERIFY(click(w.form, QStringLiteral("Command60")));
    const QByteArray out = readBytes(w.form.archSeguidos);
    QCOMPARE(out.size(), 254);
    QVERIFY(out.startsWith("47:=?BEHKNQTWZ"));
    QCOMPARE(w.form.tbla2.text(2, 0), QStringLiteral("SGDOS d(|2|)=  16 de  81 Final   "));
    QVERIFY(w.form.tabla3.text(5, 0).endsWith(QStringLiteral(" FD")));
    QCOMPARE(w.form.Text8(3).text, QStringLiteral("Ant.=  7"));
    QCOMPARE(w.form.napuestasAnt, 16);
    QCOMPARE(w.form.Text40(1).text, QStringLiteral("16"));
    QCOMPARE(w.form.Text22(1).text, QStringLiteral("81"));
    QCOMPARE(w.desk.messages.size(), 0);
    // The progress bar is hidden again once the filter has finished.
    QVERIFY(!w.form.ProgressBar1.visible);

    // Listing the file just written.
    w.choose(7);
    // Every one of the 16 written columns has a run of two X, and the counts show no other length.
    QVERIFY(click(w.form, QStringLiteral("Command58")));
    QCOMPARE(w.items(4),
             (QStringList{" 0", " 16", " 0", " 0", " 0", " 0", " 0", " 0", " 0", " 0"}));
}

void TestRuns::filterRefusals_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    // Choosing the Seguidos file itself as the source is refused.
    QTest::newRow("Seguidos as source") << 7 << QStringList{"2", "", ""} << " No Procede!!"
                                        << "AVISO";
    // With every code empty, the filter is refused before anything is read.
    QTest::newRow("no code") << 1 << QStringList{"", "", ""} << kNoCode << kCodeTitle;
    // Row 3 chooses a source that does not exist in the test folder.
    QTest::newRow("missing file") << 3 << QStringList{"2", "", ""} << " No Existe Archivo!!"
                                  << "Aviso";
}

void TestRuns::filterRefusals() {
    RunsWindow w;
    QFETCH(int, row);
    QFETCH(QStringList, codes);
    // The "old" bytes prove that a refusal leaves the existing Seguidos file untouched.
    writeBytes(w.form.archSeguidos, "old");
    w.choose(row);
    for (int s = 0; s < 3; ++s) w.form.Text41(s).text = codes[s];
    click(w.form, QStringLiteral("Command59"));
    QCOMPARE(w.desk.messages.size(), 1);
    QTEST(w.desk.messages[0].text, "text");
    QTEST(w.desk.messages[0].title, "title");
    QCOMPARE(readBytes(w.form.archSeguidos), QByteArray("old"));
    // The summary row keeps its empty label when the filter is refused.
    QCOMPARE(w.form.tbla2.text(2, 0), QStringLiteral("Seguidos="));
}

void TestRuns::refusedCodeReadsNothing_data() {
    QTest::addColumn<QString>("code");
    QTest::newRow("zero") << "0";
    QTest::newRow("row 10") << "a";
    QTest::newRow("blank") << " ";
    // A code containing 1 is refused, even though its other digit is allowed.
    QTest::newRow("one") << "21";
}

void TestRuns::refusedCodeReadsNothing() {
    RunsWindow w;
    QFETCH(QString, code);
    writeBytes(w.form.archSeguidos, "old");
    // The bad code is put on the 2 sign, so the check covers every code, not only the first.
    w.form.Text41(2).text = code;
    click(w.form, QStringLiteral("Command59"));
    QCOMPARE(w.desk.messages.size(), 1);
    QCOMPARE(w.desk.messages[0].text, QStringLiteral("El código de seguidos \"") + code +
                                          QStringLiteral("\" solo admite las cifras del 2 al 9."));
    QCOMPARE(w.desk.messages[0].title, kCodeTitle);
    QCOMPARE(readBytes(w.form.archSeguidos), QByteArray("old"));
    // Table row 4 still shows its starting text, which shows the source was never read.
    QCOMPARE(w.form.tabla3.text(4, 0), QStringLiteral("Desar. Actual .."));  // nothing read
}

void TestRuns::damagedSourceAndFullDiskKeepTheOldFile() {
    RunsWindow w;
    writeBytes(w.form.archSeguidos, "old");
    QByteArray bad = columns81();
    // Column 41 starts at byte 15 times 40. Its fourth byte is replaced with the code for match 5,
    // so the sign no longer belongs to its match.
    bad[15 * 40 + 3] = signCode(5, 1);  // match 5's code at match 4 of column 41
    writeBytes(w.form.archFinal, developmentBytes(bad));
    w.form.Text41(1).text = QStringLiteral("2");
    click(w.form, QStringLiteral("Command59"));
    QCOMPARE(w.desk.messageTexts(),
             QStringList{QStringLiteral("El archivo ") + w.form.archFinal +
                         QStringLiteral(" no es un desarrollo válido: la apuesta 41 tiene signos "
                                        "que no son de su partido.")});
    QCOMPARE(readBytes(w.form.archSeguidos), QByteArray("old"));
    // Listing the same damaged source fails too. It adds a second message and leaves the list
    // empty.
    click(w.form, QStringLiteral("Command57"));
    QCOMPARE(w.desk.messages.size(), 2);
    QCOMPARE(w.form.List7(1).listCount(), 0);

    writeBytes(w.form.archFinal, developmentBytes(columns81()));
    // 100 bytes of room is less than the 254 the filter would write, so the write fails. The room
    // is reset before any check can return early.
    DiskFile::setRoomForTesting(100);
    click(w.form, QStringLiteral("Command59"));
    DiskFile::setRoomForTesting(-1);
    QCOMPARE(w.desk.messages.size(), 3);
    QVERIFY2(w.desk.messages[2].text.startsWith(QStringLiteral("No queda espacio en el disco")),
             qPrintable(w.desk.messages[2].text));
    QCOMPARE(readBytes(w.form.archSeguidos), QByteArray("old"));
    QCOMPARE(w.form.tbla2.text(2, 0), QStringLiteral("Seguidos="));
    // The write leaves no "~mv" staging file behind in the folder.
    QCOMPARE(QDir(w.tmp.path()).entryList(QDir::Files).filter(QStringLiteral("~mv")),
             QStringList());
}

void TestRuns::pickersAppendRunLengths_data() {
    QTest::addColumn<int>("list");
    QTest::addColumn<int>("row");  // from 0
    QTest::addColumn<QStringList>("codes");
    // List index plus 1 is the run length. Row 3 of the ones list appends 3 to the existing code
    // 7.
    QTest::newRow("left 1, row 3") << 0 << 2 << QStringList{"73", "", ""};
    QTest::newRow("right X, row 9") << 4 << 8 << QStringList{"7", "9", ""};
    QTest::newRow("left 2, row 2") << 2 << 1 << QStringList{"7", "", "2"};
    // Row 1 and row 10 are lengths outside 2 to 9, so they add nothing to the code.
    QTest::newRow("row 1 appends nothing") << 1 << 0 << QStringList{"7", "", ""};
    QTest::newRow("row 10 appends nothing") << 5 << 9 << QStringList{"7", "", ""};
}

void TestRuns::pickersAppendRunLengths() {
    RunsWindow w;
    // Both sides are listed first, so every picker list has items to click.
    click(w.form, QStringLiteral("Command57"));
    click(w.form, QStringLiteral("Command58"));
    w.form.Text41(0).text = QStringLiteral("7");
    QFETCH(int, list);
    QFETCH(int, row);
    w.form.List7(list).listIndex = row;
    // Clicking a picker appends its length to the code of that list's sign.
    QVERIFY(click(w.form, QStringLiteral("List7(%1)").arg(list)));
    QFETCH(QStringList, codes);
    for (int s = 0; s < 3; ++s) QCOMPARE(w.form.Text41(s).text, codes[s]);
}

void TestRuns::clearingThePanel() {
    RunsWindow w;
    click(w.form, QStringLiteral("Command57"));
    for (int s = 0; s < 3; ++s) w.form.Text41(s).text = QStringLiteral("2");
    w.form.Text41(1).text = QStringLiteral("3");
    // Label70 clears only the codes. The listed counts stay, so all 10 left items remain.
    QVERIFY(click(w.form, QStringLiteral("Label70")));
    for (int s = 0; s < 3; ++s) QCOMPARE(w.form.Text41(s).text, QString());
    QCOMPARE(w.form.List7(0).listCount(), 10);

    w.form.Text41(2).text = QStringLiteral("4");
    // Label68 clears all six lists, the name, count and kept fields on both sides, and the codes.
    QVERIFY(click(w.form, QStringLiteral("Label68")));
    for (int i = 0; i <= 5; ++i) QCOMPARE(w.form.List7(i).listCount(), 0);
    for (int i = 0; i <= 1; ++i) {
        QCOMPARE(w.form.Text22(i).text, QString());
        QCOMPARE(w.form.Text39(i).text, QString());
        QCOMPARE(w.form.Text40(i).text, QString());
    }
    QCOMPARE(w.form.Text41(2).text, QString());
}

void TestRuns::panelOpensOverWhatItCoversAndCloses() {
    RunsWindow w;
    // After start-up no panel was ever opened: the first press closes.
    QVERIFY(click(w.form, QStringLiteral("Command62")));
    // A modoAccion of 1 goes with the panel closed and 2 with it open.
    QCOMPARE(w.form.modoAccion, 1);
    QVERIFY(!w.form.Frame3.visible);

    // modoOper is set to 3 before opening, and closing must bring it back to 0.
    w.form.modoOper = 3;
    click(w.form, QStringLiteral("Command62"));
    QCOMPARE(w.form.modoAccion, 2);
    for (Control* c : w.form.runsPanelControls()) QVERIFY2(c->visible, qPrintable(c->name));
    for (const char* covered : {"tablac", "tab15", "List20(1)", "Frame21"})
        QVERIFY2(!shownOnScreen(*w.form.control(QString::fromLatin1(covered))), covered);
    for (const char* beside : {"tabla", "tbla2", "Text8(3)", "Label2"})
        QVERIFY2(shownOnScreen(*w.form.control(QString::fromLatin1(beside))), beside);
    // While the panel is open, Command1 is disabled, and only Command62 can close the panel.
    QVERIFY(!w.form.Command1.enabled);
    QVERIFY(w.form.Command62.enabled);
    // "Tabla" while the panel is open shows nothing over it.
    QVERIFY(click(w.form, QStringLiteral("Command11")));
    for (const char* covered : {"tablac", "tab15", "List20(1)", "Frame21"})
        QVERIFY2(!shownOnScreen(*w.form.control(QString::fromLatin1(covered))), covered);

    click(w.form, QStringLiteral("Command62"));
    QCOMPARE(w.form.modoAccion, 1);
    QCOMPARE(w.form.modoLista, 1);
    QCOMPARE(w.form.modoOper, 0);
    for (Control* c : w.form.runsPanelControls()) QVERIFY2(!c->visible, qPrintable(c->name));
    for (const char* covered : {"tablac", "tab15", "List20(1)", "Frame21"})
        QVERIFY2(shownOnScreen(*w.form.control(QString::fromLatin1(covered))), covered);
    QVERIFY(!w.form.List17.visible);  // hidden before, hidden after
    QVERIFY(w.form.Command1.enabled);
}

void TestRuns::listLeavesKindRecorded() {
    RunsWindow w;
    // Rows 0 to 7 give these kinds in order. Row 7, the Seguidos file, gives 5.
    const int kinds[8] = {1, 2, 3, 4, 6, 7, 8, 5};
    for (int row = 0; row < 8; ++row) {
        w.choose(row);
        QCOMPARE(w.form.desElegido, row + 1);
        QCOMPARE(w.form.chosenKind(), kinds[row]);
    }
}

void TestRuns::reportLineByLine() {
    RunsWindow w;
    // Lists of different lengths, with lists 3 and 5 left empty, show that a row with no item for
    // a list leaves blanks in that column.
    w.form.List7(0).items = {" 0", " 12"};
    w.form.List7(1).items = {" 0", " 7"};
    w.form.List7(2).items = {" 0"};
    w.form.List7(4).items = {" 0", " 3", " 1"};
    w.form.Text39(0).text = QStringLiteral("J01");
    w.form.Text22(0).text = QStringLiteral("81");
    w.form.Text40(0).text = QStringLiteral("16");
    w.form.Text39(1).text = QStringLiteral("J01D");
    w.form.Text22(1).text = QStringLiteral("16");
    w.form.Text41(0).text = QStringLiteral("34");
    w.form.Text41(2).text = QStringLiteral("2");
    QVERIFY(click(w.form, QStringLiteral("Command61")));
    QStringList lines;
    // Lines from finished documents and from the page still open are collected, so the comparison
    // covers the whole report.
    for (const auto& d : w.printer.documents)
        for (const auto& p : d.pages) lines += p;
    lines += w.printer.currentLines();
    // Whatever frames the listing: its header and closing line carry the date stamp.
    const QString stamp = w.form.Text25.text;
    // The lines carrying the Text25 stamp are dropped, so the comparison does not depend on when
    // the test runs.
    lines.removeIf([&](const QString& l) { return l.contains(stamp); });
    auto sp = [](int n) { return QString(n, QLatin1Char(' ')); };
    const QString dashes94(94, QLatin1Char('-'));
    QStringList expected{
        "",
        "   Resultados de aplicar seguidos sobre los desarrollos  ",
        "   Series de cada desarrollo con 1, 2, 3, 4, 5,6... signos seguidos",
        QString(93, QLatin1Char('-')),
        "SIG.  1       X       2   SIG.   1       X       2 ",
        dashes94,
        " 1  "
        " 0" +
            sp(6) + " 0" + sp(6) + " 0" + sp(4) + " 1 " + sp(12) + " 0" + sp(6),
        " 2  "
        " 12" +
            sp(5) + " 7" + sp(12) + " 2 " + sp(12) + " 3" + sp(6),
        " 3 " + sp(23) + " 3 " + sp(12) + " 1" + sp(6),
    };
    // Lengths 4 to 15 have no items in any list. Each row holds only its label on both sides: for
    // 4, 23 spaces sit between " 4 " and " 4 ", then 20 more follow.
    for (int r = 4; r <= 15; ++r) {
        const QString n = QLatin1Char(' ') + QString::number(r) + QLatin1Char(' ');
        expected << n + sp(26 - n.size()) + n + sp(49 - 26 - n.size());
    }
    // The footer takes the name, column count and kept count of each side from Text39, Text22 and
    // Text40. The codes line follows, with X's empty code.
    expected << dashes94 << "J01  81  16 -------- 16    J01D"
             << " Códigos de eliminación de series con signos seguidos."
             << " 1=34  X=   2=2";
    QCOMPARE(lines, expected);
    QCOMPARE(w.printer.fontName, QStringLiteral("Lucida Console"));
    QCOMPARE(w.printer.fontSize, 9);
}

void TestRuns::reportOnAFailingPrinter() {
    RunsWindow w;
    w.printer.failing = true;
    QVERIFY(click(w.form, QStringLiteral("Command61")));
    QCOMPARE(w.desk.messages.size(), 1);
    // The message shows the printer's own failure text.
    QCOMPARE(w.desk.messages[0].text, w.printer.failure);
    QCOMPARE(w.desk.messages[0].title, QStringLiteral("IMPRESORA!!"));
}

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, so no GUI application is created.
QTEST_GUILESS_MAIN(TestRuns)
#include "test_runs.moc"
