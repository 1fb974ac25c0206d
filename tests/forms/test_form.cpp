// The window machinery without windows: controls added by type, handlers bound
// to their controls, control arrays, menus as data, and child windows.
#include <QtTest>

#include "forms/form.h"
#include "forms/testing/scripted_host.h"

using namespace mv;
using namespace mv::testing;

namespace {

// A window with one control of each kind in use, a menu and a child window.
struct Child : Form {
    // Its Click handler calls hide(), not unload(), so the form keeps its loaded state;
    // childWindowModalAndModeless clicks it from inside the modal show to close the window.
    Button aceptar;
    QStringList events;
    // Copied into the Unload handler's cancel argument, so any nonzero value makes unload() return
    // false and leave the form loaded and shown, as unloadCanBeCancelled checks.
    int cancelUnload = 0;
    Child() {
        name = QStringLiteral("Hija");
        // A control must be added before on() can bind it; Misbound shows that binding one that
        // was never added throws.
        add(aceptar, QStringLiteral("aceptar"));
        on(Event::Load, [this] { events << QStringLiteral("Load"); });
        on(Event::Unload, [this](int& cancel) {
            events << QStringLiteral("Unload");
            // The handler can veto the unload only through this reference.
            cancel = cancelUnload;
        });
        on(aceptar, Event::Click, [this] { hide(); });
    }
};

struct Parent : Form {
    Grid rejilla{3, 2, 1, 0};
    TextBox caja;
    // Valid indexes run from 1 to 3: etiquetas(0), (4) and (99) all reach a blank control, and
    // contains(0) is false.
    ControlArray<Label> etiquetas{1, 3};
    Menu mnuArchivo, mnuAbrir, mnuCerrar, mnuNada, mnuVer, mnuSep, mnuHija, mnuOtros, mnuGris;
    // A member, not a separate window object, so the child lives exactly as long as its parent and
    // is shown through mnuHija.
    Child hija;
    QStringList calls;

    Parent() {
        name = QStringLiteral("Madre");
        add(rejilla, QStringLiteral("rejilla"));
        add(caja, QStringLiteral("caja"));
        add(etiquetas, QStringLiteral("etiquetas"));
        // The bar gets four top entries (Archivo, Ver, Hija, Otros); Archivo holds four items and
        // Otros holds Gris.
        addMenu(mnuArchivo, QStringLiteral("mnuArchivo"), QStringLiteral("&Archivo"));
        addMenu(mnuAbrir, QStringLiteral("mnuAbrir"), QStringLiteral("&Abrir"), &mnuArchivo);
        // addMenu returns the entry, so the separator flag can be set on the same line; a
        // separator has no caption.
        addMenu(mnuSep, QStringLiteral("mnuSep"), QString(), &mnuArchivo).separator = true;
        addMenu(mnuCerrar, QStringLiteral("mnuCerrar"), QStringLiteral("&Cerrar"), &mnuArchivo);
        // It gets no handler, so menuShown treats it as an entry with nothing to do.
        addMenu(mnuNada, QStringLiteral("mnuNada"), QStringLiteral("Sin acción"), &mnuArchivo);
        addMenu(mnuVer, QStringLiteral("mnuVer"), QStringLiteral("&Ver"));
        addMenu(mnuHija, QStringLiteral("mnuHija"), QStringLiteral("&Hija"));
        addMenu(mnuOtros, QStringLiteral("mnuOtros"), QStringLiteral("&Otros"));
        addMenu(mnuGris, QStringLiteral("mnuGris"), QStringLiteral("En su sitio"), &mnuOtros);
        // The key arrives by reference: setting it to 0 swallows the keystroke, and the caller
        // sees the change.
        on(caja, Event::KeyPress, [this](int& key) {
            calls << QStringLiteral("caja %1").arg(key);
            if (key == 'x') key = 0;
        });
        // A single binding covers the whole array; the handler receives the index of the label
        // that fired.
        on(etiquetas, Event::Click,
           [this](int i) { calls << QStringLiteral("etiqueta %1").arg(i); });
        on(mnuAbrir, Event::Click, [this] { calls << QStringLiteral("abrir"); });
        on(mnuCerrar, Event::Click, [this] { calls << QStringLiteral("cerrar"); });
        // The second argument asks for a modal show, with this form as the parent.
        on(mnuHija, Event::Click, [this] { hija.show(*this, true); });
    }
};

// Binds a handler to a control that another form holds.
struct Misbound : Form {
    Button mine;
    Button notAdded;
    Misbound() {
        add(mine, QStringLiteral("mine"));
        // notAdded was never passed to add(), so this throws std::logic_error from inside the
        // constructor.
        on(notAdded, Event::Click, [] {});
    }
};

}  // namespace

class TestForm : public QObject {
    Q_OBJECT
  private slots:
    void controlsKnowTheirKindAndName();
    void eventsReachTheirHandlers();
    void bindingAControlTheFormDoesNotHaveFails();
    void badIndexOfAControlArrayWritesNowhere();
    void menusShowOnlyEntriesThatDoSomething();
    void focusRequestGoesToTheWindowOnce();
    void childWindowModalAndModeless();
    void unloadCanBeCancelled();
};

void TestForm::controlsKnowTheirKindAndName() {
    Parent f;
    // One grid, one text box and the three labels of the array give 5; menus and the child form
    // are not counted here.
    QCOMPARE(f.controls().size(), 5);
    QCOMPARE(f.controls()[0].kind, ControlKind::Grid);
    QCOMPARE(f.controls()[0].as<Grid>(), &f.rejilla);
    QCOMPARE(f.controls()[0].as<TextBox>(), nullptr);  // no cast on trust
    QCOMPARE(f.controls()[1].as<TextBox>(), &f.caja);
    // An element of an array is found by its name with the index in parentheses.
    QCOMPARE(f.control(QStringLiteral("etiquetas(2)")), &f.etiquetas(2));
    QCOMPARE(f.control(QStringLiteral("mnuAbrir")), &f.mnuAbrir);
    QCOMPARE(f.control(QStringLiteral("nada")), nullptr);
    // The handlers capture this, so these asserts check that a form cannot be copied into a second
    // object.
    static_assert(!std::is_copy_constructible_v<Parent>);
    static_assert(!std::is_copy_assignable_v<Form>);
}

void TestForm::eventsReachTheirHandlers() {
    Parent f;
    int key = 'a';
    // 'a' is 97, so the first call adds "caja 97" and leaves the key unchanged.
    QVERIFY(f.fire(f.caja, Event::KeyPress, key));
    QCOMPARE(key, int('a'));
    key = 'x';
    // 'x' is 120: the handler records "caja 120" and then clears the key.
    QVERIFY(f.fire(f.caja, Event::KeyPress, key));
    QCOMPARE(key, 0);  // swallowed
    QVERIFY(f.fire(f.etiquetas(3), Event::Click));
    QVERIFY(f.fire(f.mnuAbrir, Event::Click));
    // No handler: nothing runs, and the caller is told.
    QVERIFY(!f.fire(f.caja, Event::Click));
    QVERIFY(!f.fire(f.rejilla, Event::KeyPress, key));
    QVERIFY(!f.fire(f.mnuNada, Event::Click));
    // Only the four calls that found a handler appear, in the order they were fired.
    QCOMPARE(f.calls, QStringList({QStringLiteral("caja 97"), QStringLiteral("caja 120"),
                                   QStringLiteral("etiqueta 3"), QStringLiteral("abrir")}));
    // A binding on the array answers for each of its elements.
    QVERIFY(f.handles(f.etiquetas(1), Event::Click));
    QVERIFY(!f.handles(f.etiquetas(1), Event::DblClick));
}

void TestForm::bindingAControlTheFormDoesNotHaveFails() {
    QVERIFY_THROWS_EXCEPTION(std::logic_error, Misbound());
    Parent a, b;
    // Binding a control that belongs to another form throws, and firing it through the wrong form
    // finds no handler.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, a.on(b.caja, Event::Click, [] {}));
    QVERIFY(!a.fire(b.caja, Event::Click));
}

void TestForm::badIndexOfAControlArrayWritesNowhere() {
    Parent f;
    // A bad index yields a blank control, so these writes go nowhere and every real label still
    // reads empty.
    f.etiquetas(0).caption = QStringLiteral("perdido");
    f.etiquetas(99).caption = QStringLiteral("otro");
    QCOMPARE(f.etiquetas(4).caption, QString());  // read through another bad index: blank
    QCOMPARE(f.etiquetas(0).caption, QString());
    for (int i = 1; i <= 3; ++i) QCOMPARE(f.etiquetas(i).caption, QString());
    const ControlArray<Label>& shown = f.etiquetas;
    QCOMPARE(shown(-1).caption, QString());
    QVERIFY(!f.etiquetas.contains(0));
    // The blank control is on no window and takes no handler.
    QCOMPARE(f.controls().size(), 5);
    // The blank control was never added, so binding it throws like any other foreign control.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, f.on(f.etiquetas(7), Event::Click, [] {}));
}

void TestForm::menusShowOnlyEntriesThatDoSomething() {
    Parent f;
    QCOMPARE(f.menuBar().size(), 4);
    QCOMPARE(f.mnuArchivo.items.size(), 4);
    // Archivo shows because at least one child shows; once Abrir and Cerrar are hidden, only the
    // separator and the handlerless Nada remain, and Archivo goes too.
    QVERIFY(f.menuShown(f.mnuArchivo));
    QVERIFY(f.menuShown(f.mnuAbrir));
    QVERIFY(f.menuShown(f.mnuSep));
    QVERIFY(!f.menuShown(f.mnuNada));  // no handler
    // A top entry with no handler and no items is not shown.
    QVERIFY(!f.menuShown(f.mnuVer));   // an empty entry of the bar
    QVERIFY(f.menuShown(f.mnuHija));
    f.mnuAbrir.visible = false;
    f.mnuCerrar.visible = false;
    QVERIFY(!f.menuShown(f.mnuArchivo));  // a separator alone does not make a menu
    f.mnuCerrar.visible = true;
    f.mnuCerrar.enabled = false;
    QVERIFY(f.menuShown(f.mnuCerrar));  // disabled, still on screen

    // An entry with nothing to do shows only disabled: greyed in its place.
    QVERIFY(!f.menuShown(f.mnuGris));
    QVERIFY(!f.menuShown(f.mnuOtros));
    f.mnuGris.enabled = false;
    QVERIFY(f.menuShown(f.mnuGris));
    QVERIFY(f.menuShown(f.mnuOtros));
    // A disabled entry with no handler still fires nothing.
    QVERIFY(!f.fire(f.mnuGris, Event::Click));
    f.mnuGris.visible = false;
    QVERIFY(!f.menuShown(f.mnuGris));
    QVERIFY(!f.menuShown(f.mnuOtros));
}

void TestForm::focusRequestGoesToTheWindowOnce() {
    Parent f;
    QCOMPARE(f.focusRequest(), nullptr);
    // Requests made while a handler runs are only stored until the window collects them.
    f.on(f.etiquetas(1), Event::DblClick, [&f] {
        f.setFocus(f.caja);
        f.setFocus(f.rejilla);  // the last request wins
    });
    QVERIFY(f.fire(f.etiquetas(1), Event::DblClick));
    QCOMPARE(f.focusRequest(), &f.rejilla);
    // takeFocusRequest returns the pending request and clears it, so a second take yields null.
    QCOMPARE(f.takeFocusRequest(), &f.rejilla);
    QCOMPARE(f.focusRequest(), nullptr);
    QCOMPARE(f.takeFocusRequest(), nullptr);
}

void TestForm::childWindowModalAndModeless() {
    Parent f;
    ScriptedHost host;
    // The scripted host records each open and close as a step and runs whileModal while a modal
    // show is in progress.
    f.setHost(&host);
    int clicksWhileShown = 0;
    // The counter below expects this callback to run exactly once per modal show; its click hides
    // the child so the modal show can return.
    host.whileModal = [&](Form& shown) {
        QCOMPARE(&shown, &f.hija);
        QVERIFY(f.hija.isShown());
        QVERIFY(f.hija.isModal());
        ++clicksWhileShown;
        f.hija.fire(f.hija.aceptar, Event::Click);  // hides it
    };
    QVERIFY(f.fire(f.mnuHija, Event::Click));
    QCOMPARE(clicksWhileShown, 1);
    QVERIFY(!f.hija.isShown());
    QVERIFY(f.hija.isLoaded());  // hidden keeps the form and its state
    QCOMPARE(f.hija.host(), &host);
    // The modal show adds two steps: an opening marked modal, then a closing when aceptar hides
    // the form.
    QCOMPARE(host.steps.size(), 2);
    QVERIFY(host.steps[0].opened && host.steps[0].modal);
    QVERIFY(!host.steps[1].opened);

    // Shown again, modeless: loaded once only.
    f.hija.show(f, false);
    QVERIFY(f.hija.isShown());
    QVERIFY(!f.hija.isModal());
    // A modeless show does not run whileModal, so the count stays at 1.
    QCOMPARE(clicksWhileShown, 1);
    QVERIFY(f.hija.unload());
    QVERIFY(!f.hija.isShown());
    QVERIFY(!f.hija.isLoaded());
    // Only one Load despite two shows, because hide kept the form loaded; unload then adds the
    // Unload.
    QCOMPARE(f.hija.events, QStringList({QStringLiteral("Load"), QStringLiteral("Unload")}));
    // The modeless open and its close add two more steps, giving 4.
    QCOMPARE(host.steps.size(), 4);
    QVERIFY(!host.steps[3].opened);

    // Loaded again after an unload.
    f.hija.show(f, false);
    // After an unload, the next show loads the form again: Load, Unload, Load.
    QCOMPARE(f.hija.events.size(), 3);
    QCOMPARE(f.hija.events.last(), QStringLiteral("Load"));
}

void TestForm::unloadCanBeCancelled() {
    Parent f;
    ScriptedHost host;
    f.setHost(&host);
    f.hija.show(f, false);
    f.hija.cancelUnload = 1;
    // With cancel set to 1, unload returns false and changes neither shown nor loaded.
    QVERIFY(!f.hija.unload());
    QVERIFY(f.hija.isShown());
    QVERIFY(f.hija.isLoaded());
    f.hija.cancelUnload = 0;
    QVERIFY(f.hija.unload());
    QVERIFY(!f.hija.isLoaded());
}

// The forms run with the scripted host and no windows, so the test needs no GUI application.
QTEST_GUILESS_MAIN(TestForm)
#include "test_form.moc"
