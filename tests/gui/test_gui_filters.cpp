// The filters in the Qt windows: the SUMAS window shown modally by its two
// buttons, and the runs panel inside the main window.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

#include "filters/SUMAS.h"
#include "gui/formwindow.h"
#include "gui/mainwindow.h"
#include "tests/filters/developments.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;
using mv::gui::FormWindow;

namespace {

// Collects every row's text in order, so a list can be compared whole or by a slice.
QStringList itemsOf(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

// Whether a line edit shows `text` whole.
bool fits(QLineEdit* edit, const QString& text) {
    // A margin of 8 pixels is kept beyond the text's advance: a text 90 pixels wide needs a
    // contents rect at least 98 wide.
    return edit->fontMetrics().horizontalAdvance(text) + 8 <= edit->contentsRect().width();
}

}  // namespace

// Each slot builds its own LoadedWindow and MainWindow on the stack, so no test leans on state
// another one left behind.
class TestGuiFilters : public QObject {
    Q_OBJECT
  private slots:
    void sumasWindowByItsButtons();
    void runsPanelInTheMainWindow();
    void menusOfUnionAndImage();
};

// The click on Command7 does not return until the modal SUMAS window closes, so the timer queued
// just before it runs inside that window's loop and stores what it sees in captured locals,
// checked only after the click returns.
void TestGuiFilters::sumasWindowByItsButtons() {
    LoadedWindow w;
    // Writes a development of columns81 to the form's final file before the window is built, so
    // the sources list has content.
    writeBytes(w.form.archFinal, developmentBytes(columns81()));
    gui::MainWindow window(w.form);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QStringList leftList, caption;
    bool clipped = false;
    QTimer::singleShot(0, [&] {
        FormWindow* s = FormWindow::find(QStringLiteral("SUMAS"));
        QVERIFY(s);
        caption << s->windowTitle();
        auto* sources = qobject_cast<QListWidget*>(s->widget(QStringLiteral("List16")));
        // Selects the second source, then presses Command26; List8(0) is read only after that
        // press.
        QTest::mouseClick(sources->viewport(), Qt::LeftButton, {},
                          sources->visualItemRect(sources->item(1)).center());
        QTest::mouseClick(s->widget(QStringLiteral("Command26")), Qt::LeftButton);
        leftList = itemsOf(qobject_cast<QListWidget*>(s->widget(QStringLiteral("List8(0)"))));
        auto* count = qobject_cast<QLineEdit*>(s->widget(QStringLiteral("Text24(0)")));
        // Records whether the count box would cut an eight-digit count.
        clipped = !fits(count, QStringLiteral("14348907"));
        // The press on Command1 is expected to end the window, since the test then waits for it to
        // go.
        QTest::mouseClick(s->widget(QStringLiteral("Command1")), Qt::LeftButton);
    });
    QTest::mouseClick(window.widget(QStringLiteral("Command7")), Qt::LeftButton);
    QCOMPARE(leftList.mid(0, 3), (QStringList{" 1= 4", " 2= 10", " 3= 16"}));
    QCOMPARE(leftList.size(), 20);
    QVERIFY(!clipped);
    // Polls, because the window may leave only after the modal loop has ended.
    QTRY_VERIFY(!FormWindow::find(QStringLiteral("SUMAS")));  // its window went

    // Second opening, this time through Command9, with the caption and the Command37 label it
    // should show.
    QTimer::singleShot(0, [&] {
        FormWindow* s = FormWindow::find(QStringLiteral("SUMAS"));
        QVERIFY(s);
        caption << s->windowTitle();
        QCOMPARE(qobject_cast<QPushButton*>(s->widget(QStringLiteral("Command37")))->text(),
                 QStringLiteral("RUPTURAS"));
        s->close();
    });
    QTest::mouseClick(window.widget(QStringLiteral("Command9")), Qt::LeftButton);
    QCOMPARE(caption, (QStringList{"APLICA SUMAS/RUPTURAS AL DESARROLLO DESEADO",
                                   "Aplica RUPTURAS AL DESARROLLO DESEADO"}));
    // Neither opening leaves modoOper changed.
    QCOMPARE(w.form.modoOper, 0);
}

void TestGuiFilters::runsPanelInTheMainWindow() {
    LoadedWindow w;
    writeBytes(w.form.archFinal, developmentBytes(columns81()));
    w.form.modoAccion = 1;  // as after a development
    gui::MainWindow window(w.form);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!window.widget(QStringLiteral("Frame3"))->isVisible());
    // Command62 swaps Frame3 in for tablac; the second click at the end swaps them back.
    QTest::mouseClick(window.widget(QStringLiteral("Command62")), Qt::LeftButton);
    QVERIFY(window.widget(QStringLiteral("Frame3"))->isVisible());
    QVERIFY(!window.widget(QStringLiteral("tablac"))->isVisible());

    auto* sources = qobject_cast<QListWidget*>(window.widget(QStringLiteral("List12")));
    QTest::mouseClick(sources->viewport(), Qt::LeftButton, {},
                      sources->visualItemRect(sources->item(1)).center());
    QTest::mouseClick(window.widget(QStringLiteral("Command57")), Qt::LeftButton);
    auto* draws = qobject_cast<QListWidget*>(window.widget(QStringLiteral("List7(1)")));
    QCOMPARE(itemsOf(draws).mid(0, 4), (QStringList{" 0", " 16", " 4", " 1"}));

    // The widest values fit: all ten rows of a list of eight-digit counts, the
    // boxes' counts and names, the sources' names.
    for (int i = 0; i <= 5; ++i) {
        // Ten eight-digit rows in each list and a name of wide letters, so the layout is checked
        // against its largest contents.
        w.form.List7(i).clear();
        for (int r = 0; r < 10; ++r) w.form.List7(i).addItem(QStringLiteral(" 14348907"));
    }
    w.form.Text39(1).text = QStringLiteral("WWWWWWWWWWWWWWWWWW");
    // The window shows these form changes only after refresh.
    window.refresh();
    for (int i = 0; i <= 5; ++i) {
        auto* list = qobject_cast<QListWidget*>(window.widget(QStringLiteral("List7(%1)").arg(i)));
        QVERIFY2(
            !list->horizontalScrollBar()->isVisible() && !list->verticalScrollBar()->isVisible(),
            qPrintable(list->objectName()));
        // The tenth row's bottom within the viewport means all ten rows show with no scrolling.
        QVERIFY(list->visualItemRect(list->item(9)).bottom() <= list->viewport()->height());
    }
    QVERIFY(!sources->horizontalScrollBar()->isVisible());
    QVERIFY(!sources->verticalScrollBar()->isVisible());
    for (const char* box : {"Text22(0)", "Text40(1)"})
        QVERIFY2(fits(qobject_cast<QLineEdit*>(window.widget(QString::fromLatin1(box))),
                      QStringLiteral("14348907")),
                 box);
    QVERIFY(fits(qobject_cast<QLineEdit*>(window.widget(QStringLiteral("Text39(1)"))),
                 QStringLiteral("J01-JORNADA-38/J01")));
    for (const char* button : {"Command59", "Command61"}) {
        auto* b = qobject_cast<QPushButton*>(window.widget(QString::fromLatin1(button)));
        // The same 8-pixel margin as fits, measured against the button's whole width.
        QVERIFY2(b->fontMetrics().horizontalAdvance(b->text()) + 8 <= b->width(), button);
    }

    QTest::mouseClick(window.widget(QStringLiteral("Command62")), Qt::LeftButton);
    QVERIFY(!window.widget(QStringLiteral("Frame3"))->isVisible());
    QVERIFY(window.widget(QStringLiteral("tablac"))->isVisible());
}

// The window is never shown: QAction visibility is the action's own flag and needs no exposed
// window.
void TestGuiFilters::menusOfUnionAndImage() {
    LoadedWindow w;
    gui::MainWindow window(w.form);
    // fromUtf8 because the name holds an accented letter, which a Latin-1 reading of the UTF-8
    // literal would garble.
    for (const char* entry : {"mnuUnión", "mnuImagen"}) {
        QAction* a = window.action(QString::fromUtf8(entry));
        QVERIFY2(a && a->isVisible(), entry);
    }
    QCOMPARE(window.action(QStringLiteral("mnuUnión"))->text(),
             QStringLiteral("&Unión de Desarrollos"));
    QCOMPARE(window.action(QStringLiteral("mnuImagen"))->text(), QStringLiteral("Archivo &Imagen"));
}

QTEST_MAIN(TestGuiFilters)
#include "test_gui_filters.moc"
