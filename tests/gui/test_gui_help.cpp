// The menu bar, the status-line help and the help window on screen, offscreen.
#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "base/textfile.h"
#include "gui/formwindow.h"
#include "gui/mainwindow.h"
#include "main/help.h"
#include "main/hover.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;
using mv::gui::FormWindow;
using mv::gui::MainWindow;

namespace {

// A help file long enough to scroll: the index jumps to headings far below.
QByteArray fixture() {
    QStringList l{QStringLiteral("AYUDA"), QStringLiteral("uso"), QStringLiteral("uso"),
                  QStringLiteral("uso")};
    for (int i = 5; i <= 35; ++i) l << QStringLiteral("Tema%1").arg(i, 2, 10, QChar('0'));
    l << QStringLiteral("Fin del índice");
    for (int i = 5; i <= 35; ++i) {
        l << QStringLiteral("TEMA%1 título").arg(i, 2, 10, QChar('0'));
        for (int k = 0; k < 12; ++k) l << QStringLiteral("texto %1").arg(k);
    }
    return encodeWindows1252(l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// Whether a list shows an item whole in its viewport.
bool inView(QListWidget* list, int row) {
    const QRect r = list->visualItemRect(list->item(row));
    return list->viewport()->rect().contains(r);
}

QRect inWindow(QWidget* w, QWidget* window) {
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

}  // namespace

class TestGuiHelp : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void menuBarAboveTheWholeWindow();
    void hoverFillsTheStatusLabel();
    void helpWindowJumpsAndComesBack();
    void everyHoverTextReadableInTheStatusLabel();
    void longTextInANarrowBoxShowsItsStart();

  private:
    std::unique_ptr<LoadedWindow> loaded_;
    std::unique_ptr<MainWindow> window_;
};

void TestGuiHelp::init() {
    loaded_ = std::make_unique<LoadedWindow>();
    writeBytes(loaded_->form.dire + help::kHelpFile, fixture());
    window_ = std::make_unique<MainWindow>(loaded_->form);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void TestGuiHelp::cleanup() {
    window_.reset();
    loaded_.reset();
}

void TestGuiHelp::menuBarAboveTheWholeWindow() {
    QMenuBar* bar = window_->menuBar();
    QVERIFY(bar && bar->isVisible());
    QStringList shown;
    for (QAction* a : bar->actions())
        if (a->isVisible()) shown << a->text();
    QCOMPARE(shown, (QStringList{"&Archivos   ", "&Nueva Jornada ", "&Combinatoria-Estadistica",
                                 "Im&primir  ", "Visuali&zar    ", "Con&figurar   ", "Crédi&tos  ",
                                 "A&yuda   "}));
    QAction* greyed = window_->action(QStringLiteral("mnuIPremiosAD"));
    QVERIFY(greyed && greyed->isVisible() && !greyed->isEnabled());

    // The window grew by the bar: the bottom row stands whole below it.
    const QRect barRect = inWindow(bar, window_.get());
    for (const char* name :
         {"Command68", "Command11", "Command5", "Label54", "Label38", "Command2", "Command33"}) {
        QWidget* w = window_->widget(QString::fromLatin1(name));
        QVERIFY2(w && w->isVisible(), name);
        const QRect r = inWindow(w, window_.get());
        QVERIFY2(r.top() > barRect.bottom(), name);
        QVERIFY2(window_->rect().contains(r), name);
    }
    QCOMPARE(window_->height(), barRect.height() + loaded_->form.rect.height / 15);
}

void TestGuiHelp::hoverFillsTheStatusLabel() {
    QWidget* button = window_->widget(QStringLiteral("Command5"));
    QTest::mouseMove(window_->windowHandle(),
                     button->mapTo(window_.get(), button->rect().center()));
    auto* status = qobject_cast<QLabel*>(window_->widget(QStringLiteral("Label2")));
    QVERIFY(status);
    QCOMPARE(status->text(), hover::text(QStringLiteral("Command5"))
                                 .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void TestGuiHelp::helpWindowJumpsAndComesBack() {
    bool played = false;
    QTimer::singleShot(0, [&] {
        FormWindow* help = FormWindow::find(QStringLiteral("ayuda"));
        QVERIFY(help);
        QVERIFY(QTest::qWaitForWindowExposed(help));
        QCOMPARE(help->windowTitle(), QStringLiteral("AYUDA - Morvalen 1X2"));
        QCOMPARE(help->windowModality(), Qt::ApplicationModal);
        auto* list = qobject_cast<QListWidget*>(help->widget(QStringLiteral("List1")));
        QVERIFY(list);
        QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(list->item(6)->text(), QStringLiteral("    7  Tema07"));
        QVERIFY(inView(list, 4));

        // A click on the index line of the last topic: its heading comes into view,
        // selected, and the focus goes to INDICE.
        const int heading = 36 + 13 * 30;
        QVERIFY(!inView(list, heading));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(34)).center());
        QVERIFY(inView(list, heading));
        QVERIFY(inView(list, heading + 8));
        QVERIFY(list->item(heading)->isSelected());
        QVERIFY(!inView(list, 4));
        auto* indice = qobject_cast<QPushButton*>(help->widget(QStringLiteral("Command3")));
        QVERIFY(indice);
        QTRY_VERIFY(indice->hasFocus());

        // Space on INDICE: back to the top.
        QTest::keyClick(indice, Qt::Key_Space);
        QVERIFY(inView(list, 0));
        QVERIFY(inView(list, 4));
        QVERIFY(list->item(2)->isSelected());

        // A search selects every match in the list.
        auto* text = help->widget(QStringLiteral("Text1"));
        QTest::mouseClick(text, Qt::LeftButton);
        QTest::keyClicks(text, QStringLiteral("tema3"));
        QTest::keyClick(text, Qt::Key_Return);
        QCOMPARE(list->selectedItems().size(), 2 * 6);
        played = true;
        help->close();
    });
    window_->action(QStringLiteral("mnuAyudaG"))->trigger();
    QVERIFY(played);
    QVERIFY(!loaded_->form.ayuda.isLoaded());
    QTRY_VERIFY(!FormWindow::find(QStringLiteral("ayuda")));
}

QTEST_MAIN(TestGuiHelp)
void TestGuiHelp::everyHoverTextReadableInTheStatusLabel() {
    // Every text the status line can show: the fixed ones and every page.
    QStringList texts;
    for (const char* name :
         {"Command1", "Command5", "Command68", "List21", "Label28", "tabla3", "tbla2"})
        texts << hover::text(QString::fromLatin1(name));
    for (const char* list : {"List10", "List12", "List20"}) {
        int page = 0;
        for (int k = 0; k < hover::pages(QString::fromLatin1(list)); ++k)
            texts << hover::nextPage(QString::fromLatin1(list), page);
    }
    for (int i = 1; i <= 18; ++i) texts << hover::Text4(i).value_or(QString());
    auto* label = qobject_cast<QLabel*>(window_->widget(QStringLiteral("Label2")));
    QVERIFY(label);
    for (const QString& text : texts) {
        if (text.isEmpty()) continue;
        loaded_->form.Label2.caption = text;
        window_->refresh();
        // Whole on screen, in a font that stays legible, or whole in the tip.
        const QString shown = label->text();
        const QRect needed = QFontMetrics(label->font())
                                 .boundingRect(label->contentsRect().adjusted(0, 0, 0, 1 << 20),
                                               Qt::TextWordWrap, shown);
        const bool fits = needed.height() <= label->contentsRect().height();
        QVERIFY2(fits || label->toolTip() == shown, qPrintable(shown.left(60)));
        QVERIFY(QFontInfo(label->font()).pixelSize() >= 7);
    }
}

// A one-line box too narrow for its text (the matchday box, two digits wide)
// shows the text from its start in the window's own font, so that the player
// reads what he types, and whole in its tip.
void TestGuiHelp::longTextInANarrowBoxShowsItsStart() {
    auto* edit = qobject_cast<QLineEdit*>(window_->widget(QStringLiteral("Text11")));
    QVERIFY(edit);
    const QFont before = edit->font();
    const QString text = QStringLiteral("333.336,00€/55.462.444 Pt");
    loaded_->form.Text11.text = text;
    window_->refresh();
    QCOMPARE(edit->text(), text);
    QCOMPARE(edit->cursorPosition(), 0);
    QCOMPARE(edit->font(), before);
    QCOMPARE(edit->textMargins(), QMargins());
    QCOMPARE(edit->toolTip(), text);
    // A text that fits again gets its tip back.
    loaded_->form.Text11.text = QStringLiteral("09");
    window_->refresh();
    QCOMPARE(edit->font(), before);
    QCOMPARE(edit->toolTip(), loaded_->form.Text11.toolTip);
}

#include "test_gui_help.moc"
