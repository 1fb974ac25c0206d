// The Qt windows: the main window as the user sees it, and how widget events
// reach a form's handlers and come back on screen.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "gui/formwindow.h"
#include "gui/gridwidget.h"
#include "gui/mainwindow.h"
#include "main/V1ravudS.h"
#include "platform/testing/scripted_desktop.h"
#include "platform/testing/text_printer.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;
using mv::gui::FormWindow;
using mv::gui::GridWidget;
using mv::gui::MainWindow;
using mv::platform::Answer;

namespace {

// A small window whose handlers record what they were handed.
class TestForm : public Form {
  public:
    // The grid that the key, click and arrow tests drive. arrowsMoveCurrentCellOnly finds its row
    // 0 fixed, so the arrows never move the current cell above row 1, while a click on row 0 still
    // reaches the Click handler.
    Grid rejilla{4, 3, 1, 0};
    TextBox caja;
    Label etiqueta;
    ListBox lista;

    // Each key code the grid's KeyPress handler received, in order. gridKeyCodes expects exactly
    // one entry per key pressed, and arrowsMoveCurrentCellOnly expects none, because arrows must
    // not reach the handler.
    QList<int> gridKeys;
    // The current row and column as the Click handler found them, which shows whether the widget
    // made the clicked cell current before it called the handler.
    QList<QPair<int, int>> cellsAtClick;
    // -2 means no click handled yet. listClickSelectsBeforeHandler sets it back to -2 to show that
    // a refresh made by the form does not run the handler.
    int listIndexAtClick = -2;
    // The name of each MouseMove handler that ran: the label's own, or the form's for a point over
    // no control.
    QStringList moves;

    TestForm() {
        caption = QStringLiteral("Prueba");
        rect = {0, 0, 6000, 4500};
        name = QStringLiteral("Prueba");
        // add returns the control so its rect can be set in place. The three 900-wide columns
        // (2700) fit inside the 3000-wide grid, so every cell has a visible centre to click.
        add(rejilla, QStringLiteral("rejilla")).rect = {150, 150, 3000, 1500};
        for (int c = 0; c < 3; ++c) rejilla.setColWidth(c, 900);
        add(caja, QStringLiteral("caja")).rect = {150, 1800, 1500, 300};
        // Together with the handler below: typing "xabcxab" drops both x, turns each a into A, and
        // the b after the fourth character is refused, which leaves "AbcA".
        caja.maxLength = 4;
        add(etiqueta, QStringLiteral("etiqueta")).rect = {150, 2250, 1500, 300};
        etiqueta.caption = QStringLiteral("etiqueta");
        add(lista, QStringLiteral("lista")).rect = {3300, 150, 1500, 1200};
        lista.items = {QStringLiteral("uno"), QStringLiteral("dos"), QStringLiteral("tres")};

        // The key comes by reference so a handler can change or drop it. This one records the code
        // before acting on it.
        on(rejilla, Event::KeyPress, [this](int& k) {
            gridKeys.append(k);
            // Writes the key into the current cell and moves down, as the sign entry does.
            if (k == 'w') {
                rejilla.setText(QStringLiteral("W"));
                // Moves the current cell one row down, so a 'w' typed in row 1 leaves row 2
                // current, as gridHandlerChangesShow checks.
                rejilla.setCurrent(rejilla.row + 1, rejilla.col);
            }
        });
        // Reads the current cell rather than a click position. The recorded pairs therefore prove
        // the widget set the clicked cell current first.
        on(rejilla, Event::Click, [this] { cellsAtClick.append({rejilla.row, rejilla.col}); });
        on(caja, Event::KeyPress, [](int& k) {
            // Setting the key to 0 makes the box drop it; changing it makes the box insert the new
            // character in its place.
            if (k == 'x') k = 0;    // swallowed
            if (k == 'a') k = 'A';  // replaced
        });
        // Reads listIndex at call time, so the recorded value shows the selection was already made
        // when the handler ran.
        on(lista, Event::Click, [this] { listIndexAtClick = lista.listIndex; });
        on(etiqueta, Event::MouseMove, [this] { moves.append(QStringLiteral("etiqueta")); });
        // The form's own MouseMove handler. mouseMovesByControlName expects only the label's
        // handler over the label, and only this one over an empty spot.
        on(Event::MouseMove, [this] { moves.append(QStringLiteral("Prueba")); });
    }
};

// grab paints the widget anew into a pixmap, so the colour is what painting gives now and not what
// the model holds.
QColor pixel(GridWidget* g, const QPoint& p) {
    return g->grab().toImage().pixelColor(p);
}

// The dark pixels of a cell: the text drawn in it. Returns the horizontal extent
// of the ink, or a null pair when there is none.
std::pair<int, int> inkColumns(GridWidget* g, int row, int col) {
    // Grabbed once per call, so the result reflects the widget as it stands after the last
    // refresh.
    const QImage image = g->grab().toImage();
    // Keep off the grid lines and the focus rectangle at the cell's edges.
    const QRect cell = (g->cellRect(row, col) & g->rect()).adjusted(2, 2, -3, -3);
    // left is taken at the first dark column found scanning left to right. right is overwritten at
    // each dark pixel, so it ends at the last dark column. Both stay -1 when nothing is dark.
    int left = -1, right = -1;
    for (int x = cell.left(); x <= cell.right(); ++x)
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            if (image.pixelColor(x, y).lightness() < 90) {
                if (left < 0) left = x;
                right = x;
            }
    return {left, right};
}

}  // namespace

class TestGuiMainWindow : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void windowSizeAndCaption();
    void gridLabelsOnScreen_data();
    void gridLabelsOnScreen();
    void blanksKeptInCells();
    void cellColoursAsPainted_data();
    void cellColoursAsPainted();
    void controlsAsLaidOut();
    void widestTextsFit_data();
    void widestTextsFit();
    void buttonClickRunsHandlerAndShowsResult();
    void clickSetsCurrentCell_data();
    void clickSetsCurrentCell();
    void closeBox_data();
    void closeBox();
    void closeDuringARunWaitsForItsEnd_data();
    void closeDuringARunWaitsForItsEnd();

    void gridKeyCodes_data();
    void gridKeyCodes();
    void gridHandlerChangesShow();
    void arrowsMoveCurrentCellOnly();
    void clickHandlerSeesClickedCell();
    void textBoxKeysGoThroughHandler();
    void listClickSelectsBeforeHandler();
    void mouseMovesByControlName();

  private:
    // Owns the form and its desktop. form_ and desk_ point into it and window_ is built on the
    // form, which is why cleanup destroys the window first.
    std::unique_ptr<LoadedWindow> loaded_;
    V1ravudS* form_ = nullptr;
    platform::ScriptedDesktop* desk_ = nullptr;
    std::unique_ptr<MainWindow> window_;

    // Finds the grid widget by the form control's name.
    GridWidget* grid(const QString& name) { return window_->gridWidget(name); }
};

void TestGuiMainWindow::init() {
    loaded_ = std::make_unique<LoadedWindow>();
    form_ = &loaded_->form;
    desk_ = &loaded_->desk;
    // A fresh window on a freshly loaded form for each test, shown and exposed before the test
    // runs, so grabs and geometry are real.
    window_ = std::make_unique<MainWindow>(*form_);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void TestGuiMainWindow::cleanup() {
    // Destroyed before loaded_ because the window refers to the form that loaded_ owns.
    window_.reset();
    loaded_.reset();
    form_ = nullptr;
    desk_ = nullptr;
}

void TestGuiMainWindow::windowSizeAndCaption() {
    // The controls stand on 806 x 600 pixels below the menu bar.
    QVERIFY(window_->menuBar());
    // The controls' area is 806 x 600 pixels, and the menu bar adds its own height on top.
    QCOMPARE(window_->size(), QSize(806, 600 + window_->menuBar()->sizeHint().height()));
    // Only the start is fixed, so the title may carry more text after it.
    QVERIFY(window_->windowTitle().startsWith(QStringLiteral("*** MORVALEN ***")));
}

void TestGuiMainWindow::gridLabelsOnScreen_data() {
    QTest::addColumn<QString>("gridName");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("text");
    QTest::newRow("match number header") << "tabla" << 0 << 0 << "Nº";
    QTest::newRow("match names header") << "tablae" << 0 << 0 << "  ENCUENTROS ";
    // The blank before 7 is part of the text, and blanksKeptInCells depends on it.
    QTest::newRow("match number") << "tabla" << 7 << 0 << " 7";
    QTest::newRow("counts header") << "tabla5" << 0 << 1 << "Dobles";
    QTest::newRow("result line label") << "tbla2" << 3 << 0 << "Unión   =";
}

void TestGuiMainWindow::gridLabelsOnScreen() {
    QFETCH(QString, gridName);
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(QString, text);
    GridWidget* g = grid(gridName);
    QVERIFY(g);
    QVERIFY(g->isVisible());
    QCOMPARE(g->grid().text(row, col), text);
    // Both the model's text and the painted ink are checked, so a cell that holds the text but
    // paints nothing still fails.
    QVERIFY2(inkColumns(g, row, col).first >= 0, "no text painted in the cell");
    // An empty cell beside it shows no ink.
    QCOMPARE(inkColumns(grid(QStringLiteral("tabla")), 15, 2).first, -1);
}

void TestGuiMainWindow::blanksKeptInCells() {
    // " 7" and "15" are left-aligned in a fixed-pitch font: with the blank kept,
    // their last digits end in the same place.
    GridWidget* g = grid(QStringLiteral("tabla"));
    const auto seven = inkColumns(g, 7, 0);
    const auto fifteen = inkColumns(g, 15, 0);
    QVERIFY(seven.first >= 0 && fifteen.first >= 0);
    // In a fixed-pitch font the 7 of " 7" fills the second character place, like the 5 of "15", so
    // both right edges meet within a pixel.
    QVERIFY(qAbs(seven.second - fifteen.second) <= 1);
    // The ink of " 7" starts one character later than that of "15". If the blank were dropped,
    // both would start at the same place and this check would fail.
    QVERIFY(seven.first > fifteen.first + 3);
}

void TestGuiMainWindow::cellColoursAsPainted_data() {
    QTest::addColumn<QString>("gridName");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<QColor>("colour");
    // Colours are compared as exact RGB values, so any change to the palette the form paints with
    // means changing these rows.
    QTest::newRow("15th match of the general column") << "tabla" << 15 << 2 << QColor(150, 236, 60);
    QTest::newRow("even match of the general column") << "tabla" << 2 << 2 << QColor(254, 159, 146);
    QTest::newRow("even match of a group") << "tabla" << 4 << 3 << QColor(143, 206, 220);
    QTest::newRow("grid's own back colour") << "tabla" << 1 << 2 << QColor(196, 228, 236);
    QTest::newRow("base column") << "tablac" << 2 << 0 << QColor(252, 219, 152);
    QTest::newRow("match name") << "tablae" << 4 << 0 << QColor(252, 219, 152);
    QTest::newRow("result column") << "tab15" << 2 << 0 << QColor(254, 159, 146);
    QTest::newRow("sign changes line") << "tbla2" << 2 << 0 << QColor(174, 170, 166);
    QTest::newRow("current development") << "tabla3" << 4 << 0 << QColor(150, 236, 60);
}

void TestGuiMainWindow::cellColoursAsPainted() {
    QFETCH(QString, gridName);
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(QColor, colour);
    GridWidget* g = grid(gridName);
    // Near the cell's right end: clear of left-aligned labels and of the lines.
    const QRect cell = g->cellRect(row, col) & g->rect();
    // An empty rectangle here would mean the cell is not on screen at all.
    QVERIFY(!cell.isEmpty());
    QCOMPARE(pixel(g, QPoint(cell.right() - 4, cell.center().y())), colour);
}

void TestGuiMainWindow::controlsAsLaidOut() {
    auto* develop = qobject_cast<QPushButton*>(window_->widget(QStringLiteral("Command1")));
    QVERIFY(develop);
    QCOMPARE(develop->text(), form_->Command1.caption);
    // The form's rects are 15 units per pixel. For example, a left of 1500 puts the button at x
    // 100.
    QCOMPARE(develop->pos(), QPoint(form_->Command1.rect.left / 15, form_->Command1.rect.top / 15));
    auto* table = qobject_cast<QPushButton*>(window_->widget(QStringLiteral("Command11")));
    QCOMPARE(table->text(), QStringLiteral("Tabla"));
    // Visibility follows the form: the progress bar waits hidden for a long operation.
    QVERIFY(!window_->widget(QStringLiteral("ProgressBar1"))->isVisible());
    QVERIFY(window_->widget(QStringLiteral("Command8"))->isVisible());
    // Every control stands inside the window.
    for (const ControlEntry& e : form_->controls()) {
        QWidget* w = window_->widget(e.control->name);
        QVERIFY2(w, qPrintable(e.control->name));
        QVERIFY2(window_->rect().contains(w->geometry()), qPrintable(e.control->name));
    }
}

void TestGuiMainWindow::widestTextsFit_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    // A general column of 15 triples: 3^15 columns, all of them rejected or kept.
    const QString all = QStringLiteral("14348907");
    QTest::newRow("pure") << "Text8(0)"
                          << "DT=  " + all;
    QTest::newRow("groups") << "Text8(1)"
                            << "DC=  " + all;
    QTest::newRow("final") << "Text8(2)"
                           << "DF=  " + all;
    QTest::newRow("final of a tried run") << "Text8(2)"
                                          << "DF=  8433152";
    QTest::newRow("previous") << "Text8(3)"
                              << "Ant.=  " + all;
    QTest::newRow("rejected by the base") << "Text8(17)"
                                          << "BS:  " + all;
    QTest::newRow("rejected by the groups") << "Text34"
                                            << "G: " + all;
    QTest::newRow("rejected by the base columns") << "Text35"
                                                  << "C: " + all;
    QTest::newRow("rejected in all") << "Text36"
                                     << "T: " + all;
    QTest::newRow("reduction code") << "Text8(34)"
                                    << "0015052";
    // Slips and cost at the price of 0.5 a bet.
    QTest::newRow("cost of all") << "tabla3"
                                 << " 1793613 bol +  3 Apu. 7,174,453.50 €/1,193,728,620 Pt";
    // 1054144 slips of 8 make 8433152 bets, the count in the "tried run" row above, which at 0.5
    // each gives 4,216,576.00.
    QTest::newRow("cost of a tried run") << "tabla3"
                                         << " 1054144 bol +  0 Apu. 4,216,576.00 €/701,579,214 Pt";
    // A label one line high shows its own caption (no text given) on that line.
    QTest::newRow("groups clear") << "Label43" << QString();
    // A narrow list shows every item whole beside its scroll bar.
    QTest::newRow("kinds beside the scrutiny") << "List20(1)" << QString();
}

void TestGuiMainWindow::widestTextsFit() {
    QFETCH(QString, control);
    QFETCH(QString, text);
    // tabla3 is a grid, so the text is measured against its cell and not against a box.
    if (control == QLatin1String("tabla3")) {
        form_->tabla3.setText(1, 0, text);
        window_->refresh();
        GridWidget* g = grid(control);
        // Inside the grid, less the cell's lines and the margin before the text.
        const QRect cell = g->cellRect(1, 0) & g->rect();
        // One pixel for the cell's line and two for the margin before the text.
        const int room = cell.width() - 1 - 2;
        const int width = g->fontMetrics().horizontalAdvance(text);
        QVERIFY2(width <= room, qPrintable(QStringLiteral("%1 > %2").arg(width).arg(room)));
        return;
    }
    // A label is checked with its own caption, so its data row gives no text.
    if (auto* label = qobject_cast<QLabel*>(window_->widget(control))) {
        QCOMPARE(text, QString());
        const int width = label->fontMetrics().horizontalAdvance(label->text());
        const int room = label->contentsRect().width();
        QVERIFY2(width <= room, qPrintable(QStringLiteral("%1 > %2").arg(width).arg(room)));
        return;
    }
    if (auto* list = qobject_cast<QListWidget*>(window_->widget(control))) {
        QCOMPARE(text, QString());
        QVERIFY(list->count() > 0);
        // The focus frame's margin plus one pixel is kept on each side of the viewport. Each item
        // must fit in what remains.
        const int margin =
            list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
        const int room = list->viewport()->width() - 2 * margin;
        for (int i = 0; i < list->count(); ++i) {
            const QString item = list->item(i)->text();
            const int width = list->fontMetrics().horizontalAdvance(item);
            QVERIFY2(width <= room,
                     qPrintable(QStringLiteral("%1: %2 > %3").arg(item).arg(width).arg(room)));
        }
        return;
    }
    // Data rows that reach this point name TextBox controls. The text is set on the form, and
    // refresh carries it to the QLineEdit.
    static_cast<TextBox*>(form_->control(control))->text = text;
    window_->refresh();
    auto* edit = qobject_cast<QLineEdit*>(window_->widget(control));
    QVERIFY(edit);
    QCOMPARE(edit->text(), text);
    // The box's text area: inside its frame and margins, less the two pixels Qt
    // keeps on either side of the text.
    QStyleOptionFrame frame;
    frame.initFrom(edit);
    frame.rect = edit->rect();
    frame.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, edit);
    const QRect contents = edit->style()
                               ->subElementRect(QStyle::SE_LineEditContents, &frame, edit)
                               .marginsRemoved(edit->textMargins());
    // Two pixels are taken off on each side of the contents rectangle.
    const int room = contents.width() - 2 * 2;
    // The line edit scrolls unless the text and the cursor after it fit.
    const int width = edit->fontMetrics().horizontalAdvance(text) + 2;
    QVERIFY2(width <= room, qPrintable(QStringLiteral("%1 > %2").arg(width).arg(room)));
}

void TestGuiMainWindow::buttonClickRunsHandlerAndShowsResult() {
    // The Tabla button rewrites this cell, so finding "Rupturas=" afterwards proves its handler
    // ran.
    form_->tbla2.setText(0, 0, QStringLiteral("Rupturas= 12"));
    // Text25 is left alone by that handler. Seeing it on screen shows that the refresh after a
    // click updates every control, not only the ones the handler changed.
    form_->Text25.text = QStringLiteral("otra fecha");
    QTest::mouseClick(window_->widget(QStringLiteral("Command11")), Qt::LeftButton);
    // "Tabla" lays the grids out again; the refresh after it shows every control.
    QCOMPARE(form_->tbla2.text(0, 0), QStringLiteral("Rupturas="));
    QCOMPARE(qobject_cast<QLineEdit*>(window_->widget(QStringLiteral("Text25")))->text(),
             QStringLiteral("otra fecha"));
}

void TestGuiMainWindow::clickSetsCurrentCell_data() {
    QTest::addColumn<QString>("gridName");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::newRow("general column") << "tabla" << 7 << 2;
    QTest::newRow("group") << "tabla" << 12 << 5;
    QTest::newRow("fixed column") << "tabla" << 3 << 0;
    QTest::newRow("base column") << "tablac" << 3 << 4;
    QTest::newRow("result column") << "tab15" << 9 << 0;
    QTest::newRow("counts") << "tabla5" << 1 << 2;
}

void TestGuiMainWindow::clickSetsCurrentCell() {
    QFETCH(QString, gridName);
    QFETCH(int, row);
    QFETCH(int, col);
    GridWidget* g = grid(gridName);
    // Clicked at the cell's centre. The same check covers fixed columns, base columns and the
    // counts grid.
    QTest::mouseClick(g, Qt::LeftButton, {}, g->cellRect(row, col).center());
    QCOMPARE(g->grid().row, row);
    QCOMPARE(g->grid().col, col);
}

void TestGuiMainWindow::closeBox_data() {
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("closes");
    QTest::newRow("cancel keeps the window") << Answer::Cancel << false;
    QTest::newRow("no closes without saving") << Answer::No << true;
    QTest::newRow("yes saves and closes") << Answer::Yes << true;
    QTest::newRow("yes with the save cancelled keeps the window") << Answer::Yes << false;
}

void TestGuiMainWindow::closeBox() {
    QFETCH(Answer, answer);
    QFETCH(bool, closes);
    QSignalSpy ended(window_.get(), &MainWindow::programEnded);
    // The scripted desktop answers the single closing question with this answer.
    desk_->answers = {answer};
    // The save dialog of a Yes names the file, or is cancelled.
    const QString saved = loaded_->tmp.filePath(QStringLiteral("J07.VAC"));
    // A Yes then opens a save dialog, which returns the file name, or nothing when the row wants
    // the save cancelled.
    if (answer == Answer::Yes) desk_->files = {closes ? std::optional(saved) : std::nullopt};
    window_->close();
    // The file exists only when Yes was answered and the save went through.
    QCOMPARE(QFileInfo::exists(saved), answer == Answer::Yes && closes);
    QCOMPARE(desk_->messages.size(), 1);
    QCOMPARE(desk_->messages[0].buttons, platform::Buttons::YesNoCancel);
    // A window that stays open also stays visible and never emits programEnded.
    QCOMPARE(window_->isVisible(), !closes);
    QCOMPARE(form_->programEnded, closes);
    QCOMPARE(ended.count(), closes ? 1 : 0);
    if (!closes) {
        // The question comes again at the next try.
        desk_->answers = {Answer::No};
        window_->close();
        QCOMPARE(desk_->messages.size(), 2);
        QVERIFY(!window_->isVisible());
    }
}

namespace {

// Repaints as the Qt desktop does during a long run, and tells whether a
// message box came up from inside one of those repaints.
class RunDesktop : public platform::ScriptedDesktop {
  public:
    // True only while FormWindow::repaintDuringRun runs. The onMessage hook counts any message box
    // shown inside that time.
    bool repainting = false;
    int messagesInsideRun = 0;
    RunDesktop() {
        onMessage = [this](const platform::MessageRecord&) {
            if (repainting) ++messagesInsideRun;
        };
    }
    void repaint() override {
        // The base repaint comes first, so the repaint count the test reads still grows.
        ScriptedDesktop::repaint();
        repainting = true;
        FormWindow::repaintDuringRun();
        repainting = false;
    }
};

}  // namespace

void TestGuiMainWindow::closeDuringARunWaitsForItsEnd_data() {
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("closes");
    QTest::newRow("no: the program ends after the run") << Answer::No << true;
    QTest::newRow("cancel: the window stays") << Answer::Cancel << false;
}

void TestGuiMainWindow::closeDuringARunWaitsForItsEnd() {
    QFETCH(Answer, answer);
    QFETCH(bool, closes);
    // The loaded form runs with RunDesktop, so every repaint of the long run also processes window
    // events.
    BasicLoadedWindow<RunDesktop> loaded;
    MainForm& w = loaded.form;
    RunDesktop& desk = loaded.desk;
    MainWindow window(w);
    window.refresh();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy ended(&window, &MainWindow::programEnded);

    // A development of 3^9 columns, which repaints while it works.
    for (int i = 1; i <= 15; ++i) w.tabla.setText(i, 2, QStringLiteral("1  "));
    // All 15 rows get a single sign, then the first nine get 1X2, making 3^9 = 19683 columns.
    for (int i = 1; i <= 9; ++i) w.tabla.setText(i, 2, QStringLiteral("1X2"));
    // The file named if the closing question leads to a save.
    desk.files.push_back(loaded.tmp.filePath(QStringLiteral("J01.VAC")));
    desk.answers = {answer};
    // The user closes the window while it works: the close is queued now and
    // reaches the window during the run's first repaint.
    QTimer::singleShot(0, &window, [&window] { window.close(); });
    auto* gen = qobject_cast<QPushButton*>(window.widget(QStringLiteral("Command1")));
    QVERIFY(gen);
    QTest::mouseClick(gen, Qt::LeftButton);

    // The run went to its end undisturbed, the window still there.
    QVERIFY(desk.repaints > 0);
    // DT=  19683 is the full 3^9 count, so the run ended normally despite the close arriving
    // mid-run.
    QCOMPARE(w.Text8(0).text, QStringLiteral("DT=  19683"));
    QVERIFY(window.isVisible());
    QVERIFY(!w.programEnded);
    QCOMPARE(ended.count(), 0);
    // The closing question has not been asked yet.
    QVERIFY(desk.messageTexts().filter(QStringLiteral("antes de salir")).isEmpty());

    // Then the close is handled, once, outside the run.
    QTRY_COMPARE(desk.messageTexts().filter(QStringLiteral("antes de salir")).size(), 1);
    // The question was not shown from inside any repaint of the run.
    QCOMPARE(desk.messagesInsideRun, 0);
    QTRY_COMPARE(ended.count(), closes ? 1 : 0);
    QCOMPARE(window.isVisible(), !closes);
    QCOMPARE(w.programEnded, closes);
}

// ---- Event forwarding, with a small form of its own ----

void TestGuiMainWindow::gridKeyCodes_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");  // what the keyboard types, for printable keys
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("code");
    // Ctrl with a letter gives that letter's place in the alphabet: L is 12 and A is 1.
    QTest::newRow("Ctrl+L") << int(Qt::Key_L) << "" << int(Qt::ControlModifier) << 12;
    QTest::newRow("Ctrl+A") << int(Qt::Key_A) << "" << int(Qt::ControlModifier) << 1;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << "" << 0 << 8;
    QTest::newRow("Enter") << int(Qt::Key_Return) << "" << 0 << 13;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << "" << int(Qt::KeypadModifier) << 13;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << "" << 0 << 27;
    QTest::newRow("digit") << int(Qt::Key_1) << "1" << 0 << 49;
    QTest::newRow("small letter") << int(Qt::Key_X) << "x" << 0 << 120;
    QTest::newRow("capital letter") << int(Qt::Key_X) << "X" << int(Qt::ShiftModifier) << 88;
    QTest::newRow("space") << int(Qt::Key_Space) << " " << 0 << 32;
    QTest::newRow("less than") << int(Qt::Key_Less) << "<" << 0 << 60;
    // ñ arrives as 241, its Latin-1 code.
    QTest::newRow("n with tilde") << int(Qt::Key_Ntilde) << "ñ" << 0 << 241;
}

void TestGuiMainWindow::gridKeyCodes() {
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(int, modifiers);
    QFETCH(int, code);
    TestForm form;
    FormWindow window(form);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    GridWidget* g = window.gridWidget(QStringLiteral("rejilla"));
    g->setFocus();
    const auto mods = Qt::KeyboardModifiers(modifiers);
    // Keys that type nothing are sent bare. Printable ones carry the typed text, so that Shift+X
    // typing "X" gives 88 and not 120.
    if (text.isEmpty())
        QTest::keyClick(g, Qt::Key(key), mods);
    else
        QTest::sendKeyEvent(QTest::Click, g, Qt::Key(key), text, mods);
    // Exactly one code, so each press reaches the handler once.
    QCOMPARE(form.gridKeys, QList<int>{code});
}

void TestGuiMainWindow::gridHandlerChangesShow() {
    TestForm form;
    FormWindow window(form);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    GridWidget* g = window.gridWidget(QStringLiteral("rejilla"));
    QTest::mouseClick(g, Qt::LeftButton, {}, g->cellRect(1, 1).center());
    // Empty before the key, so the ink found afterwards comes from the handler's write.
    QCOMPARE(inkColumns(g, 1, 1).first, -1);
    QTest::keyClick(g, 'w');
    // The handler wrote the cell and moved on: the window shows both.
    QCOMPARE(form.rejilla.text(1, 1), QStringLiteral("W"));
    QVERIFY(inkColumns(g, 1, 1).first >= 0);
    QCOMPARE(form.rejilla.row, 2);
}

void TestGuiMainWindow::arrowsMoveCurrentCellOnly() {
    TestForm form;
    FormWindow window(form);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    GridWidget* g = window.gridWidget(QStringLiteral("rejilla"));
    form.rejilla.setCurrent(1, 0);
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Down);
    QTest::keyClick(g, Qt::Key_Right);
    // Down and then Right from (1,0) lead to (2,1).
    QCOMPARE(form.rejilla.row, 2);
    QCOMPARE(form.rejilla.col, 1);
    // Row 0 is fixed: the arrows stop below it.
    QTest::keyClick(g, Qt::Key_Up);
    QTest::keyClick(g, Qt::Key_Up);
    // The first Up goes from row 2 to row 1. The second leaves the cell in row 1, because row 0 is
    // fixed.
    QCOMPARE(form.rejilla.row, 1);
    // Arrow keys move the cell without ever reaching the KeyPress handler.
    QVERIFY(form.gridKeys.isEmpty());
}

void TestGuiMainWindow::clickHandlerSeesClickedCell() {
    TestForm form;
    FormWindow window(form);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    GridWidget* g = window.gridWidget(QStringLiteral("rejilla"));
    QTest::mouseClick(g, Qt::LeftButton, {}, g->cellRect(2, 1).center());
    QTest::mouseClick(g, Qt::LeftButton, {}, g->cellRect(0, 2).center());
    const QList<QPair<int, int>> expected{{2, 1}, {0, 2}};
    // The click on the fixed row 0 also reaches the handler, and row 0 is then current.
    QCOMPARE(form.cellsAtClick, expected);
}

void TestGuiMainWindow::textBoxKeysGoThroughHandler() {
    TestForm form;
    FormWindow window(form);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* edit = qobject_cast<QLineEdit*>(window.widget(QStringLiteral("caja")));
    QVERIFY(edit);
    edit->setFocus();
    // "x" is swallowed, "a" becomes "A", and the box takes 4 characters at most.
    QTest::keyClicks(edit, QStringLiteral("xabcxab"));
    QCOMPARE(edit->text(), QStringLiteral("AbcA"));
    QCOMPARE(form.caja.text, QStringLiteral("AbcA"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    // Editing keys change the form's text as well as the widget's.
    QCOMPARE(form.caja.text, QStringLiteral("Abc"));
    // A box locked by the form takes no typing.
    form.caja.locked = true;
    // The refresh carries the lock to the widget. Without it, the typing would still go through.
    window.refresh();
    QTest::keyClicks(edit, QStringLiteral("d"));
    QCOMPARE(form.caja.text, QStringLiteral("Abc"));
}

void TestGuiMainWindow::listClickSelectsBeforeHandler() {
    TestForm form;
    FormWindow window(form);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* list = qobject_cast<QListWidget*>(window.widget(QStringLiteral("lista")));
    QVERIFY(list);
    QCOMPARE(list->count(), 3);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(1)).center());
    // The handler already saw item 1 selected.
    QCOMPARE(form.listIndexAtClick, 1);
    QCOMPARE(form.lista.listIndex, 1);
    // A selection the form makes itself shows without running the handler.
    form.listIndexAtClick = -2;
    form.lista.listIndex = 2;
    window.refresh();
    // The refresh shows the form's own selection, and listIndexAtClick stays -2 because the
    // handler did not run.
    QCOMPARE(list->currentRow(), 2);
    QCOMPARE(form.listIndexAtClick, -2);
}

void TestGuiMainWindow::mouseMovesByControlName() {
    TestForm form;
    FormWindow window(form);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWidget* label = window.widget(QStringLiteral("etiqueta"));
    // Through the window system, which finds the widget under the pointer.
    QTest::mouseMove(window.windowHandle(), label->geometry().center());
    QCOMPARE(form.moves, QStringList{QStringLiteral("etiqueta")});
    form.moves.clear();
    // A point near the bottom-right corner, where TestForm places no control, so only the form's
    // own handler runs.
    QTest::mouseMove(window.windowHandle(), QPoint(window.width() - 5, window.height() - 5));
    QCOMPARE(form.moves, QStringList{QStringLiteral("Prueba")});
}

// QTEST_MAIN creates the application and runs every private slot as a test, calling init before
// each and cleanup after each.
QTEST_MAIN(TestGuiMainWindow)
#include "test_gui_mainwindow.moc"
