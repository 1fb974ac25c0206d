/*
 * Measures and filters developments by the sum of each column's signs or by its count of changes
 * between matches, in three side-by-side columns. Form_Load picks the mode from the main window's
 * rusu1 flag, and Command7_Click and Command9_Click set that flag. A column's LISTA button asks
 * the main window for a source file of the kind chosen in List16 and lists how many columns fall
 * on each value. Its SUMAS/RUPTURAS button keeps only the columns whose value is in the typed code
 * and writes them to the main window's union or rupturas file. colElegida, fuenteElegida and
 * cuentaAnt carry the chosen column, source and previous count from one click to the next.
 */
#include "filters/SUMAS.h"

#include "base/text.h"
#include "filters/runs_form.h"
#include "main/V1ravudS.h"
#include "model/kinds.h"

namespace mv {

namespace {

constexpr Color kLightBlue = rgb(192, 224, 255);
constexpr Color kLightCyan = rgb(192, 255, 255);
constexpr Color kLightOrange = rgb(255, 224, 192);
constexpr Color kLightGreen = rgb(192, 255, 192);
constexpr Color kPink = rgb(255, 192, 255);

const QString kCrLf = QStringLiteral("\r\n");

// The sources' labels in the summary line; kind 3 shows none.
const QString kSourceLabels =
    QStringLiteral("Puro    Grupos  Final           ReducidoSeguidosUnión   IdéntcosRed-13  ");

// Puts CR LF between the lines but not after the last one, so {"a","b"} gives "a\r\nb" and an
// empty list gives an empty string.
QString joinLines(std::initializer_list<const char*> lines) {
    QString out;
    for (const char* l : lines) {
        if (!out.isEmpty()) out += kCrLf;
        out += QString::fromUtf8(l);
    }
    return out;
}

// Gives the series-history code for a source kind, from the sums table or the changes table by
// mode. Kind 6 in sums and kind 3 in changes have no code, and a kind outside 0..8 gives an empty
// result instead of indexing past the tables.
QString historyCode(ValueMode mode, int kind) {
    static const char* const sums[9] = {"000", " CS", " FS", " RS", " ZS", " DS", "", " IS", " 3S"};
    static const char* const changes[9] = {"000", " CR", " FR", "",   " ZR",
                                           " DR", " UR", " IR", " 3R"};
    if (kind < 0 || kind > 8) return QString();
    return QString::fromLatin1(mode == ValueMode::Sums ? sums[kind] : changes[kind]);
}

// Removes every ".QUB" from the path, matching case, so Command26_Click upper-cases the path first
// while Command37_Click does not.
QString withoutQub(const QString& s) {
    QString out = s;
    out.remove(QStringLiteral(".QUB"));
    return out;
}

}  // namespace

SUMAS::SUMAS(V1ravudS& mainWindow) : main(mainWindow) {
    name = QStringLiteral("SUMAS");
    caption = QStringLiteral("APLICA SUMAS/RUPTURAS AL DESARROLLO DESEADO");
    rect = {2950, 800, 4320, 8025};

    // Column c of List8, Text26, Text24 and Text9 and the c-th LISTA and SUMAS buttons share the
    // left edge lefts[c]. That index is the one colElegida names.
    const int lefts[3] = {0, 1380, 2805};
    const Color colours[3] = {kLightBlue, kLightCyan, kLightOrange};
    for (int c = 0; c < 3; ++c) {
        List8(c).rect = {lefts[c], 285, 1350, 4125};
        List8(c).backColor = colours[c];
        Text26(c).rect = {lefts[c], 4665, 1350, 240};
        Text26(c).backColor = kLightGreen;
        Text26(c).fontSize = 6;  // up to 18 characters of a path
        Text24(c).rect = {lefts[c], 4905, 1350, 255};
        Text9(c).rect = {lefts[c], 5430, 1350, 255};
        // The path and count boxes are locked so that only the handlers fill them.
        for (TextBox* t : {&Text26(c), &Text24(c), &Text9(c)}) t->locked = true;
    }
    add(List8, QStringLiteral("List8"));
    Button* lists[3] = {&Command26, &Command36, &Command45};
    Button* filters[3] = {&Command37, &Command38, &Command48};
    const char* listNames[3] = {"Command26", "Command36", "Command45"};
    const char* filterNames[3] = {"Command37", "Command38", "Command48"};
    for (int c = 0; c < 3; ++c) {
        add(*lists[c], QString::fromLatin1(listNames[c])).rect = {lefts[c], 4425, 1350, 240};
        lists[c]->caption = QStringLiteral("LISTA");
        add(*filters[c], QString::fromLatin1(filterNames[c])).rect = {lefts[c], 5175, 1350, 255};
        filters[c]->caption = QStringLiteral("S U M A S");
    }
    add(Text26, QStringLiteral("Text26"));
    add(Text24, QStringLiteral("Text24"));
    add(Text9, QStringLiteral("Text9"));
    add(List16, QStringLiteral("List16")).rect = {15, 5730, 1170, 1590};
    // The code's caption, the code and the help stand below the filters' counts,
    // in the room the window leaves at its foot, so that no caption covers a box.
    add(Label10, QStringLiteral("Label10")).rect = {1785, 5700, 1200, 225};
    Label10.caption = QStringLiteral("   Código  ");
    // Element 33 of Text8 is the code box. The 24-character limit caps how much the list clicks
    // and the user can add to it.
    Text8(33).rect = {1785, 5940, 2355, 240};
    Text8(33).backColor = kPink;
    Text8(33).maxLength = 24;
    add(Text8, QStringLiteral("Text8"));
    add(Label9, QStringLiteral("Label9")).rect = {0, 0, 4185, 270};
    Label9.caption = QStringLiteral("       S U M A S");
    Label9.fontBold = true;
    add(Label79, QStringLiteral("Label79")).rect = {1260, 6195, 2880, 1200};
    Label79.fontSize = 7;
    add(Command65, QStringLiteral("Command65")).rect = {45, 7410, 1050, 255};
    Command65.caption = QStringLiteral("Imprimir");
    add(Command1, QStringLiteral("Command1")).rect = {3225, 7410, 915, 270};
    Command1.caption = QStringLiteral("OCULTAR");

    on(Event::Load, [this] { Form_Load(); });
    on(Command1, Event::Click, [this] { Command1_Click(); });
    on(Command26, Event::Click, [this] { Command26_Click(); });
    on(Command36, Event::Click, [this] { Command36_Click(); });
    on(Command45, Event::Click, [this] { Command45_Click(); });
    on(Command37, Event::Click, [this] { Command37_Click(); });
    on(Command38, Event::Click, [this] { Command38_Click(); });
    on(Command48, Event::Click, [this] { Command48_Click(); });
    on(Command65, Event::Click, [this] { Command65_Click(); });
    on(List16, Event::Click, [this] { List16_Click(); });
    // The List8 handler receives which of the three lists was clicked, and List8_Click uses it as
    // the column.
    on(List8, Event::Click, [this](int i) { List8_Click(i); });
    on(Label9, Event::Click, [this] { Label9_Click(); });
    on(Label10, Event::Click, [this] { Label10_Click(); });
    on(Label9, Event::MouseMove, [this] { Label9_MouseMove(); });
    on(List16, Event::MouseMove, [this] { List16_MouseMove(); });
}

// Maps the List16 choice (0 when none) to the kind main.figus and kSourceLabels take. Sums pass
// every choice through unchanged. Changes pass 0..2 through, send 8 to kRupturas and shift 3..7 up
// by one, so the changes list's "Reducidos" at 3 becomes kind 4, the same kind as in the sums
// list.
int SUMAS::kindOf(ValueMode mode, int fuente) {
    if (mode == ValueMode::Sums || fuente <= 2) return fuente;
    return fuente == 8 ? kRupturas : fuente + 1;
}

// Resets everything, so a window unloaded because the mode changed comes back empty, with that
// mode's captions and source list.
void SUMAS::Form_Load() {
    rect = {2950, 800, 4320, 8025};
    tablaSignos = buildSignTable();
    // A load starts the window afresh, also after an unload.
    colElegida = 0;
    fuenteElegida = 0;
    cuentaAnt = 0;
    movimientosList16 = 0;
    for (int c = 0; c < 3; ++c) {
        List8(c).clear();
        Text26(c).text.clear();
        Text24(c).text.clear();
        Text9(c).text.clear();
    }
    Text8(33).text.clear();
    List16.clear();
    modo = main.rusu1 ? ValueMode::Sums : ValueMode::Changes;
    Button* filters[3] = {&Command37, &Command38, &Command48};
    QStringList items;
    // The changes branch returns early, so the sum range in Label9 is worked out in sums mode
    // only.
    if (modo == ValueMode::Changes) {
        caption = QStringLiteral("Aplica RUPTURAS AL DESARROLLO DESEADO");
        Label9.caption = QStringLiteral("R U P T U R A S");
        Label79.caption = QStringLiteral(
            "LISTA: Elija File  +  LISTA                         Código  lo BORRA.          "
            "                           CODIGO:  Marque la Ruptura desada en la lista y se añadirá "
            "al código o de forma manual. Una vez introducido el código, Marque Archivo y luego "
            "RUPTURAS");
        for (Button* b : filters) b->caption = QStringLiteral("RUPTURAS");
        items = {QStringLiteral("Grupos"),    QStringLiteral("Final"),
                 QStringLiteral("Reducidos"), QStringLiteral("Seguidos"),
                 QStringLiteral("Unión"),     QStringLiteral("Idénticos"),
                 QStringLiteral("Red-13"),    QStringLiteral("Rupturas*")};
        for (const QString& i : items) List16.addItem(i.leftJustified(9));
        return;
    }
    caption = QStringLiteral("APLICA SUMAS/RUPTURAS AL DESARROLLO DESEADO");
    Label79.caption = QStringLiteral(
        "Elige Archivo  +  LISTA                             Código  lo BORRA.                   "
        "                 CODIGO:  Marque la SUMA deseada en la lista y se añadirá al código o de "
        "forma manual. Ej: 13 17 27..  Después Marque Archivo + SUMAS                          "
        "GENERA un file de UNIÓN.");
    for (Button* b : filters) b->caption = QStringLiteral("S U M A S");
    items = {QStringLiteral("Grupos"),    QStringLiteral("Final"),    QStringLiteral("Rupturas"),
             QStringLiteral("Reducidos"), QStringLiteral("Seguidos"), QStringLiteral("Sumas**"),
             QStringLiteral("Idénticos"), QStringLiteral("Red-13")};
    for (const QString& i : items) List16.addItem(i.leftJustified(9));

    // The range of sums the general column allows.
    int minimum = 0, minimumX2 = 0, maximum = 0;
    // Each general-column cell adds its smallest sign to the minimum, its smallest of X and 2 to
    // minimumX2, and its largest sign to the maximum, counting 1=0, X=1 and 2=2. For example, "1X"
    // adds 0, 1 and 1, and "2" adds 2, 2 and 2.
    for (int r = 1; r <= 15; ++r) {
        const QString cell = main.tabla.text(r, 2);
        const bool one = cell.contains(QLatin1Char('1'));
        const bool x = cell.contains(QLatin1Char('X'));
        const bool two = cell.contains(QLatin1Char('2'));
        minimum += one ? 0 : x ? 1 : 2;
        minimumX2 += x ? 1 : two ? 2 : 0;
        maximum += two ? 2 : x ? 1 : 0;
    }
    Label9.caption = QStringLiteral("mi/md/Mx:") + Str(minimum) + QStringLiteral(" / ") +
                     Str(minimumX2) + QStringLiteral(" / ") + Str(maximum) +
                     QStringLiteral("    S U M A S");
}

// Reads and then resets colElegida, so a later click on column 0's own button lands in column 0
// even after Command36 or Command45 has set it. A cancelled file choice also forgets the chosen
// source.
void SUMAS::Command26_Click() {
    const int c = colElegida;
    colElegida = 0;
    main.figus(kindOf(modo, fuenteElegida));
    if (main.nombret.isEmpty()) {
        fuenteElegida = 0;
        return;
    }
    const QString source = main.nombret;
    const qint64 n = fileColumnCount(source);
    if (n < 2) return;
    Text8(33).text.clear();
    // endSeriesProgress runs before the failure check, so the progress display is closed on every
    // outcome.
    const ValueListing r = listValues(modo, source, seriesProgress(main, n));
    endSeriesProgress(main);
    if (r.failure) {
        main.desk.message(filterFailureText(r.failure), QStringLiteral("AVISO"),
                          platform::Icon::Critical, platform::Buttons::Ok);
        return;
    }
    Text26(c).text = shownPath(withoutQub(source.toUpper()), 16);
    Text24(c).text = QString::number(r.columns);
    ListBox& list = List8(c);
    list.clear();
    list.visible = true;
    // Shows a window of 20 sums, from one below the first sum with columns (never below 1) up to
    // 19 above it, capped at 30. A first sum of 5 shows 4..24, one of 12 shows 11..30, and no sum
    // with columns shows 1..19. Each row reads like " 7=count", with the sum right-aligned in two
    // places.
    if (modo == ValueMode::Sums) {
        int f = 1;
        while (f <= 30 && r.counts[f] == 0) ++f;
        const int first = f <= 30 ? qMax(f - 1, 1) : 1;
        const int last = f <= 30 ? qMin(f + 19, 30) : 19;
        for (int s = first; s <= last; ++s)
            list.addItem(QStringLiteral("%1").arg(s, 2) + QLatin1Char('=') + Str(r.counts[s]));
    } else {
        // Row k is change count k written as one hex digit, and row 15 (F) always shows 0.
        // List8_Click relies on the row index being the count.
        for (int k = 0; k <= 15; ++k)
            list.addItem(Hex(k) + QLatin1Char('=') + Str(k <= 14 ? r.counts[k] : 0));
    }
}

// The other two columns set colElegida and share column 0's handler, which consumes it.
void SUMAS::Command36_Click() {
    colElegida = 1;
    Command26_Click();
}

void SUMAS::Command45_Click() {
    colElegida = 2;
    Command26_Click();
}

// Like Command26_Click, it takes the column from colElegida and resets it. An empty code is
// replaced by the default after a notice and the run goes on with it, while a code that does not
// parse stops before any file is chosen.
void SUMAS::Command37_Click() {
    const int c = colElegida;
    colElegida = 0;
    const bool sums = modo == ValueMode::Sums;
    if (Text8(33).text.isEmpty()) {
        main.desk.message(sums ? QStringLiteral("No ha introducido el Código de Sumas")
                               : QStringLiteral("No ha introducido el Código de rupturas"),
                          sums ? QStringLiteral("Código por defecto:   12 16")
                               : QStringLiteral("Código por defecto:  5AB"),
                          platform::Icon::Question, platform::Buttons::Ok);
        Text8(33).text = sums ? QStringLiteral(" 12 16") : QStringLiteral("5AB");
    }
    const QString code = Text8(33).text;
    const ValueCode keep = parseValueCode(modo, code);
    if (keep.failure) {
        main.desk.message(keep.failure.reason, QStringLiteral("AVISO"), platform::Icon::Exclamation,
                          platform::Buttons::Ok);
        return;
    }
    // A "DF= " box without a number counts 0.
    if (sums) cuentaAnt = qint32(Val(Mid(main.Text8(2).text, 6)));
    // Source 6 in sums is the list's "Sumas**" entry and source 8 in changes is "Rupturas*", so
    // the window refuses to filter its own kind of output.
    if (fuenteElegida == (sums ? 6 : 8)) {
        main.desk.message(QStringLiteral(" No Procede!!"), QStringLiteral("AVISO"),
                          platform::Icon::Critical, platform::Buttons::Ok);
        return;
    }
    const int kind = kindOf(modo, fuenteElegida);
    main.figus(kind);
    if (main.nombret.isEmpty()) return;
    const QString source = main.nombret;
    const qint64 n = fileColumnCount(source);
    if (n < 2) return;
    // The output goes to the main window's open union file (sums) or rupturas file (changes), and
    // nothing runs until one is open.
    const QString target = sums ? main.archUnion : main.archRupturas;
    if (target.isEmpty()) {
        main.desk.message(QStringLiteral(" Falta Abrir Combinación!!"), QStringLiteral("AVISO"),
                          platform::Icon::Critical, platform::Buttons::Ok);
        return;
    }
    // In sums, cuentaAnt was read from this box before it is overwritten here. The "Ant.=" line
    // therefore shows the previous run's source size in sums, and the previous run's kept count in
    // changes, where cuentaAnt comes only from r.kept.
    main.Text8(2).text = QStringLiteral("DF= ") + Str(n);
    main.showFiguresOf(kind);
    const ValueFilterResult r =
        filterValues(modo, keep.values, source, target, seriesProgress(main, n));
    endSeriesProgress(main);
    // The kind marks are refreshed whatever the filtering returned.
    main.refreshKindMarks();
    // A failure for which inPlace() is false stops here. Otherwise the counts and history are
    // recorded first, and any failure left is reported at the end as a warning.
    if (!r.failure.inPlace()) {
        main.desk.message(filterFailureText(r.failure), QStringLiteral("AVISO"),
                          platform::Icon::Critical, platform::Buttons::Ok);
        return;
    }
    // When nothing was written, the boxes, history and summary rows keep their earlier values.
    if (!r.written) return;
    Text26(c).text = shownPath(withoutQub(source), 18);
    Text9(c).text = QString::number(r.kept);
    seriesHistory(main, historyCode(modo, kind));
    // kSourceLabels holds 8 characters per kind, so kind 4 takes characters 32..39, "Reducido",
    // and kind 3 gives blanks.
    const QString label = kind >= 0 && kind <= 8 ? kSourceLabels.mid(8 * kind, 8) : QString();
    const QString counts =
        QStringLiteral(")= ") + Str(r.kept) + QStringLiteral(" de ") + Str(n) + QLatin1Char(' ');
    // Sums go to row 3 of tbla2 with the code as typed. Changes go to row 0 with the code
    // upper-cased and cut to 7 characters.
    if (sums)
        main.tbla2.setText(3, 0, QStringLiteral("Sumas s(") + code + counts + label);
    else
        main.tbla2.setText(0, 0,
                           QStringLiteral("Ruptras r(") + Left(code.toUpper(), 7) + counts + label);
    main.Text8(3).text = QStringLiteral("Ant.= ") + Str(cuentaAnt);
    cuentaAnt = qint32(r.kept);
    if (r.failure)
        main.desk.message(filterFailureText(r.failure), QStringLiteral("AVISO"),
                          platform::Icon::Exclamation, platform::Buttons::Ok);
}

void SUMAS::Command38_Click() {
    colElegida = 1;
    Command37_Click();
}

void SUMAS::Command48_Click() {
    colElegida = 2;
    Command37_Click();
}

// Prints the three lists row by row at tabs 5, 20 and 35, then the path, column-count and kept
// rows of the three columns, then the code. A printer error abandons the listing and shows the
// error.
void SUMAS::Command65_Click() {
    using platform::Tab;
    platform::Printer& p = main.Printer;
    const bool sums = modo == ValueMode::Sums;
    auto text = [](const QString& s) { return platform::PrintItem(s); };
    // The last row: the left list's first row from 8 on that counts nothing,
    // at least row 14; without one, the last row of the longest list.
    int last = -1;
    // For example, if row 10 of the left list is the first from 8 on to contain "= 0", printing
    // stops at row 14. If no row up to 30 matches, it stops at the last row of the longest list.
    for (int r = 8; r <= 30 && last < 0; ++r)
        if (List8(0).item(r).contains(QStringLiteral("= 0"))) last = qMax(r, 14);
    if (last < 0)
        for (int c = 0; c < 3; ++c) last = qMax(last, List8(c).listCount() - 1);
    try {
        p.print({});
        main.encabeza(2);
        p.setFont(QStringLiteral("Lucida Console"), 9);
        p.print({text(sums ? QStringLiteral(" Sumas en los diferentes desarrollos ")
                           : QStringLiteral(" Rupturas en los diferentes desarrollos "))});
        p.print({text(sums ? QStringLiteral(" Sumas  Series de cada desarrollo")
                           : QStringLiteral(" Rupt.  Series de cada desarrollo"))});
        p.print({text(QString(70, QLatin1Char('-')))});
        for (int r = 0; r <= last; ++r)
            p.print({Tab{5}, text(List8(0).item(r)), Tab{20}, text(List8(1).item(r)), Tab{35},
                     text(List8(2).item(r))});
        for (ControlArray<TextBox>* boxes : {&Text26, &Text24, &Text9})
            p.print({Tab{5}, text((*boxes)(0).text), Tab{20}, text((*boxes)(1).text), Tab{35},
                     text((*boxes)(2).text)});
        p.print({text(sums ? QStringLiteral(" Código de Sumas: ") + Text8(33).text
                           : QStringLiteral(" Código de Rupturas: ") + Text8(33).text.toUpper())});
        main.impref(1);
    } catch (const platform::PrinterError& e) {
        main.abortListing();
        main.desk.message(e.description(), e.title(QStringLiteral("IMPRESORA!!")),
                          platform::Icon::None, platform::Buttons::Ok);
    }
}

// Adds 1 so that 0 means nothing chosen, which kindOf maps to kind 0, labelled "Puro"; with no row
// selected, listIndex -1 also gives 0.
void SUMAS::List16_Click() {
    fuenteElegida = List16.listIndex + 1;
}

// index is the column clicked. A sum row adds a space and its first two characters, so " 7=..."
// adds " 7". A change row adds its row number as a hex digit, e.g. row 11 adds "B".
void SUMAS::List8_Click(int index) {
    const ListBox& list = List8(index);
    if (list.listIndex < 0) return;
    if (modo == ValueMode::Sums)
        Text8(33).text += QLatin1Char(' ') + Left(list.item(list.listIndex), 2);
    else
        Text8(33).text += Hex(list.listIndex);
}

// Clears the three columns and the code but keeps the mode, the chosen source and cuentaAnt.
void SUMAS::Label9_Click() {
    for (int c = 0; c < 3; ++c) {
        List8(c).clear();
        Text26(c).text.clear();
        Text24(c).text.clear();
        Text9(c).text.clear();
    }
    Text8(33).text.clear();
}

void SUMAS::Label10_Click() {
    Text8(33).text.clear();
}

void SUMAS::Label9_MouseMove() {
    main.Label2.caption =
        modo == ValueMode::Sums
            ? QStringLiteral(
                  "  Da el valor minimo de la SUMA de la columna GENERAL, el minimo de "
                  "X2 y el valor Maximo de 1X2.") +
                  kCrLf +
                  QStringLiteral("  Al hacer -Click- aquí, Borra listas, datos y código de SUMAS")
            : QStringLiteral("  Al hacer -Click- aquí, Borra listas, datos y código de RUPTURAS");
}

void SUMAS::List16_MouseMove() {
    // Cycles 1, 2, 3, 1, ..., showing the next help text on each mouse move. Form_Load sets it to
    // 0, so the first move after a load shows text 1.
    movimientosList16 = movimientosList16 % 3 + 1;
    const bool sums = modo == ValueMode::Sums;
    switch (movimientosList16) {
        case 1:
            main.Label2.caption =
                sums
                    ? joinLines({"  Lísta Nº de Apuestas/SUMA del archivo elegido en la lista "
                                 "deseada, pudiendo comparar",
                                 "  las SUMAS de tres archivos. Proceso: elige archivo, después "
                                 "pulsa en la lista a visionar. ",
                                 " Para obtener el archivo de Sumas, introduzca las Sumas deseadas "
                                 "en el código, elija archivo",
                                 " pulse <<SUMAS>> y lo creará."})
                    : joinLines({"  Lísta Nº de Apuestas/RUPTURA del archivo elegido en la lista "
                                 "deseada, pudiendo comparar",
                                 "  las SUMAS de tres archivos. Proceso: elige archivo, después "
                                 "pulsa en la lista a visionar. ",
                                 " Para obtener el archivo de Sumas, introduzca las Sumas deseadas "
                                 "en el código, elija archivo",
                                 " pulse <<RUPTURAS>> y lo creará."});
            break;
        case 2:
            main.Label2.caption =
                sums ? joinLines({"  Pulsando sobre *código*, en rosa,  se borra el codigo.",
                                  " El cuadro rosa (código) permite introducir las SUMAS, seguidas "
                                  "o saltedas, máximo 6",
                                  "  También se añaden al pulsar sobre la SUMA deseada en lista de "
                                  "SUMAS correspondiente.",
                                  " Suma**, archivo de SUMAS existente, al pulsar se comprueba su "
                                  "existencia en cualquier -lista-"})
                     : joinLines({"  Pulsando sobre *código*, en rosa,  se borra el codigo.",
                                  " El cuadro rosa (código) permite introducir las RUPTURAS, "
                                  "seguidas o saltedas, máximo 6",
                                  "  También se añaden al pulsar sobre la RUPTURA deseada en lista "
                                  "de RUPTURAS correspondiente.",
                                  " Rupturas**, archivo de RUPTURAS existente, al pulsar se "
                                  "comprueba su existencia en cualquier -lista-"});
            break;
        default:
            main.Label2.caption = joinLines(
                {"  Esta aplicación puede reducir muchisimo el desarrollo sin perder la "
                 "orientación del 15.",
                 " Permite dos fallos y seguirá obteniendo premios en solo un grado inferior.",
                 "  En el código se introducen las sumas que se desee que permanezcan, las demás "
                 "se eliminan.",
                 sums ? " De la forma: 16 18 23 27 33, máximo 6"
                      : " De la forma: 89A, 79B, 6AC, máximo 6"});
            break;
    }
}

// Keeps one SUMAS window for each main window in childWindows under "SUMAS", created on first use
// and reused afterwards.
SUMAS& sumasWindow(V1ravudS& w) {
    std::unique_ptr<Form>& slot = w.childWindows[QStringLiteral("SUMAS")];
    if (!slot) slot = std::make_unique<SUMAS>(w);
    return static_cast<SUMAS&>(*slot);
}

// Unloads the window only when it was in changes mode. rusu1 is set before show because Form_Load
// reads it to choose the mode.
void Command7_Click(V1ravudS& w) {
    SUMAS& window = sumasWindow(w);
    w.desElegido = 0;
    if (!w.rusu1) window.unload();
    w.rusu1 = true;
    window.show(w, true);
    w.modoOper = 0;
}

// The changes counterpart of Command7_Click, unloading the window only when it was in sums mode.
// Unlike Command7_Click, it leaves desElegido as it is.
void Command9_Click(V1ravudS& w) {
    SUMAS& window = sumasWindow(w);
    if (w.rusu1) window.unload();
    w.rusu1 = false;
    window.show(w, true);
    w.modoOper = 0;
}

// Creates the window up front, then wires the main window's two buttons, one for each mode.
void registerSumasHandlers(V1ravudS& w) {
    sumasWindow(w);
    w.on(w.Command7, Event::Click, [&w] { Command7_Click(w); });
    w.on(w.Command9, Event::Click, [&w] { Command9_Click(w); });
}

}  // namespace mv
