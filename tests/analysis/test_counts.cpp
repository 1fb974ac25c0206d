// The counts of the analysis panels: the engines over development files, and
// the percentages, groups and base-column panels of the main window.
#include <QtTest>
#include <numeric>

#include "analysis/counts.h"
#include "analysis/panels_form.h"
#include "base/text.h"
#include "model/devfile.h"
#include "model/kinds.h"
#include "model/signs.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;

namespace {

// Encodes one column's signs, one character per match, into the bytes a development file holds for
// it.
QByteArray coded(const QString& signs) {
    QByteArray c;
    encodeColumn(signs, &c);
    return c;
}

// kHeaderBytes bytes of 'H' stand for the header, followed by each column's coded bytes in order.
QByteArray development(const QStringList& columns) {
    QByteArray bytes(kHeaderBytes, 'H');
    for (const QString& col : columns) bytes += coded(col);
    return bytes;
}

// FX-A: "1X2" at matches 1-3, "1" at 4-14, "1X" at 15.
QStringList fxA() {
    // Match 15 varies fastest, then match 3, 2 and 1: 3·3·3·2 = 54 columns, so each sign at
    // matches 1-3 appears in 18 of them and 1 and X at match 15 appear in 27 each.
    QStringList cols;
    for (QChar a : QStringLiteral("1X2"))
        for (QChar b : QStringLiteral("1X2"))
            for (QChar c : QStringLiteral("1X2"))
                for (QChar o : QStringLiteral("1X"))
                    cols << QString(a) + b + c + QString(11, QLatin1Char('1')) + o;
    return cols;
}

// n columns of "1", each k-th one ending in "X" at match 15.
QByteArray plainDevelopment(qint64 n) {
    const QByteArray one = coded(QString(15, QLatin1Char('1')));
    const QByteArray x = coded(QString(14, QLatin1Char('1')) + QLatin1Char('X'));
    QByteArray bytes(kHeaderBytes, 'H');
    // The reserve counts 15 bytes per coded column, the same size fileCutShortIsARead cuts off.
    bytes.reserve(kHeaderBytes + 15 * n);
    // Each seventh column is the X one: n = 1001 gives 143 X columns and 858 of all 1s.
    for (qint64 k = 1; k <= n; ++k) bytes += k % 7 == 0 ? x : one;
    return bytes;
}

// A dot is an empty cell and any other character a cell of its own: "1X." gives "1", "X" and an
// empty cell.
QStringList cells(const QString& signs) {
    QStringList out;
    for (QChar c : signs) out << (c == QLatin1Char('.') ? QString() : QString(c));
    return out;
}

// Builds a list from UTF-8 literals, such as percentages with their leading blank.
QStringList strings(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* s : items) out << QString::fromUtf8(s);
    return out;
}

// Shortcuts over the loaded window: pure() is mv.tmp in the temporary folder, and writeKind writes
// the file of a kind for the window's folder and chosen combination.
struct Panels : LoadedWindow {
    QString pure() { return tmp.filePath(QStringLiteral("mv.tmp")); }
    void writePure(const QByteArray& bytes) { writeBytes(pure(), bytes); }
    void writeKind(int kind, const QByteArray& bytes) {
        writeBytes(kindFile(kind, form.dire, form.cd1.FileName), bytes);
    }
    // A click the form does not take records a failure; QVERIFY then returns only from this
    // helper, and the calling test goes on.
    void press(const char* name) { QVERIFY(click(form, QString::fromLatin1(name))); }
    // Sets the row first, as a user's click would, then raises the list's click.
    void pick(ListBox& list, const char* name, int row) {
        list.listIndex = row;
        QVERIFY(click(form, QString::fromLatin1(name)));
    }
    // Reads the 1, X and 2 cells of a match row: side 1 covers columns 0-2 and side 2 columns 4-6,
    // while column 3 holds the match number.
    QStringList percents(int side, int match) {
        QStringList out;
        for (int s = 0; s < 3; ++s) out << form.tabla4.text(match, (side - 1) * 4 + s);
        return out;
    }
};

}  // namespace

class TestCounts : public QObject {
    Q_OBJECT

  private slots:
    // Runs once, before any test function, so texts that follow the default locale do not depend
    // on the machine's.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }
    void signCountsOfFxA();
    void blockEdgesLoseNoColumn_data();
    void blockEdgesLoseNoColumn();
    void codeSetCounts();
    void bytesThatAreNoSignCodeNeverCount();
    void fileCutShortIsARead_data();
    void fileCutShortIsARead();
    void baseColumnsInUse_data();
    void baseColumnsInUse();

    void percentagesOfFxA();
    void percentagesChoiceAndFailures();
    void listButtonsFollowThePanel();
    void groupsOfFxA();
    void groupOutOfRange();
    void baseColumnsOfFxA();
    void baseColumnFaults();
    void panelsOpenAndClose();
    void panelsNameTheDevelopment_data();
    void panelsNameTheDevelopment();
};

void TestCounts::signCountsOfFxA() {
    QBuffer buf;
    buf.setData(development(fxA()));
    DevelopmentReader r;
    QVERIFY(r.open(buf));
    SignCounts c;
    c = countSigns(r);
    QVERIFY(!c.failure);
    QCOMPARE(c.columns, 54);
    // bySign is indexed by match from 1, then by sign 1, X, 2: match 1 splits the 54 columns 18
    // each, match 4 is all 1s, and match 15 splits 27 and 27.
    QCOMPARE(c.bySign[1], (std::array<qint64, 3>{18, 18, 18}));
    QCOMPARE(c.bySign[4], (std::array<qint64, 3>{54, 0, 0}));
    QCOMPARE(c.bySign[15], (std::array<qint64, 3>{27, 27, 0}));
}

void TestCounts::blockEdgesLoseNoColumn_data() {
    QTest::addColumn<qint64>("n");
    // Sizes on and beside one and two block edges of kCountBlockColumns, plus two sizes within a
    // single block.
    for (qint64 n : {qint64(1000), qint64(1001), kCountBlockColumns - 1, kCountBlockColumns,
                     kCountBlockColumns + 1, 2 * kCountBlockColumns + 3})
        QTest::addRow("%lld", n) << n;
}

void TestCounts::blockEdgesLoseNoColumn() {
    QFETCH(qint64, n);
    QBuffer buf;
    buf.setData(plainDevelopment(n));
    DevelopmentReader r;
    QVERIFY(r.open(buf));
    QList<qint64> starts;
    // The callback hears the first column of each block, counted from 1: n = 2·kCountBlockColumns
    // + 3 gives 1, kCountBlockColumns + 1 and 2·kCountBlockColumns + 1.
    const SignCounts s = countSigns(r, [&](qint64 j, qint64) { starts << j; });
    QVERIFY(!s.failure);
    QCOMPARE(s.bySign[15][1], n / 7);
    QCOMPARE(s.bySign[15][0], n - n / 7);
    // Match 3 is 1 in every column, whether the column ends in X or not.
    QCOMPARE(s.bySign[3][0], n);
    QList<qint64> expected;
    for (qint64 j = 1; j <= n; j += kCountBlockColumns) expected << j;
    QCOMPARE(starts, expected);
    // One set: the X of match 15; another that no byte holds.
    CodeSetCounts c;
    c = countByCodeSets(r, {QByteArray(1, signCode(15, 1)), QByteArray()});
    QVERIFY(!c.failure);
    // rows[k][v] counts the columns with v hits among the codes of set k: each X column hits once,
    // the rest none, and the empty set leaves all n columns at 0.
    QCOMPARE(c.rows[0][1], n / 7);
    QCOMPARE(c.rows[0][0], n - n / 7);
    QCOMPARE(c.rows[1][0], n);
}

void TestCounts::codeSetCounts() {
    QBuffer buf;
    buf.setData(development(fxA()));
    DevelopmentReader r;
    QVERIFY(r.open(buf));
    // BASE of FX-A: X at matches 1-3 and 15, 2 at matches 1-3.
    QStringList base = cells(QString(15, QLatin1Char('1')));
    for (int i : {0, 1, 2}) base[i] = QStringLiteral("1X2");
    base[14] = QStringLiteral("1X ");
    // groupCodes takes the codes of the base's X signs and of its 2 signs, and v holds both, X
    // first.
    const GroupCodes codes = groupCodes(base);
    QCOMPARE(codes.x.size(), 4);
    QCOMPARE(codes.two.size(), 3);
    QCOMPARE(codes.v, codes.x + codes.two);
    // Seven sets at once cross the packing of three per histogram.
    std::vector<QByteArray> sets{codes.v,      codes.x,   codes.two, codes.x,
                                 QByteArray(), codes.two, codes.v};
    CodeSetCounts c;
    c = countByCodeSets(r, sets);
    QVERIFY(!c.failure);
    // Worked X row: of the 27 prefixes at matches 1-3, 8, 12, 6 and 1 hold 0-3 X; the X at match
    // 15 in half the columns shifts a copy up by one, giving 8, 20, 18, 7, 1.
    const std::array<qint64, 16> x{8, 20, 18, 7, 1};
    // With no 2 at match 15, the 2 row is the prefix counts 8, 12, 6, 1 doubled.
    const std::array<qint64, 16> two{16, 24, 12, 2};
    QCOMPARE(c.rows[1], x);
    QCOMPARE(c.rows[3], x);
    QCOMPARE(c.rows[2], two);
    QCOMPARE(c.rows[5], two);
    // The empty set leaves all 54 columns at 0 hits, and rows 0 and 6 hold the same set.
    QCOMPARE(c.rows[4][0], 54);
    QCOMPARE(c.rows[0], c.rows[6]);
    // Each row places every column exactly once.
    for (const auto& rows : c.rows)
        QCOMPARE(std::accumulate(rows.begin(), rows.end(), qint64(0)), 54);
    // A hundred copies of it, enough columns for the histograms, count a
    // hundred times as much in every row.
    QStringList copies;
    for (int k = 0; k < 100; ++k) copies << fxA();
    QBuffer many;
    many.setData(development(copies));
    DevelopmentReader manyReader;
    QVERIFY(manyReader.open(many));
    CodeSetCounts hundred;
    hundred = countByCodeSets(manyReader, sets);
    QVERIFY(!hundred.failure);
    // 5400 columns in all; every cell must scale exactly, so no column may be dropped or counted
    // twice.
    for (size_t k = 0; k < sets.size(); ++k)
        for (int v = 0; v < 16; ++v) QCOMPARE(hundred.rows[k][v], 100 * c.rows[k][v]);
    // A base column: "1", "X", "2" at matches 1-3.
    QCOMPARE(baseColumnCodes(cells(QStringLiteral("1X2............"))),
             QByteArray() + signCode(1, 0) + signCode(2, 1) + signCode(3, 2));
    // A cell with several signs gives a code for each and a blank cell none: "1X " at match 1
    // gives the codes of 1 and X there, in that order.
    QCOMPARE(baseColumnCodes({QStringLiteral("1X "), QStringLiteral("  "), QStringLiteral("2")}),
             QByteArray() + signCode(1, 0) + signCode(1, 1) + signCode(3, 2));
}

void TestCounts::bytesThatAreNoSignCodeNeverCount() {
    // Blanks of an imported short record, "0" bytes, and a header of "0"s.
    QByteArray bytes(kHeaderBytes, '0');
    bytes += QByteArray(15, '0');
    bytes += QByteArray(15, ' ');
    bytes += coded(QString(15, QLatin1Char('1')));
    QBuffer buf;
    buf.setData(bytes);
    DevelopmentReader r;
    QVERIFY(r.open(buf));
    // The two columns without sign codes still count as columns of the file.
    QCOMPARE(r.count(), 3);
    SignCounts s;
    s = countSigns(r);
    QVERIFY(!s.failure);
    // At every match only the coded column counts, since the other two hold no sign code.
    for (int m = 1; m <= 15; ++m) QCOMPARE(s.bySign[m], (std::array<qint64, 3>{1, 0, 0}));
    CodeSetCounts c;
    c = countByCodeSets(r, {baseColumnCodes(cells(QString(15, QLatin1Char('1'))))});
    QVERIFY(!c.failure);
    // Against all 15 codes of the all-1 base, the two columns without sign codes score 0 hits and
    // the coded one scores 15.
    QCOMPARE(c.rows[0][0], 2);
    QCOMPARE(c.rows[0][15], 1);
}

void TestCounts::fileCutShortIsARead_data() {
    QTest::addColumn<bool>("bySets");
    QTest::addColumn<qint64>("columns");
    QTest::newRow("signs") << false << qint64(3000);
    QTest::newRow("sets, a few columns") << true << qint64(3000);
    QTest::newRow("sets, many columns") << true << qint64(200000);
}

// A file cut short after it was opened: the counts say that it could not be
// read whole, of which file, and count nothing.
void TestCounts::fileCutShortIsARead() {
    QFETCH(bool, bySets);
    QFETCH(qint64, columns);
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("J01.QUB"));
    writeBytes(path, plainDevelopment(columns));
    DevelopmentReader r;
    QVERIFY(r.open(path));
    // The file shrinks by one column's 15 bytes after the reader has opened it, so the counting
    // pass finds fewer bytes than at opening.
    QVERIFY(QFile::resize(path, kHeaderBytes + 15 * (columns - 1)));
    const Failure failure = bySets ? countByCodeSets(r, {QByteArray(1, signCode(15, 1))}).failure
                                   : countSigns(r).failure;
    // Either engine must report the cut the same way: a Read failure naming the file's path, with
    // the same reason.
    QCOMPARE(failure.kind, FailureKind::Read);
    QCOMPARE(failure.file, path);
    QCOMPARE(failure.reason, QStringLiteral("No se pudo leer el desarrollo entero."));
}

void TestCounts::baseColumnsInUse_data() {
    QTest::addColumn<QStringList>("joined");
    QTest::addColumn<int>("inUse");
    QTest::newRow("none") << QStringList(6, QStringLiteral("   ")) << 0;
    QTest::newRow("C1 and C3") << QStringList{QStringLiteral("1"), QString(), QStringLiteral("X  "),
                                              QString(),           QString(), QString()}
                               << 3;
    QTest::newRow("C6") << QStringList{QString(), QString(), QString(),
                                       QString(), QString(), QStringLiteral("  2")}
                        << 6;
}

void TestCounts::baseColumnsInUse() {
    QFETCH(QStringList, joined);
    QFETCH(int, inUse);
    // The result is the highest column holding a sign, not how many do: C1 and C3 give 3, and
    // blanks alone give 0.
    QCOMPARE(mv::baseColumnsInUse(joined), inUse);
}

void TestCounts::percentagesOfFxA() {
    Panels p;
    p.writePure(development(fxA()));
    p.press("Command72");  // the first press after start-up closes
    p.press("Command72");
    QCOMPARE(p.form.modoLista, 2);
    QVERIFY(p.form.Frame13.visible && p.form.tabla4.visible);
    QCOMPARE(p.form.tabla4.rowHeightOf(0), 4);
    QCOMPARE(p.form.tabla4.text(15, 3), QStringLiteral(" 15"));
    p.press("Command4");
    // 18 of 54 columns shows 33, 54 of 54 shows 100 and 27 of 54 shows 50, each with a leading
    // blank.
    QCOMPARE(p.percents(1, 1), strings({" 33", " 33", " 33"}));
    QCOMPARE(p.percents(1, 4), strings({" 100", " 0", " 0"}));
    QCOMPARE(p.percents(1, 15), strings({" 50", " 50", " 0"}));
    QCOMPARE(p.form.Text37(0).text, QStringLiteral("54"));
    // The name after the mark of the dropped folders.
    QCOMPARE(p.form.Text44(0).text, QStringLiteral(".../MV.TMP"));
    QVERIFY(p.desk.messages.isEmpty());
    // The same on the right, from a choice in the list, which is consumed.
    p.pick(p.form.List14, "List14", 0);
    // Row 0 of List14 sets desElegido to 1; the right-hand listing uses it and sets it back to 0.
    QCOMPARE(p.form.desElegido, 1);
    p.press("Command40");
    QCOMPARE(p.percents(2, 4), strings({" 100", " 0", " 0"}));
    QCOMPARE(p.form.desElegido, 0);
    QVERIFY(!p.form.ProgressBar1.visible);
    QVERIFY(p.desk.repaints > 0);  // the window shows each block's progress
    // The combination sheet's 20 names no development: the pure one is listed.
    p.form.setChosenKind(20, 20);
    p.form.Text37(0).text.clear();
    p.press("Command4");
    QCOMPARE(p.form.Text37(0).text, QStringLiteral("54"));
    QVERIFY(p.desk.messages.isEmpty());
    // The help of the label and of the limit boxes' frame comes from the one table.
    QVERIFY(mouseMove(p.form, QStringLiteral("Label1")));
    QVERIFY(p.form.Label2.caption.contains(QStringLiteral("Fquinielas??.dat")));
    QVERIFY(mouseMove(p.form, QStringLiteral("Command32")));
    QVERIFY(p.form.Label2.caption.contains(QStringLiteral("col. base")));
}

void TestCounts::percentagesChoiceAndFailures() {
    Panels p;
    p.press("Command72");
    p.press("Command72");
    // No "mv.tmp": the failure box, and the file is not made.
    p.press("Command4");
    QCOMPARE(p.desk.messages.size(), 1);
    QCOMPARE(p.desk.messages[0].text, QStringLiteral("¡ELIGE DESARROLLO!!"));
    QCOMPARE(p.desk.messages[0].title, QStringLiteral("   A V I S O"));
    QVERIFY(!QFile::exists(p.pure()));
    p.desk.messages.clear();

    // A missing kind: figus tells, and the choice stays as it was.
    p.pick(p.form.List14, "List14", 2);  // FINAL
    // Row 2 of List14 sets desElegido to 3 and the FINAL kind, whose file has not been written
    // yet.
    QCOMPARE(p.form.chosenKind(), int(kFinal));
    p.press("Command4");
    QCOMPARE(p.desk.messages.size(), 1);
    QCOMPARE(p.desk.messages[0].text, QStringLiteral(" No Existe Archivo!!"));
    QCOMPARE(p.form.desElegido, 3);
    QCOMPARE(p.form.chosenKind(), int(kFinal));
    p.desk.messages.clear();

    // One column: nothing changes, no message, the choice stays.
    p.writeKind(kFinal, development({QString(15, QLatin1Char('X'))}));
    // A marker cell shows whether the panel was left as it stood.
    p.form.tabla4.setText(1, 0, QStringLiteral("keep"));
    p.press("Command4");
    QVERIFY(p.desk.messages.isEmpty());
    QCOMPARE(p.form.tabla4.text(1, 0), QStringLiteral("keep"));
    QCOMPARE(p.form.desElegido, 3);

    // From the second list: SEGUIDOS is the runs kind.
    p.pick(p.form.List15, "List15", 0);
    // Row 0 of List15 sets desElegido to 6, and a successful listing sets it back to 0.
    QCOMPARE(p.form.desElegido, 6);
    QCOMPARE(p.form.chosenKind(), int(kSeguidos));
    p.writeKind(kSeguidos, development(fxA()));
    p.press("Command4");
    QCOMPARE(p.form.Text37(0).text, QStringLiteral("54"));
    QCOMPARE(p.form.desElegido, 0);
}

void TestCounts::listButtonsFollowThePanel() {
    Panels p;
    p.writePure(development(fxA()));
    // In modes 0, 1 and 3 neither button lists anything or shows a box, even with mv.tmp present.
    for (int mode : {0, 1, 3}) {
        p.form.modoLista = mode;
        p.press("Command4");
        p.press("Command40");
    }
    QVERIFY(p.form.tabla4.text(1, 0).isEmpty());
    QVERIFY(p.form.List2(0).items.isEmpty());
    QVERIFY(p.desk.messages.isEmpty());
    // The help of the buttons follows the panel too.
    p.form.modoLista = 2;
    QVERIFY(mouseMove(p.form, QStringLiteral("Command4")));
    QVERIFY(p.form.Label2.caption.contains(QStringLiteral("porcentajes")));
    p.form.modoLista = 4;
    QVERIFY(mouseMove(p.form, QStringLiteral("Command40")));
    QVERIFY(p.form.Label2.caption.contains(QStringLiteral("-n- signos")));
}

void TestCounts::groupsOfFxA() {
    Panels p;
    p.writePure(development(fxA()));
    // The counts below equal the X and 2 rows that codeSetCounts works out for FX-A's base.
    setColumn(p.form.tabla, 2, QStringLiteral("444111111111115"));
    p.press("Command6");
    p.press("Command6");
    QCOMPARE(p.form.modoLista, 4);
    QCOMPARE(p.form.grupoElegido, 1);
    QVERIFY(p.form.Frame10.visible && !p.form.tabla4.visible && p.form.List17.visible);
    p.press("Command4");
    QVERIFY(p.desk.messages.isEmpty());
    // The X list holds its five counts and "- - " in the rest of its 16 rows.
    QStringList x = strings({"8", "20", "18", "7", "1"});
    while (x.size() < 16) x << QStringLiteral("- - ");
    QCOMPARE(p.form.List2(1).items, x);
    QCOMPARE(p.form.List2(2).items, (strings({"16", "24", "12", "2"}) + QStringList(12, "- - ")));
    QCOMPARE(p.form.Text37(0).text, QStringLiteral("54"));
    // Group 1 is tagged +BSE after the name; group 3 is tagged GP3 further down.
    QCOMPARE(p.form.Text44(0).text, QStringLiteral(".../MV.TMP +BSE"));
    // Group 3 with no "2": its 2 list is all "- - ", its tag GP3.
    setColumn(p.form.tabla, 5, QStringLiteral("555111111111111"));
    p.pick(p.form.List17, "List17", 3);
    p.desk.messages.clear();
    p.press("Command40");
    QCOMPARE(p.form.List2(5).items, QStringList(16, QStringLiteral("- - ")));
    // This group's X counts are 16, 24, 12 and 2, the same distribution as the 2 row of the first
    // group.
    QCOMPARE(p.form.List2(4).items, (strings({"16", "24", "12", "2"}) + QStringList(12, "- - ")));
    QVERIFY(p.form.Text44(1).text.endsWith(QStringLiteral(" +GP3")));
    // The left side stays.
    QCOMPARE(p.form.List2(1).items, x);
}

void TestCounts::groupOutOfRange() {
    Panels p;
    p.writePure(development(fxA()));
    p.press("Command6");
    p.press("Command6");
    // Groups 0, 5 and 33 each give the "Grupo no Elegido" box, list nothing and leave desElegido
    // at the 3 set just before.
    for (int g : {0, 5, 33}) {
        p.form.grupoElegido = g;
        p.form.setChosenKind(3, kFinal);
        p.desk.messages.clear();
        p.press("Command4");
        QCOMPARE(p.desk.messages.size(), 1);
        QCOMPARE(p.desk.messages[0].title, QStringLiteral("Grupo no Elegido"));
        QVERIFY(p.form.List2(0).items.isEmpty());
        QCOMPARE(p.form.desElegido, 3);
    }
}

void TestCounts::baseColumnsOfFxA() {
    Panels p;
    p.writeKind(kGrupos, development(fxA()));
    // C1 of tablac gets 1, X and 2 at matches 1-3.
    for (int i = 0; i < 3; ++i) p.form.tablac.setText(i + 1, 0, QString(QLatin1Char("1X2"[i])));
    p.form.ncolBase = 4;
    p.press("Command33");
    p.press("Command33");
    QVERIFY(p.form.Frame12.visible);
    // Opening the base-column panel moves these controls left; the end of this test checks that
    // closing restores them.
    QCOMPARE(p.form.Frame21.rect.left, 2970);
    QCOMPARE(p.form.Frame6.rect.left, 3000);
    QCOMPARE(p.form.Command8.rect.left, 3000);
    QCOMPARE(windowRect(p.form.Text4(13)).left, 3000);
    // The previous count is shown as Ant. on the next listing: 77 here, then 54 after this
    // listing.
    p.form.napuestasAnt = 77;
    p.pick(p.form.List13, "List13", 0);  // GRUPOS
    QCOMPARE(p.form.desElegido, 1);
    p.press("Command32");
    QVERIFY(p.desk.messages.isEmpty());
    // C1's counts: each of matches 1-3 hits in a third of the 54 columns, giving 16, 24, 12 and 2
    // columns with 0-3 hits and 0 in the other 12 rows.
    QCOMPARE(p.form.List5(1).items, (strings({"16", "24", "12", "2"}) + QStringList(12, "0")));
    for (int c = 2; c <= 5; ++c) QVERIFY(p.form.List5(c).items.isEmpty());
    QCOMPARE(p.form.Text23(0).text, QStringLiteral("54"));
    QCOMPARE(p.form.Text8(3).text, QStringLiteral("Ant.=  77"));
    QCOMPARE(p.form.Text8(2).text, QStringLiteral("DF=  54"));
    QCOMPARE(p.form.desElegido, 1);  // the choice stays for the other side
    // C3 filled, C2 empty: C2 is listed, all in row 0; the right side.
    p.form.tablac.setText(1, 2, QStringLiteral("1  "));
    p.press("Command51");
    QCOMPARE(p.form.List5(7).items, (strings({"54"}) + QStringList(15, "0")));
    // C3 holds only 1 at match 1, which 18 of the 54 columns have: 36 score 0 and 18 score 1.
    QCOMPARE(p.form.List5(8).items, (strings({"36", "18"}) + QStringList(14, "0")));
    QCOMPARE(p.form.Text8(3).text, QStringLiteral("Ant.=  54"));
    QCOMPARE(p.form.modoOper, 0);
    QCOMPARE(p.form.ncolBase, 4);
    // A click on a count row fills the limit box.
    p.pick(p.form.List5(6), "List5(6)", 2);
    QCOMPARE(p.form.Text4(13).text, QStringLiteral("2"));
    p.press("Command8");
    for (int b = 13; b <= 18; ++b) QVERIFY(p.form.Text4(b).text.isEmpty());
    // Closing puts them back.
    p.press("Command33");
    QVERIFY(!p.form.Frame12.visible);
    QCOMPARE(p.form.Frame21.rect.left, 4890);
    QCOMPARE(p.form.Frame6.rect.left, 4940);
    QCOMPARE(p.form.Command8.rect.left, 4950);
    QCOMPARE(p.form.modoLista, 1);
    // Closing also returns modoLista to 1 and shows the FINAL file's name in tabla3.
    QCOMPARE(p.form.tabla3.text(4, 0), shownFileName(p.form.archFinal));
}

void TestCounts::baseColumnFaults() {
    Panels p;
    p.press("Command33");
    p.press("Command33");
    // A missing file after the right-hand button: the next listing goes left.
    p.form.setChosenKind(2, kFinal);
    p.press("Command51");
    // The failed right-hand listing returns modoOper to 0, so the Command32 listing below fills
    // the left box only.
    QCOMPARE(p.form.modoOper, 0);
    p.writeKind(kFinal, development(fxA()));
    p.form.tablac.setText(1, 0, QStringLiteral("1"));
    p.press("Command32");
    QCOMPARE(p.form.Text23(0).text, QStringLiteral("54"));
    QVERIFY(p.form.Text23(1).text.isEmpty());
    // One column: nothing listed, the mode back to 0.
    p.writeKind(kFinal, development({QString(15, QLatin1Char('1'))}));
    p.press("Command51");
    QCOMPARE(p.form.modoOper, 0);
    QVERIFY(p.form.Text23(1).text.isEmpty());
    // No base column: the lists are emptied, the boxes written.
    p.writeKind(kFinal, development(fxA()));
    p.form.tablac.setText(1, 0, QString());
    p.press("Command32");
    QVERIFY(p.form.List5(1).items.isEmpty());
    // The count box is still written even though no base column leaves anything to list.
    QCOMPARE(p.form.Text23(0).text, QStringLiteral("54"));
}

void TestCounts::panelsOpenAndClose() {
    Panels p;
    p.press("Command72");  // closes: nothing was open
    QCOMPARE(p.form.modoAccion, 1);
    p.press("Command72");
    QVERIFY(!p.form.Command1.enabled && p.form.Command72.enabled);
    QVERIFY(!p.form.Frame17.visible && !p.form.Frame20.visible);
    QCOMPARE(p.form.Frame13.rect.left, kCountsPanelLeft);  // right of the base columns
    // Closing with modoOper at 2 resets it to 0 and writes a blank into Text1.
    p.form.modoOper = 2;
    p.press("Command72");
    QVERIFY(!p.form.Frame13.visible && !p.form.tabla4.visible);
    QVERIFY(p.form.Frame17.visible && p.form.Frame20.visible);
    QCOMPARE(p.form.modoOper, 0);
    QVERIFY(p.form.Command1.enabled);
    QCOMPARE(p.form.Text1.text, QStringLiteral(" "));

    p.press("Command6");
    QCOMPARE(p.form.Frame13.rect.left, kCountsPanelLeft);
    QCOMPARE(p.form.List14.backColor, colors::silver);
    p.press("Command6");
    QVERIFY(!p.form.Frame13.visible && !p.form.List17.visible);
    // Closing the groups panel returns List14 to its cyan back color and modoLista to 0.
    QCOMPARE(p.form.List14.backColor, rgb(0, 255, 255));
    QCOMPARE(p.form.modoLista, 0);
}

void TestCounts::panelsNameTheDevelopment_data() {
    QTest::addColumn<QString>("combination");
    QTest::addColumn<QString>("shown");   // the percentages and the base columns: 18 places
    QTest::addColumn<QString>("groups");  // the groups: 14 places and the tag
    QTest::newRow("short") << "J01.VAC"
                           << ".../J01"
                           << ".../J01 +BSE";
    // "jornada01" with the ".../" mark takes 13 places, within both 14 and 18; names are shown in
    // capitals.
    QTest::newRow("the mark fits 14 places") << "jornada01.VAC"
                                             << ".../JORNADA01"
                                             << ".../JORNADA01 +BSE";
    // "quiniela-semana9" has 16 letters: with the 4 of ".../" it would pass 18, so it shows alone,
    // and in 14 places only its last 14 letters remain.
    QTest::newRow("the name whole in 18, its end in 14") << "quiniela-semana9.VAC"
                                                         << "QUINIELA-SEMANA9"
                                                         << "INIELA-SEMANA9 +BSE";
}

void TestCounts::panelsNameTheDevelopment() {
    QFETCH(QString, combination);
    QFETCH(QString, shown);
    QFETCH(QString, groups);
    Panels p;
    p.form.cd1.FileName = p.tmp.filePath(combination);
    p.form.archivos();
    p.writeKind(kFinal, development(fxA()));

    p.press("Command72");
    p.press("Command72");
    // Row 2 of List14 is the FINAL kind, whose file was written above; the same file serves all
    // three panels.
    p.pick(p.form.List14, "List14", 2);  // Final
    p.press("Command4");
    QVERIFY(p.desk.messages.isEmpty());
    QCOMPARE(p.form.Text44(0).text, shown);
    p.press("Command72");

    setColumn(p.form.tabla, 2, QStringLiteral("444111111111115"));
    p.press("Command6");
    QCOMPARE(p.form.modoLista, 4);
    p.pick(p.form.List14, "List14", 2);
    p.press("Command4");
    QCOMPARE(p.form.Text44(0).text, groups);
    p.press("Command6");

    for (int i = 0; i < 3; ++i) p.form.tablac.setText(i + 1, 0, QString(QLatin1Char("1X2"[i])));
    p.form.ncolBase = 4;
    p.press("Command33");
    QVERIFY(p.form.Frame12.visible);
    // Row 1 of List13 is FINAL here, while row 0 is GRUPOS.
    p.pick(p.form.List13, "List13", 1);  // Final
    p.press("Command32");
    QVERIFY(p.desk.messages.isEmpty());
    QCOMPARE(p.form.Text43(0).text, shown);
}

// QTEST_MAIN supplies the main function that runs each private slot of TestCounts, initTestCase
// first.
QTEST_MAIN(TestCounts)
#include "test_counts.moc"
