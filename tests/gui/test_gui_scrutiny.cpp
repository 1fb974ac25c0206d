// The scrutiny panel and the table of bets on screen: the table opened from
// its menu with each type clicked, a click on "Puro" filling the scrutiny
// list, and SPACE in the black cell running one scrutiny.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "analysis/VTD.h"
#include "gui/formwindow.h"
#include "model/signs.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;
using mv::gui::FormWindow;

namespace {

QStringList listItems(FormWindow* w, const QString& name) {
    QStringList out;
    auto* l = w ? qobject_cast<QListWidget*>(w->widget(name)) : nullptr;
    if (!l) return {QStringLiteral("<none>")};
    for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
    return out;
}

// Does nothing when the window, the list or the row is missing, so the checks on the list
// afterwards fail instead.
void clickItem(FormWindow* w, const QString& name, int row) {
    auto* l = w ? qobject_cast<QListWidget*>(w->widget(name)) : nullptr;
    if (!l || row >= l->count()) return;
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(row)).center());
}

// Runs `act` on the window of `form` once it is on screen, then closes it.
void whenShown(Form& form, const std::function<void(FormWindow*)>& act, int tries = 100) {
    // Looks again every 10 ms, up to tries times, then runs act even on a null or hidden window;
    // closing the window, or hiding a form shown without one, ends the show that the caller
    // started.
    QTimer::singleShot(10, [&form, act, tries] {
        FormWindow* win = FormWindow::find(form);
        if ((!win || !win->isVisible()) && tries > 0) return whenShown(form, act, tries - 1);
        act(win);
        if (win)
            win->close();
        else if (form.isShown())
            form.hide();
    });
}

}  // namespace

class TestGuiScrutiny : public QObject {
    Q_OBJECT

  private slots:
    // Set once before any test, so every number and text the lists format is Spanish.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }
    void tableOfBets();
    void scrutinyAndBlackCell();
};

void TestGuiScrutiny::tableOfBets() {
    LoadedWindow loaded;
    MainForm& w = loaded.form;
    FormWindow main(w);
    main.refresh();
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QAction* entry = main.action(QStringLiteral("mnuTodosdes"));
    QVERIFY(entry && entry->isVisible());
    QCOMPARE(entry->text(), QStringLiteral("Combinatoria y Reducciones"));

    Form& vtd = *w.childWindows.at(QStringLiteral("VTD"));
    QString caption;
    QList<QStringList> seen;
    // seen gets List24(15) first, then one list per type clicked in List1: List24(4) for type 1,
    // List24(3) for type 2 and List24(4) for type 3, four lists in all.
    whenShown(vtd, [&](FormWindow* win) {
        if (!win) return;
        caption = win->windowTitle();
        seen << listItems(win, "List24(15)");
        for (int type = 1; type <= 3; ++type) {
            clickItem(win, "List1", type);
            seen << listItems(win, type == 2 ? "List24(3)" : "List24(4)");
        }
    });
    // Triggering the entry shows the VTD form; the callback queued above reads it once it is on
    // screen, and the caption is read only after the form has been closed.
    entry->trigger();
    QCOMPARE(caption,
             QStringLiteral(
                 "    MORVALEN:   Nº DE APUESTAS.  DESARROLLOS  DE  DIFERENTES   COMBINACIONES"));
    QCOMPARE(seen.size(), 4);
    QCOMPARE(seen[0], QStringList{"14348907"});
    QCOMPARE(seen[1].first(), QStringLiteral("9"));
    QCOMPARE(seen[2].mid(0, 4), (QStringList{"0", "0", "0", "24"}));
    QCOMPARE(seen[3].mid(0, 8), (QStringList{"0", "0", "0", "0", "0", "0", "0", "1296"}));
}

void TestGuiScrutiny::scrutinyAndBlackCell() {
    LoadedWindow loaded;
    MainForm& w = loaded.form;
    // The seven prices go into Text1(0) to Text1(6) of cfglo.
    const QStringList prices{"0.5", "500000", "60000", "900", "120", "9", "5"};
    for (int i = 0; i <= 6; ++i) w.cfglo.Text1(i).text = prices[i];
    setColumn(w.tabla, 2, QStringLiteral("111111111111111"));
    // The scrutiny file is a header of kHeaderBytes bytes followed by one encoded column of
    // fifteen 1s, the same column set in tabla and in tab15.
    QByteArray file(kHeaderBytes, 'H');
    QByteArray column;
    encodeColumn(QString(15, QLatin1Char('1')), &column);
    file += column;
    writeBytes(w.dire + "mv.tmp", file);
    for (int k = 1; k <= 15; ++k) w.tab15.setText(k, 0, QStringLiteral("1"));
    FormWindow main(w);
    main.refresh();
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    // Clicking the first item of List20(1) fills List21(2) and makes this scrutiny number 1.
    clickItem(&main, "List20(1)", 0);
    QCOMPARE(listItems(&main, "List21(2)").mid(0, 3), (QStringList{"Puro    ", "15= 1", "14= 1"}));
    QCOMPARE(w.nserie, 1);

    auto* cell = qobject_cast<QLineEdit*>(main.widget("Text1"));
    QVERIFY(cell);
    // SPACE in the cell runs the next scrutiny: nserie goes from 1 to 2, the cell keeps a single
    // blank, and Text8(3) shows the count.
    QTest::keyClick(cell, Qt::Key_Space);
    QCOMPARE(w.nserie, 2);
    QCOMPARE(cell->text(), QStringLiteral(" "));
    QCOMPARE(w.Text8(3).text, QStringLiteral("Ant.=  1"));
}

QTEST_MAIN(TestGuiScrutiny)
#include "test_gui_scrutiny.moc"
