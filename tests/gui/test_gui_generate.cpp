// The generate button on screen: the run locks the other command buttons while
// it works, shows its progress, and leaves the counts and the cost in the window.
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "gui/formwindow.h"
#include "main/V1ravudS.h"
#include "platform/testing/scripted_desktop.h"
#include "platform/testing/text_printer.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;

class TestGuiGenerate : public QObject {
    Q_OBJECT

  private slots:
    void generateOnScreen();
};

// Repaints like the real desktop, and looks at the window while the run works.
class WatchingDesktop : public platform::ScriptedDesktop {
  public:
    gui::FormWindow* window = nullptr;
    bool sawLocked = false;
    bool sawProgress = false;
    void repaint() override {
        ScriptedDesktop::repaint();
        if (!window) return;
        window->refresh();
        auto* rupt = qobject_cast<QPushButton*>(window->widget(QStringLiteral("Command9")));
        auto* gen = qobject_cast<QPushButton*>(window->widget(QStringLiteral("Command1")));
        auto* bar = qobject_cast<QProgressBar*>(window->widget(QStringLiteral("ProgressBar1")));
        if (rupt && gen && !rupt->isEnabled() && gen->isEnabled()) sawLocked = true;
        if (bar && bar->isVisibleTo(window)) sawProgress = true;
    }
};

void TestGuiGenerate::generateOnScreen() {
    BasicLoadedWindow<WatchingDesktop> loaded;
    MainForm& w = loaded.form;
    WatchingDesktop& desk = loaded.desk;
    gui::FormWindow window(w);
    desk.window = &window;
    window.refresh();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    for (int i = 1; i <= 15; ++i) w.tabla.setText(i, 2, QStringLiteral("1  "));
    for (int i = 1; i <= 9; ++i) w.tabla.setText(i, 2, QStringLiteral("1X2"));  // 19683 columns
    for (int i = 1; i <= 15; ++i) w.tab15.setText(i, 0, QStringLiteral("1"));
    w.tablac.setText(1, 0, QStringLiteral("X  "));
    w.tablac.setText(2, 0, QStringLiteral("X  "));
    w.Text4(13).text = QStringLiteral("0");
    desk.files.push_back(loaded.tmp.filePath(QStringLiteral("J01.VAC")));

    auto* gen = qobject_cast<QPushButton*>(window.widget(QStringLiteral("Command1")));
    QVERIFY(gen);
    QTest::mouseClick(gen, Qt::LeftButton);

    QVERIFY(desk.sawLocked);
    QVERIFY(desk.sawProgress);
    // C1 rejects every column with an X at match 1 or 2: four in nine are kept.
    const int kept = 19683 / 9 * 4;
    auto text = [&](const QString& name) {
        auto* e = qobject_cast<QLineEdit*>(window.widget(name));
        return e ? e->text() : QStringLiteral("<none>");
    };
    QCOMPARE(text(QStringLiteral("Text8(0)")), QStringLiteral("DT=  19683"));
    QCOMPARE(text(QStringLiteral("Text8(2)")), QStringLiteral("DF=  %1").arg(kept));
    auto* c = qobject_cast<QListWidget*>(window.widget(QStringLiteral("List23(1)")));
    QVERIFY(c);
    QCOMPARE(c->item(0)->text(), QStringLiteral("C1=%1").arg(19683 - kept));
    // After the run every command button is usable again and the bar is hidden.
    for (const char* b : {"Command1", "Command2", "Command9", "Command68", "Command7"})
        QVERIFY2(window.widget(QLatin1String(b))->isEnabled(), b);
    QVERIFY(!window.widget(QStringLiteral("ProgressBar1"))->isVisibleTo(&window));
    QCOMPARE(desk.beeps, 1);
}

QTEST_MAIN(TestGuiGenerate)
#include "test_gui_generate.moc"
