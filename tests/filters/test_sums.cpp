// Sums and sign changes: the values of a column, the codes, and the SUMAS
// window's listings, filters, print and help texts on the main window.
#include <QBuffer>
#include <QtTest>

#include "base/staged_file.h"
#include "base/text.h"
#include "filters/SUMAS.h"
#include "filters/sums.h"
#include "forms/testing/scripted_host.h"
#include "tests/filters/developments.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;

namespace {

// The main window with the 81-column development as "Final" and the SUMAS
// window loaded in one mode.
struct SumsWindow : LoadedWindow {
    // The SUMAS window under test; it is loaded by the constructor and is the form's own instance.
    SUMAS& s;
    // The development and the mode are set before load() because load() reads the mode flag for
    // the captions and source list.
    explicit SumsWindow(bool sums) : s(sumasWindow(form)) {
        writeBytes(form.archFinal, developmentBytes(columns81()));
        form.rusu1 = sums;
        s.load();
    }
    // Picks a source row the way a user does: the index is set first, then the click makes the
    // window act on it.
    void choose(int row) {
        s.List16.listIndex = row;
        QVERIFY(click(s, QStringLiteral("List16")));
    }
};

// Builds the expected listing rows "NN= count" with the value right-aligned in two places; for
// example, first 1 and counts {4, 10} give " 1= 4" and " 2= 10".
QStringList sumRows(int first, const QList<int>& counts) {
    QStringList out;
    for (int i = 0; i < counts.size(); ++i)
        out << QStringLiteral("%1=").arg(first + i, 2) + QLatin1Char(' ') +
                   QString::number(counts[i]);
    return out;
}

}  // namespace

class TestSums : public QObject {
    Q_OBJECT
  private slots:
    void valuesOfAColumn_data();
    void valuesOfAColumn();
    void codes_data();
    void codes();
    void blocksOf1000_data();
    void blocksOf1000();

    void loadByMode();
    void sumsListing();
    void changesFilter();
    void sumsFilterByWholeValues_data();
    void sumsFilterByWholeValues();
    void refusedSumsCode();
    void ownOutputListedAndRefused_data();
    void ownOutputListedAndRefused();
    void defaultCode_data();
    void defaultCode();
    void middleColumnStoppedEarly();
    void outputBesideTheCombination();
    void dfBoxWithoutNumber();
    void failedListingSaysSo();
    void fullDiskKeepsTheOldFile();
    void pickingAndClearing();
    void printLastRow_data();
    void printLastRow();
    void helpTexts();
    void buttonsShowTheWindowByMode();
};

// Each sign weighs 1 = 0, X = 1, 2 = 2, so fifteen 2s sum to 30; changes count neighbouring signs
// that differ. In "mixed", 8 Xs and three 2s give a sum of 14, and the 7 changes are 1X, X1, 1X,
// X2, 21, 1X and X1.
void TestSums::valuesOfAColumn_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("sum");
    QTest::addColumn<int>("changes");
    QTest::newRow("fifteen 1") << "111111111111111" << 0 << 0;
    QTest::newRow("fifteen X") << "XXXXXXXXXXXXXXX" << 15 << 0;
    QTest::newRow("fifteen 2") << "222222222222222" << 30 << 0;
    QTest::newRow("alternating") << "1X1X1X1X1X1X1X1" << 7 << 14;
    QTest::newRow("mixed") << "1X1XXXXX2221XX1" << 14 << 7;
}

// The lister counts the column, held twice, at its value and no other.
void TestSums::valuesOfAColumn() {
    QFETCH(QString, column);
    QFETCH(int, sum);
    QFETCH(int, changes);
    // The column is written twice so the single expected value has a count of 2. Every other slot
    // of the 31 counts must stay zero.
    const QByteArray c = coded(column);
    for (const ValueMode mode : {ValueMode::Sums, ValueMode::Changes}) {
        QBuffer file;
        file.setData(developmentBytes(c + c));
        const ValueListing listing = listValues(mode, file);
        QCOMPARE(listing.failure.kind, FailureKind::None);
        // There are 31 slots for values 0 to 30; 30 is the largest sum and also holds every change
        // count from 0 to 14.
        std::array<qint32, 31> expected{};
        expected[size_t(mode == ValueMode::Sums ? sum : changes)] = 2;
        QCOMPARE(listing.counts, expected);
    }
}

// Sums codes are decimal numbers separated by blanks. Changes codes are single digits 0 to F of
// either case, where A is 10 and F is 15.
void TestSums::codes_data() {
    QTest::addColumn<bool>("sums");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<bool>("valid");
    QTest::newRow("default sums") << true << " 12 16" << QList<int>{12, 16} << true;
    QTest::newRow("no leading blank") << true << "12 16" << QList<int>{12, 16} << true;
    QTest::newRow("picked") << true << "  9 13 30" << QList<int>{9, 13, 30} << true;
    // Numbers above 30 are dropped rather than refused, even one too large for any integer type,
    // so only the 0 survives and the code stays valid.
    QTest::newRow("beyond 30") << true << " 31 99999999999999999999 0" << QList<int>{0} << true;
    // Any comma or minus sign invalidates the whole sums code and leaves no values set.
    QTest::newRow("comma") << true << "12,16" << QList<int>{} << false;
    QTest::newRow("minus") << true << " -3" << QList<int>{} << false;
    QTest::newRow("default changes") << false << "5AB" << QList<int>{5, 10, 11} << true;
    QTest::newRow("lower case") << false << "5ab" << QList<int>{5, 10, 11} << true;
    // In the changes code, the comma and blank between the digits are passed over, and 0, E, F and
    // 7 give 0, 14, 15 and 7.
    QTest::newRow("F and others") << false << "0EF, 7" << QList<int>{0, 7, 14} << true;
}

void TestSums::codes() {
    QFETCH(bool, sums);
    QFETCH(QString, code);
    const ValueCode c = parseValueCode(sums ? ValueMode::Sums : ValueMode::Changes, code);
    QList<int> values;
    // Turns the bitset back into a sorted list of the values set, so each row can be compared as a
    // list.
    for (int v = 0; v <= 30; ++v)
        if (c.values.test(std::size_t(v))) values.append(v);
    QTEST(values, "values");
    QTEST(!c.failure, "valid");
}

// The two rows put the last, distinct column exactly at the 1000th position or one past it.
void TestSums::blocksOf1000_data() {
    QTest::addColumn<int>("columns");
    QTest::newRow("1000") << 1000;
    QTest::newRow("1001") << 1001;
}

void TestSums::blocksOf1000() {
    QFETCH(int, columns);
    QByteArray all;
    // Every column but the last has sum 0 and no changes.
    for (int i = 1; i < columns; ++i) all += coded("111111111111111");
    all += coded("1X1X1X1X1X1X1X1");  // the last: 14 changes, sum 7
    QBuffer source;
    source.setData(developmentBytes(all));
    const ValueListing l = listValues(ValueMode::Changes, source);
    QCOMPARE(l.counts[14], 1);
    QCOMPARE(l.counts[0], columns - 1);
    // Rewinds the buffer, which the listing read to its end, so the filter reads from the first
    // byte.
    source.seek(0);
    QBuffer target;
    std::bitset<31> keep;
    keep.set(7);
    const ValueFilterResult r = filterValues(ValueMode::Sums, keep, source, target);
    QCOMPARE(r.kept, 1);
    // The output keeps the header as 14 zero bytes followed only by the one column whose sum is 7.
    QCOMPARE(target.data(), QByteArray(14, '\0') + coded("1X1X1X1X1X1X1X1"));
}

void TestSums::loadByMode() {
    SumsWindow changes(false);
    QCOMPARE(changes.s.caption, QStringLiteral("Aplica RUPTURAS AL DESARROLLO DESEADO"));
    QCOMPARE(changes.s.Label9.caption, QStringLiteral("R U P T U R A S"));
    QCOMPARE(changes.s.Command48.caption, QStringLiteral("RUPTURAS"));
    // In changes mode the window's own output is the last entry, "Rupturas*" at index 7.
    // ownOutputListedAndRefused relies on that index.
    QCOMPARE(changes.s.List16.items,
             (QStringList{"Grupos   ", "Final    ", "Reducidos", "Seguidos ", "Unión    ",
                          "Idénticos", "Red-13   ", "Rupturas*"}));

    SumsWindow sums(true);
    QCOMPARE(sums.s.caption, QStringLiteral("APLICA SUMAS/RUPTURAS AL DESARROLLO DESEADO"));
    QCOMPARE(sums.s.Command37.caption, QStringLiteral("S U M A S"));
    // In sums mode "Sumas**" sits at index 5, and "Rupturas " becomes an ordinary source at index
    // 2.
    QCOMPARE(sums.s.List16.items,
             (QStringList{"Grupos   ", "Final    ", "Rupturas ", "Reducidos", "Seguidos ",
                          "Sumas**  ", "Idénticos", "Red-13   "}));
    QCOMPARE(sums.s.rect.left, 2950);
    QCOMPARE(sums.s.rect.width, 4320);
    QCOMPARE(sums.s.Text8(33).maxLength, 24);

    // The sums range of the general column, read at load.
    SumsWindow range(false);
    // Column 2 of rows 1 to 15 holds the general column. All rows start as the single sign 1, and
    // the first three rows are then widened.
    for (int r = 1; r <= 15; ++r) range.form.tabla.setText(r, 2, QStringLiteral("1  "));
    range.form.tabla.setText(1, 2, QStringLiteral("1X2"));
    range.form.tabla.setText(2, 2, QStringLiteral("X2 "));
    range.form.tabla.setText(3, 2, QStringLiteral("2  "));
    // The window is unloaded and loaded again because the range is read only at load, and the mode
    // flag is set between the two calls so the reload is in sums mode.
    range.s.unload();
    range.form.rusu1 = true;
    range.s.load();
    // The lowest signs give 0 + 1 + 2 = 3 and the highest give 2 + 2 + 2 = 6. The label shows
    // these two values beside the middle value.
    QCOMPARE(range.s.Label9.caption, QStringLiteral("mi/md/Mx: 3 /  4 /  6    S U M A S"));
}

void TestSums::sumsListing() {
    SumsWindow w(true);
    w.choose(1);
    w.s.Text8(33).text = QStringLiteral(" 3");
    QVERIFY(click(w.s, QStringLiteral("Command26")));
    // Rows start at sum 1 and run for 20 rows. Their counts add up to 80 of the 81 columns.
    QCOMPARE(w.s.List8(0).items,
             sumRows(1, {4, 10, 16, 19, 16, 10, 4, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    QCOMPARE(w.s.Text24(0).text, QStringLiteral("81"));
    QCOMPARE(w.s.Text26(0).text, QStringLiteral(".../J01"));  // no part of a folder
    QCOMPARE(w.s.Text8(33).text, QString());                  // LISTA empties the code

    // A development whose smallest sum is 12 ends at 30.
    writeBytes(w.form.archFinal,
               developmentBytes(coded("XXXXXXXXXXXX111") + coded("222222222222222")));
    // The third listing (Command45 into List8(2)) starts one row below the smallest sum found.
    // Here the smallest sum is 12, so its 20 rows run from 11 to 30.
    QVERIFY(click(w.s, QStringLiteral("Command45")));
    QStringList rows = w.s.List8(2).items;
    QCOMPARE(rows.size(), 20);
    QCOMPARE(rows.first(), QStringLiteral("11= 0"));
    QCOMPARE(rows[1], QStringLiteral("12= 1"));
    QCOMPARE(rows.last(), QStringLiteral("30= 1"));
    // A listing leaves no column chosen.
    QCOMPARE(w.s.colElegida, 0);

    // Only sum 0: the rows 1 to 19.
    writeBytes(w.form.archFinal,
               developmentBytes(coded("111111111111111") + coded("111111111111111")));
    // When every column has sum 0, the listing starts at row 1 and has only 19 rows.
    QVERIFY(click(w.s, QStringLiteral("Command36")));
    QCOMPARE(w.s.List8(1).items.size(), 19);
    QCOMPARE(w.s.List8(1).items.first(), QStringLiteral(" 1= 0"));
}

void TestSums::changesFilter() {
    SumsWindow w(false);
    w.choose(1);
    QVERIFY(click(w.s, QStringLiteral("Command26")));
    // The changes listing has one row for each change count 0 to F.
    QCOMPARE(w.s.List8(0).items.size(), 16);
    QCOMPARE(w.s.List8(0).items.last(), QStringLiteral("F= 0"));
    // The code "12" keeps changes 1 and 2, which here is 32 columns. The file is 14 header bytes
    // plus 15 bytes for each kept column: 14 + 15 × 32 = 494.
    w.s.Text8(33).text = QStringLiteral("12");
    // The "Ant." box is set by hand so the check after the run shows that the run overwrote it.
    w.form.Text8(3).text = QStringLiteral("Ant.= 5");
    QVERIFY(click(w.s, QStringLiteral("Command37")));
    const QByteArray out = readBytes(w.form.archRupturas);
    QCOMPARE(out.size(), 494);
    QCOMPARE(out.left(14), QByteArray(14, '\0'));
    QCOMPARE(w.form.tbla2.text(0, 0), QStringLiteral("Ruptras r(12)=  32 de  81 Final   "));
    QVERIFY(w.form.tabla3.text(5, 0).endsWith(QStringLiteral(" FR")));
    QCOMPARE(w.form.Text8(2).text, QStringLiteral("DF=  81"));
    // The first run shows 0 previous columns whatever the box held before.
    QCOMPARE(w.form.Text8(3).text, QStringLiteral("Ant.=  0"));  // nothing filtered before
    QCOMPARE(w.s.Text9(0).text, QStringLiteral("32"));
    QCOMPARE(w.s.cuentaAnt, 32);
    QCOMPARE(w.desk.messages.size(), 0);

    // The next run shows what this one kept; a lower-case code counts the same.
    w.s.Text8(33).text = QStringLiteral("0e");
    // Command48 reports its count in Text9(2). The code "0e" is shown upper-cased as 0E in the
    // summary.
    QVERIFY(click(w.s, QStringLiteral("Command48")));
    // The previous count comes from cuentaAnt, which the first run set to 32.
    QCOMPARE(w.form.Text8(3).text, QStringLiteral("Ant.=  32"));
    QCOMPARE(w.form.tbla2.text(0, 0), QStringLiteral("Ruptras r(0E)=  1 de  81 Final   "));
    QCOMPARE(w.s.Text9(2).text, QStringLiteral("1"));
}

void TestSums::sumsFilterByWholeValues_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("kept");
    // The blank-separated numbers are read as whole values, so "12" is twelve and does not also
    // keep 1 and 2. Against the sumsListing counts, sum 1 has 4 columns, sum 3 has 16, sum 2 plus
    // sum 8 has 10 + 1 = 11, and sums 12 and 16 have none.
    QTest::newRow("1 and 12: only sum 1") << " 12 1" << 4;
    QTest::newRow("12 and 16 do not keep 1") << " 12 16" << 0;
    QTest::newRow("a first value without blank") << "3 16" << 16;
    QTest::newRow("two values") << " 2 8" << 11;
}

void TestSums::sumsFilterByWholeValues() {
    SumsWindow w(true);
    w.choose(1);
    QFETCH(QString, code);
    QFETCH(int, kept);
    w.s.Text8(33).text = code;
    QVERIFY(click(w.s, QStringLiteral("Command37")));
    const QByteArray out = readBytes(w.form.archUnion);
    // When nothing is kept the output file is empty, without even the 14-byte header.
    QCOMPARE(out.size(), kept ? 14 + 15 * kept : 0);  // nothing kept: an empty file
    QCOMPARE(w.s.Text9(0).text, QString::number(kept));
    // The code goes into the summary exactly as typed, leading blank included.
    QCOMPARE(w.form.tbla2.text(3, 0), QStringLiteral("Sumas s(") + code + QStringLiteral(")= ") +
                                          Str(kept) + QStringLiteral(" de  81 Final   "));
    QVERIFY(w.form.tabla3.text(5, 0).endsWith(QStringLiteral(" FS")));
}

void TestSums::refusedSumsCode() {
    SumsWindow w(true);
    w.choose(1);
    // The existing output file must be left untouched when the code is refused.
    writeBytes(w.form.archUnion, "old");
    w.s.Text8(33).text = QStringLiteral("12,16");
    // The click result is not checked, because the refusal is reported only through the message
    // box.
    click(w.s, QStringLiteral("Command37"));
    QCOMPARE(
        w.desk.messageTexts(),
        QStringList{"El código de sumas \"12,16\" solo admite números separados por espacios."});
    QCOMPARE(readBytes(w.form.archUnion), QByteArray("old"));
}

void TestSums::ownOutputListedAndRefused_data() {
    QTest::addColumn<bool>("sums");
    QTest::addColumn<int>("row");
    QTest::newRow("Sumas**") << true << 5;
    QTest::newRow("Rupturas*") << false << 7;
}

void TestSums::ownOutputListedAndRefused() {
    QFETCH(bool, sums);
    QFETCH(int, row);
    SumsWindow w(sums);
    // The window's own output file is seeded with the first 9 columns.
    const QString own = sums ? w.form.archUnion : w.form.archRupturas;
    writeBytes(own, developmentBytes(columns81().left(15 * 9)));
    w.choose(row);
    // The own-output row can still be listed: its 9 columns show in Text24(0).
    QVERIFY(click(w.s, QStringLiteral("Command26")));
    QCOMPARE(w.s.Text24(0).text, QStringLiteral("9"));
    w.s.Text8(33).text = sums ? QStringLiteral(" 1") : QStringLiteral("1");
    // Filtering that file into itself is refused with a critical "AVISO" box. The file keeps its
    // 14 + 15 × 9 bytes and the chosen column falls back to 0.
    QVERIFY(click(w.s, QStringLiteral("Command38")));
    QCOMPARE(w.desk.messages.size(), 1);
    QCOMPARE(w.desk.messages[0].text, QStringLiteral(" No Procede!!"));
    QCOMPARE(w.desk.messages[0].title, QStringLiteral("AVISO"));
    QCOMPARE(w.desk.messages[0].icon, platform::Icon::Critical);
    QCOMPARE(readBytes(own).size(), 14 + 15 * 9);
    QCOMPARE(w.s.colElegida, 0);
}

void TestSums::defaultCode_data() {
    QTest::addColumn<bool>("sums");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("code");
    QTest::newRow("sums") << true << "No ha introducido el Código de Sumas"
                          << "Código por defecto:   12 16"
                          << " 12 16";
    QTest::newRow("changes") << false << "No ha introducido el Código de rupturas"
                             << "Código por defecto:  5AB"
                             << "5AB";
}

// With the code box empty, a question box reports the default code, writes it into the box, and
// the filter still runs.
void TestSums::defaultCode() {
    QFETCH(bool, sums);
    SumsWindow w(sums);
    w.choose(1);
    QVERIFY(click(w.s, QStringLiteral("Command37")));
    QCOMPARE(w.desk.messages.size(), 1);
    QTEST(w.desk.messages[0].text, "text");
    QTEST(w.desk.messages[0].title, "title");
    QCOMPARE(w.desk.messages[0].icon, platform::Icon::Question);
    QTEST(w.s.Text8(33).text, "code");
    QVERIFY(!w.s.Text9(0).text.isEmpty());  // the run went on
}

void TestSums::middleColumnStoppedEarly() {
    SumsWindow w(true);
    // In sums mode row 2 is "Rupturas ", which has no file yet.
    w.choose(2);  // "Rupturas": no file
    QVERIFY(click(w.s, QStringLiteral("Command36")));
    QCOMPARE(w.desk.messageTexts(), QStringList{" No Existe Archivo!!"});
    QCOMPARE(w.s.fuenteElegida, 0);  // the pure development until a row is chosen again
    QCOMPARE(w.s.colElegida, 0);
    w.choose(1);
    QVERIFY(click(w.s, QStringLiteral("Command26")));
    // After choosing again, listing column 0 fills only List8(0). The 20 rows come from the
    // 81-column development, and column 1 stays empty.
    QCOMPARE(w.s.List8(0).listCount(), 20);
    QCOMPARE(w.s.List8(1).listCount(), 0);
}

void TestSums::outputBesideTheCombination() {
    SumsWindow w(true);
    w.choose(1);
    // The output path is taken from archUnion when the window loads, so changing the dialog's file
    // name afterwards does not move it.
    const QString unionFile = w.form.archUnion;
    // The dialog has since shown another folder's combination.
    w.form.cd1.FileName = w.tmp.filePath(QStringLiteral("otra/J02.VAC"));
    w.s.Text8(33).text = QStringLiteral(" 4");
    QVERIFY(click(w.s, QStringLiteral("Command37")));
    // Sum 4 has 19 columns, so 14 + 15 × 19 bytes are written to the first path.
    QCOMPARE(readBytes(unionFile).size(), 14 + 15 * 19);

    // Without a combination nothing is written.
    w.form.archUnion.clear();
    w.desk.messages.clear();
    QVERIFY(click(w.s, QStringLiteral("Command37")));
    QCOMPARE(w.desk.messageTexts(), QStringList{" Falta Abrir Combinación!!"});
}

void TestSums::dfBoxWithoutNumber() {
    SumsWindow w(true);
    w.choose(1);
    // The DF box is emptied so the run has no number to read from it.
    w.form.Text8(2).text.clear();
    w.s.Text8(33).text = QStringLiteral(" 4");
    QVERIFY(click(w.s, QStringLiteral("Command37")));
    // A run on an empty DF box raises no message and shows 0 previous columns.
    QCOMPARE(w.desk.messages.size(), 0);
    QCOMPARE(w.form.Text8(3).text, QStringLiteral("Ant.=  0"));
    // The count of "DF= " before the run, in sums mode.
    QVERIFY(click(w.s, QStringLiteral("Command37")));
    QCOMPARE(w.form.Text8(3).text, QStringLiteral("Ant.=  81"));
}

void TestSums::failedListingSaysSo() {
    SumsWindow w(false);
    w.choose(1);
    QByteArray bad = columns81();
    // Byte 15 × 80 + 14 is the 15th sign of column 81 in the 0-based sign bytes. The error message
    // therefore names bet 81.
    bad[15 * 80 + 14] = 'z';
    writeBytes(w.form.archFinal, developmentBytes(bad));
    w.s.Text8(33).text = QStringLiteral("12");
    QVERIFY(click(w.s, QStringLiteral("Command26")));
    const QString text = QStringLiteral("El archivo ") + w.form.archFinal +
                         QStringLiteral(
                             " no es un desarrollo válido: la apuesta 81 tiene signos "
                             "que no son de su partido.");
    QCOMPARE(w.desk.messageTexts(), QStringList{text});
    // The failed listing leaves the list empty and hides the progress bar.
    QCOMPARE(w.s.List8(0).listCount(), 0);
    QVERIFY(!w.form.ProgressBar1.visible);
    w.s.Text8(33).text = QStringLiteral("12");
    // The filter reads the same source, reports the same failure a second time, and creates no
    // output file.
    QVERIFY(click(w.s, QStringLiteral("Command37")));
    QCOMPARE(w.desk.messageTexts(), (QStringList{text, text}));
    QVERIFY(!QFile::exists(w.form.archRupturas));
}

void TestSums::fullDiskKeepsTheOldFile() {
    SumsWindow w(false);
    w.choose(1);
    writeBytes(w.form.archRupturas, "old");
    w.s.Text8(33).text = QStringLiteral("1234");
    // Free space is limited to 200 bytes for this one run and reset right after the click.
    DiskFile::setRoomForTesting(200);
    QVERIFY(click(w.s, QStringLiteral("Command37")));
    DiskFile::setRoomForTesting(-1);
    QCOMPARE(w.desk.messages.size(), 1);
    QVERIFY(w.desk.messages[0].text.startsWith(QStringLiteral("No queda espacio en el disco")));
    // The output is staged, so the old contents survive. The summary row shows only "Rupturas="
    // with no count.
    QCOMPARE(readBytes(w.form.archRupturas), QByteArray("old"));
    QCOMPARE(w.form.tbla2.text(0, 0), QStringLiteral("Rupturas="));
}

void TestSums::pickingAndClearing() {
    SumsWindow sums(true);
    sums.choose(1);
    click(sums.s, QStringLiteral("Command26"));
    // Clicking listing rows appends their values to the sums code, each right-aligned in three
    // places: row 3 adds "  4" and row 0 adds "  1".
    for (int row : {3, 0}) {
        sums.s.List8(0).listIndex = row;
        QVERIFY(click(sums.s, QStringLiteral("List8(0)")));
    }
    QCOMPARE(sums.s.Text8(33).text, QStringLiteral("  4  1"));
    // In sums mode Label10 empties the code.
    QVERIFY(click(sums.s, QStringLiteral("Label10")));
    QCOMPARE(sums.s.Text8(33).text, QString());

    SumsWindow changes(false);
    changes.choose(1);
    click(changes.s, QStringLiteral("Command36"));
    // In changes mode the row index is the digit appended: row 14 adds E and row 5 adds 5.
    for (int row : {14, 5}) {
        changes.s.List8(1).listIndex = row;
        QVERIFY(click(changes.s, QStringLiteral("List8(1)")));
    }
    QCOMPARE(changes.s.Text8(33).text, QStringLiteral("E5"));
    changes.s.Text9(1).text = QStringLiteral("3");
    // Label9 clears the listing, both name boxes and the count box of all three columns, as well
    // as the code.
    QVERIFY(click(changes.s, QStringLiteral("Label9")));
    for (int c = 0; c < 3; ++c) {
        QCOMPARE(changes.s.List8(c).listCount(), 0);
        QCOMPARE(changes.s.Text24(c).text, QString());
        QCOMPARE(changes.s.Text26(c).text, QString());
        QCOMPARE(changes.s.Text9(c).text, QString());
    }
    QCOMPARE(changes.s.Text8(33).text, QString());
}

void TestSums::printLastRow_data() {
    // The row whose count is 0; it decides how many listing rows are printed.
    QTest::addColumn<int>("zeroRow");  // -1: none
    QTest::addColumn<int>("rows");
    QTest::newRow("zero at 10") << 10 << 15;
    QTest::newRow("zero at 20") << 20 << 21;
    QTest::newRow("no zero row") << -1 << 25;
}

void TestSums::printLastRow() {
    SumsWindow w(true);
    QFETCH(int, zeroRow);
    // 25 listing rows with count 7, except the zero row.
    for (int r = 0; r < 25; ++r)
        w.s.List8(0).addItem(QStringLiteral("%1= %2").arg(r + 1, 2).arg(r == zeroRow ? 0 : 7));
    w.s.List8(2).addItem(QStringLiteral(" 5= 3"));
    w.s.Text26(0).text = QStringLiteral("J01");
    w.s.Text24(0).text = QStringLiteral("81");
    w.s.Text9(2).text = QStringLiteral("4");
    w.s.Text8(33).text = QStringLiteral(" 12 16");
    QVERIFY(click(w.s, QStringLiteral("Command65")));
    QStringList lines;
    for (const auto& d : w.printer.documents)
        for (const auto& p : d.pages) lines += p;
    lines += w.printer.currentLines();
    const QString stamp = w.form.Text25.text;
    // Lines holding the window's stamp text are dropped so that only the page body is compared.
    lines.removeIf([&](const QString& l) { return l.contains(stamp); });
    QFETCH(int, rows);
    // The page is 4 heading lines, the printed rows, then 4 footer lines.
    QCOMPARE(lines.size(), 4 + rows + 4);
    QCOMPARE(lines.mid(0, 4),
             (QStringList{"", " Sumas en los diferentes desarrollos ",
                          " Sumas  Series de cada desarrollo", QString(70, QLatin1Char('-'))}));
    // Each printed row carries the List8(2) row at the same index beside it, after 25 blanks.
    QCOMPARE(lines[4],
             QStringLiteral("     1= 7") + QString(25, QLatin1Char(' ')) + QStringLiteral(" 5= 3"));
    // The last printed row has no partner beside it and is padded to 34 characters.
    QCOMPARE(lines[4 + rows - 1], QStringLiteral("    %1= %2")
                                          .arg(rows, 2)
                                          .arg(rows - 1 == zeroRow ? 0 : 7)
                                          .leftJustified(34) +
                                      QString());
    // The footers give the file name and the count of each column, then the Text9(2) count placed
    // at column 34, then the code.
    QCOMPARE(lines.mid(4 + rows),
             (QStringList{QStringLiteral("    J01            ") + QString(15, QLatin1Char(' ')),
                          QStringLiteral("    81             ") + QString(15, QLatin1Char(' ')),
                          QString(34, QLatin1Char(' ')) + QStringLiteral("4"),
                          QStringLiteral(" Código de Sumas:  12 16")}));
}

void TestSums::helpTexts() {
    SumsWindow w(true);
    QVERIFY(mouseMove(w.s, QStringLiteral("Label9")));
    QCOMPARE(w.form.Label2.caption,
             QStringLiteral("  Da el valor minimo de la SUMA de la columna GENERAL, el minimo de "
                            "X2 y el valor Maximo de 1X2.\r\n  Al hacer -Click- aquí, Borra "
                            "listas, datos y código de SUMAS"));
    // Moving over List16 cycles through three help texts of four lines each. The fourth move
    // returns to the first text.
    QStringList firstLines;
    for (int i = 0; i < 4; ++i) {
        QVERIFY(mouseMove(w.s, QStringLiteral("List16")));
        firstLines << w.form.Label2.caption.section(QStringLiteral("\r\n"), 0, 0);
        QCOMPARE(w.form.Label2.caption.count(QStringLiteral("\r\n")), 3);
    }
    QCOMPARE(firstLines,
             (QStringList{"  Lísta Nº de Apuestas/SUMA del archivo elegido en la lista deseada, "
                          "pudiendo comparar",
                          "  Pulsando sobre *código*, en rosa,  se borra el codigo.",
                          "  Esta aplicación puede reducir muchisimo el desarrollo sin perder la "
                          "orientación del 15.",
                          "  Lísta Nº de Apuestas/SUMA del archivo elegido en la lista deseada, "
                          "pudiendo comparar"}));
    SumsWindow changes(false);
    QVERIFY(mouseMove(changes.s, QStringLiteral("Label9")));
    QCOMPARE(changes.form.Label2.caption,
             QStringLiteral("  Al hacer -Click- aquí, Borra listas, datos y código de RUPTURAS"));
    // In changes mode the third text ends with the form of a changes code.
    for (int i = 0; i < 3; ++i) mouseMove(changes.s, QStringLiteral("List16"));
    QVERIFY(changes.form.Label2.caption.endsWith(
        QStringLiteral("\r\n De la forma: 89A, 79B, 6AC, máximo 6")));
}

void TestSums::buttonsShowTheWindowByMode() {
    LoadedWindow w;
    ScriptedHost host;
    w.form.setHost(&host);
    SUMAS& s = sumasWindow(w.form);
    QStringList seen;
    // Runs while the window is shown modally: it records the caption, adds an "x" to the code box,
    // then clicks Command1 so the show call returns.
    host.whileModal = [&](Form& f) {
        auto& window = static_cast<SUMAS&>(f);
        seen << window.caption;
        window.Text8(33).text += QStringLiteral("x");  // state that survives a hide
        QVERIFY(click(window, QStringLiteral("Command1")));
    };
    w.form.modoOper = 5;
    w.form.desElegido = 3;
    // Command7 shows the window in sums mode and resets desElegido and modoOper to 0.
    QVERIFY(click(w.form, QStringLiteral("Command7")));
    QCOMPARE(w.form.rusu1, true);
    QCOMPARE(w.form.desElegido, 0);
    QCOMPARE(w.form.modoOper, 0);
    QVERIFY(click(w.form, QStringLiteral("Command7")));
    // The second Command7 finds the window already in sums mode and shows it without reloading, so
    // the code box keeps both "x"s.
    QCOMPARE(s.Text8(33).text, QStringLiteral("xx"));  // shown again, not reloaded
    w.form.desElegido = 3;
    // Command9 switches to changes mode and leaves desElegido as it was. The mode change reloads
    // the window, which clears the code, so only the new "x" remains.
    QVERIFY(click(w.form, QStringLiteral("Command9")));
    QCOMPARE(w.form.rusu1, false);
    QCOMPARE(w.form.desElegido, 3);
    QCOMPARE(s.Text8(33).text, QStringLiteral("x"));  // loaded again in the other mode
    QCOMPARE(seen, (QStringList{"APLICA SUMAS/RUPTURAS AL DESARROLLO DESEADO",
                                "APLICA SUMAS/RUPTURAS AL DESARROLLO DESEADO",
                                "Aplica RUPTURAS AL DESARROLLO DESEADO"}));
    // The first show through the host is modal.
    QVERIFY(host.steps.first().modal);
}

QTEST_GUILESS_MAIN(TestSums)
#include "test_sums.moc"
