// The settings dialog and the new matchday window as the user meets them: real
// Qt windows, opened modally from the main window's menus, offscreen.
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "../support.h"
#include "gui/mainwindow.h"

using namespace mv;
using namespace mv::gui;
using mv::testing::LoadedWindow;
using platform::Answer;

class TestGuiFiles : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void menusOfTheFiles();
    void newMatchdayWindow();
    void settingsDialog();

  private:
    std::unique_ptr<LoadedWindow> loaded_;
    std::unique_ptr<MainWindow> window_;

    // Runs `play` inside the modal window that the menu entry opens.
    void whileOpen(const QString& menu, const QString& form,
                   std::function<void(FormWindow&)> play) {
        bool played = false;
        QTimer::singleShot(0, [&] {
            FormWindow* w = FormWindow::find(form);
            QVERIFY2(w, qPrintable(form));
            QVERIFY(QTest::qWaitForWindowExposed(w));
            play(*w);
            played = true;
            // A screenshot for whoever wants to look at the window.
            if (qEnvironmentVariableIsSet("MORVALEN_SHOTS"))
                w->grab().save(qEnvironmentVariable("MORVALEN_SHOTS") + QLatin1Char('/') + form +
                               QStringLiteral(".png"));
            w->close();
        });
        window_->action(menu)->trigger();
        QVERIFY(played);
        QTRY_VERIFY(!FormWindow::find(form));
    }
};

void TestGuiFiles::init() {
    loaded_ = std::make_unique<LoadedWindow>();
    QFile::copy(QFINDTESTDATA("../../data/mvequipos.TMV"),
                loaded_->tmp.filePath(QStringLiteral("mvequipos.TMV")));
    window_ = std::make_unique<MainWindow>(loaded_->form);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void TestGuiFiles::cleanup() {
    window_.reset();
    loaded_.reset();
}

void TestGuiFiles::menusOfTheFiles() {
    for (const char* m :
         {"mnuAbrir", "mnuGuardar", "mnuBorrarC", "mnuSalir", "mnuEquipos", "mnuBole"})
        QVERIFY2(
            window_->action(QLatin1String(m)) && window_->action(QLatin1String(m))->isVisible(), m);
    QCOMPARE(window_->action(QStringLiteral("mnuEquipos"))->text(),
             QStringLiteral("&Nueva Jornada "));
    QCOMPARE(window_->action(QStringLiteral("mnuBole"))->text(), QStringLiteral("Con&figurar   "));
}

void TestGuiFiles::newMatchdayWindow() {
    V1ravudS& w = loaded_->form;
    w.Text11.text = QStringLiteral("45");
    loaded_->desk.answers = {Answer::Cancel};  // the closing check: leave with rows empty
    whileOpen(QStringLiteral("mnuEquipos"), QStringLiteral("NJ"), [&](FormWindow& nj) {
        QCOMPARE(nj.windowTitle(),
                 QStringLiteral("          Morvalen 1 X 2         Nueva Jornada"));
        QCOMPARE(nj.width(), 5235 / 15);
        QCOMPARE(nj.height(), 6555 / 15);
        auto* fixtures = qobject_cast<QListWidget*>(nj.widget(QStringLiteral("List19")));
        QVERIFY(fixtures);
        QCOMPARE(fixtures->count(), 10);
        auto* matchday = qobject_cast<QLineEdit*>(nj.widget(QStringLiteral("Text1")));
        QCOMPARE(matchday->text(), QStringLiteral("01"));
        // + in the black box steps to the next matchday.
        QWidget* black = nj.widget(QStringLiteral("Text2"));
        black->setFocus();
        QTest::keyClick(black, Qt::Key_Plus, Qt::NoModifier);
        QCOMPARE(matchday->text(), QStringLiteral("02"));
        // A click on a fixture passes it into the first row of the coupon.
        const QString line = fixtures->item(3)->text();
        QTest::mouseClick(fixtures->viewport(), Qt::LeftButton, {},
                          fixtures->visualItemRect(fixtures->item(3)).center());
        QCOMPARE(w.tablae.text(1, 0), line.trimmed());
        // Every fixture line fits the list, long names included.
        for (int i = 0; i < fixtures->count(); ++i)
            QVERIFY2(fixtures->fontMetrics().horizontalAdvance(fixtures->item(i)->text()) <
                         fixtures->viewport()->width(),
                     qPrintable(fixtures->item(i)->text()));
        // The instructions fit their label.
        auto* help = qobject_cast<QLabel*>(nj.widget(QStringLiteral("Label53")));
        QVERIFY(help->heightForWidth(help->width()) <= help->height());
    });
    QCOMPARE(w.Text11.text, QStringLiteral("01"));
    QCOMPARE(loaded_->desk.messages.size(), 1);
    QCOMPARE(loaded_->desk.messages[0].text, QStringLiteral("Encuentros no completos!!"));
}

void TestGuiFiles::settingsDialog() {
    V1ravudS& w = loaded_->form;
    whileOpen(QStringLiteral("mnuBole"), QStringLiteral("cfglo"), [&](FormWindow& cfg) {
        QCOMPARE(cfg.width(), 3945 / 15);
        QCOMPARE(cfg.height(), 2700 / 15);
        auto* price = qobject_cast<QLineEdit*>(cfg.widget(QStringLiteral("Text1(0)")));
        QCOMPARE(price->text(), QStringLiteral("0,50"));
        // A click empties the box; the user types a price the Spanish way.
        QTest::mouseClick(price, Qt::LeftButton);
        QCOMPARE(price->text(), QString());
        QTest::keyClicks(price, QStringLiteral("0,75"));
        for (int k = 0; k <= 6; ++k) {
            auto* title = qobject_cast<QLabel*>(cfg.widget(QStringLiteral("Label1(%1)").arg(k)));
            QVERIFY(title->fontMetrics().horizontalAdvance(title->text()) <= title->width());
        }
    });
    // Closed: the settings are written and read back by the main window.
    QCOMPARE(w.cfglo.Text1(0).text, QStringLiteral("0,75"));
    QCOMPARE(w.costes[0], 0.75);
    QVERIFY(QFile::exists(loaded_->tmp.filePath(QStringLiteral("configmv.cfg"))));
}

QTEST_MAIN(TestGuiFiles)
#include "test_gui_files.moc"
