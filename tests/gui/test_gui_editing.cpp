// Typing a small combination into the main window with the mouse and the keyboard.
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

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
    void pickedLimitsKeptOnScreen_data();
    void pickedLimitsKeptOnScreen();
    void boxesShowWhatTheFormHolds();
};

namespace {

void clickCell(gui::GridWidget* g, int row, int col) {
    QTest::mouseClick(g, Qt::LeftButton, Qt::NoModifier, g->cellRect(row, col).center());
}

void clickItem(QListWidget* list, int position) {
    QListWidgetItem* item = list->item(position);
    QVERIFY(item);
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(item).center());
}

// The main window loaded and shown.
struct ShownWindow : LoadedWindow {
    MainForm& w = form;
    std::unique_ptr<gui::FormWindow> window;

    ShownWindow() {
        window = std::make_unique<gui::FormWindow>(w);
        window->refresh();
        window->show();
    }
    QLineEdit* lineEdit(const QString& name) const {
        return qobject_cast<QLineEdit*>(window->widget(name));
    }
};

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

void TestGuiEditing::pickedLimitsKeptOnScreen_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("picked");
    QTest::newRow("0") << 0 << "01234560";
    QTest::newRow("3") << 3 << "01234563";
    QTest::newRow("12") << 12 << "0123456c";
}

void TestGuiEditing::pickedLimitsKeptOnScreen() {
    QFETCH(int, position);
    QFETCH(QString, picked);
    ShownWindow s;
    QVERIFY(QTest::qWaitForWindowExposed(s.window.get()));
    // The V list of the left-hand groups panel, filled as that panel fills it.
    for (int n = 0; n <= 15; ++n) s.w.List2(3).items << QString::number(n);
    s.w.List2(3).visible = true;
    s.w.List17.visible = true;
    s.w.Text4(10).text = QStringLiteral("0123456");
    s.window->refresh();

    // Group 3, then the count in V's list: the V limit of G3 gets its digit.
    auto* groups = qobject_cast<QListWidget*>(s.window->widget(QStringLiteral("List17")));
    auto* vList = qobject_cast<QListWidget*>(s.window->widget(QStringLiteral("List2(3)")));
    QLineEdit* box = s.lineEdit(QStringLiteral("Text4(10)"));
    QVERIFY(groups && vList && box);
    clickItem(groups, 3);
    QCOMPARE(s.w.grupoElegido, 4);
    clickItem(vList, position);
    QCOMPARE(s.w.Text4(10).text, picked);
    QCOMPARE(box->text(), picked);

    // The keyboard adds nothing to a box that holds seven characters or more...
    box->setFocus();
    box->end(false);
    QTest::keyClick(box, Qt::Key_A);
    QCOMPARE(s.w.Text4(10).text, picked);
    QCOMPARE(box->text(), picked);
    // ...and takes away one character at a time.
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(s.w.Text4(10).text, QStringLiteral("0123456"));
    QCOMPARE(box->text(), QStringLiteral("0123456"));
    QTest::keyClicks(box, QStringLiteral("7"));
    QCOMPARE(s.w.Text4(10).text, QStringLiteral("0123456"));
    // A key typed over a selection replaces it.
    box->setSelection(2, 3);
    QTest::keyClicks(box, QStringLiteral("e"));
    QCOMPARE(s.w.Text4(10).text, QStringLiteral("01e56"));
    QCOMPARE(box->text(), QStringLiteral("01e56"));
}

void TestGuiEditing::boxesShowWhatTheFormHolds() {
    ShownWindow s;
    QVERIFY(QTest::qWaitForWindowExposed(s.window.get()));
    // Longer than any limit of typing, and than Qt's own default limit.
    const QString longText = QStringLiteral("0123456789abcdef").repeated(2500);
    int boxes = 0;
    for (const ControlEntry& e : s.w.controls()) {
        if (e.kind != ControlKind::TextBox) continue;
        ++boxes;
        static_cast<TextBox*>(e.control)->text = longText;
    }
    s.window->refresh();
    for (const ControlEntry& e : s.w.controls()) {
        if (e.kind != ControlKind::TextBox) continue;
        QWidget* w = s.window->widget(e.control->name);
        QString shown;
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            QVERIFY2(edit->inputMask().isEmpty() && !edit->validator(),
                     qPrintable(e.control->name));
            shown = edit->text();
        } else if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) {
            shown = edit->toPlainText();
        }
        QVERIFY2(shown == longText, qPrintable(e.control->name));
    }
    QVERIFY(boxes >= 18 + 6);
}

QTEST_MAIN(TestGuiEditing)
#include "test_gui_editing.moc"
