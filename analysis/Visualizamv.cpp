/*
 * A viewer for the prize codes of the last scrutiny. It reads the prize code file from the data
 * folder into `lista`, and `List1` asks `lista` for its line count and for each line as it draws.
 * Every change to `lista` is followed by `showList`, which resets `List1` so it reads afresh.
 * Filters reload the file and then blank the letters not wanted. Searches and jumps select the
 * rows they find and list them in `Text1`. Copy gathers the selected rows into `memoria` and puts
 * its text on the clipboard, and paste replaces the list's lines with what `memoria` holds. A
 * notepad file in the data folder can be opened in the desktop's text editor.
 */
#include "analysis/Visualizamv.h"

#include <QFile>

#include "base/file_errors.h"
#include "base/text.h"
#include "main/V1ravudS.h"
#include "main/data_folder.h"
#include "model/kinds.h"

namespace mv {

namespace {

using platform::Buttons;
using platform::Icon;

const QString kCrLf = QStringLiteral("\r\n");
// The editor's own file in the data folder: what the user pastes and saves there stays.
const QString kNotepadFile = QStringLiteral("blocdenotas.txt");

// Why the desktop's editor did not open the notepad file at `path`.
QString editorFailureText(const platform::EditorFailure& why, const QString& path) {
    // The editor reports one of three kinds. No editor and a failed editor each get their own
    // text; any other kind falls through to the generic text below.
    switch (why.kind) {
        case platform::EditorFailure::NoEditor:
            return QStringLiteral(
                       "El escritorio no tiene ningún editor de textos que abra el "
                       "archivo:") +
                   kCrLf + path + kCrLf + QStringLiteral("Configure uno en el escritorio.");
        case platform::EditorFailure::EditorFailed:
            return QStringLiteral("El editor de textos del escritorio no pudo abrir el archivo:") +
                   kCrLf + path;
        case platform::EditorFailure::Other:
            break;
    }
    // A negative code is told as the opener having closed abruptly; code 2, for example, reads "
    // (código 2).".
    return QStringLiteral("No se pudo abrir el editor de textos con ") + path +
           (why.code < 0 ? QStringLiteral(" (el programa que abre los archivos se cerró de golpe).")
                         : QStringLiteral(" (código %1).").arg(why.code));
}

// Joins the help paragraphs with CR LF for `Label1`.
QString joined(const QStringList& parts) {
    return parts.join(kCrLf);
}

}  // namespace

Visualizamv::Visualizamv(V1ravudS& main) : main_(main) {
    name = QStringLiteral("Visualizamv");
    caption = QStringLiteral("VISUALIZACIÓN DE LOS PREMIOS DE UN DESARROLLO DE  QUINIELAS");
    rect = Rect{0, 0, 13800, 11145};
    add(List1, QStringLiteral("List1")).rect = {0, 1, 13800, 8970};
    List1.fontName = QStringLiteral("Lucida Console");
    // `List1` holds no copy of the lines; it pulls them from `lista` on demand, which is why each
    // change to `lista` needs a `showList`.
    List1.count = [this] { return lista.lineCount(); };
    List1.line = [this](qint64 i) { return lista.line(i); };
    add(Text1, QStringLiteral("Text1")).rect = {60, 9060, 7200, 315};
    Text1.toolTip = QStringLiteral("Buscar: introducir y pulsar");
    add(Command1, QStringLiteral("Command1")).rect = {7320, 9045, 1200, 345};
    Command1.caption = QStringLiteral("Buscar");
    add(Label1, QStringLiteral("Label1")).rect = {60, 9450, 13680, 1620};

    addMenu(mnuBN, QStringLiteral("mnuBN"), QStringLiteral("Bloc de Notas    "));
    addMenu(mnuISel, QStringLiteral("mnuISel"), QStringLiteral("Imprimir Selección     "));
    addMenu(mnuCopiarP, QStringLiteral("mnuCopiarP"), QStringLiteral("(Copiar /"));
    addMenu(mnuBorrP, QStringLiteral("mnuBorrP"), QStringLiteral("Borrar /"));
    addMenu(mnuPPegar, QStringLiteral("mnuPPegar"), QStringLiteral("Pegar)           "));
    addMenu(mnuFiltros, QStringLiteral("mnuFiltros"), QStringLiteral("Fltros                   "));
    // The last argument puts these entries under the "Filtros" menu.
    addMenu(mnuVer1, QStringLiteral("mnuVer1"), QStringLiteral("Ver 1º 2º 3º  Categoría"),
            &mnuFiltros);
    addMenu(mnuV2, QStringLiteral("mnuV2"), QStringLiteral("Ver 1º 2º 4º"), &mnuFiltros);
    addMenu(mnuV3, QStringLiteral("mnuV3"), QStringLiteral("Ver 1º 2º 5º"), &mnuFiltros);
    addMenu(mnu4, QStringLiteral("mnu4"), QStringLiteral("Ver 1º 2º 6º"), &mnuFiltros);
    addMenu(mnuVer3456, QStringLiteral("mnuVer3456"), QStringLiteral("Ver  3º 4º 5 6º"),
            &mnuFiltros);
    addMenu(mnuV1234, QStringLiteral("mnuV1234"), QStringLiteral("ver 4º 3º 2 º 1º"), &mnuFiltros);
    addMenu(mnuRestaurar, QStringLiteral("mnuRestaurar"), QStringLiteral("Restaurar           "));
    addMenu(mnuBuscar, QStringLiteral("mnuBuscar"), QStringLiteral("Buscar           "));
    addMenu(mnuBP14, QStringLiteral("mnuBP14"), QStringLiteral("Buscar Premio de 14 "), &mnuBuscar);
    addMenu(mnuBP13, QStringLiteral("mnuBP13"), QStringLiteral("Buscar Premio de 13"), &mnuBuscar);
    addMenu(mnuC, QStringLiteral("mnuC"), QStringLiteral("ir a  1/4 Des."), &mnuBuscar);
    addMenu(mnuMitad, QStringLiteral("mnuMitad"), QStringLiteral("Ir  a la Mitad des."),
            &mnuBuscar);
    addMenu(mnuTC, QStringLiteral("mnuTC"), QStringLiteral("Ir  a 3/4 des."), &mnuBuscar);
    addMenu(mnuAyuda, QStringLiteral("mnuAyuda"), QStringLiteral("Ayuda"));

    on(Event::Load, [this] { Form_Load(); });
    on(Event::Unload, [this](int& cancel) { Form_Unload(cancel); });
    on(Command1, Event::Click, [this] { Command1_Click(); });
    on(Text1, Event::Click, [this] { Text1_Click(); });
    on(List1, Event::DblClick, [this] { List1_DblClick(); });
    on(List1, Event::MouseMove, [this] { List1_MouseMove(); });
    on(Text1, Event::MouseMove, [this] { Text1_MouseMove(); });
    on(mnuBP14, Event::Click, [this] { mnuBP14_Click(); });
    on(mnuBP13, Event::Click, [this] { mnuBP13_Click(); });
    on(mnuC, Event::Click, [this] { mnuC_Click(); });
    on(mnuMitad, Event::Click, [this] { mnuMitad_Click(); });
    on(mnuTC, Event::Click, [this] { mnuTC_Click(); });
    // Each filter names the categories left to see; the other prize letters go.
    on(mnuVer1, Event::Click, [this] { filtra("abC"); });
    on(mnuV2, Event::Click, [this] { filtra("abD"); });
    on(mnuV3, Event::Click, [this] { filtra("aCD"); });
    on(mnu4, Event::Click, [this] { filtra("bCD"); });
    on(mnuVer3456, Event::Click, [this] { filtra("EF"); });
    on(mnuV1234, Event::Click, [this] { filtra("ab"); });
    on(mnuRestaurar, Event::Click, [this] { mnuRestaurar_Click(); });
    on(mnuISel, Event::Click, [this] { mnuISel_Click(); });
    on(mnuCopiarP, Event::Click, [this] { mnuCopiarP_Click(); });
    on(mnuBorrP, Event::Click, [this] { mnuBorrP_Click(); });
    on(mnuPPegar, Event::Click, [this] { mnuPPegar_Click(); });
    on(mnuBN, Event::Click, [this] { mnuBN_Click(); });
    on(mnuAyuda, Event::Click, [this] { mnuayuda_Click(); });
}

void Visualizamv::abre() {
    if (isShown()) {
        bringToFront();
        return;
    }
    show(main_, false);
}

// Clears all state and shows the empty list before reading. If the file then fails to load, the
// viewer stays empty instead of keeping an earlier content.
void Visualizamv::Form_Load() {
    rect = Rect{0, 0, 13800, 11145};
    List1.rect = Rect{0, 1, 13800, 8970};
    nfilas = 0;
    memoria.clear();
    lista.clear();
    Text1.text.clear();
    Label1.caption.clear();
    showList();
    abrir();
}

// Clears the clipboard only if it still holds the viewer's text, then drops the copied lines.
void Visualizamv::Form_Unload(int& /*Cancel*/) {
    releaseClipboard();
    memoria.clear();
}

// Messages from the viewer carry no title.
void Visualizamv::fail(const QString& description) {
    main_.desk.message(description, QString(), Icon::None, Buttons::Ok);
}

void Visualizamv::showList() {
    List1.visible = true;
    List1.reset();
}

// The signs are the 14 cells of column 0 of the main window's `tab15`, each followed by a space.
// `lista` is touched only after the codes are read.
bool Visualizamv::abrir() {
    QString signs;
    for (int m = 1; m <= 14; ++m) signs += main_.tab15.text(m, 0) + QLatin1Char(' ');
    const QString path = dataFile(main_.dire, kPrizeCodeFileName);
    PrizeCodes codes;
    if (const Failure failed = readPrizeCodeFile(path, &codes)) {
        QString error = failed.reason;
        // A missing file shows only the reader's reason; an existing one that fails is reported as
        // damaged, with its path.
        if (QFile::exists(path))
            error = QStringLiteral("Archivo de premios dañado:") + kCrLf + path + kCrLf + error;
        fail(error);
        return false;
    }
    lista.setGrid(codes, signs);
    nfilas = lista.completeRows();
    showList();
    return true;
}

// Adds to the current selection without clearing it; `Text1_Click` is what clears it. Each row
// found is selected and its number is appended after "  Líneas=", and the view scrolls to the
// first row found.
void Visualizamv::search(const QString& text) {
    Text1.text = text;
    QString found = QStringLiteral("  Líneas=");
    const std::vector<qint64> rows = lista.search(text);
    for (qint64 r : rows) {
        found += Str(r);
        List1.setSelected(r, true);
    }
    if (!rows.empty()) List1.bringIntoView = rows.front();
    Text1.text = text + found;
}

void Visualizamv::Command1_Click() {
    search(Text1.text);
}

void Visualizamv::Text1_Click() {
    const qint64 last = List1.lineCount() - 1;
    for (qint64 i = 1; i <= last; ++i)
        if (List1.selected(i)) List1.setSelected(i, false);
    Text1.text.clear();
}

void Visualizamv::List1_DblClick() {
    List1.selectAll();
}

// The prize of 14 is searched by its code letter "E".
void Visualizamv::mnuBP14_Click() {
    search(QStringLiteral("E"));
}

void Visualizamv::mnuBP13_Click() {
    search(QStringLiteral("D"));
}

// The jumps build their search text from the line count, so they select and scroll through the
// same path as a typed search.
void Visualizamv::mnuC_Click() {
    search(jumpText(lista.lineCount(), Jump::Quarter));
}

void Visualizamv::mnuMitad_Click() {
    search(jumpText(lista.lineCount(), Jump::Half));
}

void Visualizamv::mnuTC_Click() {
    search(jumpText(lista.lineCount(), Jump::ThreeQuarters));
}

// Reloading first keeps filters from stacking: after "abC", choosing "EF" shows E and F from the
// full file. If the reload fails, nothing is blanked.
void Visualizamv::filtra(const QByteArray& letters) {
    if (!abrir()) return;
    lista.blank(letters);
    showList();
}

void Visualizamv::mnuRestaurar_Click() {
    abrir();
}

// Prints the header line with the date, then each selected line passed through `Mid(..., 6)`, then
// a closing line.
void Visualizamv::mnuISel_Click() {
    platform::Printer& p = main_.Printer;
    try {
        p.setFont(QStringLiteral("Lucida Console"), 10);
        p.print({lista.line(0) + QStringLiteral("   ") +
                 main_.now().date().toString(QStringLiteral("dd/MM/yyyy"))});
        for (qint64 i : List1.selectedItems()) p.print({Mid(lista.line(i), 6)});
        p.print({QStringLiteral(" Frecuencia de Premios---")});
        p.endDoc();
        // The font goes back to size 8 only when printing succeeds; after an error it stays at 10.
        p.setFont(QStringLiteral("Lucida Console"), 8);
    } catch (const platform::PrinterError& e) {
        main_.abortListing();
        fail(e.description());
    }
}

void Visualizamv::mnuCopiarP_Click() {
    // The legend is not copied; pasted lines are all rows.
    const qint64 last = lista.lastRow();
    QStringList lines;
    for (qint64 i : List1.selectedItems())
        if (i <= last) lines.append(lista.line(i));
    // When `memoria` refuses the block, nothing is added and the clipboard is left as it was.
    if (!memoria.add(lines)) {
        fail(QStringLiteral("Memoria LLena!!!"));
        return;
    }
    // The text is remembered so that `releaseClipboard` can later tell whether the clipboard still
    // holds it.
    clipboardText_ = memoria.text();
    main_.desk.setClipboardText(clipboardText_);
}

void Visualizamv::releaseClipboard() {
    // Text put there by another program is left alone.
    if (!clipboardText_.isEmpty() && main_.desk.clipboardText() == clipboardText_)
        main_.desk.clearClipboard();
    clipboardText_.clear();
}

void Visualizamv::mnuBorrP_Click() {
    memoria.clear();
    releaseClipboard();
}

// Paste replaces the list's lines with all that `memoria` holds; with nothing copied it does
// nothing.
void Visualizamv::mnuPPegar_Click() {
    if (memoria.isEmpty()) return;
    lista.setLines(memoria.pasteLines());
    showList();
}

void Visualizamv::mnuBN_Click() {
    const QString path = dataFile(main_.dire, kNotepadFile);
    QFile f(path);
    // Made when missing, never emptied.
    if (!f.exists() && !f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        // A notepad file that cannot be created stops here, showing the reason and the path.
        fail(fileErrorReasonOf(f, true) + kCrLf + path);
        return;
    }
    f.close();
    // The opener tells later when no editor took the file; the viewer may be
    // closed by then, the main window's desktop is not.
    platform::Desktop& desk = main_.desk;
    // Captures the main window's desktop and a copy of the path, not the viewer, so a late report
    // still works after the viewer has closed.
    const auto failed = [&desk, path](const platform::EditorFailure& why) {
        desk.message(editorFailureText(why, path), QString(), Icon::None, Buttons::Ok);
    };
    // A false return is an immediate failure; failures found later arrive through `failed`.
    if (!desk.openTextEditor(path, failed))
        fail(QStringLiteral("No se pudo abrir el editor de textos con ") + path);
}

// Pointing at the list shows how to select, print and copy rows.
void Visualizamv::List1_MouseMove() {
    Label1.caption = joined(
        {QStringLiteral(" Visualiza la distribución de los diferentes premios que genera el "
                        "escrutinio de una serie, en el desarrollo a estudio."),
         QStringLiteral(" Se puede seleccionar las filas que desee, seleccionando y arrastrando, "
                        "con DOBLE_CLICK, se Selecciona Todo."),
         QStringLiteral(" Una vez seleccionado una sección, esta se puede imprimir, desde el menú "
                        "<<Archivo>>, -Imprimir Selección-."),
         QStringLiteral(" Seleccionado todo, con el menú <<Copiar al Portapapeles>>-, se guarda en "
                        "el mismo, para después pegarla en un archivo"),
         QStringLiteral(" y tratarla con un procesador, permitiendo realizar modificaciones "
                        "particulares.")});
}

// Pointing at the search field explains searching and what a click on it clears.
void Visualizamv::Text1_MouseMove() {
    Label1.caption =
        joined({QStringLiteral(" Permite BUSCAR, los signos correspondientes a los premios "
                               "deseados o juego de ellos, obteniendo la posición de los mismos "
                               "en la lista."),
                QStringLiteral(" Al pulsar sobre este campo se borra el contenido y se limpia la "
                               "lista. "),
                QStringLiteral(" Los Premios deben buscarse tal como se escriban en este campo o "
                               "desde el menú -Buscar-. ")});
}

// Help goes into `Label1` instead of a message box, so the viewer stays usable while it is shown.
void Visualizamv::mnuayuda_Click() {
    Label1.caption = joined(
        {QStringLiteral(
             " VISUALIZACIÓN DE LA FRECUENCIA DE PREMIOS.   Cerrar pulsando el Aspa(X)."),
         QStringLiteral(" Visualizado los Premios, se pueden filtrar para ver solo el Tipo de "
                        "Premio deseado. -Bloc de Notas- Permite abrir este procesador y hacer "
                        "copias en él."),
         QStringLiteral(" Puede seleccionar la sección que desee, seleccionar y arrastrar, "
                        "cualquier sección o totalidad seleccionada, se puede imprimir o copiar "
                        "al portapapeles,"),
         QStringLiteral(" Doble-Click, selecciona Todo. -Copiar, Borrar, Pegar-, permite copiar "
                        "la Selec. Total en el postapapeles, -Borrar- Borra lo que haya en "
                        "memoria,"),
         QStringLiteral(" -Pegar- Pega lo copiado en la Lista actual. -Copiar-, se debe usar con "
                        "moderación, ya que su funcionamiento extremo depende de la capacidad "
                        "del ordenador en uso.")});
}

}  // namespace mv
