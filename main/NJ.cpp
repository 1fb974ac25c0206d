/*
 * A form that builds the coupon of a new matchday. It reads the season file in the main form's
 * data folder, lists one division's fixtures for one matchday, and copies the picked fixtures into
 * column 0, rows 1 to 15, of the main form's table. Form_Load clears every field at each opening.
 * datos does nothing while temporadaValida is false, so a file that could not be read or was
 * refused leaves the lists empty. Any change of division or matchday goes back through datos,
 * which rebuilds the names and fixtures through jornada. Fixtures go into the coupon one at a
 * time, following filaQuiniela, or all at once in whole mode.
 */
#include "main/NJ.h"

#include <cmath>

#include "base/text.h"
#include "main/V1ravudS.h"
#include "main/data_folder.h"

namespace mv {

namespace {

const QString kUnoAUno = QStringLiteral("Pasa los encuentros UNO a UNO");
const QString kCaptionEntera = QStringLiteral("Pasa la\r\n  Jornada\r\n  ENTERA");
const QString kCaptionUnoAUno = QStringLiteral("Pasa los\r\n Encuentros \r\n UNO a UNO");
const QString kEight = QStringLiteral("@@@@@@@@");

// The height of the numbers beside the fixtures: one a match of the division.
int matchRows(int division) {
    // A division of T teams has T/2 matches, one row each: with T = 20, that is 10 row steps plus
    // 30.
    return divisionTeams(division) / 2 * kListRowStep + 30;
}

QString instrucciones() {
    const QStringList lines = {
        QStringLiteral("  INTRODUCCIÓN    DE   ENCUENTROS:  "),
        QStringLiteral("   Con   +/-  cuando el cursor esta en la CASILLA NEGRA, se desplazan las "
                       "jornadas.") +
            QStringLiteral(
                " El cursor se lleva a la casilla negra pulsando la casilla negra ó roja. "),
        QStringLiteral("  Pulsando sobre el botón Azul, de la derecha, permite pasar la Jornada "
                       "ENTERA") +
            QStringLiteral(" o ENCUENTRO UNO a UNO hasta completar la Quiniela de la Jornada. "),
        QStringLiteral(" Para ello, después debe pulsar sobre la lista AZUL o sobre el encuentro "
                       "que desee pasar a la Quiniela."),
        QStringLiteral(" BORRAR LA QUINIELA=> Click en <<División>> "),
        QStringLiteral("  CORREGIR uno, marque el nº correspondiente en la lista ROSA ") +
            QStringLiteral(" y después marque el encuentro en la lista azul y se añadirá a la "
                           "quiniela en el lugar elegido. "),
        QString(),
        QStringLiteral("                   Cerrar, pulse el aspa(X)"),
    };
    // The program's texts end their lines with CR LF.
    return lines.join(QStringLiteral("\r\n"));
}

}  // namespace

NJ::NJ(V1ravudS& main) : main_(main) {
    name = QStringLiteral("NJ");
    caption = QStringLiteral("          Morvalen 1 X 2         Nueva Jornada");
    // Left, top, width and height in twips; Form_Load puts the position back to these values at
    // each opening.
    rect = Rect{2280, 830, 5235, 6555};
    add(Text31, QStringLiteral("Text31")).rect = {120, 60, 2460, 285};
    Text31.locked = true;
    add(Label26, QStringLiteral("Label26")).rect = {2640, 60, 1020, 285};
    Label26.caption = QStringLiteral("   División");
    add(Label1, QStringLiteral("Label1")).rect = {3720, 60, 1395, 285};
    Label1.fontBold = true;
    add(Text1, QStringLiteral("Text1")).rect = {120, 420, 540, 315};
    Text1.backColor = colors::lightRed;
    Text1.foreColor = colors::white;
    Text1.locked = true;
    add(Text2, QStringLiteral("Text2")).rect = {720, 420, 540, 315};
    Text2.backColor = colors::black;
    // Black on black: the box shows nothing and only catches the + and - keys.
    Text2.foreColor = colors::black;
    add(List1, QStringLiteral("List1")).rect = {120, 800, 480, 3500};
    List1.backColor = rgb(255, 192, 224);
    // The coupon's fifteen rows as "01" to "15"; listIndex 0 stands for row 1.
    for (int i = 1; i <= 15; ++i)
        List1.items.append(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
    // The numbers stand level with the fixtures beside them: one row step for
    // the label and both lists, from the fixtures' top.
    List1.rowHeight = kListRowStep;
    // Sized for division 1 here; datos resizes it to the division shown.
    add(Label2, QStringLiteral("Label2")).rect = {630, 800, 300, matchRows(1)};
    Label2.caption = QStringLiteral("01 02 03 04 05 06 07 08 09 10 11");
    Label2.rowStep = kListRowStep;
    add(List19, QStringLiteral("List19")).rect = {960, 800, 2760, 2600};
    List19.rowHeight = kListRowStep;
    List19.backColor = rgb(150, 190, 255);
    List19.fontName = QStringLiteral("Lucida Console");
    add(Command1, QStringLiteral("Command1")).rect = {3780, 800, 1335, 1000};
    add(Label53, QStringLiteral("Label53")).rect = {120, 4380, 4995, 2130};
    Label53.fontSize = 7;

    on(Event::Load, [this] { Form_Load(); });
    on(Event::Unload, [this](int& cancel) { Form_Unload(cancel); });
    on(List19, Event::Click, [this] { List19_Click(); });
    on(List1, Event::Click, [this] { List1_Click(); });
    on(Command1, Event::Click, [this] { Command1_Click(); });
    on(Label1, Event::Click, [this] { Label1_Click(); });
    on(Label26, Event::Click, [this] { Label26_Click(); });
    on(Text2, Event::KeyPress, [this](int& key) { Text2_KeyPress(key); });
    // The black box takes the + and - keys: these send the user back to it.
    on(Text1, Event::Click, [this] { setFocus(Text2); });
    on(Text2, Event::Click, [this] { setFocus(Text2); });
    on(List19, Event::MouseMove, [this] { setFocus(Text2); });
}

void NJ::Form_Load() {
    rect.left = 2280;
    rect.top = 830;
    List1.rect.top = 800;
    List1.rect.height = 3500;
    modoEntera = false;
    Command1.caption = kUnoAUno;
    // Each opening starts afresh.
    List19.clear();
    List1.listIndex = -1;
    Label1.caption.clear();
    Label53.caption.clear();
    Text2.text.clear();
    equipos.fill(QString());
    locales.fill(0);
    visitantes.fill(0);
    temporada = Season();
    temporadaValida = false;
    cancelarCierre = false;

    rutaEquipos = dataFile(main_.dire, kSeasonFileName);
    // The matchday comes from the main form's box, rounded to the nearest whole number. Outside
    // 1..44 it falls back to 1, and "01" is written back to the box. datos narrows the range
    // further to the division's own count.
    numJornada = int(std::lround(Val(main_.Text11.text)));
    division = 1;
    filaQuiniela = 0;
    if (numJornada < 1 || numJornada > 44) {
        numJornada = 1;
        main_.Text11.text = QStringLiteral("01");
    }
    Text1.text = QStringLiteral("%1").arg(numJornada, 2, 10, QLatin1Char('0'));

    const SeasonRead read = readSeasonFile(rutaEquipos);
    // temporadaValida stays false, so datos and the fixture list stay empty for this opening.
    if (read.failure) {
        Text31.text = QStringLiteral("TEMPORADA:  ");
        main_.desk.message(QStringLiteral(" No se puede leer el archivo de jornadas ") +
                               rutaEquipos + QStringLiteral(": ") + read.failure.reason,
                           QStringLiteral(" Morvalen  "), platform::Icon::Critical,
                           platform::Buttons::Ok);
        return;
    }
    temporada = read.season;
    Text31.text = QStringLiteral("TEMPORADA:  ") + temporada.temporada();
    // An altered file, or one whose teams or calendars would not fit the lists, is refused.
    if (!seasonUsable(temporada)) {
        main_.desk.message(QStringLiteral(" Jornadas manipuladas incorrectas !!!"),
                           QStringLiteral(" Morvalen  "), platform::Icon::Critical,
                           platform::Buttons::Ok);
        return;
    }
    temporadaValida = true;
    datos();
    Label53.caption = instrucciones();
}

void NJ::datos() {
    if (!temporadaValida) return;
    const int T = divisionTeams(division);
    Label2.rect.height = matchRows(division);
    // Slots past T are blanked so that names from the other division do not linger. equipos[0] is
    // never filled and stays empty.
    for (int k = 1; k <= 22; ++k) equipos[k] = k <= T ? temporada.team(division, k) : QString();
    if (numJornada < 1) numJornada = 1;
    // Clamped to 1..2T-2: with T = 20, matchdays 1 to 38.
    if (numJornada > 2 * T - 2) numJornada = 2 * T - 2;
    Text1.text = QStringLiteral("%1").arg(numJornada, 2, 10, QLatin1Char('0'));
    jornada();
    List19.clear();
    Label1.caption = division == 1 ? QStringLiteral(" Primera") : QStringLiteral(" Segunda");
    // Each line is the home name, a dash, then the away name, each formatted with kEight. A slot
    // that jornada left at 0 reads the empty equipos[0].
    for (int k = 1; k <= T / 2; ++k)
        List19.addItem(FormatText(equipos[locales[k]], kEight) + QLatin1Char('-') +
                       FormatText(equipos[visitantes[k]], kEight));
}

void NJ::jornada() {
    locales.fill(0);
    visitantes.fill(0);
    const QList<Fixture> fixtures = fixturesOf(temporada, division, numJornada);
    // Copied into the 1-based arrays, stopping at the shorter of the fixture count and 22.
    for (int k = 1; k <= fixtures.size() && k <= 22; ++k) {
        locales[k] = fixtures[k - 1].home;
        visitantes[k] = fixtures[k - 1].away;
    }
}

void NJ::List19_Click() {
    const QString line = List19.item(List19.listIndex);
    if (line.isEmpty()) return;
    // The first ten characters of the fixture tell whether the coupon holds it already.
    QString start = line;
    while (start.startsWith(QLatin1Char(' '))) start.remove(0, 1);
    start = start.left(10);
    for (int r = 1; r <= 15; ++r) {
        if (main_.tablae.text(r, 0).contains(start)) {
            main_.desk.message(QStringLiteral(" ELEGIR OTRO !"),
                               QStringLiteral("Encuentro Repetido!! "), platform::Icon::None,
                               platform::Buttons::Ok);
            if (filaQuiniela == 1) filaQuiniela = 0;
            return;
        }
    }
    // One at a time: the row number is raised before writing, so from 0 the first fixture lands in
    // row 1. After row 15 it wraps to 0. List1_Click then sets filaQuiniela to the same index,
    // clamped to 0..14.
    if (!modoEntera) {
        ++filaQuiniela;
        main_.tablae.setText(filaQuiniela, 0, line.trimmed());
        if (filaQuiniela > 14) filaQuiniela = 0;
        List1.listIndex = filaQuiniela;
        List1_Click();
    } else {
        // Whole mode writes list item i into row i+1 and leaves later rows as they were.
        for (int i = 0; i < List19.listCount(); ++i)
            main_.tablae.setText(i + 1, 0, List19.item(i).trimmed());
        filaQuiniela = 10;
    }
    setFocus(Text2);
}

void NJ::List1_Click() {
    modoEntera = false;
    Command1.caption = kUnoAUno;
    // A listIndex of -1, when nothing is selected, gives row 0. Picking "05" (index 4) makes the
    // next fixture land in row 5.
    filaQuiniela = qMin(List1.listIndex, 14);
    if (filaQuiniela < 0) filaQuiniela = 0;
    setFocus(Text2);
}

void NJ::Command1_Click() {
    modoEntera = !modoEntera;
    // The button shows the mode now in force.
    Command1.caption = modoEntera ? kCaptionEntera : kCaptionUnoAUno;
}

void NJ::Label1_Click() {
    // Moving to division 2 always returns to one-at-a-time mode. Moving back to 1 keeps the mode
    // as it was.
    division = division == 1 ? 2 : 1;
    if (division == 2) {
        modoEntera = false;
        Command1.caption = kUnoAUno;
    }
    datos();
    setFocus(Text2);
}

void NJ::Label26_Click() {
    // Empties all fifteen coupon rows and starts again from row 1.
    for (int r = 1; r <= 15; ++r) main_.tablae.setText(r, 0, QString());
    filaQuiniela = 0;
    setFocus(Text2);
}

void NJ::Text2_KeyPress(int& key) {
    const int T = divisionTeams(division);
    if (key == '+') {
        ++numJornada;
        // At the last matchday the number stays put and the list is not rebuilt.
        if (numJornada > 2 * T - 2) {
            numJornada = 2 * T - 2;
            Text1.text = QStringLiteral("%1").arg(numJornada, 2, 10, QLatin1Char('0'));
        } else {
            datos();
        }
    } else if (key == '-') {
        // At matchday 1, "-" keeps 1 but still rebuilds the list.
        if (numJornada > 1) --numJornada;
        Text1.text = QStringLiteral("%1").arg(numJornada, 2, 10, QLatin1Char('0'));
        datos();
    } else {
        main_.desk.message(QStringLiteral(" Debe ser +/-"), QStringLiteral("¡¡Tecla incorrecta!!"),
                           platform::Icon::Critical, platform::Buttons::Ok);
    }
    // Setting the key to 0 swallows it, so Text2 never holds text.
    key = 0;  // the black box only hears the keys
}

bool NJ::salvar() {
    cancelarCierre = false;
    for (int r = 1; r <= 15; ++r) {
        // Only the first empty row asks. Retry keeps the form open; Cancel lets it close with the
        // coupon incomplete.
        if (main_.tablae.text(r, 0).isEmpty()) {
            const auto a = main_.desk.message(QStringLiteral("Encuentros no completos!!"),
                                              QStringLiteral("Morvalen "), platform::Icon::None,
                                              platform::Buttons::RetryCancel);
            cancelarCierre = a == platform::Answer::Retry;
            break;
        }
    }
    return !cancelarCierre;
}

void NJ::Form_Unload(int& Cancel) {
    // A Cancel of 1 keeps the form loaded.
    if (!salvar()) Cancel = 1;
}

}  // namespace mv
