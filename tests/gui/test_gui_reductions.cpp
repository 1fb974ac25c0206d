// The reductions as a user makes them in the main window: the Red-13 marks
// clicked in the general column and the reduction started from the scrutiny
// list, and the sector reduction's panel with its first row clicked.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "gui/formwindow.h"
#include "gui/gridwidget.h"
#include "main/V1ravudS.h"
#include "platform/testing/scripted_desktop.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;

namespace {

// Clicks the centre of the cell at row and col as the grid itself lays it out, so the click lands
// wherever cellRect places that cell.
void clickCell(gui::GridWidget* g, int row, int col) {
    QTest::mouseClick(g, Qt::LeftButton, Qt::NoModifier, g->cellRect(row, col).center());
}

// Scrolls the item into view first, since visualItemRect of an item scrolled away lies outside the
// viewport and the click would miss it; a failed QVERIFY here returns from this helper only, and
// the caller goes on after the failure is recorded.
void clickItem(QListWidget* list, int position) {
    QListWidgetItem* item = list->item(position);
    QVERIFY(item);
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(item).center());
}

// A LoadedWindow whose form is shown in a real FormWindow; w is another name for the same form,
// and the window is made in the constructor because it is built from that form.
struct ShownWindow : LoadedWindow {
    MainForm& w = form;
    std::unique_ptr<gui::FormWindow> window;

    ShownWindow() {
        window = std::make_unique<gui::FormWindow>(w);
        window->refresh();
        window->show();
    }
    QWidget* widget(const QString& name) const { return window->widget(name); }
    // Fails at the press itself when the named widget is not a push button or is hidden or
    // disabled, rather than clicking a control the user could not reach.
    void press(const QString& button) {
        auto* b = qobject_cast<QPushButton*>(widget(button));
        QVERIFY(b && b->isVisible() && b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
    }
};

}  // namespace

class TestGuiReductions : public QObject {
    Q_OBJECT

  private slots:
    void red13FromTheScreen();
    void sectorPanelFromTheScreen();
    void panelTextsFit_data();
    void panelTextsFit();
};

void TestGuiReductions::red13FromTheScreen() {
    ShownWindow s;
    setColumn(s.w.tabla, 2, QStringLiteral("444411111111111"));
    s.press(QStringLiteral("Command1"));
    QCOMPARE(s.w.grupoElegido, 5);
    // Cleared here so that the count checked after the list click holds only messages raised from
    // Command2 on.
    s.desk.messages.clear();

    auto* red13 = qobject_cast<QPushButton*>(s.widget(QStringLiteral("Command2")));
    QCOMPARE(red13->text(), QStringLiteral("RED. &13"));
    s.press(QStringLiteral("Command2"));
    QVERIFY(s.w.modoRed13);
    auto* grid = qobject_cast<gui::GridWidget*>(s.widget(QStringLiteral("tabla")));
    // Rows 1 to 4 of column 2 are clicked, one mark each, so marcadas13 must reach 4.
    for (int r = 1; r <= 4; ++r) clickCell(grid, r, 2);
    QCOMPARE(s.w.marcadas13, 4);
    // The marks are drawn in column 5: rows 1 to 4 must be in colour (254, 120, 146) and row 5,
    // not clicked, must not be.
    const QImage shot = grid->grab().toImage();
    for (int r = 1; r <= 5; ++r)
        QCOMPARE(shot.pixelColor(grid->cellRect(r, 5).center()) == QColor(254, 120, 146), r <= 4);

    // Clicking the first item of List20(0) runs the reduction on the four marked rows; its result
    // line lands in row 5 of tbla2 and the marking mode ends.
    auto* list = qobject_cast<QListWidget*>(s.widget(QStringLiteral("List20(0)")));
    clickItem(list, 0);
    QCOMPARE(s.desk.messages.size(), 1);  // only the marking mode's own message
    QCOMPARE(s.w.tbla2.text(5, 0), QStringLiteral("Red.13 Tp( 4:1234)=  9 de  81 Puro"));
    QVERIFY(!s.w.modoRed13);
    auto* results = qobject_cast<gui::GridWidget*>(s.widget(QStringLiteral("tbla2")));
    QVERIFY(results->isVisible());
    QVERIFY(!s.widget(QStringLiteral("ProgressBar1"))->isVisible());
}

void TestGuiReductions::sectorPanelFromTheScreen() {
    ShownWindow s;
    setColumn(s.w.tabla, 2, QStringLiteral("444551111111111"));
    s.press(QStringLiteral("Command1"));
    s.desk.messages.clear();

    // Hidden before Command10, so the visibility checks below show that pressing it opened the
    // panel.
    QVERIFY(!s.widget(QStringLiteral("List10"))->isVisible());
    s.press(QStringLiteral("Command10"));
    for (const QString& name : {QStringLiteral("Frame19"), QStringLiteral("List10"),
                                QStringLiteral("Text8(34)"), QStringLiteral("Text10(1)")})
        QVERIFY2(s.widget(name)->isVisible(), qPrintable(name));
    QVERIFY(!s.widget(QStringLiteral("tabla4"))->isVisible());
    // The panel gives the code box the focus, so the user can type the code at once.
    QCOMPARE(s.window->focusWidget(), s.widget(QStringLiteral("Text8(34)")));
    auto* code = qobject_cast<QLineEdit*>(s.widget(QStringLiteral("Text8(34)")));
    // Selecting all first makes the typed code replace what the box held instead of being added to
    // it; the check on Text8(34) shows the typing reaches the form.
    code->selectAll();
    QTest::keyClicks(code, QStringLiteral("0040084"));
    QCOMPARE(s.w.Text8(34).text, QStringLiteral("0040084"));

    // Clicking the first row of List10 raises no message and writes its result into Text10(1).
    clickItem(qobject_cast<QListWidget*>(s.widget(QStringLiteral("List10"))), 0);
    QVERIFY(s.desk.messages.isEmpty());
    auto* line = qobject_cast<QLineEdit*>(s.widget(QStringLiteral("Text10(1)")));
    QCOMPARE(line->text(), QStringLiteral(" 23 : 107/ 108 DV:01/01"));

    // A second press of Command10 closes the panel and brings back List23(0).
    s.press(QStringLiteral("Command10"));
    QVERIFY(!s.widget(QStringLiteral("List10"))->isVisible());
    QVERIFY(!s.widget(QStringLiteral("Frame19"))->isVisible());
    QVERIFY(s.widget(QStringLiteral("List23(0)"))->isVisible());
}

// Rows with a text name a text box and the widest text it is checked with; rows with a null text
// name labels, which are checked with their own text.
void TestGuiReductions::panelTextsFit_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    // A development of 15 triples reduced whole.
    QTest::newRow("result line") << "Text10(1)"
                                 << " 14348907 : 14348906/ 14348907 DV:99/99";
    QTest::newRow("code") << "Text8(34)"
                          << "0015052";
    QTest::newRow("drift") << "Text16"
                           << "99";
    QTest::newRow("passes") << "Text19"
                            << "99";
    QTest::newRow("columns") << "Text21"
                             << "14348907/14348907";
    QTest::newRow("caption") << "Label16" << QString();
    QTest::newRow("Código") << "Label62" << QString();
    QTest::newRow("Deriva") << "Label17" << QString();
    QTest::newRow("Repet.") << "Label18" << QString();
}

void TestGuiReductions::panelTextsFit() {
    QFETCH(QString, control);
    QFETCH(QString, text);
    ShownWindow s;
    // Label16 is made visible on the form after Command10 opens the panel, so refresh is needed
    // for the window to show it.
    s.w.modoAccion = 1;
    s.press(QStringLiteral("Command10"));
    s.w.Label16.visible = true;
    s.window->refresh();
    QWidget* w = s.widget(control);
    QVERIFY(w->isVisible());
    // Inside the panel.
    QVERIFY(s.widget(QStringLiteral("Frame19"))->geometry().contains(w->geometry()));
    // A label only has to fit its own text, so the test ends here for labels.
    if (auto* label = qobject_cast<QLabel*>(w)) {
        const int width = label->fontMetrics().horizontalAdvance(label->text());
        QVERIFY2(width <= label->contentsRect().width(), qPrintable(label->text()));
        return;
    }
    // The text goes into the form's TextBox and refresh copies it to the QLineEdit; labels have
    // already returned, so every control reaching this line is a text box.
    static_cast<TextBox*>(s.w.control(control))->text = text;
    s.window->refresh();
    auto* edit = qobject_cast<QLineEdit*>(w);
    // Rebuilds the line edit's text area as its style lays it out: the frame's contents rectangle
    // less the edit's text margins.
    QStyleOptionFrame frame;
    frame.initFrom(edit);
    frame.rect = edit->rect();
    frame.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, edit);
    const QRect contents = edit->style()
                               ->subElementRect(QStyle::SE_LineEditContents, &frame, edit)
                               .marginsRemoved(edit->textMargins());
    // 2 is added to the advance and 4 taken from the area, so with a contents width of 100 the
    // text may advance at most 94 pixels.
    const int width = edit->fontMetrics().horizontalAdvance(text) + 2;
    QVERIFY2(width <= contents.width() - 4,
             qPrintable(QStringLiteral("%1 > %2").arg(width).arg(contents.width() - 4)));
    QVERIFY(edit->fontMetrics().height() <= contents.height());
}

QTEST_MAIN(TestGuiReductions)
#include "test_gui_reductions.moc"
