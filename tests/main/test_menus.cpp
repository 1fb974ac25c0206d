// The menu bar of the main window: what it shows, in order, and the entries the
// main window serves itself (printing the window, the credits, the help).
#include <QCoreApplication>
#include <QtTest>

#include "forms/testing/scripted_host.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;

namespace {

// The bar as the user sees it: each shown entry, those of a menu indented, a
// greyed one marked.
QStringList shownBar(const Form& f) {
    QStringList out;
    for (const Menu* m : f.menuBar()) {
        if (!f.menuShown(*m)) continue;
        out << m->caption + (m->enabled ? QString() : QStringLiteral(" (gris)"));
        for (const Menu* item : m->items)
            if (f.menuShown(*item))
                out << QStringLiteral("  ") + item->caption +
                           (item->enabled ? QString() : QStringLiteral(" (gris)"));
    }
    return out;
}

// Every entry declared, shown or not, the same way.
QStringList declaredBar(const Form& f) {
    QStringList out;
    for (const Menu* m : f.menuBar()) {
        out << m->caption;
        for (const Menu* item : m->items) out << QStringLiteral("  ") + item->caption;
    }
    return out;
}

}  // namespace

class TestMenus : public QObject {
    Q_OBJECT

  private slots:
    void wholeBarDeclaredInOrder();
    void barShowsTheEntriesBound();
    void printTheWindow();
    void printTheWindowWithAFailingPrinter();
    void creditsShowTheProgramFile();
    void helpShowsModally();
};

void TestMenus::wholeBarDeclaredInOrder() {
    LoadedWindow w;
    const QStringList expected{
        "&Archivos   ",
        "  &Abrir Combinación",
        "  &Guardar Combinación",
        "  En&viar Combinación",
        "  &Unión de Desarrollos",
        "  Archivo &Imagen",
        "  &Importar de ASCII-TXT",
        "  &Borrar Combinación",
        "  &Salir",
        "&Nueva Jornada ",
        "&Combinatoria-Estadistica",
        "  Combinatoria y Reducciones",
        "  Estadistica Últimas",
        "Im&primir  ",
        "  &Test  Comportamiento (Simulador impreso)",
        "  &Imprimir Pantalla",
        "  Imp. Premios de AD243",
        "  Imp. &Lista de Premios",
        "  Imp. &Combinación",
        "  Imp. &Desarrollo",
        "  Imprimir &BOLETOS",
        "Visuali&zar    ",
        "  Archivos, AD243, *.TXT",
        "  Distribución de Premios",
        "Con&figurar   ",
        "Crédi&tos  ",
        "A&yuda   ",
    };
    QCOMPARE(declaredBar(w.form), expected);
}

void TestMenus::barShowsTheEntriesBound() {
    // The entries bound so far, in the bar's order; the entries of other commands
    // join this table as they are bound.
    LoadedWindow w;
    const QStringList expected{
        "&Archivos   ",
        "  &Abrir Combinación",
        "  &Guardar Combinación",
        "  En&viar Combinación",
        "  &Unión de Desarrollos",
        "  Archivo &Imagen",
        "  &Importar de ASCII-TXT",
        "  &Borrar Combinación",
        "  &Salir",
        "&Nueva Jornada ",
        "&Combinatoria-Estadistica",
        "  Combinatoria y Reducciones",
        "  Estadistica Últimas",
        "Im&primir  ",
        "  &Test  Comportamiento (Simulador impreso)",
        "  &Imprimir Pantalla",
        "  Imp. Premios de AD243 (gris)",
        "  Imp. &Lista de Premios",
        "  Imp. &Combinación",
        "  Imp. &Desarrollo",
        "  Imprimir &BOLETOS",
        "Visuali&zar    ",
        "  Archivos, AD243, *.TXT",
        "  Distribución de Premios",
        "Con&figurar   ",
        "Crédi&tos  ",
        "A&yuda   ",
    };
    QCOMPARE(shownBar(w.form), expected);
    // The greyed entry is in its place and does nothing.
    QVERIFY(!click(w.form, QStringLiteral("mnuIPremiosAD")));
}

void TestMenus::printTheWindow() {
    LoadedWindow w;
    QVERIFY(click(w.form, QStringLiteral("Command5")));
    QVERIFY(click(w.form, QStringLiteral("mnuIPantalla")));
    // The open job ends first, then the window prints.
    QCOMPARE(w.printer.documents.size(), 1);
    QCOMPARE(w.printer.documents[0].pages, QList<QStringList>{QStringList(5, QString())});
    QCOMPARE(w.printer.formsPrinted, QStringList{"V1ravudS"});
    QVERIFY(w.desk.messages.isEmpty());

    // Nothing open: only the window.
    QVERIFY(click(w.form, QStringLiteral("mnuIPantalla")));
    QCOMPARE(w.printer.documents.size(), 1);
    QCOMPARE(w.printer.formsPrinted, (QStringList{"V1ravudS", "V1ravudS"}));
}

void TestMenus::printTheWindowWithAFailingPrinter() {
    LoadedWindow w;
    w.printer.failing = true;
    QVERIFY(click(w.form, QStringLiteral("mnuIPantalla")));
    QCOMPARE(w.desk.messages.size(), 1);
    QCOMPARE(w.desk.messages[0].text, QStringLiteral("La impresora no está preparada"));
    QCOMPARE(w.desk.messages[0].title, QString());
    QCOMPARE(w.desk.messages[0].buttons, platform::Buttons::Ok);
    QVERIFY(w.printer.formsPrinted.isEmpty());
}

void TestMenus::creditsShowTheProgramFile() {
    LoadedWindow w;
    QVERIFY(click(w.form, QStringLiteral("mnucreditos")));
    QCOMPARE(w.desk.propertiesShown, QStringList{QCoreApplication::applicationFilePath()});
    QVERIFY(w.desk.messages.isEmpty());
}

void TestMenus::helpShowsModally() {
    LoadedWindow w;
    ScriptedHost host;
    w.form.setHost(&host);
    int shown = 0;
    host.whileModal = [&](Form& f) {
        ++shown;
        QCOMPARE(&f, static_cast<Form*>(&w.form.ayuda));
        QVERIFY(f.unload());
    };
    QVERIFY(click(w.form, QStringLiteral("mnuAyudaG")));
    QCOMPARE(shown, 1);
    QCOMPARE(host.steps.size(), 2);
    QVERIFY(host.steps[0].opened && host.steps[0].modal);
    QCOMPARE(host.steps[0].form, static_cast<Form*>(&w.form.ayuda));
}

QTEST_GUILESS_MAIN(TestMenus)
#include "test_menus.moc"
