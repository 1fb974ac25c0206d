/*
 * A window that shows a development file or the AD243 file eight slips at a time, generates the
 * AD243 from the shown development, scrutinises it against the results and prints the page or the
 * prize list. The constructor lays out the controls and binds each event to a handler. Two view
 * modes share posVista and napVista: modoVista 1 pages a development 64 bets at a time through
 * visualiza, and modoVista 2 pages the AD243 by groups of eight slips through ver. cabecera and
 * showTotals fill the header boxes, which feed the generator, the printouts and the summary in
 * main_.cpasov.
 */
#include "output/EDITaD234.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <cmath>

#include "base/file_errors.h"
#include "base/text.h"
#include "main/V1ravudS.h"
#include "main/data_folder.h"
#include "main/set_outcome_form.h"
#include "main/settings_file.h"
#include "model/devfile.h"
#include "model/devformat.h"
#include "model/kinds.h"
#include "output/ad243.h"
#include "output/sending.h"

namespace mv {

namespace {

using platform::Buttons;
using platform::Icon;
using platform::Number;
using platform::PrintItem;
using platform::Tab;

const QString kCrLf = QStringLiteral("\r\n");
const QString kTitle = QStringLiteral("Morvalen  AD243 ");
// Pesetas per euro, for the second amount in each cost.
constexpr double kPesetas = 166.386;
// The reference row of a slip; a partial slip shows only its first present digits.
const QString kEightRefs = QStringLiteral("12345678");

// Kept in the order that List18_Click switches on: row index + 1 from 1 to 7.
const char* const kList18Items[7] = {
    "GENERAR  AD243",    "   VER         AD243", "ESCRUTAR.........", "TESTEA  A:\\AD243",
    "COPIAR EN A:.....", "ENVIAR A: .........",  "BORRAR DISCO A:",
};

// The action list's help texts, one more at each entry of the mouse.
const char* const kList18Help[6] = {
    "  **AD243** archivo necesario para convalidar el desarrollo en las delegaciones de "
    "O.N.L.A.E. o receptores.\r\n Generar: crea el **AD243**, del archivo visualizado y borra el "
    "-AD243- anterior.\r\n para ello deben estar rellenos los campos de: Jornada, Fecha, "
    "Delegación y Receptor.",
    "  Al generar el -AD243-, ordena los boletos por el signo del -15-, completa los boletos "
    "imcompletos a 8 apuestas.",
    "  El escrutinio es del archivo -AD243- que se encuentre en el directorio, aunque no se haya "
    "generado.\r\n si previamente se ha pulsado la casilla rosa ^Escrutinio Aciertos^, se "
    "obtendrá impreso la lista de\r\n premios de cada boleto premiado. Solamente puede existir un "
    "archivo -AD243-.",
    " Si el disquete de 3/2 de 720 Kb, tiene archivos que imposibilitan la copia del archivo "
    "-AD243-.\r\n Borrar A: borrará los archivos de la raiz de la unidad A:. Si con esto no fuera "
    "suficiente\r\n deberá BORRAR también los subdirectorios que hubiera saliendo de -Morvalen "
    "2003-.",
    "  Permite enviar el archivo AD243 a la dirección de correo introducida.",
    "  Casillas superiores, datos para generar un nuevo archivo <<AD243>>, o los de uno "
    "existente\r\n Introducir la jornada (2 dígitos Ej:09), campo para la fecha (6 dígitos "
    "Ej:121002)\r\n Campo para introducir la delegacion (2 dígitos Ej:89), campo para el receptor "
    "(5 dígitos Ej:89260) ",
};

QString u(const char* s) {
    return QString::fromUtf8(s);
}

// A number as the printer prints it: whole ones as print items, others with a
// blank (or the minus) before and a blank after, the decimal comma of the
// program's (Spanish) locale.
PrintItem amountItem(double v) {
    // Whole values go as integers; the 1e15 bound keeps the qint64 conversion in range. 12.0
    // prints as 12, and 12.5 as " 12,5 " under a Spanish locale.
    if (v == std::floor(v) && std::fabs(v) < 1e15) return Number{qint64(v)};
    QLocale loc;
    loc.setNumberOptions(QLocale::OmitGroupSeparator);
    return (v < 0 ? QString() : QStringLiteral(" ")) + loc.toString(v, 'g', 15) +
           QStringLiteral(" ");
}

// Says that `created` was made but the files of other spellings it replaces
// stayed: names each of them with why, and how many files are now there.
QString otherSpellingsStay(const QString& created, const QList<Failure>& staying) {
    // Reads staying[0], so staying must not be empty; genera calls this only when notRemoved has
    // entries. When every failure has the same reason, that reason is given once at the end
    // instead of after each name.
    bool oneReason = true;
    for (const Failure& f : staying) oneReason = oneReason && f.reason == staying[0].reason;
    QString named;
    for (qsizetype i = 0; i < staying.size(); ++i) {
        // Names are joined with ", " and with " y " before the last: "A, B y C".
        if (i > 0) named += i + 1 < staying.size() ? QStringLiteral(", ") : QStringLiteral(" y ");
        named += QFileInfo(staying[i].file).fileName();
        if (!oneReason) named += QStringLiteral(" (") + staying[i].reason + QLatin1Char(')');
    }
    const QString why =
        oneReason ? QStringLiteral(" (") + staying[0].reason + QLatin1Char(')') : QString();
    const qsizetype there = staying.size() + 1;  // the new file too
    const QStringList counts{QStringLiteral("dos"), QStringLiteral("tres"),
                             QStringLiteral("cuatro")};
    // One staying file means two in the folder ("dos"); three mean "cuatro"; from five files on,
    // the number itself is shown.
    const QString count = there - 2 < counts.size() ? counts[there - 2] : QString::number(there);
    const QString lead =
        staying.size() == 1
            ? QStringLiteral(", pero el archivo ") + named +
                  QStringLiteral(" que había con otras mayúsculas no se ha podido borrar")
            : QStringLiteral(", pero los archivos ") + named +
                  QStringLiteral(" que había con otras mayúsculas no se han podido borrar");
    return QStringLiteral("Se ha creado el archivo ") + created + lead + why +
           QStringLiteral(": siguen los ") + count + QStringLiteral(" en la carpeta.");
}

// The euro amount, then "/", then the same cost converted to pesetas.
QString money(double cost) {
    return Format(cost, QStringLiteral("#,###,###.#0€/")) +
           Format(cost * kPesetas, QStringLiteral("##,###,##0 Pt"));
}

}  // namespace

EDITaD234::EDITaD234(V1ravudS& main) : main_(main) {
    name = QStringLiteral("EDITaD234");
    caption = u("VISUALIZACIÓN DE FILES,    GENERACIÓN, EDICIÓN  DE   AD243");
    rect = Rect{2100, 10, 10150, 5715};

    const auto place = [](Control& c, int l, int t, int w, int h) { c.rect = Rect{l, t, w, h}; };
    const QString mono = QStringLiteral("Courier New");
    place(Label27(0), 60, 30, 1650, 225);
    Label27(0).caption = QStringLiteral(" B O L E T O S   =");
    place(Label27(1), 60, 285, 1650, 225);
    Label27(1).caption = QStringLiteral(" A P U E S T A S=");
    place(Text13, 1740, 0, 2535, 270);
    place(Text14, 1740, 270, 2535, 240);  // down to the slips' top
    place(Label3, 4290, 30, 3675, 225);
    Label3.caption = QStringLiteral("VISUALIZAR     ARCHIVOS");
    place(Label12, 4275, 285, 3675, 225);
    // Every row of the page, in every list, is one step high: the step of the
    // labels that name the rows, so that each label stands level with its row,
    // and the slip columns hold their 18 rows and the side lists their 15 whole.
    constexpr int step = 195;
    // The three header rows of each slip list (slip, bet, reference) sit above match 1, so the
    // general column, the match numbers and the results start three steps lower: 510 + 585 = 1095.
    constexpr int matchTop = 510 + 3 * step;  // the row of match 1
    // Each slip holds its eight signs, the general column its three and the
    // results their one at the window's size.
    constexpr int slipsLeft = 570, slipWidth = 930;
    place(Label32, 0, 510, slipsLeft, 3 * step);
    Label32.caption = QStringLiteral("Bole. Apu. Ref.");
    Label32.rowStep = step;
    for (int j = 1; j <= 8; ++j) {
        // 18 rows: the three header rows plus the 15 matches.
        place(List3(j), slipsLeft + slipWidth * (j - 1), 510, slipWidth, 18 * step + 30);
        List3(j).fontName = mono;
        List3(j).rowHeight = step;
    }
    place(List6, 150, matchTop, slipsLeft - 150, 15 * step + 30);
    List6.fontName = mono;
    List6.rowHeight = step;
    // Left of the general column's signs, where it covers no slip.
    place(Label33, 0, matchTop, 150, 15 * step + 30);
    Label33.caption = QStringLiteral(" 1 2 3 4 5 6 7 8 9 A B C D E F");
    Label33.rowStep = step;
    // 570 + 8 × 930 = 8010 is the right edge of the eighth slip list.
    place(List4, slipsLeft + 8 * slipWidth + 5, matchTop, 225,
          15 * step + 30);  // right of the last slip
    List4.fontName = mono;
    List4.rowHeight = step;

    place(Label24, 8260, 60, 1750, 225);
    Label24.caption = QStringLiteral("  A D 2 4 3");
    place(Label34, 8260, 330, 1750, 225);
    Label34.caption = QStringLiteral("JORN.   FECHA   CRC");
    place(Text20(1), 8260, 570, 450, 270);
    place(Text20(2), 8725, 570, 800, 270);
    place(Text30, 9540, 570, 450, 270);
    place(Label35, 8260, 840, 1750, 210);
    Label35.caption = QStringLiteral("DELEGACION RECEPTOR");
    place(Text20(3), 8260, 1050, 500, 270);
    place(Text20(4), 8775, 1050, 1000, 270);
    place(Text28(0), 8260, 1335, 1750, 270);
    place(Text28(1), 8260, 1605, 1750, 270);
    place(Label58, 8260, 1875, 1750, 210);
    Label58.caption = QStringLiteral("   Coste: Euros/Pts.");
    place(Text28(2), 8260, 2085, 1750, 270);
    place(Label51, 8260, 2370, 1750, 210);
    Label51.caption = QStringLiteral(" Escrutinio  Aciertos:");
    place(List22, 8260, 2580, 1750, 945);
    place(Text32, 8260, 3540, 1750, 270);
    place(List18, 8260, 3840, 1750, 1395);
    for (const char* item : kList18Items) List18.items << u(item);

    place(Label1, 60, 4110, 2000, 225);
    Label1.caption = QStringLiteral("Marcar file a visualizar:");
    // Every kind a whole row at the window's size.
    place(List9(0), 60, 4335, 1080, 5 * step + 30);
    List9(0).items = QStringList{"GRUPOS", "FINAL", "RUPTURAS", "REDUCIDOS", "SEGUIDOS"};
    place(List9(1), 1160, 4335, 1300, 5 * step + 30);
    List9(1).items = QStringList{u("  UNIÓN"), "IDENTICOS", "REDUCIDOS-13"};
    for (int i = 0; i < 2; ++i) List9(i).rowHeight = step;
    place(Label2, 2520, 4110, 1900, 225);
    Label2.caption = QStringLiteral("Desplazamientos:");
    place(Command28, 2520, 4335, 950, 330);
    Command28.caption = QStringLiteral("        64");
    place(Command29, 3480, 4335, 950, 330);
    Command29.caption = QStringLiteral("64      ");
    place(Command30, 2520, 4680, 950, 330);
    Command30.caption = QStringLiteral("       640");
    place(Command31, 3480, 4680, 950, 330);
    Command31.caption = QStringLiteral("640      ");
    place(Command46, 4470, 4110, 1900, 330);
    Command46.caption = QStringLiteral("Imprime  Des. Vis.");
    place(Command1, 4470, 4455, 1900, 330);
    Command1.caption = QStringLiteral("Imprime Ventana");
    place(Command2, 4470, 4800, 1900, 330);
    Command2.caption = QStringLiteral("Imprime Premios Ad243");
    place(Command7, 6450, 4110, 1500, 270);
    Command7.caption = QStringLiteral("Generar  *.TXT");
    place(Command3, 6450, 4395, 1500, 270);
    Command3.caption = QStringLiteral("Enviar *.TXT");
    place(Command8, 6450, 4680, 1500, 270);
    Command8.caption = QStringLiteral("Testear A:\\*.TXT");
    place(Command4, 6450, 4965, 1500, 270);
    Command4.caption = QStringLiteral("Ocultar");

    add(Label27, QStringLiteral("Label27"));
    add(Text13, QStringLiteral("Text13"));
    add(Text14, QStringLiteral("Text14"));
    add(Label3, QStringLiteral("Label3"));
    add(Label12, QStringLiteral("Label12"));
    add(Label32, QStringLiteral("Label32"));
    add(List3, QStringLiteral("List3"));
    add(List6, QStringLiteral("List6"));
    add(Label33, QStringLiteral("Label33"));
    add(List4, QStringLiteral("List4"));
    add(Label24, QStringLiteral("Label24"));
    add(Label34, QStringLiteral("Label34"));
    add(Text20, QStringLiteral("Text20"));
    add(Text30, QStringLiteral("Text30"));
    add(Label35, QStringLiteral("Label35"));
    add(Text28, QStringLiteral("Text28"));
    add(Label58, QStringLiteral("Label58"));
    add(Label51, QStringLiteral("Label51"));
    add(List22, QStringLiteral("List22"));
    add(Text32, QStringLiteral("Text32"));
    add(List18, QStringLiteral("List18"));
    add(Label1, QStringLiteral("Label1"));
    add(List9, QStringLiteral("List9"));
    add(Label2, QStringLiteral("Label2"));
    add(Command28, QStringLiteral("Command28"));
    add(Command29, QStringLiteral("Command29"));
    add(Command30, QStringLiteral("Command30"));
    add(Command31, QStringLiteral("Command31"));
    add(Command46, QStringLiteral("Command46"));
    add(Command1, QStringLiteral("Command1"));
    add(Command2, QStringLiteral("Command2"));
    add(Command7, QStringLiteral("Command7"));
    add(Command3, QStringLiteral("Command3"));
    add(Command8, QStringLiteral("Command8"));
    add(Command4, QStringLiteral("Command4"));

    on(Event::Load, [this] { Form_Load(); });
    on(Event::Unload, [this] { Form_Unload(); });
    on(List18, Event::Click, [this] { List18_Click(); });
    // List9 is a control array, and its handler receives the index of the list clicked (0 or 1).
    on(List9, Event::Click, [this](int i) { List9_Click(i); });
    on(Command28, Event::Click, [this] { Command28_Click(); });
    on(Command29, Event::Click, [this] { Command29_Click(); });
    on(Command30, Event::Click, [this] { Command30_Click(); });
    on(Command31, Event::Click, [this] { Command31_Click(); });
    on(Command46, Event::Click, [this] { Command46_Click(); });
    on(Command1, Event::Click, [this] { Command1_Click(); });
    on(Command2, Event::Click, [this] { Command2_Click(); });
    on(Command4, Event::Click, [this] { Command4_Click(); });
    on(Label24, Event::Click, [this] { Label24_Click(); });
    on(Command7, Event::Click, [this] { Command7_Click(); });
    on(Command8, Event::Click, [this] { Command8_Click(); });
    on(Command3, Event::Click, [this] { Command3_Click(); });

    on(Event::MouseMove, [this] {
        hover(u("  Pulsar sobre los botones COMANDOS para realizar las diferentes funciones del "
                "programa.\r\n  Con -GENERAR- se crea el archivo -AD243- para validarlo por la "
                "O.N.L.A.E.\r\n  En el proceso, se ordena el desarrollo por el signo -15-, "
                "dando boletos completos.\r\n  EL ARCH. DE GRUPOS ES ÚNICO, SOLO ES VÁLIDO "
                "CUANDO SE HA GENERADO PREVIAMENTE.\r\n"),
              this);
    });
    on(Command2, Event::MouseMove, [this] {
        hover(u(" Escruta -AD243-, y se imprimirá la lista de premios. \r\nEsta lista puede ser "
                "muy larga, necesitando varios folios, dependiendo de la cantidad de premios que "
                "tenga el AD243."),
              &Command2);
    });
    on(Command46, Event::MouseMove, [this] {
        hover(QStringLiteral(
                  "   Imprime la parte del archivo visualizado, junto con los datos del archivo "
                  "AD243"),
              &Command46);
    });
    on(Label24, Event::MouseMove, [this] {
        hover(u("        Al hacer -Click- aquí, Borra los resultados de las celdas del AD243"),
              &Label24);
    });
    on(List18, Event::MouseMove, [this] { List18_MouseMove(); });
    on(Command7, Event::MouseMove, [this] {
        hover(u(" Permite EXPORTAR el desarrollo visualizado actualmente a formato AscII, "
                "morvalen.TXT. Debe introducir un disket de 3/2 pulgadas en la disquetera A:. El "
                "proceso borrara el archivo morvalen.TXT si existe y copiará el archivo creado en "
                "formato morvalen.TXT, para que lo pueda llevar a un Receptor de quinielas e "
                "imprima los correspondientes boletos en papel blanco, sin necesidad de que lo "
                "imprima Vd.\r\n El archivo creado tendrá el nombre -morvalen.TXT- siempre, con "
                "la opción de apuestas entre comillas o limpias."),
              &Command7);
    });
    on(Command8, Event::MouseMove, [this] {
        hover(QStringLiteral(" Obtiene los datos del archivo en formato ASCII (morvalen.TXT), si "
                             "existe en la Unidad A:"),
              &Command8);
    });
}

QString EDITaD234::ad243Path() const {
    return dataFile(main_.dire, kAd243FileName);
}

// Remembers which control set the hint, so that List18_MouseMove can tell a new entry into the
// list from a move within it.
void EDITaD234::hover(const QString& text, const void* over) {
    main_.Label2.caption = text;
    lastHover_ = over;
}

void EDITaD234::List18_MouseMove() {
    // Moves that stay inside the list change nothing. After the sixth text the count wraps, so the
    // seventh entry shows the first text again.
    if (lastHover_ != &List18) {
        main_.Label2.caption = u(kList18Help[ayudaLista_]);
        ayudaLista_ = (ayudaLista_ + 1) % 6;
    }
    lastHover_ = &List18;
}

// ---- Load and unload ----

void EDITaD234::Form_Load() {
    // Back to the constructor's size, however the window was left.
    rect = Rect{2100, 10, 10150, 5715};
    posVista = 1;
    // The table that visualiza uses to turn stored bytes into shown signs; it is filled before any
    // view.
    fillSignTable(tablaSignos, 0);
    takePrices();
    List4.clear();
    List6.clear();
    // Fifteen rows each of the results (tab15, column 0) and the general column (tabla, column 2).
    for (int i = 1; i <= 15; ++i) {
        List4.addItem(main_.tab15.text(i, 0));
        List6.addItem(main_.tabla.text(i, 2));
    }
    // Not quiet: a damaged AD243 is reported on opening. cpasovAlCargar must come after it,
    // because it reads the boxes that cabecera fills.
    cabecera(false);
    cpasovAlCargar();
}

void EDITaD234::takePrices() {
    // Loads the settings if they are not loaded yet. Box 0 is the price of a bet and boxes 1..6
    // are the prizes that escrutad pays for 15 down to 10 hits.
    if (!main_.cfglo.isLoaded()) main_.cfglo.load();
    for (int i = 0; i <= 6; ++i) preciosAD[i] = parseAmount(main_.cfglo.Text1(i).text);
    precioApuesta = parseAmount(main_.cfglo.Text1(0).text);
    // A floor of 0.5 per bet.
    if (precioApuesta < 0.5) precioApuesta = 0.5;
}

void EDITaD234::showAgain() {
    takePrices();
    // costShown_ is 0 when no view has shown a cost, so there is nothing to recompute.
    if (costShown_ != 0) showBetsCost(costShown_, betsShown_);
    // The header's cost, and the summary made from it for the listings.
    const QString before = Text28(2).text.trimmed();
    // An empty header cost means no AD243 header was read, so neither the cost nor cpasov has
    // anything to update.
    if (before.isEmpty()) return;
    Text28(2).text = money(headerBets_ * precioApuesta);
    // Only a summary that still ends with the old cost text gets its tail swapped for the new one;
    // any other text in cpasov is left alone.
    if (main_.cpasov.endsWith(before))
        main_.cpasov = main_.cpasov.chopped(before.size()) + Text28(2).text.trimmed();
}

void EDITaD234::showBetsCost(int mode, qint64 bets) {
    // The mode and count are kept so that showAgain can redraw them at a new price. Mode 1
    // (development view) uses the euro format; mode 2 (AD243 view) uses StrReal.
    costShown_ = mode;
    betsShown_ = bets;
    const double cost = double(bets) * precioApuesta;
    Text14.text = Str(bets) + QStringLiteral("/ ") +
                  (mode == 1 ? Format(cost, QStringLiteral("#,###,###.#0 Eu"))
                             : StrReal(cost) + QStringLiteral(" €"));
}

void EDITaD234::Form_Unload() {
    // The controls go back to how a new window shows them; the state stays.
    for (int j = 1; j <= 8; ++j) List3(j).clear();
    for (ListBox* l : {&List6, &List4, &List22}) l->clear();
    List9(0).listIndex = List9(1).listIndex = List18.listIndex = -1;
    for (TextBox* t : {&Text13, &Text14, &Text30, &Text32, &Text20(1), &Text20(2), &Text20(3),
                       &Text20(4), &Text28(0), &Text28(1), &Text28(2)})
        t->text.clear();
    // Stops showAgain from redrawing a cost for a view that is closed.
    costShown_ = 0;
    Label12.caption.clear();
    lastHover_ = nullptr;
}

void EDITaD234::damaged(const Ad243Reader& reader) {
    main_.desk.message(ad243DamageText(reader.failure()), kTitle, Icon::Exclamation, Buttons::Ok);
}

void EDITaD234::showTotals(const QByteArray& header) {
    // Positions count from 1, as in the header layout: field(36, 2) is the 0-based bytes 35 and
    // 36. An empty or short header gives empty fields.
    const auto field = [&header](int from, int length) {
        return QString::fromLatin1(header.mid(from - 1, length));
    };
    Text30.text = field(36, 2);
    const double bets = Val(field(22, 6));
    const double slips = Val(field(30, 6));
    Text28(1).text = QStringLiteral("Apu.= ") + FormatText(QString::number(qint64(bets)), "@@@@@@");
    Text28(0).text =
        QStringLiteral("Bol.= ") + FormatText(QString::number(qint64(slips)), "@@@@@@");
    // Kept so that showAgain can reprice the header cost.
    headerBets_ = bets;
    Text28(2).text = money(bets * precioApuesta);
}

void EDITaD234::cabecera(bool quiet) {
    Ad243Reader reader;
    const bool opened = reader.open(ad243Path());
    // A quiet call stays silent on damage. When opening fails, the header is empty, so every box
    // below comes out empty.
    if (reader.failure() && !quiet) damaged(reader);
    const QByteArray h = opened ? reader.header() : QByteArray();
    const auto field = [&h](int from, int length) {
        return QString::fromLatin1(h.mid(from - 1, length));
    };
    Text20(1).text = field(7, 2);
    Text20(2).text = field(9, 6);
    Text20(3).text = field(15, 2);
    Text20(4).text = field(17, 5);
    showTotals(h);
}

void EDITaD234::cpasovAlCargar() {
    // Example: "Apu.= 24", "Bol.= 3" and a cost make "24/ 3| cost" once the labels are removed and
    // the result trimmed.
    QString summary = Text28(1).text + QStringLiteral("/") + Text28(0).text + QStringLiteral("| ") +
                      Text28(2).text;
    summary.remove(QStringLiteral("Apu.="));
    summary.remove(QStringLiteral("Bol.="));
    main_.cpasov = Text20(1).text + QStringLiteral(" De ") + Text20(2).text + QString(9, ' ') +
                   QStringLiteral("Ap/Bo=") + summary.trimmed();
}

// ---- Lists, buttons and label ----

void EDITaD234::List18_Click() {
    // listIndex is -1 when no row is selected; that makes 0, which falls to the default case and
    // does nothing.
    switch (List18.listIndex + 1) {
        case 1:
            genera();
            break;
        case 2:
            // Viewing from the list always starts at the first group of slips.
            posVista = 1;
            ver();
            break;
        case 3:
            escrutad();
            break;
        case 4:
            testeaAD();
            break;
        case 5:
            copiara();
            break;
        case 6:
            enviaAD(1);
            break;
        case 7:
            borrara();
            break;
        default:
            break;
    }
}

void EDITaD234::List9_Click(int index) {
    const int pos = List9(index).listIndex;
    // A click that leaves no row selected changes nothing.
    if (pos < 0) return;
    // List9(0) rows 0..4 give kinds 1..5 (kGrupos..kSeguidos); List9(1) rows 0..2 give kinds 6..8.
    // For example, "IDENTICOS" gives 1 + 6 = 7, which is kIdenticos.
    tipoVista = pos + (index == 0 ? 1 : 6);
    posVista = 1;
    visualiza(tipoVista);
}

void EDITaD234::Command28_Click() {
    // In mode 1 posVista counts bets and a step is one 64-bet page; in mode 2 it counts groups of
    // eight slips. It never goes below 1.
    if (modoVista == 1) {
        posVista = std::max<qint64>(1, posVista - 64);
        visualiza(tipoVista);
    } else {
        posVista = std::max<qint64>(1, posVista - 1);
        ver();
    }
}

void EDITaD234::Command30_Click() {
    if (modoVista == 1) {
        posVista = std::max<qint64>(1, posVista - 640);
        visualiza(tipoVista);
    } else {
        posVista = std::max<qint64>(1, posVista - 10);
        ver();
    }
}

void EDITaD234::Command29_Click() {
    if (modoVista == 1) {
        // Moves only if the new first bet exists; otherwise the same page is drawn again.
        if (posVista + 64 <= napVista) posVista += 64;
        visualiza(tipoVista);
    } else {
        posVista += 1;
        // Clamps to the last group that holds bets. With 130 bets, (130 - 1) / 64 + 1 = 3, so
        // asking for group 4 shows group 3.
        if (64 * posVista > napVista) posVista = napVista == 0 ? 1 : (napVista - 1) / 64 + 1;
        ver();
    }
}

void EDITaD234::Command31_Click() {
    if (modoVista == 1) {
        // The same rules as Command29, with steps of 640 bets or 10 groups.
        if (posVista + 640 <= napVista) posVista += 640;
        visualiza(tipoVista);
    } else {
        posVista += 10;
        if (64 * posVista > napVista) posVista = napVista == 0 ? 1 : (napVista - 1) / 64 + 1;
        ver();
    }
}

void EDITaD234::Command2_Click() {
    // Tells escrutad to print the prize list; escrutad clears the flag on every exit.
    imprimir = true;
    escrutad();
}

void EDITaD234::Command4_Click() {
    hide();
}

void EDITaD234::Label24_Click() {
    // Clears only the shown CRC, totals and cost; the AD243 file is untouched.
    Text30.text.clear();
    for (int i = 0; i <= 2; ++i) Text28(i).text.clear();
}

void EDITaD234::Command1_Click() {
    try {
        main_.Printer.endDoc();
        main_.Printer.printForm(name);
    } catch (const platform::PrinterError& e) {
        // A printer error abandons the listing and shows the printer's description of the error.
        main_.abortListing();
        main_.desk.message(e.description(), QString(), Icon::None, Buttons::Ok);
    }
}

void EDITaD234::clearColumns() {
    for (int j = 1; j <= 8; ++j) List3(j).clear();
}

// ---- The development viewer ----

void EDITaD234::visualiza(int kind) {
    modoVista = 1;
    clearColumns();
    // figus leaves the kind's file path in main_.nombret, which is read next.
    main_.figus(kind);
    Label12.caption.clear();
    Text14.text.clear();
    costShown_ = 0;
    Text13.text.clear();
    const QString path = main_.nombret;
    // A missing file leaves the view cleared.
    if (!main_.existeFichero(path)) return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        main_.desk.message(fileErrorText(file), QString(), Icon::None, Buttons::Ok);
        return;
    }
    // The dots and 30 characters, as the window was drawn for.
    Label12.caption = shownPath(path.toUpper().remove(QStringLiteral(".QUB")), 33);
    // The bet count follows from the file size; a file with no whole bet shows nothing more.
    napVista = columnCountRaw(file.size());
    if (napVista < 1) return;
    const qint64 n = napVista;
    // Whole slips of 8 plus the rest: 130 bets show "16 + 2 Bo".
    Text13.text = Str(n / 8) + QStringLiteral(" + ") + Str(n % 8) + QStringLiteral(" Bo");
    const double cost = double(n) * precioApuesta;
    // The peseta amount is rounded down before it is formatted.
    const double pesetas = std::floor(cost * kPesetas);
    showBetsCost(1, n);
    main_.tabla3.setText(1, 0,
                         Str(n / 8) + QStringLiteral(" bol + ") + Str(n % 8) +
                             QStringLiteral(" Apu. ") +
                             Format(cost, QStringLiteral("#,###,###.#0 E/")) +
                             Format(pesetas, QStringLiteral("##,###,##0 Pt")));

    constexpr int kPage = 64 * kColumnBytes;
    QByteArray page;
    // A failed seek leaves the page empty; the error check that follows catches a read error.
    if (file.seek(columnOffset(posVista))) page = file.read(kPage);
    if (file.error() != QFileDevice::NoError) {
        main_.desk.message(fileErrorText(file), QString(), Icon::None, Buttons::Ok);
        return;
    }
    // Every byte the file holds must be the code of its own match.
    for (int i = 0; i < page.size(); ++i) {
        const int match = matchOfCode(static_cast<unsigned char>(page[i]));
        // Byte i of a page belongs to match i % 15 + 1. Byte 16, for example, must hold a code
        // from 54 to 56 (match 2). The message names bet posVista + i / 15.
        if (match != i % kColumnBytes + 1) {
            main_.desk.message(QStringLiteral("Archivo de desarrollo dañado:") + kCrLf +
                                   QStringLiteral("la apuesta ") +
                                   QString::number(posVista + i / kColumnBytes) +
                                   QStringLiteral(" no es válida."),
                               kTitle, Icon::Exclamation, Buttons::Ok);
            return;
        }
    }
    // Zero-padding makes slips past the end of the file look missing, because a valid byte is
    // never 0.
    page = page.leftJustified(kPage, '\0');
    for (int j = 1; j <= 8; ++j) {
        // Slip j starts (j - 1) × 120 bytes into the page.
        const char* slip = page.constData() + (j - 1) * 8 * kColumnBytes;
        int present = 0;  // bets of the slip before the first missing one
        while (present < 8 && slip[present * kColumnBytes + 14] != '\0') ++present;
        if (present == 0) break;  // the slip before was the last
        ListBox& col = List3(j);
        // The slip number is (posVista + 8j) / 8, and the bet shown is the slip's last. At
        // posVista 65 and j = 1, that is slip 9 and bet 72.
        col.addItem(FormatText(Str((posVista + 8 * j) / 8), QStringLiteral("@@@@@@@@")));
        col.addItem(FormatText(Str(posVista + 8 * j - 1), QStringLiteral("@@@@@@@@")));
        col.addItem(kEightRefs.left(present));
        for (int m = 0; m < kMatches; ++m) {
            QString row;
            for (int b = 0; b < present; ++b)
                row += tablaSignos[static_cast<unsigned char>(slip[b * kColumnBytes + m])];
            col.addItem(row);
        }
        // A partial slip is the last one in the file.
        if (present < 8) break;
    }
    // Refreshes the AD243 boxes quietly, since the view is of the development.
    cabecera(true);
}

// ---- The AD243 viewer ----

void EDITaD234::ver() {
    Ad243Reader reader;
    if (!reader.open(ad243Path())) {
        if (reader.missing())
            main_.desk.message(QStringLiteral(" No Existe Archivo!!"), QStringLiteral("Aviso"),
                               Icon::None, Buttons::Ok);
        else
            damaged(reader);
        return;
    }
    cabecera(true);
    // Coming from the development view starts at the first group; paging within the AD243 keeps
    // the current group.
    if (modoVista != 2) posVista = 1;
    modoVista = 2;
    napVista = reader.bets();
    if (napVista < 2) return;
    const qint64 slips = reader.slips();
    // Group 3 starts at slip 8 × 2 + 1 = 17.
    const qint64 first = 8 * (posVista - 1) + 1;
    const QByteArray block = reader.readSlips(first, 8);
    if (reader.failure()) {
        damaged(reader);
        return;
    }
    Label12.caption = QStringLiteral("     A D 2 4 3");
    Text13.text = QString::number(slips);
    showBetsCost(2, 8 * slips);
    clearColumns();
    for (int x = 1; x <= 8; ++x) {
        const qint64 s = first + x - 1;
        if (s > slips) break;
        // Each record holds eight bets of 14 signs, starting at byte 10, at offset 10 + 14b + m.
        // Its last byte is the single match-15 sign of the whole slip, shown in row 15.
        const char* rec = block.constData() + (x - 1) * kAd243Record;
        ListBox& col = List3(x);
        col.addItem(FormatText(Str(s), QStringLiteral("@@@@@@@@")));
        col.addItem(FormatText(Str(8 * s), QStringLiteral("@@@@@@@@")));
        col.addItem(kEightRefs);
        for (int m = 0; m < kMatches - 1; ++m) {
            QString row;
            for (int b = 0; b < 8; ++b) row += QLatin1Char(rec[10 + 14 * b + m]);
            col.addItem(row);
        }
        col.addItem(QString(5, ' ') + QLatin1Char(rec[kAd243Record - 1]));
    }
}

// ---- The generator ----

void EDITaD234::genera() {
    platform::Desktop& desk = main_.desk;
    // Shown on every call, before the fields are checked.
    desk.message(QStringLiteral("DEBE INTRODUCIR:") + kCrLf + QStringLiteral("LA JORNADA ACTUAL") +
                     kCrLf + u("LA FECHA DE CELEBRACIÓN,DOMINGO") + kCrLf +
                     u(" LA Delegación y Receptor"),
                 kTitle, Icon::Exclamation, Buttons::Ok);
    const Ad243Fields fields{Text20(1).text, Text20(2).text, Text20(3).text, Text20(4).text};
    switch (checkFields(fields)) {
        case FieldsCheck::Missing:
            desk.message(QStringLiteral("FALTAN LOS DATOS DE ENTRADA") + kCrLf + kCrLf +
                             u("Jornada, Fecha, Delegación, Receptor"),
                         kTitle, Icon::Exclamation, Buttons::Ok);
            return;
        case FieldsCheck::Incorrect:
            desk.message(QStringLiteral("DATOS DE ENTRADA INCORRECTOS") + kCrLf + kCrLf +
                             u("Jornada: 2 cifras, Fecha: 6, Delegación: 2, Receptor: 5"),
                         kTitle, Icon::Exclamation, Buttons::Ok);
            return;
        case FieldsCheck::Ok:
            break;
    }
    modoVista = 2;
    main_.figus(tipoVista);
    // The path is shown even when it is empty; generation stops right after.
    Text32.text = shownBelowDataFolder(main_.nombret, main_.dire);
    if (main_.nombret.isEmpty()) return;
    const QString development = main_.nombret;

    const auto tooFew = [&desk] {
        desk.message(QStringLiteral("Este proceso no se puede") + kCrLf +
                         QStringLiteral(" realizar con tan pocas series!!"),
                     QStringLiteral("Proceso no Realizado!!"), Icon::Critical, Buttons::Ok);
    };
    // Checked before the progress bar appears, so a small development stops at once.
    const qint64 n = fileColumnCount(development);
    if (n < kMinAd243Bets) {
        tooFew();
        return;
    }
    List22.clear();
    ProgressBar& bar = main_.ProgressBar1;
    bar.visible = true;
    // The bar takes an int, so larger counts are capped at INT_MAX.
    bar.setMax(int(std::min<qint64>(n, INT_MAX)));
    bar.setValue(0);
    desk.repaint();
    const Ad243Outcome out = generateAd243(
        development, main_.tabla.text(15, 2), fields, dataFile(main_.dire, kOrderedFileName),
        main_.dire + kAd243FileName,
        [&](qint64 i, qint64) {
            bar.setValue(int(std::min<qint64>(i, INT_MAX)));
            desk.repaint();
        },
        main_.dire + kJournalFileName);
    bar.visible = false;
    if (out.failure.kind == FailureKind::Damaged) {
        desk.message(QStringLiteral("Archivo de desarrollo dañado:") + kCrLf +
                         QStringLiteral("la apuesta ") + QString::number(out.failure.column) +
                         QStringLiteral(" no es válida."),
                     kTitle, Icon::Exclamation, Buttons::Ok);
        return;
    }
    // The two files go in place as one set: the message says which set is on
    // disk when their put met a failure.
    const SetWords words{QStringLiteral("El archivo AD243 y su desarrollo ordenado se han puesto "
                                        "en su sitio"),
                         QStringLiteral("No se pudieron poner en su sitio el archivo AD243 y su "
                                        "desarrollo ordenado"),
                         QStringLiteral("Se han conservado los anteriores: no se ha cambiado "
                                        "ningún archivo.")};
    if (out.failure) {
        // When the put itself failed, setOutcomeText tells which set is on disk; otherwise the
        // failure's own reason is shown.
        desk.message(out.put.failure ? setOutcomeText(out.put, words) : out.failure.reason,
                     QString(), Icon::None, Buttons::Ok);
        return;
    }
    // A put failure without an overall failure is warned about, and the outcome is still handled
    // below.
    if (out.put.failure)
        desk.message(setOutcomeText(out.put, words), kTitle, Icon::Exclamation, Buttons::Ok);
    switch (out.kind) {
        case Ad243Outcome::TooFew:
            tooFew();
            return;
        case Ad243Outcome::TooMany:
            desk.message(QStringLiteral("Demasiadas apuestas para el AD243:") + kCrLf +
                             u("el máximo es 999.999."),
                         QStringLiteral("Proceso no Realizado!!"), Icon::Critical, Buttons::Ok);
            return;
        case Ad243Outcome::Written:
            break;
    }
    // Only when files with other letter cases were left behind; otherSpellingsStay needs at least
    // one.
    if (!out.notRemoved.isEmpty())
        desk.message(otherSpellingsStay(kAd243FileName, out.notRemoved), kTitle, Icon::Exclamation,
                     Buttons::Ok);
    napVista = out.bets;
    // Bytes 6 and 7 (0-based) hold the match day, the same field that cabecera reads as field(7,
    // 2).
    Text20(1).text = QString::fromLatin1(out.header.mid(6, 2));
    showTotals(out.header);
    // After showTotals, because the summary reads the totals boxes.
    cpasovAlCargar();
    if (out.leftOut > 0)
        desk.message(QStringLiteral("No entran en el AD243 ") + QString::number(out.leftOut) +
                         QStringLiteral(" apuestas:") + kCrLf +
                         u("su signo del 15 no está en la columna general."),
                     kTitle, Icon::Information, Buttons::Ok);
}

// ---- The scrutiny ----

void EDITaD234::escrutad() {
    platform::Desktop& desk = main_.desk;
    Ad243Reader reader;
    if (!reader.open(ad243Path())) {
        if (reader.missing())
            desk.message(QStringLiteral(" No Existe Archivo!!"), QStringLiteral("Aviso"),
                         Icon::None, Buttons::Ok);
        else
            damaged(reader);
        imprimir = false;
        return;
    }
    // Zero stands for a match without a single-character result in tab15.
    QByteArray result(kMatches, '\0');
    for (int k = 1; k <= kMatches; ++k) {
        const QString s = main_.tab15.text(k, 0);
        if (s.size() == 1) result[k - 1] = s[0].toLatin1();
    }
    QList<Ad243Prize> prizes;
    Ad243Totals t;
    // Prizes are collected as the scrutiny reports them; t.t[c] counts the prizes with 15 - c
    // hits.
    if (!scrutinizeAd243(
            reader, result, [&prizes](const Ad243Prize& p) { prizes.append(p); }, &t)) {
        damaged(reader);
        imprimir = false;
        return;
    }
    const qint64 slips = reader.slips();
    qint64 bets = reader.bets();
    // A header without a bet count falls back to 8 bets per slip.
    if (bets < 1) bets = 8 * slips;
    napVista = bets;

    // Only prizes of 14 or 15 hits raise a message box, both on screen and when printing.
    const auto boxes = [&desk](const Ad243Prize& p) {
        if (p.hits >= 14)
            desk.message(
                p.hits == 14 ? QStringLiteral(" Pleno al 14") : QStringLiteral(" Pleno al 15"),
                QString(), Icon::None, Buttons::Ok);
    };
    if (!imprimir) {
        for (const Ad243Prize& p : prizes) boxes(p);
        List22.clear();
        // Six lines, from "15= n" down to "10= n".
        for (int c = 0; c < 6; ++c)
            List22.addItem(QString::number(15 - c) + QStringLiteral("= ") +
                           QString::number(t.t[c]));
        return;
    }

    static const char* const kLineLabels[6] = {
        " Premios de 15=-------", " Premios de 14=-----", " Premios de 13=----",
        " Premios de 12=---",     " Premios de 11=--",    " Premios de 10=",
    };
    platform::Printer& printer = main_.Printer;
    // printGuarded reports whether the listing printed; impref runs only then.
    const bool printed = main_.printGuarded([&] {
        printer.setFont(QStringLiteral("Lucida Console"), 9);
        printer.print({QStringLiteral("  Premios Obtenidos del Escrutinio de **AD243**")});
        printer.print({QStringLiteral("  Apu= "), Number{bets}, QStringLiteral(" Boletos= "),
                       Number{slips}, QStringLiteral(" Jornada= "), Text20(1).text,
                       QStringLiteral("  Fecha: "), Text20(2).text});
        printer.print({Tab{5}, QStringLiteral("Bol."), Tab{10},
                       QStringLiteral("Apu.   -------      Receptor: "), Text20(3).text,
                       QStringLiteral("/ "), Text20(4).text});
        for (const Ad243Prize& p : prizes) {
            boxes(p);
            // The label index is 15 - hits, so 15 hits take the first label and 10 the last.
            printer.print({Tab{5}, Number{p.slip}, Tab{10}, Number{p.bet}, Tab{13},
                           QString::fromLatin1(kLineLabels[15 - p.hits]), Number{p.running}});
        }
        printer.print({QStringLiteral(" Premios Obtenidos: ----------------")});
        double premios = 0;
        for (int c = 0; c < 6; ++c) {
            // preciosAD[c + 1] is the prize value for 15 - c hits.
            const double amount = double(t.t[c]) * preciosAD[c + 1];
            premios += amount;
            printer.print({QStringLiteral(" Premios de ") + QString::number(15 - c) +
                               QStringLiteral("=-----"),
                           Number{t.t[c]}, Tab{25}, amountItem(amount)});
        }
        // Raises a stored price below 0.2 to 0.5, which also changes preciosAD for later uses.
        if (preciosAD[0] < 0.2) preciosAD[0] = 0.5;
        // Eight bets per slip: 10 slips at 0.5 cost 40.
        const double cost = preciosAD[0] * 8.0 * double(slips);
        printer.print({QStringLiteral(" Coste="), amountItem(cost), QStringLiteral("/   Premios="),
                       Format(premios, QStringLiteral("#,###,###.#0")),
                       QStringLiteral("  Beneficio= "), amountItem(premios - cost),
                       QStringLiteral(" €uros")});
    });
    if (printed) main_.impref(1);
    imprimir = false;
}

// ---- Printing the page ----

void EDITaD234::Command46_Click() {
    platform::Printer& printer = main_.Printer;
    try {
        printer.setFont(QStringLiteral("Lucida Console"), 9);
        printer.print({QStringLiteral(" Desarrollo Parcial:  Boletos: "), Text13.text,
                       QStringLiteral("  Apuestas:"), Text14.text});
        printer.print({QString(90, '-') + QLatin1Char(' ')});
        // Rows 0..2 print the header rows; rows 3..17 print match numbers 1..15 with the general
        // column's signs. Slips go at tab 11 × c and the results at tab 100.
        for (int r = 0; r <= 17; ++r) {
            QVector<PrintItem> items;
            if (r == 0)
                items << QStringLiteral("Boletos ");
            else if (r == 1)
                items << QStringLiteral("Apuestas");
            else if (r == 2)
                items << QStringLiteral("    Ref.");
            else
                items << Number{r - 2} << Tab{5} << List6.item(r - 3);
            for (int c = 1; c <= 8; ++c) items << Tab{11 * c} << List3(c).item(r);
            items << Tab{100};
            if (r >= 3) items << List4.item(r - 3);
            printer.print(items);
        }
        printer.print(
            {QStringLiteral("   -----------     Archivo    A D 2 4 3   "
                            "-----------------------------------------------------------")});
        QStringList counts;
        // At most the first five scrutiny lines, the prizes of 15 down to 11 hits.
        for (int i = 0; i <= 4 && i < List22.listCount(); ++i) counts << List22.item(i);
        printer.print({QStringLiteral("JORNADA/FECHA : "), Text20(1).text, QStringLiteral(" / "),
                       Text20(2).text, QStringLiteral("  Escrutinio: "),
                       counts.join(QStringLiteral(" / "))});
        printer.print({QStringLiteral("DELEG./RECEPTOR: "), Text20(3).text, QStringLiteral("/"),
                       Text20(4).text, QStringLiteral("  CRC= "), Text30.text,
                       QStringLiteral("  /  "), Text28(1).text, QStringLiteral(" / "),
                       Text28(0).text, QStringLiteral(" / Coste: "), Text28(2).text,
                       QStringLiteral(" /  "), Text32.text});
    } catch (const platform::PrinterError& e) {
        // A listing file that could not be made is no printer to check.
        if (e.lostInFile())
            main_.desk.message(e.description(), e.title(QString()), Icon::None, Buttons::Ok);
        else
            main_.desk.message(QStringLiteral("Comprobar Estado Impresora, Datos Etc.."),
                               QStringLiteral("Prepare la Impresora "), Icon::Information,
                               Buttons::Ok);
        main_.abortListing();  // nothing of the half listing reaches the next one
        return;
    }
    // Only after the whole page printed.
    main_.impref(1);
}

}  // namespace mv
