// A small form with a menu bar and a child window, in real Qt windows offscreen.
#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "gui/formwindow.h"

using namespace mv;
using namespace mv::gui;

namespace {

struct Hija : Form {
    Button cerrar;
    int loads = 0;
    Hija() {
        name = QStringLiteral("Hija");
        caption = QStringLiteral("Ventana hija");
        rect = {0, 0, 3000, 1500};
        add(cerrar, QStringLiteral("cerrar")).rect = {150, 150, 1500, 400};
        cerrar.caption = QStringLiteral("Cerrar");
        on(Event::Load, [this] { ++loads; });
        on(cerrar, Event::Click, [this] { hide(); });
    }
};

struct Madre : Form {
    Menu mnuArchivo, mnuAbrir, mnuBloqueado, mnuSinAccion, mnuHija, mnuHijaSuelta;
    Hija hija;
    QStringList calls;
    Madre() {
        name = QStringLiteral("Madre");
        caption = QStringLiteral("Madre");
        rect = {0, 0, 4500, 3000};
        addMenu(mnuArchivo, QStringLiteral("mnuArchivo"), QStringLiteral("&Archivo"));
        addMenu(mnuAbrir, QStringLiteral("mnuAbrir"), QStringLiteral("&Abrir"), &mnuArchivo);
        addMenu(mnuBloqueado, QStringLiteral("mnuBloqueado"), QStringLiteral("&Bloqueado"),
                &mnuArchivo)
            .enabled = false;
        addMenu(mnuSinAccion, QStringLiteral("mnuSinAccion"), QStringLiteral("Sin acción"),
                &mnuArchivo);
        addMenu(mnuHija, QStringLiteral("mnuHija"), QStringLiteral("&Hija"));
        addMenu(mnuHijaSuelta, QStringLiteral("mnuHijaSuelta"), QStringLiteral("Hija &suelta"));
        on(mnuAbrir, Event::Click, [this] { calls << QStringLiteral("abrir"); });
        on(mnuBloqueado, Event::Click, [this] { calls << QStringLiteral("bloqueado"); });
        on(mnuHija, Event::Click, [this] {
            hija.show(*this, true);
            calls << QStringLiteral("hija cerrada");  // a modal show waits for it
        });
        on(mnuHijaSuelta, Event::Click, [this] {
            hija.show(*this, false);
            calls << QStringLiteral("hija abierta");
        });
    }
};

}  // namespace

// A panel: a frame with a list and a box on it, and a button off it.
struct Panel : Form {
    Frame marco;
    ListBox lista;
    TextBox caja;
    Button suelto;
    Panel() {
        name = QStringLiteral("Panel");
        rect = {0, 0, 6000, 4500};
        add(marco, QStringLiteral("marco")).rect = {1500, 750, 3000, 3000};
        add(lista, QStringLiteral("lista"), marco).rect = {150, 300, 1500, 1500};
        add(caja, QStringLiteral("caja"), marco).rect = {150, 1950, 1500, 300};
        add(suelto, QStringLiteral("suelto")).rect = {0, 0, 1500, 450};
    }
};

// The panel, with lines added after its frame: one through it, one below it.
struct PanelWithLines : Panel {
    Line across, beside;
    PanelWithLines() {
        add(across, QStringLiteral("across"));
        add(beside, QStringLiteral("beside"));
        across.color = beside.color = rgb(255, 0, 0);
        across.setPoints(0, 2250, 6000, 2250);
        beside.setPoints(0, 4200, 6000, 4200);
    }
};

class TestGuiForms : public QObject {
    Q_OBJECT
  private slots:
    void menuBarShowsEntriesWithHandlers();
    void modalChildWindowWaits();
    void modelessChildWindowAndItsCloseBox();
    void framesCarryTheirControls();
    void frameTitleWholeOrInItsTip_data();
    void frameTitleWholeOrInItsTip();
    void aFrameHidesTheLinesUnderIt();
};

void TestGuiForms::menuBarShowsEntriesWithHandlers() {
    Madre m;
    FormWindow window(m);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.menuBar());
    QCOMPARE(window.menuBar()->actions().size(), 3);
    QCOMPARE(window.menuBar()->actions()[0]->text(), QStringLiteral("&Archivo"));
    QAction* abrir = window.action(QStringLiteral("mnuAbrir"));
    QAction* bloqueado = window.action(QStringLiteral("mnuBloqueado"));
    QAction* sinAccion = window.action(QStringLiteral("mnuSinAccion"));
    QVERIFY(abrir && bloqueado && sinAccion);
    QVERIFY(abrir->isVisible() && abrir->isEnabled());
    QVERIFY(bloqueado->isVisible() && !bloqueado->isEnabled());
    QVERIFY(!sinAccion->isVisible());  // an entry that would do nothing is not shown
    abrir->trigger();
    bloqueado->trigger();  // disabled: Qt does not trigger it
    QCOMPARE(m.calls, QStringList({QStringLiteral("abrir")}));
    // What the form changes shows after the next event.
    m.mnuBloqueado.enabled = true;
    m.mnuAbrir.caption = QStringLiteral("&Abrir otra");
    abrir->trigger();
    QVERIFY(bloqueado->isEnabled());
    QCOMPARE(abrir->text(), QStringLiteral("&Abrir otra"));
}

void TestGuiForms::modalChildWindowWaits() {
    Madre m;
    FormWindow window(m);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    bool seen = false;
    QTimer::singleShot(0, [&] {
        FormWindow* child = FormWindow::find(m.hija);
        QVERIFY(child);
        QVERIFY(child->isVisible());
        QCOMPARE(child->windowTitle(), QStringLiteral("Ventana hija"));
        QCOMPARE(child->windowModality(), Qt::ApplicationModal);
        QVERIFY(m.calls.isEmpty());  // the menu handler still waits
        seen = true;
        auto* cerrar = qobject_cast<QPushButton*>(child->widget(QStringLiteral("cerrar")));
        QVERIFY(cerrar);
        QTest::mouseClick(cerrar, Qt::LeftButton);
    });
    window.action(QStringLiteral("mnuHija"))->trigger();
    QVERIFY(seen);
    QCOMPARE(m.calls, QStringList({QStringLiteral("hija cerrada")}));
    QVERIFY(!m.hija.isShown());
    QTRY_VERIFY(!FormWindow::find(m.hija));  // its window is gone
    QCOMPARE(m.hija.loads, 1);
}

void TestGuiForms::modelessChildWindowAndItsCloseBox() {
    Madre m;
    FormWindow window(m);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.action(QStringLiteral("mnuHijaSuelta"))->trigger();
    QCOMPARE(m.calls, QStringList({QStringLiteral("hija abierta")}));
    FormWindow* child = FormWindow::find(m.hija);
    QVERIFY(child);
    QVERIFY(QTest::qWaitForWindowExposed(child));
    QVERIFY(m.hija.isShown());
    // The close box unloads the form.
    child->close();
    QVERIFY(!m.hija.isLoaded());
    QTRY_VERIFY(!FormWindow::find(m.hija));
}

void TestGuiForms::framesCarryTheirControls() {
    Panel p;
    FormWindow w(p);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QWidget* lista = w.widget(QStringLiteral("lista"));
    QWidget* caja = w.widget(QStringLiteral("caja"));
    QCOMPARE(lista->parentWidget(), w.widget(QStringLiteral("marco")));
    // 15 twips a pixel, relative to the frame.
    QCOMPARE(lista->mapTo(&w, QPoint(0, 0)) -
                 w.widget(QStringLiteral("suelto"))->mapTo(&w, QPoint(0, 0)),
             QPoint(110, 70));
    p.marco.rect.left = 0;
    w.refresh();
    QCOMPARE(lista->mapTo(&w, QPoint(0, 0)) -
                 w.widget(QStringLiteral("suelto"))->mapTo(&w, QPoint(0, 0)),
             QPoint(10, 70));
    p.marco.visible = false;
    w.refresh();
    QVERIFY(!lista->isVisible() && !caja->isVisible());
    QVERIFY(w.widget(QStringLiteral("suelto"))->isVisible());
    p.marco.visible = true;
    w.refresh();
    QVERIFY(lista->isVisible() && caja->isVisible());
    // A control hidden on its own stays hidden on a shown frame.
    p.caja.visible = false;
    w.refresh();
    QVERIFY(lista->isVisible() && !caja->isVisible());
}

void TestGuiForms::frameTitleWholeOrInItsTip_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("family");  // of the title as drawn
    QTest::addColumn<bool>("inTip");
    QTest::newRow("short: the window's font") << "APUESTAS POR GRUPO"
                                              << "Liberation Sans" << false;
    QTest::newRow("a little wide: the narrow face, whole") << "APUESTAS POR LIMITE DE CADA GRUPO"
                                                           << "Liberation Sans Narrow" << false;
    QTest::newRow("far too wide: cut, whole in its tip")
        << "APUESTAS POR LIMITE DE CADA COLUMNA BASE, PARA CADA ARCHIVO"
        << "Liberation Sans Narrow" << true;
}

// A frame's title is whole, in the narrow face if need be, or whole in the
// frame's tip; the controls on the frame keep the window's font.
void TestGuiForms::frameTitleWholeOrInItsTip() {
    QFETCH(QString, caption);
    QFETCH(QString, family);
    QFETCH(bool, inTip);
    Panel p;
    p.marco.caption = caption;
    p.marco.toolTip = QStringLiteral("Recuentos");
    FormWindow w(p);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* marco = qobject_cast<QGroupBox*>(w.widget(QStringLiteral("marco")));
    QCOMPARE(marco->title(), caption);
    QCOMPARE(marco->font().family(), family);
    QVERIFY(QFontInfo(marco->font()).pixelSize() >= 8);
    const int wide = marco->fontMetrics().horizontalAdvance(caption);
    QCOMPARE(wide >= marco->width(), inTip);
    QCOMPARE(marco->toolTip(), inTip ? caption : QStringLiteral("Recuentos"));
    for (const char* on : {"lista", "caja"})
        QCOMPARE(w.widget(QString::fromLatin1(on))->font(),
                 w.widget(QStringLiteral("suelto"))->font());
    // A later, shorter title is back in the window's font, its own tip again.
    p.marco.caption = QStringLiteral("GRUPOS");
    w.refresh();
    QCOMPARE(marco->font().family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(marco->toolTip(), QStringLiteral("Recuentos"));
}

// A frame shown over lines of the window hides them, though the lines come
// after it in the form; a line on no frame still shows beside it.
void TestGuiForms::aFrameHidesTheLinesUnderIt() {
    PanelWithLines p;
    FormWindow w(p);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QImage image = w.grab().toImage();
    const QPoint client = w.widget(QStringLiteral("suelto"))->mapTo(&w, QPoint(0, 0));
    auto red = [&](int x, int y) { return image.pixel(client + QPoint(x, y)) == qRgb(255, 0, 0); };
    QVERIFY(!red(200, 150));  // under the frame (from 100 to 300 across)
    QVERIFY(red(50, 150));    // left of the frame
    QVERIFY(red(200, 280));   // below it
}

QTEST_MAIN(TestGuiForms)
#include "test_gui_forms.moc"
