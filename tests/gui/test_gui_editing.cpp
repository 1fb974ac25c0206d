// Typing a small combination into the main window with the mouse and the keyboard.
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include "gui/formwindow.h"
#include "gui/gridwidget.h"
#include "main/V1ravudS.h"
#include "platform/testing/scripted_desktop.h"
#include "platform/testing/text_printer.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;

class TestGuiEditing : public QObject {
    Q_OBJECT

private slots:
    void typeACombination();
};

namespace {

void clickCell(gui::GridWidget* g, int row, int col) {
    QTest::mouseClick(g, Qt::LeftButton, Qt::NoModifier, g->cellRect(row, col).center());
}

}  // namespace

void TestGuiEditing::typeACombination() {
    LoadedWindow loaded;
    MainForm& w = loaded.form;
    platform::ScriptedDesktop& desk = loaded.desk;
    gui::FormWindow window(w);
    window.refresh();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    gui::GridWidget* tabla = window.gridWidget(QStringLiteral("tabla"));
    gui::GridWidget* tablac = window.gridWidget(QStringLiteral("tablac"));
    gui::GridWidget* tablae = window.gridWidget(QStringLiteral("tablae"));
    gui::GridWidget* tab15 = window.gridWidget(QStringLiteral("tab15"));
    QVERIFY(tabla && tablac && tablae && tab15);

    // The general column: signs down from match 13; the cursor runs on into G1.
    clickCell(tabla, 13, 2);
    QTest::keyClicks(tabla, QStringLiteral("5x"));
    QTest::keyClick(tabla, Qt::Key_L, Qt::ControlModifier);  // changes nothing
    QTest::keyClicks(tabla, QStringLiteral("4"));
    QCOMPARE(column(w.tabla, 2, 13, 15), QStringList({"1X ", "X  ", "1X2"}));
    QCOMPARE(std::pair(w.tabla.row, w.tabla.col), std::pair(1, 3));
    // G1 takes the general column's signs with Space.
    clickCell(tabla, 14, 3);
    QTest::keyClick(tabla, Qt::Key_Space);
    QCOMPARE(w.tabla.text(14, 3), QStringLiteral("X  "));
    // "<" steps back up and writes nothing; Backspace then clears the general cell.
    clickCell(tabla, 15, 2);
    QTest::keyClicks(tabla, QStringLiteral("<"));
    QCOMPARE(w.tabla.row, 14);
    QTest::keyClick(tabla, Qt::Key_Backspace);
    QCOMPARE(column(w.tabla, 2, 13, 15), QStringList({"1X ", "", "1X2"}));

    // A base column wraps from C6 back to C1.
    clickCell(tablac, 15, 5);
    QTest::keyClicks(tablac, QStringLiteral("86"));
    QCOMPARE(w.tablac.text(15, 5), QStringLiteral("12 "));
    QCOMPARE(w.tablac.text(1, 0), QStringLiteral("X2 "));

    // A match name and the result column.
    clickCell(tablae, 2, 0);
    QTest::keyClicks(tablae, QStringLiteral("Osasuna\"s"));
    QTest::keyClick(tablae, Qt::Key_Backspace);
    QCOMPARE(w.tablae.text(2, 0), QStringLiteral("Osasuna"));
    clickCell(tab15, 14, 0);
    QTest::keyClicks(tab15, QStringLiteral("xq2"));
    QCOMPARE(column(w.tab15, 0, 14, 16), QStringList({"X", "1", ""}));

    // A limit box: a wrong key brings the message and still reaches the box;
    // the keyboard stops at seven characters.
    auto* box = qobject_cast<QLineEdit*>(window.widget(QStringLiteral("Text4(8)")));
    QVERIFY(box);
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("57A"));
    QCOMPARE(desk.messages.size(), 1);
    QCOMPARE(desk.messages[0].title, QStringLiteral("¡¡Proceso Incorrecto!!"));
    QCOMPARE(w.Text4(8).text, QStringLiteral("57A"));
    QTest::keyClicks(box, QStringLiteral("abcdef"));
    QCOMPARE(w.Text4(8).text, QStringLiteral("57Aabcd"));
    QVERIFY(w.Label2.caption.startsWith(QStringLiteral(" Límites Correctos:")));

    // The header of G1 empties its signs and limits; the window shows it.
    w.Text4(4).text = QStringLiteral("01");
    window.refresh();
    clickCell(tabla, 0, 3);
    QCOMPARE(w.tabla.text(14, 3), QString());
    QCOMPARE(w.Text4(4).text, QString());
    QCOMPARE(qobject_cast<QLineEdit*>(window.widget(QStringLiteral("Text4(4)")))->text(),
             QString());
    QCOMPARE(w.tabla.text(13, 2), QStringLiteral("1X "));
}

QTEST_MAIN(TestGuiEditing)
#include "test_gui_editing.moc"
