// The counting panels as a user works them in the main window: the
// percentages listed from a click in the kind list, and the base-column panel
// with the base columns and their limit boxes moved beside it.
#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "gui/formwindow.h"
#include "gui/gridwidget.h"
#include "main/V1ravudS.h"
#include "model/signs.h"
#include "platform/testing/scripted_desktop.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;

namespace {

void clickItem(QListWidget* list, int position) {
    QListWidgetItem* item = list->item(position);
    QVERIFY(item);
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(item).center());
}

// FX-A: "1X2" at matches 1-3, "1" at 4-14, "1X" at 15.
QByteArray fxA() {
    QByteArray bytes(kHeaderBytes, 'H');
    for (QChar a : QStringLiteral("1X2"))
        for (QChar b : QStringLiteral("1X2"))
            for (QChar c : QStringLiteral("1X2"))
                for (QChar o : QStringLiteral("1X")) {
                    QByteArray col;
                    encodeColumn(QString(a) + b + c + QString(11, QLatin1Char('1')) + o, &col);
                    bytes += col;
                }
    return bytes;
}

struct ShownWindow : LoadedWindow {
    std::unique_ptr<gui::FormWindow> window;
    ShownWindow() {
        window = std::make_unique<gui::FormWindow>(form);
        window->refresh();
        window->show();
    }
    QWidget* widget(const QString& name) const { return window->widget(name); }
    void press(const QString& button) {
        auto* b = qobject_cast<QPushButton*>(widget(button));
        QVERIFY(b && b->isVisible() && b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Where a widget stands in the window, in pixels.
    QPoint at(const QString& name) const { return widget(name)->mapTo(window.get(), QPoint()); }
};

}  // namespace

class TestGuiPanels : public QObject {
    Q_OBJECT

  private slots:
    void percentagesFromTheScreen();
    void baseColumnPanelFromTheScreen();
};

void TestGuiPanels::percentagesFromTheScreen() {
    ShownWindow s;
    writeBytes(s.tmp.filePath(QStringLiteral("mv.tmp")), fxA());
    s.press(QStringLiteral("Command72"));  // nothing open yet: closes
    QVERIFY(!s.widget(QStringLiteral("tabla4"))->isVisible());
    s.press(QStringLiteral("Command72"));
    QVERIFY(s.widget(QStringLiteral("tabla4"))->isVisible());
    QVERIFY(s.widget(QStringLiteral("List14"))->isVisible());
    clickItem(qobject_cast<QListWidget*>(s.widget(QStringLiteral("List14"))), 0);
    QCOMPARE(s.form.desElegido, 1);
    s.press(QStringLiteral("Command4"));
    QVERIFY(s.desk.messages.isEmpty());
    QCOMPARE(s.form.tabla4.text(4, 0), QStringLiteral(" 100"));
    QCOMPARE(s.form.tabla4.text(1, 1), QStringLiteral(" 33"));
    auto* grid = qobject_cast<gui::GridWidget*>(s.widget(QStringLiteral("tabla4")));
    // Row 0 is a thin line: the first match follows it at once.
    QVERIFY(grid->cellRect(0, 0).height() <= 1);
    QVERIFY(grid->cellRect(15, 6).bottom() < grid->height());
    // The scrutiny panel it stands over is hidden with everything on it.
    QVERIFY(!s.widget(QStringLiteral("List20(1)"))->isVisible());
    QVERIFY(!s.widget(QStringLiteral("tbla1"))->isVisible());
    s.press(QStringLiteral("Command72"));
    QVERIFY(!s.widget(QStringLiteral("Frame13"))->isVisible());
    QVERIFY(s.widget(QStringLiteral("Text8(2)"))->isVisible());
    QVERIFY(s.widget(QStringLiteral("List20(1)"))->isVisible());
}

void TestGuiPanels::baseColumnPanelFromTheScreen() {
    ShownWindow s;
    writeBytes(s.tmp.filePath(QStringLiteral("mvc.QUB")), fxA());
    for (int i = 0; i < 3; ++i) s.form.tablac.setText(i + 1, 0, QString(QLatin1Char("1X2"[i])));
    const QPoint gridAtRest = s.at(QStringLiteral("tablac"));
    const QPoint boxAtRest = s.at(QStringLiteral("Text4(13)"));
    s.press(QStringLiteral("Command33"));  // nothing open yet: closes
    s.press(QStringLiteral("Command33"));
    QVERIFY(s.widget(QStringLiteral("Frame12"))->isVisible());
    // The base columns and their boxes moved left, beside the panel.
    QCOMPARE(s.at(QStringLiteral("tablac")).x(), gridAtRest.x() - (4890 - 2970) / 15);
    QCOMPARE(s.at(QStringLiteral("Text4(13)")).x(), boxAtRest.x() - (4940 - 3000) / 15);
    QVERIFY(s.at(QStringLiteral("tablac")).x() + s.widget(QStringLiteral("tablac"))->width() <=
            s.at(QStringLiteral("Frame12")).x());
    // In front of the groups they now stand over.
    const QPoint overGroups = s.at(QStringLiteral("tablac")) + QPoint(5, 40);
    QWidget* top = s.window->childAt(overGroups);
    QVERIFY(top == s.widget(QStringLiteral("tablac")));
    clickItem(qobject_cast<QListWidget*>(s.widget(QStringLiteral("List13"))), 0);
    s.press(QStringLiteral("Command32"));
    QVERIFY(s.desk.messages.isEmpty());
    auto* c1 = qobject_cast<QListWidget*>(s.widget(QStringLiteral("List5(1)")));
    QCOMPARE(c1->count(), 16);
    QCOMPARE(c1->item(1)->text(), QStringLiteral("24"));
    clickItem(c1, 3);
    QCOMPARE(s.form.Text4(13).text, QStringLiteral("3"));
    s.press(QStringLiteral("Command33"));
    QVERIFY(!s.widget(QStringLiteral("Frame12"))->isVisible());
    QCOMPARE(s.at(QStringLiteral("tablac")), gridAtRest);
    QCOMPARE(s.at(QStringLiteral("Text4(13)")), boxAtRest);
}

QTEST_MAIN(TestGuiPanels)
#include "test_gui_panels.moc"
