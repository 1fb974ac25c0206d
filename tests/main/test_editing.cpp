// Typing the combination: keys and clicks in the grids, the clear commands, the
// limit boxes and the limit pickers.
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "main/V1ravudS.h"
#include "platform/testing/scripted_desktop.h"
#include "platform/testing/text_printer.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;
using platform::Icon;

namespace {

// Key code 12 is ASCII form feed, the code Ctrl+L produces. In the sign columns it writes nothing
// and leaves the cursor in place. In a group column it empties the cell.
constexpr int kCtrlL = 12;
// ASCII backspace. It empties a sign cell and deletes the last character of a match name. The
// limit boxes accept it.
constexpr int kBackspace = 8;
// Background colour that markedRows looks for in column 5 of tabla. A click in tabla while
// modoRed13 is set paints the clicked row with it.
constexpr Color kMark = rgb(254, 120, 146);

// Label2 must show this caption after any accepted key in a limit box. The comparison is exact, so
// the leading spaces and each \r\n pair count.
const QString kHelp = QStringLiteral(
    " Límites Correctos:  <<0123456789abcde>>\r\n Se Borran con -DELETE- ó -SUPRIMIR-\r\n"
    " desplazarse con el raton o Tabulador");

// Fixture that exposes the loaded form as w next to LoadedWindow's desk. init builds a new one for
// every test function and data row, and cleanup drops it, so no grid text or shared field carries
// over between rows.
struct Window : LoadedWindow {
    MainForm& w = form;
};

// Looks the control up by name and casts it to Grid without checking its type. Every call here
// passes the name of a grid control.
Grid& gridNamed(V1ravudS& w, const QString& name) {
    return *static_cast<Grid*>(w.control(name));
}

// Flattens the grid row by row, so cell (r, c) lands at index r * cols + c. headerAndLimitClicks
// relies on this layout, and areaClears hardcodes 6 columns for tabla and tablac.
QStringList cells(const Grid& g) {
    QStringList out;
    for (int r = 0; r < g.rows(); ++r)
        for (int c = 0; c < g.cols(); ++c) out << g.text(r, c);
    return out;
}

// Box i of Text4 ends up at index i - 1, which is the indexing boxesEmptied and expBoxes use
// below.
QStringList limitBoxes(const V1ravudS& w) {
    QStringList out;
    for (int i = 1; i <= 18; ++i) out << w.Text4(i).text;
    return out;
}

// The rows of G3 that show the mark colour.
QList<int> markedRows(const V1ravudS& w) {
    QList<int> out;
    // Only match rows 1 to 15 are scanned, so a colour on the header or limit row never counts as
    // a mark.
    for (int r = 1; r <= 15; ++r)
        if (w.tabla.cellBackColor(r, 5) == kMark) out << r;
    return out;
}

// Produces one UTF-16 code per character, so an accented letter such as á reaches the key handler
// as a single code.
QList<int> codes(const QString& s) {
    QList<int> out;
    for (QChar ch : s) out << ch.unicode();
    return out;
}

}  // namespace

// Each slot drives the form through the mv::testing key and click helpers. It then checks grid
// texts, the cursor, the limit boxes and the messages the scripted desktop recorded.
class TestEditing : public QObject {
    Q_OBJECT

    std::unique_ptr<Window> win;
    // Valid only between init and cleanup, while win holds a window.
    V1ravudS& w() { return win->w; }
    platform::ScriptedDesktop& desk() { return win->desk; }

    // Sets the current cell first, because the handlers act on the grid's current row and column.
    // It then checks that the helper handled the key and left the key code as it was.
    void press(const QString& grid, int r, int c, int k) {
        gridNamed(w(), grid).setCurrent(r, c);
        int code = k;
        QVERIFY(mv::testing::keyPress(w(), grid, code));
        QCOMPARE(code, k);  // grid keys are never swallowed
    }
    // Places the cursor only once, so each later key lands wherever the grid's own advance moved
    // it. The test therefore checks the movement logic as well as the writes. Unlike press, it
    // does not check that each key code comes back unchanged.
    void typeAt(const QString& grid, int r, int c, const QList<int>& keys) {
        gridNamed(w(), grid).setCurrent(r, c);
        for (int k : keys) {
            int code = k;
            QVERIFY(mv::testing::keyPress(w(), grid, code));
        }
    }
    // The click handlers read the current cell, so the cell is set first, just as in press.
    void click(const QString& grid, int r, int c) {
        gridNamed(w(), grid).setCurrent(r, c);
        QVERIFY(mv::testing::click(w(), grid));
    }
    // Gives every editable cell distinct text, so a change to any single cell shows up in a list
    // comparison. For example, tabla row 3 column 4 gets "t3.4". Columns 0 and 1 of tabla keep
    // what the layout wrote there.
    void fillCombination() {
        // Rows 0 to 16 include the header row and the limit row. That lets the click tests see
        // whether those rows get emptied.
        for (int r = 0; r <= 16; ++r) {
            for (int c = 2; c <= 5; ++c)
                w().tabla.setText(r, c, QStringLiteral("t%1.%2").arg(r).arg(c));
            for (int c = 0; c <= 5; ++c)
                w().tablac.setText(r, c, QStringLiteral("c%1.%2").arg(r).arg(c));
        }
        // Names and results fill match rows 1 to 15 only, leaving the headers as the layout wrote
        // them.
        for (int r = 1; r <= 15; ++r) {
            w().tablae.setText(r, 0, QStringLiteral("Equipo %1").arg(r));
            w().tab15.setText(r, 0, QStringLiteral("X"));
        }
        // Each box gets "0" followed by the last digit of its number, so box 12 holds "02". The
        // boxes are not all distinct: boxes 1 and 11 both hold "01".
        for (int i = 1; i <= 18; ++i) w().Text4(i).text = QStringLiteral("0%1").arg(i % 10);
    }

  private slots:
    // QtTest calls init before each test function and each data row, so every row starts from a
    // freshly loaded form.
    void init() { win = std::make_unique<Window>(); }
    void cleanup() { win.reset(); }

    // ---- keys in the grids ----
    void signKeys_data();
    void signKeys();
    void generalColumnTypedDown();
    void cursorAdvance_data();
    void cursorAdvance();
    void keysThatWriteNothing_data();
    void keysThatWriteNothing();
    void groupCells_data();
    void groupCells();
    void resultColumn_data();
    void resultColumn();
    void resultColumnStopsAfterTheLastMatch();
    void matchNames_data();
    void matchNames();

    // ---- clicks in the grids ----
    void headerAndLimitClicks_data();
    void headerAndLimitClicks();
    void namesAndResultsHeaders_data();
    void namesAndResultsHeaders();
    void operationLines_data();
    void operationLines();
    void benefitAndTableHelp();

    // ---- clear commands ----
    void fullClear_data();
    void fullClear();
    void areaClears_data();
    void areaClears();

    // ---- limit boxes and pickers ----
    void limitBoxKeys_data();
    void limitBoxKeys();
    void groupPicker_data();
    void groupPicker();
    void vxPicker_data();
    void vxPicker();
    void basePicker_data();
    void basePicker();

    void handlersAreSafeInAnyState();
};

// ---- keys in the grids ----

void TestEditing::signKeys_data() {
    // Each row pairs a key with the text the sign cell must hold afterwards, padded to three
    // characters. '3' and 'x' map to X, and 5, 4, 7, 8 and 6 give doubles or the triple. 9, 0,
    // space, backspace and other letters empty the cell.
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("cell");
    QTest::newRow("1") << int('1') << "1  ";
    QTest::newRow("2") << int('2') << "2  ";
    QTest::newRow("3") << int('3') << "X  ";
    QTest::newRow("X") << int('X') << "X  ";
    QTest::newRow("x") << int('x') << "X  ";
    QTest::newRow("5") << int('5') << "1X ";
    QTest::newRow("4") << int('4') << "1X2";
    QTest::newRow("7") << int('7') << "1X2";
    QTest::newRow("8") << int('8') << "12 ";
    QTest::newRow("6") << int('6') << "X2 ";
    QTest::newRow("9 clears") << int('9') << "";
    QTest::newRow("0 clears") << int('0') << "";
    QTest::newRow("space clears") << int(' ') << "";
    QTest::newRow("backspace clears") << kBackspace << "";
    QTest::newRow("letter clears") << int('q') << "";
}

// The general column and every base column take the same key table, write the
// current cell and move one row down.
void TestEditing::signKeys() {
    QFETCH(int, key);
    QFETCH(QString, cell);
    struct Place {
        const char* grid;
        int col;
    };
    // The same key table is checked in three places: the general column of tabla and the first and
    // last base columns of tablac.
    for (Place p : {Place{"tabla", 2}, Place{"tablac", 0}, Place{"tablac", 5}}) {
        const QString grid = QString::fromLatin1(p.grid);
        Grid& g = gridNamed(w(), grid);
        // Seeding "old" shows that the key replaces the cell text rather than appending to it,
        // even when the key empties the cell.
        g.setText(6, p.col, QStringLiteral("old"));
        // Any key typed in these columns resets grupoElegido to 0. Seeding 34 makes that reset
        // visible.
        w().grupoElegido = 34;
        press(grid, 6, p.col, key);
        QCOMPARE(g.text(6, p.col), cell);
        // The cursor moves from row 6 to row 7 and stays in the same column, whether the key wrote
        // a sign or emptied the cell.
        QCOMPARE(g.row, 7);
        QCOMPARE(g.col, p.col);
        QCOMPARE(w().grupoElegido, 0);
    }
}

void TestEditing::generalColumnTypedDown() {
    // Eight keys from row 1 fill rows 1 to 8. Tracing "12x54867": '1' gives "1  ", '2' "2  ", 'x'
    // "X  ", '5' "1X ", '4' "1X2", '8' "12 ", '6' "X2 " and '7' "1X2". The cursor ends on row 9.
    typeAt(QStringLiteral("tabla"), 1, 2, codes(QStringLiteral("12x54867")));
    QCOMPARE(column(w().tabla, 2, 1, 8),
             QStringList({"1  ", "2  ", "X  ", "1X ", "1X2", "12 ", "X2 ", "1X2"}));
    // Rows the typing never reached stay empty.
    QCOMPARE(column(w().tabla, 2, 9, 15), QStringList(7, QString()));
    QCOMPARE(w().tabla.row, 9);
    QCOMPARE(w().tabla.col, 2);
}

void TestEditing::cursorAdvance_data() {
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("toRow");
    QTest::addColumn<int>("toCol");
    // A key on row 15, the last match, wraps the cursor to row 1 of the next column. G3 (column 5)
    // wraps to G1 (column 3), skipping the general column, and C6 wraps to C1.
    QTest::newRow("general column, last match -> G1") << "tabla" << 15 << 2 << int('1') << 1 << 3;
    QTest::newRow("G1, last match -> G2") << "tabla" << 15 << 3 << int(' ') << 1 << 4;
    QTest::newRow("G3, last match -> G1") << "tabla" << 15 << 5 << int(' ') << 1 << 3;
    // The wrap does not depend on whether the key wrote a sign: a clearing key moves the cursor
    // the same way.
    QTest::newRow("general column, clearing key") << "tabla" << 15 << 2 << int('9') << 1 << 3;
    QTest::newRow("C1, last match -> C2") << "tablac" << 15 << 0 << int('1') << 1 << 1;
    QTest::newRow("C6, last match -> C1") << "tablac" << 15 << 5 << int('1') << 1 << 0;
    // Away from row 15 the cursor only moves down one row in the same column.
    QTest::newRow("first match -> second") << "tablac" << 1 << 3 << int('x') << 2 << 3;
}

void TestEditing::cursorAdvance() {
    QFETCH(QString, grid);
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(int, key);
    QFETCH(int, toRow);
    QFETCH(int, toCol);
    press(grid, row, col, key);
    const Grid& g = gridNamed(w(), grid);
    QCOMPARE(g.row, toRow);
    QCOMPARE(g.col, toCol);
}

void TestEditing::keysThatWriteNothing_data() {
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("toRow");
    // toRow is the row expected after the key. Ctrl+L keeps the cursor in place, and '<' moves it
    // up one row except on row 1, the first match. The header row, the limit row and the
    // match-number column 0 neither write nor move the cursor.
    QTest::newRow("Ctrl+L, general column") << "tabla" << 5 << 2 << kCtrlL << 5;
    QTest::newRow("Ctrl+L, base column") << "tablac" << 5 << 4 << kCtrlL << 5;
    QTest::newRow("<, general column") << "tabla" << 5 << 2 << int('<') << 4;
    QTest::newRow("<, base column") << "tablac" << 9 << 0 << int('<') << 8;
    QTest::newRow("<, first match stays") << "tabla" << 1 << 2 << int('<') << 1;
    QTest::newRow("header of the general column") << "tabla" << 0 << 2 << int('1') << 0;
    QTest::newRow("limit row of a group") << "tabla" << 16 << 4 << int(' ') << 16;
    QTest::newRow("match numbers") << "tabla" << 7 << 0 << int('1') << 7;
    QTest::newRow("header of a base column") << "tablac" << 0 << 3 << int('1') << 0;
    QTest::newRow("limit row of a base column") << "tablac" << 16 << 3 << int('1') << 16;
}

void TestEditing::keysThatWriteNothing() {
    QFETCH(QString, grid);
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(int, key);
    QFETCH(int, toRow);
    // With every cell filled, a write to any cell of the grid would break the before/after
    // comparison.
    fillCombination();
    const Grid& g = gridNamed(w(), grid);
    const QStringList before = cells(g);
    // grupoElegido is reset to 0 even by keys that write nothing.
    w().grupoElegido = 3;
    press(grid, row, col, key);
    QCOMPARE(cells(g), before);
    QCOMPARE(g.row, toRow);
    QCOMPARE(g.col, col);
    QCOMPARE(w().grupoElegido, 0);
}

void TestEditing::groupCells_data() {
    QTest::addColumn<QString>("general");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("group");
    // In a group column, space copies the general column's sign from the same row, and an empty
    // general cell copies as empty. Any other key, sign keys included, empties the group cell.
    QTest::newRow("space copies a double") << "1X " << int(' ') << "1X ";
    QTest::newRow("space copies a triple") << "1X2" << int(' ') << "1X2";
    QTest::newRow("space with an empty general cell") << "" << int(' ') << "";
    QTest::newRow("a sign key clears") << "1X2" << int('1') << "";
    QTest::newRow("x clears") << "X  " << int('x') << "";
    QTest::newRow("Ctrl+L clears") << "1X " << kCtrlL << "";
}

void TestEditing::groupCells() {
    QFETCH(QString, general);
    QFETCH(int, key);
    QFETCH(QString, group);
    // Runs G1 to G3 (columns 3 to 5). It reseeds the general cell and puts "2  " in the group
    // cell, so both a copy and a clear differ from the seed.
    for (int c = 3; c <= 5; ++c) {
        w().tabla.setText(9, 2, general);
        w().tabla.setText(9, c, QStringLiteral("2  "));
        press(QStringLiteral("tabla"), 9, c, key);
        QCOMPARE(w().tabla.text(9, c), group);
        // The general column is only read here; the key must not change it.
        QCOMPARE(w().tabla.text(9, 2), general);
        QCOMPARE(w().tabla.row, 10);
        QCOMPARE(w().tabla.col, c);
    }
}

void TestEditing::resultColumn_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("sign");
    // The results grid holds single signs without padding. 1 and 2 stay as they are, 3, X and x
    // give X, and any other key, such as q, space or 5, gives 1.
    QTest::newRow("1") << int('1') << "1";
    QTest::newRow("2") << int('2') << "2";
    QTest::newRow("3") << int('3') << "X";
    QTest::newRow("X") << int('X') << "X";
    QTest::newRow("x") << int('x') << "X";
    QTest::newRow("q gives 1") << int('q') << "1";
    QTest::newRow("space gives 1") << int(' ') << "1";
    QTest::newRow("5 gives 1") << int('5') << "1";
}

void TestEditing::resultColumn() {
    QFETCH(int, key);
    QFETCH(QString, sign);
    // Seeding "2" shows that the key replaces the old sign rather than keeping it.
    w().tab15.setText(4, 0, QStringLiteral("2"));
    press(QStringLiteral("tab15"), 4, 0, key);
    QCOMPARE(w().tab15.text(4, 0), sign);
    QCOMPARE(w().tab15.row, 5);
}

void TestEditing::resultColumnStopsAfterTheLastMatch() {
    // Starting on row 14, '2' writes row 14 and 'x' writes row 15. The cursor then stops on row
    // 16, so '1' writes nothing. Row 13 is untouched, and the header keeps "E".
    typeAt(QStringLiteral("tab15"), 14, 0, codes(QStringLiteral("2x1")));
    QCOMPARE(column(w().tab15, 0, 13, 16), QStringList({"", "2", "X", ""}));
    QCOMPARE(w().tab15.row, 16);
    QCOMPARE(w().tab15.text(0, 0), QStringLiteral("E"));
}

void TestEditing::matchNames_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("after");
    // Names accept printable characters, accented ones included, and each key appends to the
    // existing text. Backspace deletes the last character and does nothing on an empty name. The
    // double quote and control codes 13, 9, 12 and 27 are dropped.
    QTest::newRow("typing") << "" << codes(QStringLiteral("Real Betis")) << "Real Betis";
    QTest::newRow("accents") << "" << codes(QStringLiteral("Málaga-Cádiz")) << "Málaga-Cádiz";
    QTest::newRow("appends") << "Betis" << codes(QStringLiteral(" B")) << "Betis B";
    QTest::newRow("backspace") << "Betis" << QList<int>{kBackspace, kBackspace} << "Bet";
    QTest::newRow("backspace on an empty name") << "" << QList<int>{kBackspace} << "";
    QTest::newRow("double quote ignored") << "" << codes(QStringLiteral("A\"B")) << "AB";
    QTest::newRow("control keys ignored")
        << "Sevilla" << QList<int>{13, 9, kCtrlL, 27} << "Sevilla";
}

void TestEditing::matchNames() {
    QFETCH(QString, before);
    QFETCH(QList<int>, keys);
    QFETCH(QString, after);
    w().tablae.setText(7, 0, before);
    typeAt(QStringLiteral("tablae"), 7, 0, keys);
    QCOMPARE(w().tablae.text(7, 0), after);
    // The cursor stays on row 7 while a name is typed, unlike the sign columns, and the
    // neighbouring rows stay empty.
    QCOMPARE(w().tablae.row, 7);
    QCOMPARE(w().tablae.text(6, 0), QString());
    QCOMPARE(w().tablae.text(8, 0), QString());
}

// ---- clicks in the grids ----

void TestEditing::headerAndLimitClicks_data() {
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<bool>("matchesEmptied");
    QTest::addColumn<bool>("headerEmptied");
    QTest::addColumn<bool>("limitCellEmptied");
    QTest::addColumn<QList<int>>("boxesEmptied");
    // The three flags say which parts of the clicked column are emptied: match rows 1 to 15,
    // header row 0 and limit row 16. boxesEmptied lists the Text4 boxes, numbered from 1, that
    // must be emptied. The general column maps to boxes 1-3, G1 to 4-6, G2 to 7-9, G3 to 10-12,
    // and C1 to C6 to boxes 13 to 18, one each.
    QTest::newRow("header of G2") << "tabla" << 0 << 4 << true << true << true
                                  << QList<int>{7, 8, 9};
    QTest::newRow("header of G3") << "tabla" << 0 << 5 << true << true << true
                                  << QList<int>{10, 11, 12};
    // A click on the general column's header empties its header and matches but leaves its limit
    // cell and boxes 1 to 3 alone.
    QTest::newRow("header of the general column")
        << "tabla" << 0 << 2 << true << true << false << QList<int>{};
    QTest::newRow("limit cell of the general column")
        << "tabla" << 16 << 2 << false << false << true << QList<int>{1, 2, 3};
    QTest::newRow("limit cell of G1")
        << "tabla" << 16 << 3 << false << false << true << QList<int>{4, 5, 6};
    QTest::newRow("header of C1") << "tablac" << 0 << 0 << true << true << true << QList<int>{13};
    QTest::newRow("header of C6") << "tablac" << 0 << 5 << true << true << true << QList<int>{18};
    QTest::newRow("limit cell of C4")
        << "tablac" << 16 << 3 << false << false << true << QList<int>{16};
    QTest::newRow("a match of C3") << "tablac" << 8 << 2 << false << false << false << QList<int>{};
    QTest::newRow("a match of G1") << "tabla" << 8 << 3 << false << false << false << QList<int>{};
    // Column 0 holds the match numbers, and clicks there change nothing.
    QTest::newRow("header of the match numbers")
        << "tabla" << 0 << 0 << false << false << false << QList<int>{};
    QTest::newRow("limit row of the match numbers")
        << "tabla" << 16 << 0 << false << false << false << QList<int>{};
}

void TestEditing::headerAndLimitClicks() {
    QFETCH(QString, grid);
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(bool, matchesEmptied);
    QFETCH(bool, headerEmptied);
    QFETCH(bool, limitCellEmptied);
    QFETCH(QList<int>, boxesEmptied);
    fillCombination();
    const Grid& g = gridNamed(w(), grid);
    // The grid that was not clicked must not change at all.
    const Grid& other = grid == QLatin1String("tabla") ? w().tablac : w().tabla;
    const QStringList otherBefore = cells(other);
    const QStringList before = cells(g);
    const QStringList boxesBefore = limitBoxes(w());

    click(grid, row, col);

    QStringList expected = before;
    // Builds the expected list by clearing only cells of the clicked column. For example, a click
    // on G2's header in the six-column tabla clears indices 4, 10, ..., 100; row 16, column 4 is
    // 16 * 6 + 4 = 100.
    for (int r = 0; r <= 16; ++r) {
        const bool emptied = (r == 0 && headerEmptied) || (r == 16 && limitCellEmptied) ||
                             (r >= 1 && r <= 15 && matchesEmptied);
        if (emptied) expected[r * g.cols() + col].clear();
    }
    QCOMPARE(cells(g), expected);
    QStringList boxes = boxesBefore;
    // Box i sits at index i - 1 of the limitBoxes list.
    for (int i : boxesEmptied) boxes[i - 1].clear();
    QCOMPARE(limitBoxes(w()), boxes);
    QCOMPARE(cells(other), otherBefore);
}

void TestEditing::namesAndResultsHeaders_data() {
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("emptied");
    // A click on row 0 of the names or results grid empties rows 1 to 15 of its column. A click on
    // any other row, including row 16 of the names grid, leaves the column as it was.
    QTest::newRow("names header") << "tablae" << 0 << true;
    QTest::newRow("a name") << "tablae" << 3 << false;
    QTest::newRow("names' hits row") << "tablae" << 16 << false;
    QTest::newRow("results header") << "tab15" << 0 << true;
    QTest::newRow("a result") << "tab15" << 15 << false;
}

void TestEditing::namesAndResultsHeaders() {
    QFETCH(QString, grid);
    QFETCH(int, row);
    QFETCH(bool, emptied);
    fillCombination();
    const Grid& g = gridNamed(w(), grid);
    const QString header = g.text(0, 0);
    const QStringList before = column(g, 0);
    click(grid, row, 0);
    // The empty expectation has 15 entries, so the helper's one-argument column covers the match
    // rows. The header is checked on its own on the next line.
    QCOMPARE(column(g, 0), emptied ? QStringList(15, QString()) : before);
    // The header text survives the clear.
    QCOMPARE(g.text(0, 0), header);
}

void TestEditing::operationLines_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("label");
    // A click on a row of tbla2 puts that row's label back in place of the result shown there.
    QTest::newRow("sign changes") << 0 << "Rupturas= ";
    QTest::newRow("sector") << 1 << "R.Salvaje=";
    QTest::newRow("runs") << 2 << "SGDOS= ";
    QTest::newRow("union") << 3 << "UNIÓN = ";
    QTest::newRow("identity") << 4 << "R.Idénticos";
    QTest::newRow("Red-13") << 5 << "Red-13=";
}

void TestEditing::operationLines() {
    QFETCH(int, row);
    QFETCH(QString, label);
    // Each row gets distinct text, so a change to any row other than the clicked one would show.
    for (int r = 0; r < 6; ++r) w().tbla2.setText(r, 0, QStringLiteral("result %1").arg(r));
    click(QStringLiteral("tbla2"), row, 0);
    for (int r = 0; r < 6; ++r)
        QCOMPARE(w().tbla2.text(r, 0), r == row ? label : QStringLiteral("result %1").arg(r));
}

void TestEditing::benefitAndTableHelp() {
    // A click on row 5 of tabla3 sets beneficioAcum and nserie back to zero. Negative and non-zero
    // seeds make the reset visible.
    w().beneficioAcum = -12.5;
    w().nserie = 7;
    click(QStringLiteral("tabla3"), 5, 0);
    QCOMPARE(w().beneficioAcum, 0.0);
    QCOMPARE(w().nserie, 0);

    // A click on tabla5 puts a help text into Label2.
    click(QStringLiteral("tabla5"), 1, 1);
    QCOMPARE(w().Label2.caption,
             QStringLiteral("  Tabla que muestra los Triples, Dobles y Fijos de la Columna "
                            "General o Quiniela Modelo."));
}

// ---- clear commands ----

void TestEditing::fullClear_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("namesKept");
    // Both labels run the full clear. They differ only in whether the column of match names
    // survives.
    QTest::newRow("Label10 clears the names too") << "Label10" << false;
    QTest::newRow("Label20 keeps the names") << "Label20" << true;
}

void TestEditing::fullClear() {
    QFETCH(QString, label);
    QFETCH(bool, namesKept);
    fillCombination();
    const QStringList names = column(w().tablae, 0);
    // Non-default values go into every area the clear touches, so each reset below is visible.
    for (int i = 0; i <= 3; ++i) w().Text8(i).text = QStringLiteral("DT= 81");
    for (int i : {17, 34}) w().Text8(i).text = QStringLiteral("9");
    for (TextBox* t : {&w().Text34, &w().Text35, &w().Text36}) t->text = QStringLiteral("5");
    for (int i = 0; i <= 1; ++i) w().List23(i).items = {QStringLiteral("1")};
    for (int i = 1; i <= 2; ++i) w().List21(i).items = {QStringLiteral("E")};
    w().copiaColumnas.fill(QStringLiteral("copy"));
    w().copiaLimites.fill(QStringLiteral("0123"));
    w().tbla2.setText(5, 0, QStringLiteral("Red.13 Tp( 4:1234)=  9 de  81 Puro"));
    w().tabla3.setText(5, 0, QStringLiteral("CFP3"));
    w().tabla4.setText(3, 1, QStringLiteral(" 50"));
    w().tabla5.setText(1, 0, QStringLiteral("4"));
    w().tbla1.setText(2, 0, QStringLiteral("7"));
    // With modoRed13 set, the click on row 3 marks that row with kMark, which gives the clear a
    // mark to remove.
    w().modoRed13 = true;
    click(QStringLiteral("tabla"), 3, 2);
    QCOMPARE(markedRows(w()), QList<int>{3});

    QVERIFY(mv::testing::click(w(), label));

    QCOMPARE(column(w().tablae, 0), namesKept ? names : QStringList(15, QString()));
    // The names header gets back its layout text in both cases.
    QCOMPARE(w().tablae.text(0, 0), QStringLiteral("  ENCUENTROS "));
    // Columns 2 to 5 of tabla and all six columns of tablac are emptied over rows 0 to 16, headers
    // and limit cells included.
    for (int c = 2; c <= 5; ++c) QCOMPARE(column(w().tabla, c, 0, 16), QStringList(17, QString()));
    for (int c = 0; c <= 5; ++c) QCOMPARE(column(w().tablac, c, 0, 16), QStringList(17, QString()));
    QCOMPARE(column(w().tab15, 0), QStringList(15, QString()));
    // Column 0 keeps the match numbers: "Nº" in the header, and row 9 holds " 9", padded to two
    // characters.
    QCOMPARE(w().tabla.text(0, 0), QStringLiteral("Nº"));
    QCOMPARE(w().tabla.text(9, 0), QStringLiteral(" 9"));
    QCOMPARE(w().tab15.text(0, 0), QStringLiteral("E"));
    // The operation and history tables go back to their labels, and the cells that held results
    // are emptied.
    QCOMPARE(w().tbla2.text(5, 0), QStringLiteral(" Red-13 ="));
    QCOMPARE(w().tabla3.text(5, 0), QStringLiteral("Historial .."));
    QCOMPARE(w().tabla4.text(3, 1), QString());
    QCOMPARE(w().tabla5.text(1, 0), QString());
    QCOMPARE(w().tabla5.text(0, 0), QStringLiteral("Triples"));
    QCOMPARE(w().tbla1.text(2, 0), QString());
    // The general column's cell colour is the layout's own again, not the mark colour.
    QCOMPARE(w().tabla.cellBackColor(2, 2), rgb(254, 159, 146));  // the layout's colours again
    QVERIFY(markedRows(w()).isEmpty());
    // The count of marked rows goes back to 0 along with the marks themselves.
    QCOMPARE(w().marcadas13, 0);

    QCOMPARE(limitBoxes(w()), QStringList(18, QString()));
    // Text8(0) to Text8(3) are reset to "0", while boxes 17 and 34 are emptied instead.
    for (int i = 0; i <= 3; ++i) QCOMPARE(w().Text8(i).text, QStringLiteral("0"));
    QCOMPARE(w().Text8(17).text, QString());
    QCOMPARE(w().Text8(34).text, QString());
    for (TextBox* t : {&w().Text34, &w().Text35, &w().Text36}) QCOMPARE(t->text, QString());
    for (int i = 0; i <= 1; ++i) QCOMPARE(w().List23(i).listCount(), 0);
    for (int i = 1; i <= 2; ++i) QCOMPARE(w().List21(i).listCount(), 0);
    // copiaColumnas entries 1 to 9 are emptied and entry 10 is left as "copy". copiaLimites 1 to
    // 18 are all emptied.
    for (int i = 1; i <= 9; ++i) QCOMPARE(w().copiaColumnas[i], QString());
    QCOMPARE(w().copiaColumnas[10], QStringLiteral("copy"));
    for (int i = 1; i <= 18; ++i) QCOMPARE(w().copiaLimites[i], QString());
}

void TestEditing::areaClears_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("cleared");
    // Each label clears one area, and cleared names it. The test builds the expected state by
    // clearing only those entries from the snapshot taken before the click.
    QTest::newRow("Label11: group signs") << "Label11" << QStringList{"groups"};
    QTest::newRow("Label43: group signs") << "Label43" << QStringList{"groups"};
    QTest::newRow("Label40: base-column signs") << "Label40" << QStringList{"bases"};
    QTest::newRow("Label14: general limits") << "Label14" << QStringList{"limits 1..3"};
    QTest::newRow("Label28: group limits") << "Label28" << QStringList{"limits 4..12"};
    QTest::newRow("Label13: scrutiny lists") << "Label13" << QStringList{"lists"};
}

void TestEditing::areaClears() {
    QFETCH(QString, label);
    QFETCH(QStringList, cleared);
    fillCombination();
    // Two items in each List21 make a list clear show as a count of 0 instead of 2.
    for (int i = 1; i <= 2; ++i) w().List21(i).items = {QStringLiteral("E"), QStringLiteral("F")};
    const QStringList tabla = cells(w().tabla);
    const QStringList tablac = cells(w().tablac);
    const QStringList boxes = limitBoxes(w());

    QVERIFY(mv::testing::click(w(), label));

    QStringList expTabla = tabla, expTablac = tablac, expBoxes = boxes;
    // Groups are tabla columns 3 to 5 over match rows 1 to 15; their header and limit row are
    // kept. The index r * 6 + c follows the row-major layout of cells.
    if (cleared.contains(QLatin1String("groups")))
        for (int r = 1; r <= 15; ++r)
            for (int c = 3; c <= 5; ++c) expTabla[r * 6 + c].clear();
    // Base signs cover all six tablac columns over rows 1 to 15, leaving the headers and limit
    // cells.
    if (cleared.contains(QLatin1String("bases")))
        for (int r = 1; r <= 15; ++r)
            for (int c = 0; c <= 5; ++c) expTablac[r * 6 + c].clear();
    if (cleared.contains(QLatin1String("limits 1..3")))
        for (int i = 1; i <= 3; ++i) expBoxes[i - 1].clear();
    if (cleared.contains(QLatin1String("limits 4..12")))
        for (int i = 4; i <= 12; ++i) expBoxes[i - 1].clear();
    QCOMPARE(cells(w().tabla), expTabla);
    QCOMPARE(cells(w().tablac), expTablac);
    QCOMPARE(limitBoxes(w()), expBoxes);
    // Only the lists label empties the List21 lists; every other label leaves both items in place.
    const int listItems = cleared.contains(QLatin1String("lists")) ? 0 : 2;
    for (int i = 1; i <= 2; ++i) QCOMPARE(w().List21(i).listCount(), listItems);
}

// ---- limit boxes and pickers ----

void TestEditing::limitBoxKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("accepted");
    // Accepted keys are digits, lowercase a to e, f, S, backspace, tab and control codes 1 and 14.
    // Rejected keys include uppercase A, g, the point, Enter, Escape, space and code 0.
    QTest::newRow("7") << int('7') << true;
    QTest::newRow("0") << int('0') << true;
    QTest::newRow("a") << int('a') << true;
    QTest::newRow("e") << int('e') << true;
    QTest::newRow("f passes the keyboard") << int('f') << true;
    QTest::newRow("S passes the keyboard") << int('S') << true;
    QTest::newRow("backspace") << kBackspace << true;
    QTest::newRow("tab") << 9 << true;
    QTest::newRow("code 1") << 1 << true;
    QTest::newRow("code 14") << 14 << true;
    QTest::newRow("A") << int('A') << false;
    QTest::newRow("g") << int('g') << false;
    QTest::newRow("point") << int('.') << false;
    QTest::newRow("Enter") << 13 << false;
    QTest::newRow("Escape") << 27 << false;
    QTest::newRow("space") << int(' ') << false;
    QTest::newRow("code 0") << 0 << false;
}

void TestEditing::limitBoxKeys() {
    QFETCH(int, key);
    QFETCH(bool, accepted);
    // Boxes 1, 8 and 18 cover the first, a middle and the last limit box.
    for (int box : {1, 8, 18}) {
        desk().messages.clear();
        w().Label2.caption = QStringLiteral("before");
        w().Text4(box).text = QStringLiteral("57");
        int code = key;
        QVERIFY(mv::testing::keyPress(w(), QStringLiteral("Text4(%1)").arg(box), code));
        QCOMPARE(code, key);  // the character still reaches the box
        // Only the key handler runs here and it writes nothing, so the seed "57" stays whether the
        // key is accepted or rejected.
        QCOMPARE(w().Text4(box).text, QStringLiteral("57"));
        if (accepted) {
            // An accepted key shows the help caption without any message box. A rejected key
            // leaves the caption alone and shows one critical message with an OK button.
            QCOMPARE(w().Label2.caption, kHelp);
            QVERIFY(desk().messages.isEmpty());
        } else {
            QCOMPARE(w().Label2.caption, QStringLiteral("before"));
            QCOMPARE(desk().messages.size(), 1);
            const auto& m = desk().messages[0];
            QCOMPARE(m.title, QStringLiteral("¡¡Proceso Incorrecto!!"));
            QCOMPARE(m.text, QStringLiteral(" Límite Incorrecto: \r\nDebe ser uno de los "
                                            "siguientes:<<0123456789abcde>>\r\n Borrar con "
                                            "-Delete/Suprimir- ó -Back Space-"));
            QCOMPARE(m.icon, Icon::Critical);
            QCOMPARE(m.buttons, platform::Buttons::Ok);
        }
        // Every box ends with a maximum length of 7, whatever the key.
        QCOMPARE(w().Text4(box).maxLength, 7);
    }
}

void TestEditing::groupPicker_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("ncolAciertos");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<bool>("message");
    // Picking position p sets grupoElegido to p + 1. A message appears when that exceeds
    // ncolAciertos: for GRUPO 3, 4 > 2 gives a message, while for GRUPO 2, 3 > 3 does not. The
    // group is chosen either way. With no selection, grupoElegido becomes 0 and no message
    // appears.
    QTest::newRow("BASE") << 0 << 1 << 1 << false;
    QTest::newRow("GRUPO 2 with limits") << 2 << 3 << 3 << false;
    QTest::newRow("GRUPO 3 beyond the limits") << 3 << 2 << 4 << true;
    QTest::newRow("BASE, no limits at all") << 0 << 0 << 1 << true;
    QTest::newRow("nothing selected") << -1 << 0 << 0 << false;
}

void TestEditing::groupPicker() {
    QFETCH(int, position);
    QFETCH(int, ncolAciertos);
    QFETCH(int, chosen);
    QFETCH(bool, message);
    // The picker's item order fixes which position maps to which group.
    QCOMPARE(w().List17.items, QStringList({"B A S E", "GRUPO 1", "GRUPO 2", "GRUPO 3"}));
    w().ncolAciertos = ncolAciertos;
    // Seeding 34 shows that grupoElegido is overwritten even when nothing is selected.
    w().grupoElegido = 34;
    w().List17.listIndex = position;
    QVERIFY(mv::testing::click(w(), QStringLiteral("List17")));
    QCOMPARE(w().grupoElegido, chosen);
    QCOMPARE(desk().messages.size(), message ? 1 : 0);
    if (message) {
        QCOMPARE(desk().messages[0].text, QStringLiteral(" Este Grupo no esta condicionado"));
        QCOMPARE(desk().messages[0].title, QStringLiteral("  Morvalen  "));
        QCOMPARE(desk().messages[0].icon, Icon::Information);
    }
}

void TestEditing::vxPicker_data() {
    QTest::addColumn<int>("group");  // grupoElegido
    QTest::addColumn<int>("list");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("box");  // 0: no box changes
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("message");
    // Each list holds " 0", " 10", ..., " 150". A click appends one character for the selected
    // position, not for the item text: 0 to 9 as digits and 10 to 15 as a to f. The box is 3 *
    // (group - 1) + list mod 3 + 1. For example, group 3 with list 4 gives 6 + 1 + 1 = 8, so lists
    // i and i + 3 write the same box.
    QTest::newRow("G2, X of the right-hand list, position 10")
        << 3 << 4 << 10 << 8 << "57a" << false;
    QTest::newRow("BASE, V, position 3") << 1 << 0 << 3 << 1 << "573" << false;
    QTest::newRow("G1, 2, position 12") << 2 << 2 << 12 << 6 << "57c" << false;
    QTest::newRow("G3, right-hand 2, position 0") << 4 << 5 << 0 << 12 << "570" << false;
    QTest::newRow("G3, right-hand V, position 15") << 4 << 3 << 15 << 10 << "57f" << false;
    // For grupoElegido values 0, 5, 33 and 34 nothing is written, and a critical "Grupo no
    // Elegido" message with empty text appears.
    QTest::newRow("no group chosen") << 0 << 4 << 10 << 0 << "" << true;
    QTest::newRow("after a generation") << 5 << 1 << 4 << 0 << "" << true;
    QTest::newRow("exit confirmed") << 33 << 0 << 4 << 0 << "" << true;
    QTest::newRow("exit cancelled") << 34 << 2 << 4 << 0 << "" << true;
    // With no selection, nothing is written and no message appears.
    QTest::newRow("nothing selected") << 3 << 4 << -1 << 0 << "" << false;
}

void TestEditing::vxPicker() {
    QFETCH(int, group);
    QFETCH(int, list);
    QFETCH(int, position);
    QFETCH(int, box);
    QFETCH(QString, after);
    QFETCH(bool, message);
    // Every box starts at "57", so the appended character is visible.
    for (int i = 1; i <= 18; ++i) w().Text4(i).text = QStringLiteral("57");
    for (int i = 0; i <= 5; ++i)
        for (int v = 0; v <= 15; ++v) w().List2(i).addItem(QStringLiteral(" %1").arg(v * 10));
    w().grupoElegido = group;
    w().List2(list).listIndex = position;
    QVERIFY(mv::testing::click(w(), QStringLiteral("List2(%1)").arg(list)));
    for (int i = 1; i <= 18; ++i)
        QCOMPARE(w().Text4(i).text, i == box ? after : QStringLiteral("57"));
    QCOMPARE(desk().messages.size(), message ? 1 : 0);
    if (message) {
        QCOMPARE(desk().messages[0].text, QString());
        QCOMPARE(desk().messages[0].title, QStringLiteral("Grupo no Elegido"));
        QCOMPARE(desk().messages[0].icon, Icon::Critical);
    }
    // This picker never changes grupoElegido.
    QCOMPARE(w().grupoElegido, group);
}

void TestEditing::basePicker_data() {
    QTest::addColumn<int>("list");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("after");
    // Lists 1 to 5 are on the left and lists 6 to 10 on the right. List l writes box 12 + (l - 1)
    // mod 5 + 1, so list 7 gives 12 + 1 + 1 = 14. Position 11 appends b and position 14 appends e.
    QTest::newRow("right-hand C2, position 3") << 7 << 3 << 14 << "3";
    QTest::newRow("left-hand C1, position 11") << 1 << 11 << 13 << "b";
    QTest::newRow("left-hand C5, position 14") << 5 << 14 << 17 << "e";
    QTest::newRow("right-hand C5, position 9") << 10 << 9 << 17 << "9";
    QTest::newRow("right-hand C1, position 0") << 6 << 0 << 13 << "0";
    QTest::newRow("nothing selected") << 6 << -1 << 0 << "";
    // Items run from position 0 to 15, so position 16, like -1, writes nothing.
    QTest::newRow("past the end of the list") << 6 << 16 << 0 << "";
}

void TestEditing::basePicker() {
    QFETCH(int, list);
    QFETCH(int, position);
    QFETCH(int, box);
    QFETCH(QString, after);
    for (int i = 1; i <= 10; ++i)
        for (int v = 0; v <= 15; ++v) w().List5(i).addItem(QStringLiteral(" %1").arg(v));
    w().grupoElegido = 0;  // the base-column lists need no group
    w().List5(list).listIndex = position;
    QVERIFY(mv::testing::click(w(), QStringLiteral("List5(%1)").arg(list)));
    // The boxes start empty, so only the target box gains a character, and no case shows a
    // message.
    for (int i = 1; i <= 18; ++i) QCOMPARE(w().Text4(i).text, i == box ? after : QString());
    QVERIFY(desk().messages.isEmpty());
    // Digits append without any check: a second click repeats the digit.
    if (box) {
        QVERIFY(mv::testing::click(w(), QStringLiteral("List5(%1)").arg(list)));
        QCOMPARE(w().Text4(box).text, after + after);
    }
}

// Stale or impossible values in the shared state and the controls: every handler
// keeps to its grids, boxes and lists.
void TestEditing::handlersAreSafeInAnyState() {
    // Each count is used at once for marcadas13 and grupoElegido. The counts cover negative, zero,
    // small and large values.
    const QList<int> counts{-3, 0, 7, 8, 40};
    const QList<QPair<int, int>> cellsToTry{{-1, -1}, {0, 0},  {3, 2}, {16, 5},
                                            {17, 6},  {99, 2}, {5, 99}};
    for (int count : counts) {
        for (auto [r, c] : cellsToTry) {
            // Setting modoRed13 on makes every tabla click go through the marking path.
            w().modoRed13 = true;
            w().marcadas13 = count;
            w().grupoElegido = count;
            for (Grid* g : {&w().tabla, &w().tablac, &w().tablae, &w().tab15, &w().tbla2,
                            &w().tabla3, &w().tabla5}) {
                const bool outside = r < 0 || c < 0 || r >= g->rows() || c >= g->cols();
                const QList<Grid*> grids{&w().tabla, &w().tablac, &w().tablae, &w().tab15,
                                         &w().tbla2, &w().tabla3, &w().tabla5};
                auto snapshot = [&] {
                    QStringList out;
                    // A click on a row of the results grid rewrites that row's label
                    // whatever the column: only a row outside it must leave it alone.
                    for (Grid* h : grids)
                        if (h != g || r < 0 || r >= g->rows()) out << cells(*h);
                    return out;
                };
                const QStringList before = snapshot();
                const QStringList boxesBefore = limitBoxes(w());
                // The cursor is written directly, without setCurrent, so it can sit outside the
                // grid before the handlers run.
                g->row = r;
                g->col = c;
                // The helpers' return values are not checked; only the state they leave is
                // compared.
                int k = '1';
                mv::testing::keyPress(w(), g->name, k);
                k = '<';
                mv::testing::keyPress(w(), g->name, k);
                mv::testing::click(w(), g->name);
                // Safe means: a cell outside the grid changes no cell of another
                // grid and no limit box; and the current cell is left where it
                // was or inside the grid.
                if (outside) {
                    // For an outside cell, the other grids and the limit boxes must be unchanged.
                    // The clicked grid counts too, unless the row itself is outside.
                    QCOMPARE(snapshot(), before);
                    QCOMPARE(limitBoxes(w()), boxesBefore);
                }
                // Checked for every cell, inside or outside: the cursor either stays where it was
                // put or lands inside the grid.
                QVERIFY2((g->row == r && g->col == c) || (g->row >= 0 && g->row < g->rows() &&
                                                          g->col >= 0 && g->col < g->cols()),
                         qPrintable(g->name));
            }
        }
    }
    // Index 9 is past List17's four items, and it resets grupoElegido to 0 just as an empty
    // selection does.
    w().List17.listIndex = 9;
    QVERIFY(mv::testing::click(w(), QStringLiteral("List17")));
    QCOMPARE(w().grupoElegido, 0);
    // Starting with all boxes empty makes a write by any call below show in the final check.
    for (int i = 1; i <= 18; ++i) w().Text4(i).text.clear();
    w().grupoElegido = 4;
    // No items were added to List2(0) in this test, so index 3 selects nothing.
    w().List2(0).listIndex = 3;  // an empty list
    // Direct handler calls use indices outside List2's 0 to 5 and List5's 1 to 10.
    w().List2_Click(0);
    w().List2_Click(-1);
    w().List2_Click(6);
    w().List5_Click(0);
    w().List5_Click(11);
    int k = 'A';
    // Box 40 is outside 1 to 18, and 'A' is a rejected key.
    w().Text4_KeyPress(40, k);
    // None of these calls wrote to any limit box.
    QCOMPARE(limitBoxes(w()), QStringList(18, QString()));
}

// Runs the tests without a GUI application object. The .moc include supplies the meta-object code
// for the Q_OBJECT class defined in this .cpp.
QTEST_GUILESS_MAIN(TestEditing)
#include "test_editing.moc"
