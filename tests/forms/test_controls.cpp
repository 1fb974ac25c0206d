// The controls as data: how a grid's current cell follows the arrow keys, and
// what the keyboard may type into a text box with a maximum length.
#include <QtTest>

#include "forms/controls.h"
#include "forms/drawing.h"

using namespace mv;

// Arrow needs a metatype to be a QTest data column through addColumn<Arrow> and QFETCH.
Q_DECLARE_METATYPE(mv::Arrow)

class TestControls : public QObject {
    Q_OBJECT

  private slots:
    void arrowKeys_data();
    void arrowKeys();
    void typedCharacters_data();
    void typedCharacters();
    void listSelectionOfSeveralItems();
    void controlsStandOnFrames();
    void rowsOfTheirOwnHeight();
    void drawingKeepsEachTextWithItsFont();
    void lineBoxFollowsItsPoints();
    void virtualListLinesAndSelection();
};

// Each Print records the position, font name, size, bold flag and colour that hold at the moment
// it is called, so later font changes do not alter text already drawn. Cls empties the texts and
// moves the position back to 0, 0.
void TestControls::drawingKeepsEachTextWithItsFont() {
    DrawingSurface d;
    d.FontSize = 9;
    d.FontBold = true;
    d.CurrentX = 4930;
    d.CurrentY = 3600;
    d.Print(QStringLiteral("J12"));
    d.FontSize = 12;
    d.FontBold = false;
    d.CurrentX = 408;
    d.CurrentY = 2840;
    d.Print(QStringLiteral("x"));
    // Printing leaves the position where it was.
    QCOMPARE(d.CurrentX, 408);
    QCOMPARE(d.texts().size(), 2);
    // "Ms Sans Serif" and black are the defaults, since neither is set here.
    QCOMPARE(d.texts()[0], (DrawnText{4930, 3600, "J12", "Ms Sans Serif", 9, true, colors::black}));
    QCOMPARE(d.texts()[1], (DrawnText{408, 2840, "x", "Ms Sans Serif", 12, false, colors::black}));
    d.Cls();
    QVERIFY(d.texts().isEmpty());
    QCOMPARE(d.CurrentX, 0);
    QCOMPARE(d.CurrentY, 0);
}

// The points run right to left, so the box is normalised: left is the smaller x, 45, and width is
// 4260 − 45 = 4215. The equal y values give height 0.
void TestControls::lineBoxFollowsItsPoints() {
    Line l;
    l.setPoints(4260, 7650, 45, 7650);
    QCOMPARE(l.rect.left, 45);
    QCOMPARE(l.rect.top, 7650);
    QCOMPARE(l.rect.width, 4215);
    QCOMPARE(l.rect.height, 0);
}

// A move is clamped at the grid's edges and never enters a fixed row or column from a movable
// cell. A cell that is itself fixed may still move out of, or along, its fixed row or column.
void TestControls::arrowKeys_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("fixedRows");
    QTest::addColumn<int>("fixedCols");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<Arrow>("arrow");
    QTest::addColumn<int>("toRow");
    QTest::addColumn<int>("toCol");

    // A grid shaped as the combination grid: 17 x 6, the match numbers fixed.
    QTest::newRow("up") << 17 << 6 << 0 << 1 << 5 << 3 << Arrow::Up << 4 << 3;
    QTest::newRow("down") << 17 << 6 << 0 << 1 << 5 << 3 << Arrow::Down << 6 << 3;
    QTest::newRow("left") << 17 << 6 << 0 << 1 << 5 << 3 << Arrow::Left << 5 << 2;
    QTest::newRow("right") << 17 << 6 << 0 << 1 << 5 << 3 << Arrow::Right << 5 << 4;
    QTest::newRow("top row, no fixed rows") << 17 << 6 << 0 << 1 << 0 << 3 << Arrow::Up << 0 << 3;
    QTest::newRow("last row") << 17 << 6 << 0 << 1 << 16 << 3 << Arrow::Down << 16 << 3;
    QTest::newRow("last column") << 17 << 6 << 0 << 1 << 5 << 5 << Arrow::Right << 5 << 5;
    QTest::newRow("next to the fixed column")
        << 17 << 6 << 0 << 1 << 5 << 1 << Arrow::Left << 5 << 1;
    QTest::newRow("out of the fixed column")
        << 17 << 6 << 0 << 1 << 5 << 0 << Arrow::Right << 5 << 1;
    QTest::newRow("along the fixed column") << 17 << 6 << 0 << 1 << 5 << 0 << Arrow::Down << 5 << 0;

    // A list-like grid with a fixed header row: 6 x 1.
    QTest::newRow("under the fixed row") << 6 << 1 << 1 << 0 << 1 << 0 << Arrow::Up << 1 << 0;
    QTest::newRow("out of the fixed row") << 6 << 1 << 1 << 0 << 0 << 0 << Arrow::Down << 1 << 0;
    QTest::newRow("one column, left") << 6 << 1 << 1 << 0 << 3 << 0 << Arrow::Left << 3 << 0;
    QTest::newRow("one column, right") << 6 << 1 << 1 << 0 << 3 << 0 << Arrow::Right << 3 << 0;
    // With both rows fixed there is no movable row to go to, so Down does nothing.
    QTest::newRow("everything fixed") << 2 << 3 << 2 << 0 << 0 << 1 << Arrow::Down << 0 << 1;
}

void TestControls::arrowKeys() {
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(int, fixedRows);
    QFETCH(int, fixedCols);
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(Arrow, arrow);
    QFETCH(int, toRow);
    QFETCH(int, toCol);

    Grid g(rows, cols, fixedRows, fixedCols);
    g.setCurrent(row, col);
    const bool moved = g.moveByArrow(arrow);
    QCOMPARE(std::pair(g.row, g.col), std::pair(toRow, toCol));
    // moveByArrow reports true exactly when the current cell changed.
    QCOMPARE(moved, toRow != row || toCol != col);
}

// maxLength 0 means no limit. With nothing selected, a character is taken only while the text is
// shorter than the limit. With any selection, the typed character replaces it and is taken, even
// when the text already runs past the limit.
void TestControls::typedCharacters_data() {
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("takes");

    QTest::newRow("no limit") << 0 << "0123456789abcdef" << 0 << true;
    QTest::newRow("room left") << 7 << "012345" << 0 << true;
    QTest::newRow("full") << 7 << "0123456" << 0 << false;
    QTest::newRow("full, a character replaced") << 7 << "0123456" << 1 << true;
    QTest::newRow("full, all replaced") << 7 << "0123456" << 7 << true;
    // The pickers append past the limit: the keyboard adds nothing more, but a
    // character typed over a selection still replaces it.
    QTest::newRow("longer than the limit") << 7 << "01234560" << 0 << false;
    QTest::newRow("longer, a character replaced") << 7 << "01234560" << 1 << true;
    QTest::newRow("empty") << 7 << "" << 0 << true;
}

void TestControls::typedCharacters() {
    QFETCH(int, maxLength);
    QFETCH(QString, text);
    QFETCH(int, selected);
    QFETCH(bool, takes);

    TextBox box;
    box.maxLength = maxLength;
    box.text = text;
    QCOMPARE(box.takesTypedCharacter(selected), takes);
}

// Indices outside the items are ignored, and selectedItems returns ascending indices whatever the
// order of selection: 3 and then 1 give {1, 3}.
void TestControls::listSelectionOfSeveralItems() {
    ListBox l;
    l.multiSelect = true;
    l.items = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
    QVERIFY(l.selectedItems().isEmpty());
    l.setSelected(3, true);
    l.setSelected(1, true);
    l.setSelected(4, true);   // past the end: nowhere
    l.setSelected(-1, true);  // before the start: nowhere
    QCOMPARE(l.selectedItems(), (QList<int>{1, 3}));
    QVERIFY(l.selected(3));
    QVERIFY(!l.selected(2));
    QVERIFY(!l.selected(4));
    QCOMPARE(l.listIndex, -1);  // selecting does not move the current item
    l.setSelected(3, false);
    QCOMPARE(l.selectedItems(), QList<int>{1});
    l.clearSelection();
    QVERIFY(l.selectedItems().isEmpty());
    // Items taken off the end take their selection with them.
    l.setSelected(3, true);
    l.items.removeLast();
    QVERIFY(l.selectedItems().isEmpty());
    l.bringIntoView = 2;
    l.listIndex = 1;
    // clear removes the items, and with them every selection, and sets listIndex and bringIntoView
    // to -1.
    l.clear();
    QCOMPARE(l.listCount(), 0);
    QCOMPARE(l.listIndex, -1);
    QCOMPARE(l.bringIntoView, -1);
    QVERIFY(!l.selected(0));
}

// windowRect adds the offsets of every enclosing frame: left 1000 + 100 + 10 = 1110, top 500 + 200
// + 20 = 720. The size stays the control's own.
void TestControls::controlsStandOnFrames() {
    Frame outer, inner;
    TextBox box;
    outer.rect = {1000, 500, 4000, 3000};
    inner.rect = {100, 200, 2000, 1000};
    inner.frame = &outer;
    box.rect = {10, 20, 300, 285};
    box.frame = &inner;
    QCOMPARE(windowRect(box).left, 1110);
    QCOMPARE(windowRect(box).top, 720);
    QCOMPARE(windowRect(box).width, 300);
    // shownOnScreen needs the control and each frame above it to be visible; hiding a frame leaves
    // the control's own visible flag as it was.
    QVERIFY(shownOnScreen(box));
    // Moving the outer frame moves all it carries.
    outer.rect.left = 3000;
    QCOMPARE(windowRect(box).left, 3110);
    // Hidden with either frame, and back with it, its own flag untouched.
    outer.visible = false;
    QVERIFY(!shownOnScreen(box));
    QVERIFY(box.visible);
    outer.visible = true;
    inner.visible = false;
    QVERIFY(!shownOnScreen(box));
    inner.visible = true;
    box.visible = false;
    QVERIFY(!shownOnScreen(box));
    // A control on no frame stands where its rect says.
    TextBox loose;
    loose.rect = {7, 8, 9, 10};
    QCOMPARE(windowRect(loose).left, 7);
    QVERIFY(shownOnScreen(loose));
}

// Rows start at 240. A height set for one row outlasts later changes to rowHeight, while other
// rows, and indices past the grid, follow rowHeight.
void TestControls::rowsOfTheirOwnHeight() {
    Grid g(4, 2, 0, 0);
    QCOMPARE(g.rowHeightOf(0), 240);
    g.setRowHeight(0, 4);
    g.setRowHeight(9, 4);  // outside: nothing
    QCOMPARE(g.rowHeightOf(0), 4);
    QCOMPARE(g.rowHeightOf(1), 240);
    g.rowHeight = 300;
    QCOMPARE(g.rowHeightOf(0), 4);
    QCOMPARE(g.rowHeightOf(3), 300);
    QCOMPARE(g.rowHeightOf(9), 300);
}

// The list holds no lines of its own: count and line are callbacks. Without them it has 0 lines
// and every item is empty, and an index outside 0 to count − 1 also gives an empty string.
void TestControls::virtualListLinesAndSelection() {
    qint64 lines = 200000;  // more than a 16-bit list could hold
    VirtualList l;
    QCOMPARE(l.lineCount(), qint64(0));
    QCOMPARE(l.item(0), QString());
    l.count = [&lines] { return lines; };
    l.line = [](qint64 i) { return QString::number(i); };
    QCOMPARE(l.item(199999), QStringLiteral("199999"));
    QCOMPARE(l.item(200000), QString());
    QCOMPARE(l.item(-1), QString());

    // Each change to the selection moves selectionVersion, so a viewer can tell that it must
    // redraw.
    const quint64 before = l.selectionVersion();
    l.setSelected(150000, true);
    l.setSelected(3, true);
    l.setSelected(200000, true);  // outside: ignored
    l.setSelected(-1, true);
    QVERIFY(l.selectionVersion() != before);
    // Selections are kept by index and returned ascending, whatever the order they were made in.
    QCOMPARE(l.selectedItems(), (std::vector<qint64>{3, 150000}));
    l.setSelected(3, false);
    QVERIFY(!l.selected(3));
    QVERIFY(l.selected(150000));

    l.selectAll();
    QCOMPARE(qint64(l.selectedItems().size()), lines);
    // Fewer lines: what lay beyond them is no longer selected.
    lines = 10;
    // selectedItems is checked against the current count, so shrinking the count to 10 hides
    // selections beyond it without any call on the list.
    QCOMPARE(l.selectedItems().size(), size_t(10));
    const quint64 content = l.contentVersion();
    l.listIndex = 4;
    // reset moves contentVersion, drops every selection and sets listIndex to -1.
    l.reset();
    QVERIFY(l.contentVersion() != content);
    QCOMPARE(l.selectedItems(), std::vector<qint64>{});
    QCOMPARE(l.listIndex, qint64(-1));
}

QTEST_MAIN(TestControls)
#include "test_controls.moc"
