// The status-line help of the main window: texts by control, by element, by
// the current cell and by `modoLista`; the paging lists; and the two hovers
// that check the combination first.
#include <QtTest>

#include "main/hover.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;

namespace {
// Shared by the rows that hover over Label28 directly and by the check that runs while a box is
// up.
const QString kLabel28 =
    QStringLiteral("    Al hacer -Click- aquí, Borra los límites de las Columnas de Grupos");
const QString kCommand5 = QStringLiteral(
    "   Al hacer -click- aquí, la impresora saltará -n- líneas en blanco\r\n"
    " Salta el nº de líneas acumuladas antes de imprimir el próximo documento.\r\n"
    " Después de cada impresión, el valor se pone a cero, también se pone a cero al pasar de 60 "
    "y al ejecutar la combinación.\r\n"
    " Se debe ejecutar antes de realizar el estudio deseado, para que imprima a partir del "
    "renglón deseado.");
}  // namespace

class TestHover : public QObject {
    Q_OBJECT

  private slots:
    void textsOfTheTable_data();
    void textsOfTheTable();
    void choicesThatLeaveTheLineAsItIs_data();
    void choicesThatLeaveTheLineAsItIs();
    void everyControlOnTheWindowExplainsItself_data();
    void everyControlOnTheWindowExplainsItself();
    void pagingThroughList20();
    void pagesShareOneCounter_data();
    void pagesShareOneCounter();
    void pagesShareOneCounterOnTheWindow();
    void list21ChoosesTheScrutinyList();
    void label28AndCommand8CheckTheCombinationFirst_data();
    void label28AndCommand8CheckTheCombinationFirst();
    void hoverWhileACheckShowsABoxDoesNothing();
};

void TestHover::textsOfTheTable_data() {
    QTest::addColumn<QString>("got");
    QTest::addColumn<QString>("text");
    QTest::newRow("Text10(0)") << *hover::Text10(0)
                               << "  \r\n  Combinacion que existe en memoria, cargada y Carpeta "
                                  "donde se encuentra.";
    // Command4 and Command40 take the modoLista value; for Command4, modes 2 and 0 give different
    // texts.
    QTest::newRow("Command4, modoLista 2")
        << hover::Command4(2)
        << " Lísta los porcentajes de signos de cada desarrollo, pudiendo comparar los de dos "
           "desarrollos";
    QTest::newRow("Command4, modoLista 0")
        << hover::Command4(0)
        << " Lísta el nº de apuestas que existen para cada número de signos V, X ó dóses, del "
           "desarrollo elegido";
    QTest::newRow("Command40, modoLista 4")
        << hover::Command40(4)
        << "   Lísta el nº de apuestas que tienen -n- signos (V- X- 2)\r\n   Proceso: Elegir el "
           "desarrollo, pulsando sobre el mísmo, después pulsa en <<Lista> izq. ó dcha.";
    QTest::newRow("pieces joined directly, lines by CR LF")
        << hover::text(QStringLiteral("tbla2"))
        << " Al pinchar en alguna de estas filas se borra su contenido  R-13. Entre parentesis "
           "indica el tipo de R-13 elegido.  Apuestas obtenidas y apuestas del arch. a reducir.  "
           "Al pulsar sobre cualquiera de estas casillas, se limpia la casilla pulsada.";
    QTest::newRow("Command5") << hover::text(QStringLiteral("Command5")) << kCommand5;
    QTest::newRow("Text8(41)") << *hover::Text8(41)
                               << "  Da el nº de boletos simples, el precio en Euros y Pts.";
    QTest::newRow("Text16") << hover::text(QStringLiteral("Text16")) << "  Pone a -01- la Deriva";
    QTest::newRow("List23(0)") << *hover::List23(0)
                               << "   Lísta las apuestas rechazadas por cada Grupo G1, G2, G3\r\n"
                                  " a la derecha da las apuestas rechazadas por la Col. General o "
                                  "Base. \r\n Las apuestas rechazadas total por grupos ";
    // A control with no entry in the table gives an empty string, not an error.
    QTest::newRow("no such control") << hover::text(QStringLiteral("Command7")) << "";
}

void TestHover::textsOfTheTable() {
    QFETCH(QString, got);
    QFETCH(QString, text);
    QCOMPARE(got, text);
    // No text may carry a trailing newline, even when it is built from several lines.
    QVERIFY(!got.endsWith(QLatin1Char('\n')));
}

// Each row gives the control, the tabla cell made current before the move, and whether Label2 must
// change. Text8(17) and cell (7, 1) have no help, so they leave the line as it was. Their
// neighbours do change it.
void TestHover::choicesThatLeaveTheLineAsItIs_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("row");  // tabla's current cell
    QTest::addColumn<int>("col");
    QTest::addColumn<bool>("changes");
    QTest::newRow("Text8(17)") << "Text8(17)" << 0 << 0 << false;
    QTest::newRow("Text8(34)") << "Text8(34)" << 0 << 0 << true;
    QTest::newRow("Text8(3)") << "Text8(3)" << 0 << 0 << true;
    QTest::newRow("tabla at (7, 1)") << "tabla" << 7 << 1 << false;
    QTest::newRow("tabla at (16, 1)") << "tabla" << 16 << 1 << true;
    QTest::newRow("tabla at (0, 1)") << "tabla" << 0 << 1 << true;
    QTest::newRow("tabla at (7, 0)") << "tabla" << 7 << 0 << true;
    QTest::newRow("tabla at (7, 4)") << "tabla" << 7 << 4 << true;
}

void TestHover::choicesThatLeaveTheLineAsItIs() {
    QFETCH(QString, control);
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(bool, changes);
    LoadedWindow w;
    // The help for tabla depends on the current cell, so the cell is set before the move.
    w.form.tabla.setCurrent(row, col);
    // The "antes" sentinel shows whether the move wrote anything to the status line.
    w.form.Label2.caption = QStringLiteral("antes");
    QVERIFY(mouseMove(w.form, control));
    QCOMPARE(w.form.Label2.caption != QStringLiteral("antes"), changes);
    // An element no window shows keeps it too.
    QVERIFY(!hover::Text8(5));
    QVERIFY(!hover::tabla(7, 1));
}

void TestHover::everyControlOnTheWindowExplainsItself_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    for (const char* name :
         {"Command1", "Label54", "tablac", "tab15", "tbla1", "tbla2", "tabla3", "Text1", "Text11",
          "Label38", "Label11", "Label14", "Label20", "Label40", "Label43", "Command2", "Command10",
          "Command3", "Command62", "Command9", "Command5", "Command68", "Command6", "Command33",
          "Command72",
          // the reductions panel
          "Text16", "Text19", "Text21", "Label17", "Label18", "List11"})
        QTest::newRow(name) << name << hover::text(QString::fromLatin1(name));
    QTest::newRow("Text4(1)") << "Text4(1)" << *hover::Text4(1);
    QTest::newRow("Text4(12)") << "Text4(12)" << *hover::Text4(12);
    QTest::newRow("Text4(13)") << "Text4(13)" << *hover::Text4(13);
    QTest::newRow("Text8(0)") << "Text8(0)" << *hover::Text8(0);
    QTest::newRow("List23(1)") << "List23(1)" << *hover::List23(1);
    // No cell is set here, so the move uses whatever cell load leaves current, which must be (16,
    // 5).
    QTest::newRow("tabla at its last painted cell") << "tabla" << *hover::tabla(16, 5);
    QTest::newRow("Label68") << "Label68" << hover::text(QStringLiteral("Label68"));
    QTest::newRow("Text10(1)") << "Text10(1)" << *hover::Text10(1);
    // A first move over a paging list shows its first page.
    int page = 0;
    // nextPage advances the counter it is given, so the counter is reset to 0 before each list's
    // first page is taken.
    QTest::newRow("List10") << "List10" << hover::nextPage(QStringLiteral("List10"), page);
    page = 0;
    QTest::newRow("List12") << "List12" << hover::nextPage(QStringLiteral("List12"), page);
}

void TestHover::everyControlOnTheWindowExplainsItself() {
    QFETCH(QString, control);
    QFETCH(QString, text);
    QVERIFY(!text.isEmpty());
    LoadedWindow w;
    QVERIFY(mouseMove(w.form, control));
    QCOMPARE(w.form.Label2.caption, text);
}

// The counter starts at 0. Moves alternate between List20(0) and List20(1), and both advance the
// same counter. After eight pages the ninth move wraps to page 1, which is why firstLines[0] and
// firstLines[8] match.
void TestHover::pagingThroughList20() {
    LoadedWindow w;
    QCOMPARE(w.form.paginaAyuda, 0);
    const QStringList firstLines{
        "  -*- Indica que existe el archivo.",
        "  Simulador y Estudio de Comportamiento:(escrutinios automáticos), cursor en casilla "
        "negra:",
        "  Ctrl+s => SBA, Simulador de Beneficios Automatico. Obtiene 20 escrutiunios "
        "Automáticos, con signos de la combinación. ",
        "  Si después de cada escrutinio pulsa en **Acum. Escrut.**, acumula los escrutinios para "
        "imprimirlos",
        "  En cada Escrutinio Automático, también cambian los valores por columna, informando, de "
        "límites cumplidos.",
        "  Lista de premios obtenidos, lugar de cada premio. Con el escrutinio realizado, en el "
        "menu de impresion",
        "  Obtener el escrutinio: ",
        "  Reducion al 13: pulse <<Red.13>>, después marque los encuentros a Reducir en Col. "
        "General",
        "  -*- Indica que existe el archivo.",
    };
    QList<int> pages;
    for (int move = 0; move < 9; ++move) {
        QVERIFY(mouseMove(w.form,
                          move % 2 ? QStringLiteral("List20(1)") : QStringLiteral("List20(0)")));
        pages << w.form.paginaAyuda;
        // Only the first line of each page is compared, split on CR LF.
        QCOMPARE(w.form.Label2.caption.split(QStringLiteral("\r\n")).first(), firstLines[move]);
    }
    QCOMPARE(pages, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 1}));
}

// Starting from 0, the first list is moved over `moves` times and then `then` once. The last row
// shows List10 has four pages: from 4 the next would be 5, so it wraps to 1. From 6, List12
// likewise wraps to 1.
void TestHover::pagesShareOneCounter_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<int>("moves");
    QTest::addColumn<QString>("then");
    QTest::addColumn<int>("page");
    QTest::newRow("List20 at 6, then List12: page 1") << "List20" << 6 << "List12" << 1;
    QTest::newRow("List10 at 2, then List12: page 3") << "List10" << 2 << "List12" << 3;
    QTest::newRow("List12 at 3, then List10: page 4") << "List12" << 3 << "List10" << 4;
    QTest::newRow("List10 at 4, then List10: page 1") << "List10" << 4 << "List10" << 1;
}

void TestHover::pagesShareOneCounter() {
    QFETCH(QString, first);
    QFETCH(int, moves);
    QFETCH(QString, then);
    QFETCH(int, page);
    int counter = 0;
    for (int i = 0; i < moves; ++i) QVERIFY(!hover::nextPage(first, counter).isEmpty());
    QCOMPARE(counter, moves);
    const QString shown = hover::nextPage(then, counter);
    QCOMPARE(counter, page);
    // Stepping from page - 1 with the second list alone must give the same text, so the shown page
    // depends only on the counter's value, not on which list set it.
    int fresh = page - 1;  // the same page reached from the page before it
    QCOMPARE(shown, hover::nextPage(then, fresh));
    QVERIFY(!shown.isEmpty());
}

// On the window the runs list goes on from the page the kinds list reached.
void TestHover::pagesShareOneCounterOnTheWindow() {
    LoadedWindow w;
    // Two moves over List20(1) leave the counter at 2. List12 takes it to 3 and List10 to 4.
    for (int i = 0; i < 2; ++i) QVERIFY(mouseMove(w.form, QStringLiteral("List20(1)")));
    QVERIFY(mouseMove(w.form, QStringLiteral("List12")));
    QCOMPARE(w.form.paginaAyuda, 3);
    // Starting from 2, nextPage yields page 3's text, which the window must be showing.
    int page = 2;
    QCOMPARE(w.form.Label2.caption, hover::nextPage(QStringLiteral("List12"), page));
    QVERIFY(mouseMove(w.form, QStringLiteral("List10")));
    QCOMPARE(w.form.paginaAyuda, 4);
}

// Hovering List21(1) sets enLista1 and shows the scrutiny help. Hovering List21(2) clears the flag
// again.
void TestHover::list21ChoosesTheScrutinyList() {
    LoadedWindow w;
    QVERIFY(mouseMove(w.form, QStringLiteral("List21(1)")));
    QVERIFY(w.form.enLista1);
    QVERIFY(w.form.Label2.caption.startsWith(
        QStringLiteral("   Genera el Escrutinio del archivo elegido.  Proceso: \r\n")));
    QVERIFY(mouseMove(w.form, QStringLiteral("List21(2)")));
    QVERIFY(!w.form.enLista1);
}

void TestHover::label28AndCommand8CheckTheCombinationFirst_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    QTest::newRow("Label28") << "Label28" << kLabel28;
    QTest::newRow("Command8") << "Command8"
                              << "      Borra los límites de las Columnas Base y indica la SUMA de "
                                 "la quiniela a escrutar";
}

void TestHover::label28AndCommand8CheckTheCombinationFirst() {
    QFETCH(QString, control);
    QFETCH(QString, text);
    LoadedWindow w;
    // An empty general column: the check fills its first cell and says so.
    QStringList statusAtBox;
    // The handler runs while a box is shown, so it captures the status line at the moment the
    // check speaks.
    w.desk.onMessage = [&](const platform::MessageRecord&) {
        statusAtBox << w.form.Label2.caption;
    };
    w.form.Label2.caption = QStringLiteral("antes");
    QVERIFY(mouseMove(w.form, control));
    QCOMPARE(w.desk.messages.size(), 1);
    QCOMPARE(w.desk.messages[0].title, kGeneralTitle);
    // Only one box was shown, and while it was up the status line still read "antes". So the help
    // text is written after the check.
    QCOMPARE(statusAtBox, QStringList{"antes"});  // the check came first
    // The check wrote "1  " into tabla's cell (1, 2), the first cell of the empty general column.
    QCOMPARE(w.form.tabla.text(1, 2), QStringLiteral("1  "));
    QCOMPARE(w.form.Label2.caption, text);
}

void TestHover::hoverWhileACheckShowsABoxDoesNothing() {
    LoadedWindow w;
    QString whileUp;
    // Every move made while the box is up must be ignored. This includes the paging and scrutiny
    // lists and Label28 itself, which would otherwise start a second check.
    w.desk.onMessage = [&](const platform::MessageRecord&) {
        // The mouse goes on moving while the box is up.
        mouseMove(w.form, QStringLiteral("Command5"));
        mouseMove(w.form, QStringLiteral("List20(0)"));
        mouseMove(w.form, QStringLiteral("List21(1)"));
        mouseMove(w.form, QStringLiteral("Label28"));
        mouseMove(w.form, QStringLiteral("V1ravudS"));
        mouseMove(w.form, QStringLiteral("Command4"));
        mouseMove(w.form, QStringLiteral("Command40"));
        mouseMove(w.form, QStringLiteral("Text21"));
        whileUp = w.form.Label2.caption;
    };
    w.form.Label2.caption = QStringLiteral("antes");
    QVERIFY(mouseMove(w.form, QStringLiteral("Label28")));
    // A single box proves the Label28 move inside the handler started no nested check. The
    // unchanged page counter, enLista1 and "antes" prove no other hover ran.
    QCOMPARE(w.desk.messages.size(), 1);  // no second check inside the first
    QCOMPARE(w.form.paginaAyuda, 0);
    QVERIFY(!w.form.enLista1);
    QCOMPARE(whileUp, QStringLiteral("antes"));
    // After the box closes, the original Label28 hover still writes its own text.
    QCOMPARE(w.form.Label2.caption, kLabel28);
    // Once the check is over, the hovers work again.
    w.desk.onMessage = nullptr;
    QVERIFY(mouseMove(w.form, QStringLiteral("Command5")));
    QCOMPARE(w.form.Label2.caption, kCommand5);
}

// The tests need no GUI application; the window is driven by test moves and the scripted desktop.
QTEST_GUILESS_MAIN(TestHover)
#include "test_hover.moc"
