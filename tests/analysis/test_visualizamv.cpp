// The prize viewer on prize code files written by the tests, and its opening
// from the main window after a scrutiny that writes the file.
#include <QtTest>

#include "analysis/Visualizamv.h"
#include "analysis/analysis_form.h"
#include "base/text.h"
#include "forms/testing/scripted_host.h"
#include "model/devfile.h"
#include "model/kinds.h"
#include "model/signs.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;

namespace {

// Builds a prize code file in the layout the viewer reads. It holds a header line starting "FP", a
// name, the number of codes and CRLF, then each code as one character followed by a comma. For
// "..E" it gives "FPprueba/mv.tmp 3\r\n.,.,E,". The refused-file cases each break one of these
// parts by hand.
QByteArray prizeFile(const QByteArray& codes) {
    QByteArray out = "FPprueba/mv.tmp " + QByteArray::number(codes.size()) + "\r\n";
    for (char c : codes) out += QByteArray(1, c) + ",";
    return out;
}

// Development file bytes: kHeaderBytes filler bytes of 'H', then each column's encoding from
// encodeColumn, appended in the order given.
QByteArray development(const QStringList& columns) {
    QByteArray bytes(kHeaderBytes, 'H');
    for (const QString& col : columns) {
        QByteArray c;
        encodeColumn(col, &c);
        bytes += c;
    }
    return bytes;
}

// Fixture over the loaded main window. It binds the viewer once from the form's child windows, so
// every reopening in a test talks to the same instance. It routes the form's host calls to a
// ScriptedHost so that raises can be checked.
struct Viewer : LoadedWindow {
    ScriptedHost host;
    Visualizamv& v;
    Viewer() : v(*dynamic_cast<Visualizamv*>(form.childWindows.at("Visualizamv").get())) {
        form.setHost(&host);
        // Column 0 of rows 1 to 15 of tab15 becomes the quiniela shown in the viewer's header.
        // opensOnTheFile sets row 2 to "x" and the header shows "X".
        for (int k = 1; k <= 15; ++k) form.tab15.setText(k, 0, QStringLiteral("1"));
    }
    void writeCodes(const QByteArray& codes) {
        // Only writes the file into the fixture's temporary folder. The viewer picks it up on the
        // next abre or on a menu that rereads the file.
        writeBytes(tmp.filePath(kPrizeCodeFileName), prizeFile(codes));
    }
    // Opens the viewer on codes written by the test.
    void open(const QByteArray& codes) {
        writeCodes(codes);
        v.abre();
    }
    // Drops the six characters before the codes, so the result starts at the first code of the
    // row. A row line is 127 characters, 6 plus 121 codes, which copiesAccumulateAndPaste checks
    // as 129 with the CRLF.
    QString row(qint64 r) { return v.List1.item(r).mid(6); }
    // The boolean from click is checked with QVERIFY at every call, so each menu use also proves
    // the entry was handled.
    bool menu(const char* name) { return click(v, QString::fromLatin1(name)); }
};

// Codes with one of each prize letter in row 1, then dots.
QByteArray everyPrize() {
    // 300 codes fill two rows of 121 and 58 codes of a third. Only the first seven differ from
    // dots.
    QByteArray codes(300, '.');
    const QByteArray letters = "9ABCDEF";
    for (int i = 0; i < letters.size(); ++i) codes[i] = letters[i];
    return codes;
}

}  // namespace

class TestVisualizamv : public QObject {
    Q_OBJECT

  private slots:
    void opensOnTheFile();
    void refusedFileLeavesTheList_data();
    void refusedFileLeavesTheList();
    void filters_data();
    void filters();
    void searchSelectsRows();
    void jumpToAQuarter();
    void longFileJumps();
    void copiesAccumulateAndPaste();
    void copyFull();
    void clipboardOfAnotherProgramIsKept();
    void printsTheSelection();
    void printerFailureIsShown();
    void notepad();
    void notepadNobodyOpens_data();
    void notepadNobodyOpens();
    void helpTexts();
    void distributionMenu();
    void failedScrutinyShowsNoViewer();
};

// 242 codes are exactly two rows, so nfilas is 2 while the header says "Filas= 3 Col.= 122". The
// five list lines are the header, the two rows, an empty third row of 121 spaces, and the legend
// starting with asterisks.
void TestVisualizamv::opensOnTheFile() {
    Viewer t;
    t.form.tab15.setText(2, 0, QStringLiteral("x"));
    t.open(QByteArray(242, '.'));
    QVERIFY(t.v.isShown());
    QVERIFY(!t.v.isModal());
    QCOMPARE(t.v.caption,
             QStringLiteral("VISUALIZACIÓN DE LOS PREMIOS DE UN DESARROLLO DE  QUINIELAS"));
    QCOMPARE(t.v.List1.lineCount(), qint64(5));
    QCOMPARE(t.v.nfilas, qint64(2));
    QCOMPARE(t.v.List1.item(0),
             QStringLiteral("Filas   Des. de Quinielas. FPprueba/mv.tmp 242 Filas= 3 Col.= 122 "
                            "Quiniela: 1 X 1 1 1 1 1 1 1 1 1 1 1 1 ") +
                 QString(22, QLatin1Char(' ')));
    // Item 3 is the third row, which has no codes and is padded with spaces to the full 121
    // columns.
    QCOMPARE(t.row(3), QString(121, QLatin1Char(' ')));
    QVERIFY(t.v.List1.item(4).startsWith(QStringLiteral(" ************")));
    // A second opening only brings it to the front; the list stays.
    t.writeCodes(QByteArray(5, 'E'));
    // The file now holds 5 codes, but a second abre only raises the window. The list keeps its
    // five lines until mnuRestaurar rereads the file and rebuilds it with three.
    t.v.abre();
    QCOMPARE(t.host.raised, QList<Form*>{&t.v});
    QCOMPARE(t.v.List1.lineCount(), qint64(5));
    QVERIFY(t.menu("mnuRestaurar"));
    QCOMPARE(t.v.List1.lineCount(), qint64(3));
}

// Each file breaks one check: a header count of 3 with one code, a code of two characters, and a
// header without "FP". The expected text is only the end of the message, after the common "Archivo
// de premios dañado:" start.
void TestVisualizamv::refusedFileLeavesTheList_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");
    QTest::newRow("count") << QByteArray("FPx 3\r\n.,") << "tiene 1 códigos y su cabecera dice 3.";
    QTest::newRow("field") << QByteArray("FPx 1\r\nEF,") << "el código 1 tiene más de un carácter.";
    QTest::newRow("header") << QByteArray("AD243") << "su cabecera no empieza por \"FP\".";
}

void TestVisualizamv::refusedFileLeavesTheList() {
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    Viewer t;
    // A good file is loaded first, so each refusal can be shown to leave row 1, starting "..E", in
    // place.
    t.open("..E");
    writeBytes(t.tmp.filePath(kPrizeCodeFileName), file);
    QVERIFY(t.menu("mnuRestaurar"));
    QCOMPARE(t.desk.messages.size(), 1);
    QVERIFY2(t.desk.messages[0].text.endsWith(message), qPrintable(t.desk.messages[0].text));
    QVERIFY(t.desk.messages[0].text.startsWith(QStringLiteral("Archivo de premios dañado:")));
    QCOMPARE(t.desk.messages[0].title, QString());
    QCOMPARE(t.row(1).left(3), QStringLiteral("..E"));
    // Missing: the reason, and the list stays too.
    QFile::remove(t.tmp.filePath(kPrizeCodeFileName));
    // A filter menu also rereads the file, so it reports the missing file. The previous list still
    // stays.
    QVERIFY(t.menu("mnuVer1"));
    QCOMPARE(t.desk.messages.size(), 2);
    QCOMPARE(t.desk.messages[1].text,
             QStringLiteral("No existe el archivo ") + t.tmp.filePath(kPrizeCodeFileName));
    QCOMPARE(t.row(1).left(3), QStringLiteral("..E"));
}

// Rows expect ".9ABCDEF" as the first eight codes of row 1. "Restaurar" shows how these display
// with no filter, as "..abCDEF", and each filter then blanks a different subset of them.
void TestVisualizamv::filters_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("shown");  // row 1 for ".9ABCDEF"
    QTest::newRow("Ver 1º 2º 3º") << "mnuVer1"
                                  << "..   DEF";
    QTest::newRow("Ver 1º 2º 4º") << "mnuV2"
                                  << "..  C EF";
    QTest::newRow("Ver 1º 2º 5º") << "mnuV3"
                                  << ".. b  EF";
    QTest::newRow("Ver 1º 2º 6º") << "mnu4"
                                  << "..a   EF";
    QTest::newRow("Ver 3º 4º 5 6º") << "mnuVer3456"
                                    << "..abCD  ";
    QTest::newRow("ver 4º 3º 2 º 1º") << "mnuV1234"
                                      << "..  CDEF";
    QTest::newRow("Restaurar") << "mnuRestaurar"
                               << "..abCDEF";
}

void TestVisualizamv::filters() {
    QFETCH(QString, menu);
    QFETCH(QString, shown);
    Viewer t;
    // The leading dot shifts the seven letters to codes 2 to 8, and left(299) keeps the total at
    // 300.
    t.open("." + everyPrize().left(299));
    // mnuV2 is applied first, yet each expected row shows only the tested filter. Every filter
    // therefore starts from the file's codes, not from what is on screen.
    QVERIFY(click(t.v, QStringLiteral("mnuV2")));  // filters do not accumulate
    QVERIFY(click(t.v, menu));
    QCOMPARE(t.row(1).left(8), shown);
    // The other 113 of the 121 codes are dots and no filter changes them.
    QCOMPARE(t.row(1).mid(8), QString(113, QLatin1Char('.')));
}

void TestVisualizamv::searchSelectsRows() {
    Viewer t;
    QByteArray codes(121 * 12, '.');
    codes[121 * 3] = 'E';
    codes[121 * 10 + 7] = 'E';
    t.open(codes);
    t.v.List1.setSelected(1, true);
    QVERIFY(t.menu("mnuBP14"));
    QCOMPARE(t.v.Text1.text, QStringLiteral("E  Líneas= 4 11"));
    QCOMPARE(t.v.List1.selectedItems(), (std::vector<qint64>{1, 4, 11}));  // earlier ones stay
    // Case-sensitive.
    QVERIFY(click(t.v, QStringLiteral("Text1")));
    QCOMPARE(t.v.Text1.text, QString());
    QCOMPARE(t.v.List1.selectedItems(), std::vector<qint64>{});
    t.v.Text1.text = QStringLiteral("e");
    // With "e" typed, Command1 finds nothing, because the rows hold only uppercase E. The
    // "Líneas=" part is then left empty.
    QVERIFY(click(t.v, QStringLiteral("Command1")));
    QCOMPARE(t.v.Text1.text, QStringLiteral("e  Líneas="));
    QCOMPARE(t.v.List1.selectedItems(), std::vector<qint64>{});
    // mnuBP13 searches for D, which the file does not contain.
    QVERIFY(t.menu("mnuBP13"));
    QCOMPARE(t.v.Text1.text, QStringLiteral("D  Líneas="));
    // A double click selects everything, header and legend too.
    int none = 0;
    QVERIFY(fireNamed(t.v, QStringLiteral("List1"), Event::DblClick, none));
    QCOMPARE(qint64(t.v.List1.selectedItems().size()), t.v.List1.lineCount());
}

// The expected lines match lineCount times a quarter, a half and three quarters, truncated. 103/4
// gives 25, 103/2 gives 51 and 309/4 gives 77. The same arithmetic on 40003 lines gives the 30002
// of longFileJumps.
void TestVisualizamv::jumpToAQuarter() {
    // 103 list lines: 100 rows, the last one empty.
    Viewer t;
    t.open(QByteArray(121 * 100, '.'));
    QCOMPARE(t.v.List1.lineCount(), qint64(103));
    QVERIFY(t.menu("mnuC"));
    QCOMPARE(t.v.Text1.text, QStringLiteral(" 25  Líneas= 25"));
    QVERIFY(t.menu("mnuMitad"));
    QCOMPARE(t.v.Text1.text, QStringLiteral(" 51  Líneas= 51"));
    QVERIFY(t.menu("mnuTC"));
    QCOMPARE(t.v.Text1.text, QStringLiteral(" 77  Líneas= 77"));
}

// Beyond the text, a jump leaves only the target line selected and asks the list to scroll it into
// view.
void TestVisualizamv::longFileJumps() {
    Viewer t;
    t.open(QByteArray(121 * 40000, '.'));
    QCOMPARE(t.v.List1.lineCount(), qint64(40003));
    QVERIFY(t.menu("mnuTC"));
    QCOMPARE(t.v.Text1.text, QStringLiteral(" 30002  Líneas= 30002"));
    QCOMPARE(t.v.List1.selectedItems(), std::vector<qint64>{30002});
    QCOMPARE(t.v.List1.bringIntoView, qint64(30002));
}

void TestVisualizamv::copiesAccumulateAndPaste() {
    Viewer t;
    t.open(everyPrize());
    const QString header = t.v.List1.item(0);
    const QString row1 = t.v.List1.item(1), row3 = t.v.List1.item(3);
    t.v.List1.setSelected(0, true);
    t.v.List1.setSelected(1, true);
    t.v.List1.setSelected(4, true);  // the legend is never copied
    QVERIFY(t.menu("mnuCopiarP"));
    QCOMPARE(t.desk.clipboard, header + "\r\n" + row1 + "\r\n");
    t.v.List1.clearSelection();
    t.v.List1.setSelected(3, true);
    // A second copy appends row 3 to the buffer instead of replacing it, so the clipboard holds
    // all three lines with CRLF after each.
    QVERIFY(t.menu("mnuCopiarP"));
    QCOMPARE(t.desk.clipboard, header + "\r\n" + row1 + "\r\n" + row3 + "\r\n");
    QCOMPARE(row1.size() + 2, 129);

    // Pasting rebuilds the list from the buffer: the three copied lines with empty lines at 2 and
    // 4, five lines in all.
    QVERIFY(t.menu("mnuPPegar"));
    QCOMPARE(t.v.List1.lineCount(), qint64(5));
    QCOMPARE(t.v.List1.item(0), header);
    QCOMPARE(t.v.List1.item(1), row1);
    QCOMPARE(t.v.List1.item(2), QString());
    QCOMPARE(t.v.List1.item(3), row3);
    QCOMPARE(t.v.List1.item(4), QString());
    // Every pasted line is a row: the header is found and copied like the others.
    QVERIFY(t.menu("mnuBP14"));
    QCOMPARE(t.v.Text1.text, QStringLiteral("E  Líneas= 1"));
    t.v.List1.setSelected(0, true);
    // mnuBorrP empties the buffer and the clipboard, so the following copy starts again from
    // nothing.
    QVERIFY(t.menu("mnuBorrP"));
    QCOMPARE(t.desk.clipboard, QString());
    QVERIFY(t.menu("mnuCopiarP"));
    QCOMPARE(t.desk.clipboard, header + "\r\n" + row1 + "\r\n");
    // An empty buffer pastes nothing.
    QVERIFY(t.menu("mnuBorrP"));
    // After the reload, a paste from an empty buffer must leave the reloaded list untouched.
    QVERIFY(t.menu("mnuRestaurar"));
    QVERIFY(t.menu("mnuPPegar"));
    QCOMPARE(t.v.List1.lineCount(), qint64(5));
    QCOMPARE(t.v.List1.item(1), row1);
}

void TestVisualizamv::copyFull() {
    Viewer t;
    // 70000 rows at 129 characters a line come to about 9 million characters. A second copy of the
    // full selection would double the buffer, and it is refused with a message.
    t.open(QByteArray(121 * 70000, '.'));  // 9 million characters a copy
    t.v.List1.selectAll();
    QVERIFY(t.menu("mnuCopiarP"));
    const QString first = t.desk.clipboard;
    QVERIFY(t.menu("mnuCopiarP"));
    QCOMPARE(t.desk.messages.size(), 1);
    QCOMPARE(t.desk.messages[0].text, QStringLiteral("Memoria LLena!!!"));
    QCOMPARE(t.desk.messages[0].title, QString());
    // A refused copy leaves the earlier buffer and clipboard exactly as they were.
    QCOMPARE(t.desk.clipboard.size(), first.size());  // nothing added
}

void TestVisualizamv::clipboardOfAnotherProgramIsKept() {
    Viewer t;
    t.open("..E");
    t.v.List1.setSelected(1, true);
    QVERIFY(t.menu("mnuCopiarP"));
    // The clipboard now holds text the viewer did not put there. Neither mnuBorrP nor closing the
    // viewer may touch it, and clipboardClears stays at 0.
    t.desk.clipboard = QStringLiteral("texto de otro programa");
    QVERIFY(t.menu("mnuBorrP"));
    QCOMPARE(t.desk.clipboard, QStringLiteral("texto de otro programa"));
    QVERIFY(t.menu("mnuCopiarP"));
    t.desk.clipboard = QStringLiteral("otro");
    QVERIFY(t.v.unload());
    QCOMPARE(t.desk.clipboard, QStringLiteral("otro"));
    QCOMPARE(t.desk.clipboardClears, 0);
    // While it holds the viewer's own text, closing clears it.
    t.v.abre();
    t.v.List1.setSelected(1, true);
    QVERIFY(t.menu("mnuCopiarP"));
    QVERIFY(!t.desk.clipboard.isEmpty());
    QVERIFY(t.v.unload());
    QCOMPARE(t.desk.clipboard, QString());
    // Closing also empties the copy buffer, so a later opening starts with nothing to paste.
    QVERIFY(t.v.memoria.isEmpty());
}

void TestVisualizamv::printsTheSelection() {
    Viewer t;
    t.open(QByteArray(121 * 12, 'E'));
    t.v.List1.setSelected(10, true);
    t.v.List1.setSelected(3, true);
    QVERIFY(t.menu("mnuISel"));
    QCOMPARE(t.printer.documents.size(), 1);
    const QStringList lines = t.printer.documents[0].pages.value(0);
    QCOMPARE(lines.size(), 4);
    // The printed header is the list header, three spaces, and today's date from the form's clock.
    QCOMPARE(lines[0], t.v.List1.item(0) + "   " +
                           t.form.now().date().toString(QStringLiteral("dd/MM/yyyy")));
    QCOMPARE(lines[1], QStringLiteral("3") + QString(121, QLatin1Char('E')));
    QCOMPARE(lines[2], QStringLiteral("0") + QString(121, QLatin1Char('E')));
    QCOMPARE(lines[3], QStringLiteral(" Frecuencia de Premios---"));
    QCOMPARE(t.printer.fontSize, 8);
}

void TestVisualizamv::printerFailureIsShown() {
    Viewer t;
    t.open("E");
    // With the printer failing, the failure text reaches the user unchanged as an untitled
    // message.
    t.printer.failing = true;
    QVERIFY(t.menu("mnuISel"));
    QCOMPARE(t.desk.messages.size(), 1);
    QCOMPARE(t.desk.messages[0].text, t.printer.failure);
    QCOMPARE(t.desk.messages[0].title, QString());
}

void TestVisualizamv::notepad() {
    Viewer t;
    t.open("E");
    // The notepad is blocdenotas.txt in the temporary folder, created empty and handed to the
    // desktop editor.
    QVERIFY(t.menu("mnuBN"));
    const QString path = t.tmp.filePath(QStringLiteral("blocdenotas.txt"));
    QCOMPARE(t.desk.editorFiles, QStringList{path});
    QCOMPARE(readBytes(path), QByteArray());
    // What the user saved there stays.
    writeBytes(path, "mis notas");
    // The second opening must not overwrite the saved notes. When the editor does not start, the
    // message names the file's path.
    t.desk.editorStarts = false;
    QVERIFY(t.menu("mnuBN"));
    QCOMPARE(readBytes(path), QByteArray("mis notas"));
    QCOMPARE(t.desk.messages.size(), 1);
    QCOMPARE(t.desk.messages[0].title, QString());
    QVERIFY(t.desk.messages[0].text.contains(path));
}

void TestVisualizamv::notepadNobodyOpens_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("code");
    // Each row pairs a failure kind and status code with the text shown. For Other, a code of -1
    // gives the crash wording, and any other code is quoted in the text.
    QTest::addColumn<QString>("said");  // %1: the notepad file
    QTest::newRow("no editor on the desktop")
        << int(platform::EditorFailure::NoEditor) << 3
        << QStringLiteral(
               "El escritorio no tiene ningún editor de textos que abra el archivo:\r\n"
               "%1\r\nConfigure uno en el escritorio.");
    QTest::newRow("the editor failed")
        << int(platform::EditorFailure::EditorFailed) << 4
        << QStringLiteral("El editor de textos del escritorio no pudo abrir el archivo:\r\n%1");
    QTest::newRow("another status")
        << int(platform::EditorFailure::Other) << 1
        << QStringLiteral("No se pudo abrir el editor de textos con %1 (código 1).");
    QTest::newRow("the opener crashed")
        << int(platform::EditorFailure::Other) << -1
        << QStringLiteral(
               "No se pudo abrir el editor de textos con %1 (el programa que abre los "
               "archivos se cerró de golpe).");
}

// The desktop's opener started, then found no editor for the file, or its
// editor failed: the player is told, even when the viewer has been closed.
void TestVisualizamv::notepadNobodyOpens() {
    QFETCH(int, kind);
    QFETCH(int, code);
    QFETCH(QString, said);
    Viewer t;
    t.open("E");
    QVERIFY(t.menu("mnuBN"));
    QVERIFY(t.desk.messages.isEmpty());
    // Starting the editor leaves a stored callback in the desktop. No message appears until that
    // callback reports a failure.
    QVERIFY(t.desk.editorFailed);
    // The viewer is closed before the failure arrives, yet the message is still shown.
    t.v.unload();
    t.desk.editorFailed({platform::EditorFailure::Kind(kind), code});
    const QString path = t.tmp.filePath(QStringLiteral("blocdenotas.txt"));
    QCOMPARE(t.desk.messageTexts(), QStringList{said.arg(path)});
    QCOMPARE(t.desk.messages[0].title, QString());
    QCOMPARE(readBytes(path), QByteArray());  // the file made for it stays, empty
}

void TestVisualizamv::helpTexts() {
    Viewer t;
    t.open("E");
    // Hovering List1 puts a five-line help text in Label1. Hovering Text1 puts a three-line one
    // there.
    QVERIFY(mouseMove(t.v, QStringLiteral("List1")));
    QVERIFY(t.v.Label1.caption.startsWith(QStringLiteral(" Visualiza la distribución")));
    QCOMPARE(t.v.Label1.caption.count(QStringLiteral("\r\n")), 4);
    QVERIFY(mouseMove(t.v, QStringLiteral("Text1")));
    QVERIFY(t.v.Label1.caption.startsWith(QStringLiteral(" Permite BUSCAR")));
    QCOMPARE(t.v.Label1.caption.count(QStringLiteral("\r\n")), 2);
    QVERIFY(t.menu("mnuAyuda"));
    QVERIFY(t.v.Label1.caption.startsWith(
        QStringLiteral(" VISUALIZACIÓN DE LA FRECUENCIA DE PREMIOS.   Cerrar pulsando el "
                       "Aspa(X).\r\n Visualizado los Premios")));
    QCOMPARE(t.v.Text1.toolTip, QStringLiteral("Buscar: introducir y pulsar"));
    // Every entry of the bar does something.
    for (const Menu* m : t.v.menuBar()) QVERIFY2(t.v.menuShown(*m), qPrintable(m->name));
    for (const Menu* m : t.v.mnuFiltros.items) QVERIFY(t.v.handles(*m, Event::Click));
}

void TestVisualizamv::distributionMenu() {
    Viewer t;
    // figus(0) and the three written columns prepare a development that the scrutiny behind mnuVP
    // reads from kPureFileName.
    t.form.figus(0);
    writeBytes(t.tmp.filePath(kPureFileName),
               development({QStringLiteral("111111111111111"), QStringLiteral("1111111111111XX"),
                            QStringLiteral("XXXXXXXXXXXXXXX")}));
    t.form.setChosenKind(0, 0);
    // Earlier messages are cleared, so the single remaining one is the scrutiny's notice, and the
    // viewer opens on the file the scrutiny wrote.
    t.desk.messages.clear();
    QVERIFY(click(t.form, QStringLiteral("mnuVP")));
    QCOMPARE(t.desk.messages.size(), 1);  // the notice, nothing else
    QVERIFY(t.v.isShown());
    QCOMPARE(t.row(1).left(4), QStringLiteral("FD. "));
}

void TestVisualizamv::failedScrutinyShowsNoViewer() {
    Viewer t;
    // A stale prize file exists, but with no development file the scrutiny fails. The viewer is
    // neither loaded nor shown from the old file.
    t.writeCodes("EEE");  // a stale file of an earlier scrutiny
    t.form.setChosenKind(0, 0);
    t.desk.messages.clear();
    QVERIFY(click(t.form, QStringLiteral("mnuVP")));  // no development file
    QVERIFY(!t.v.isShown());
    QVERIFY(!t.v.isLoaded());
    // Two messages come out of the click, and the second one reports the missing file.
    QCOMPARE(t.desk.messages.size(), 2);
    QCOMPARE(t.desk.messages[1].text, QStringLiteral(" No Existe Archivo!!"));
}

QTEST_GUILESS_MAIN(TestVisualizamv)
#include "test_visualizamv.moc"
