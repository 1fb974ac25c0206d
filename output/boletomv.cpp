/*
 * A window that opens a bets file, either AD243 or text, previews one slip at a time and prints
 * slips through the main window's printer. Form_Load reads the slip settings from the data folder
 * through readSettings, then opens the file through mnuAbrir_Click, whose Command3_Click draws the
 * first slip. The navigation, print and settings handlers set boletoActual, modoRecorrido and
 * modoImpresion, then call ejecuta. ejecuta draws each slip with drawCurrentSlip, and when
 * modoImpresion is not 10 it prints the window's page and ends the job. The settings frame and the
 * preview frame take turns on screen: opening one hides the other, and Command5 brings the preview
 * back.
 */
#include "output/boletomv.h"

#include <QFileInfo>

#include "base/file_errors.h"
#include "base/quoted_values.h"
#include "base/text.h"
#include "base/textfile.h"
#include "main/V1ravudS.h"
#include "main/data_folder.h"
#include "main/settings_file.h"
#include "output/slip_settings.h"

namespace mv {

namespace {

using platform::Answer;
using platform::Buttons;
using platform::Icon;

// Every multi-line message and caption here joins its lines with this two-character ending.
const QString kCrLf = QStringLiteral("\r\n");
constexpr Color kLightCyan = rgb(0, 255, 255);  // colour 11 of the 16-colour palette
constexpr Color kGrey = colors::silver;         // colour 7

// Each part is followed by a line ending, the last one too, so {"a", ""} gives "a", an ending, an
// empty line and another ending.
QString lines(std::initializer_list<const char*> parts) {
    QString out;
    for (const char* p : parts) out += QString::fromUtf8(p) + kCrLf;
    return out;
}

// These captions are indexed by the Text3 box number. Slots 0 and 2 are null because kBoxOrder
// never names them, so they are never read.
const char* const kSettingsLabels[9] = {
    nullptr,
    "Mueve Bloque Vertical (2080 Ep/ 2180 Hp) ..",
    nullptr,
    "Paso de Apuesta (640)     ......... .............. .... .. ...",
    "Negrita    (Negrita= T /  Normal= F ) ... ... .. ..... ..",
    "Signo a usar:(x)  Ej: x, o, *, »(Alt+175),«, ........ ........ ...... ...",
    "Tamaño de la fuente (9)  (9 a 12) ... .. . . . . . . . ",
    "Mueve Bloque Lateral  (0)  (-140  a  2000 ) ...... ......",
    "Verticalidad de líneas. (0) (-80 a 80)  .. . .. . . . . . .. . ",
};
// The boxes from top to bottom.
constexpr int kBoxOrder[7] = {1, 7, 3, 4, 5, 6, 8};

// Shown while the mouse is over any settings box. It describes Text3_Click's clearing and
// Text3_KeyPress's saving on Enter.
QString text3Help() {
    return QStringLiteral(" Al marcar el campo, este se borra, para introducir el nuevo valor. ") +
           kCrLf + QStringLiteral("  Tenga en cuenta los valores por defecto entre parentesis.") +
           kCrLf +
           QStringLiteral(" Al introducir el valor y pulsar ENTER se guarda y cierra la ventana.");
}

// Uses up to fifteen significant digits and no trailing zeros, so a font size of 9 shows as "9"
// and 9.5 shows as "9.5".
QString numberText(double v) {
    return QString::number(v, 'g', 15);
}

}  // namespace

// Lays out every control, registers them in drawing order, adds the menus and wires each event to
// its handler.
boletomv::boletomv(V1ravudS& main) : main_(main) {
    name = QStringLiteral("boletomv");
    caption = QStringLiteral("IMPRIME BOLETOS: QUINIELAS..   AD243,  *.TXT .....");
    rect = Rect{1200, 25, 8160, 9195};
    const auto place = [](Control& c, int l, int t, int w, int h) { c.rect = Rect{l, t, w, h}; };

    // The settings frame at (300, 75); its controls stand on it.
    constexpr int f2x = 300, f2y = 75;
    place(Frame2, f2x, f2y, 4980, 2610);
    Frame2.caption = QStringLiteral("Configuración  valores de impresora :");
    // Row k of the frame holds box kBoxOrder[k] at top 195 + 285·k. For example, k = 1 puts box 7
    // (lateral shift) at top 480, second from the top. The seven rows end above Label6 at 2265.
    for (int k = 0; k < 7; ++k) {
        const int i = kBoxOrder[k];
        const int top = 195 + 285 * k;
        place(Label4(i), f2x + 75, f2y + top, 3675, 285);
        Label4(i).caption = QString::fromUtf8(kSettingsLabels[i]);
        place(Text3(i), f2x + 3765, f2y + top, 1035, 285);
        Text3(i).backColor = kGrey;
    }
    Text3(8).maxLength = 7;
    place(Label6, f2x + 90, f2y + 2265, 3600, 285);
    Label6.caption = QStringLiteral("Valores por defecto entre parentesis.");
    place(Command5, f2x + 3750, f2y + 2265, 1050, 300);
    Command5.caption = QStringLiteral("Cerrar");

    place(Label14, 315, 100, 4560, 1620);

    // The preview frame at (6015, 2235).
    constexpr int f1x = 6015, f1y = 2235;
    place(frame1, f1x, f1y, 1905, 4725);
    place(Text2, f1x + 30, f1y - 15, 1860, 270);
    Text2.locked = true;
    place(Label1, f1x + 105, f1y + 255, 1740, 195);
    Label1.caption = QStringLiteral("   1  2  3   4  5   6  7   8");
    Label1.fontSize = 7;
    // These are the left edges of the eight bet boxes, counted from the frame's left.
    const int lefts[8] = {210, 390, 585, 795, 1005, 1185, 1395, 1590};
    // Each bet number over its box, whatever the widths of the font's blanks.
    for (int left : lefts) Label1.columnCentres << left + 90 - 105;
    for (int i = 0; i < 8; ++i) {
        place(Text1(i), f1x + lefts[i], f1y + 450, 180, 2820);
        Text1(i).multiLine = true;
        Text1(i).locked = true;
        Text1(i).backColor = kGrey;
        Text1(i).fontSize = 7;
    }
    place(Label11, f1x + 30, f1y + 495, 165, 2985);
    Label11.caption = QStringLiteral("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15");
    Label11.fontSize = 7;
    place(Label15, f1x + 225, f1y + 3270, 210, 210);  // below the columns
    place(Command7, f1x + 75, f1y + 3480, 900, 285);
    Command7.caption = QStringLiteral("<<  <<");
    place(Command6, f1x + 1005, f1y + 3480, 870, 270);
    Command6.caption = QStringLiteral(">>  >>");
    place(Command4, f1x + 60, f1y + 3765, 900, 285);
    Command4.caption = QStringLiteral("A&nterior");
    place(Command3, f1x + 975, f1y + 3750, 900, 300);
    Command3.caption = QStringLiteral("Sigu&iente");
    place(Command1, f1x + 45, f1y + 4065, 1830, 285);
    Command1.caption = QStringLiteral("&Imp. Siguiente");
    place(Command8, f1x + 30, f1y + 4350, 1845, 285);
    Command8.caption = QStringLiteral("Repite I. Boleto");

    // The outline of the slip's bet area: columns across, bands down.
    for (int j = 0; j <= 13; ++j) {
        // The multiplication comes before the integer division, so j = 13 lands exactly on 4260
        // and j = 1 gives 45 + 324 = 369. Fourteen lines mark off thirteen columns.
        const int x = 45 + j * (4260 - 45) / 13;
        Line1(j).setPoints(x, 2505, x, 7650);
        Line1(j).color = colors::silver;
    }
    for (int k = 0; k <= 9; ++k) {
        // Ten lines mark off nine bands. k = 1 gives 2505 + 5145/9 = 3076, and k = 9 gives exactly
        // 7650.
        const int y = 2505 + k * (7650 - 2505) / 9;
        Line2(k).setPoints(45, y, 4260, y);
        Line2(k).color = colors::silver;
    }
    place(Label13, 30, 7710, 8010, 600);

    // Each frame before what stands on it, the instructions under the settings frame.
    add(Label14, QStringLiteral("Label14"));
    add(Frame2, QStringLiteral("Frame2"));
    for (int k = 0; k < 7; ++k) {
        const int i = kBoxOrder[k];
        add(Label4(i), QStringLiteral("Label4(%1)").arg(i));
        add(Text3(i), QStringLiteral("Text3(%1)").arg(i));
    }
    add(Label6, QStringLiteral("Label6"));
    add(Command5, QStringLiteral("Command5"));
    add(frame1, QStringLiteral("frame1"));
    add(Text2, QStringLiteral("Text2"));
    add(Label1, QStringLiteral("Label1"));
    add(Text1, QStringLiteral("Text1"));
    add(Label11, QStringLiteral("Label11"));
    add(Label15, QStringLiteral("Label15"));
    add(Command7, QStringLiteral("Command7"));
    add(Command6, QStringLiteral("Command6"));
    add(Command4, QStringLiteral("Command4"));
    add(Command3, QStringLiteral("Command3"));
    add(Command1, QStringLiteral("Command1"));
    add(Command8, QStringLiteral("Command8"));
    add(Line1, QStringLiteral("Line1"));
    add(Line2, QStringLiteral("Line2"));
    add(Label13, QStringLiteral("Label13"));

    // setFrame1Visible shows and hides exactly these controls. Label13, Label14 and the guide
    // lines are switched separately by their callers.
    frame1Controls_ = {&frame1,   &Text2,    &Label1,   &Label11,  &Label15, &Command7,
                       &Command6, &Command4, &Command3, &Command1, &Command8};
    for (int i = 0; i < 8; ++i) frame1Controls_.append(&Text1(i));
    frame2Controls_ = {&Frame2, &Label6, &Command5};
    // The labels and boxes are listed only for the indices in kBoxOrder, so the two unused indices
    // are never touched.
    for (int i : kBoxOrder) frame2Controls_ << &Label4(i) << &Text3(i);

    addMenu(mnuAbrir, QStringLiteral("mnuAbrir"), QStringLiteral("&Abrir archivo"));
    addMenu(mnuConfigura, QStringLiteral("mnuConfigura"), QStringLiteral("&Configurar"));
    addMenu(mnuIboleto, QStringLiteral("mnuIboleto"), QStringLiteral("&Imprime Boletos"));
    addMenu(mnuIF, QStringLiteral("mnuIF"), QStringLiteral("&Repite I. Boleto      "));
    addMenu(mnuayuda, QStringLiteral("mnuayuda"), QStringLiteral("A&yuda"));
    addMenu(mnuSalir, QStringLiteral("mnuSalir"), QStringLiteral("&Salir"));

    on(Event::Load, [this] { Form_Load(); });
    on(mnuAbrir, Event::Click, [this] { mnuAbrir_Click(); });
    on(mnuConfigura, Event::Click, [this] { mnuConfigura_Click(); });
    on(mnuIboleto, Event::Click, [this] { mnuIboleto_Click(); });
    on(mnuIF, Event::Click, [this] { mnuIF_Click(); });
    on(mnuayuda, Event::Click, [this] { mnuayuda_Click(); });
    on(mnuSalir, Event::Click, [this] { mnuSalir_Click(); });
    on(Command1, Event::Click, [this] { Command1_Click(); });
    on(Command3, Event::Click, [this] {
        Command3_Click();
        // Its help comes as the mouse button is released over it.
        hover(QStringLiteral("  Estas teclas permiten desplazarse por el desarrollo sin imprimir"));
    });
    on(Command4, Event::Click, [this] { Command4_Click(); });
    on(Command6, Event::Click, [this] { Command6_Click(); });
    on(Command7, Event::Click, [this] { Command7_Click(); });
    on(Command8, Event::Click, [this] { Command8_Click(); });
    on(Command5, Event::Click, [this] { Command5_Click(); });
    // The array handler receives the index of the clicked box.
    on(Text1, Event::Click, [this](int i) { Text1_Click(i); });
    // Text3 has no element 2.
    for (int i : kBoxOrder) {
        // Each lambda captures its own i, so a click or key press reaches the handler with the
        // right box number.
        on(Text3(i), Event::Click, [this, i] { Text3_Click(i); });
        on(Text3(i), Event::KeyPress, [this, i](int& key) { Text3_KeyPress(i, key); });
        on(Text3(i), Event::MouseMove, [this] { hover(text3Help()); });
    }

    on(Command7, Event::MouseMove,
       [this] { hover(QStringLiteral(" Estas teclas permiten imprimir el boleto siguiente")); });
    on(Command8, Event::MouseMove,
       [this] { hover(QStringLiteral("  Permite imprimir el boleto actual")); });
    on(Text1, Event::MouseMove, [this](int) {
        hover(QStringLiteral(" Al pulsar sobre una columna del bloque actual (a la vista), marca "
                             "las columnas del mismo a imprimir.") +
              kCrLf +
              QStringLiteral("  Después se imprimen con menu <<Repite I.Boleto>> ó -Repetir "
                             "I.Boleto-.") +
              kCrLf + QStringLiteral("  Esto permite imprimir de forma parcial el boleto."));
    });
    on(Command5, Event::MouseMove,
       [this] { hover(QStringLiteral(" Guarda los valores y cierra la ventana")); });
    on(Frame2, Event::MouseMove, [this] {
        hover(
            QStringLiteral(" Permite configurar la posición de la impresión, modificando los "
                           "diferentes valores que se indican"));
    });
}

// The settings file lives in the main window's working folder, main_.dire, the same folder the
// open dialog starts in.
QString boletomv::settingsPath() const {
    return dataFile(main_.dire, kSettingsFileName);
}

void boletomv::setFrame1Visible(bool on) {
    for (Control* c : frame1Controls_) c->visible = on;
}

void boletomv::setFrame2Visible(bool on) {
    for (Control* c : frame2Controls_) c->visible = on;
    // The frame covers the instructions while it is open.
    Label14.visible = !on;
}

void boletomv::setGuideLinesVisible(bool on) {
    for (int j = 0; j <= 13; ++j) Line1(j).visible = on;
    for (int k = 0; k <= 9; ++k) Line2(k).visible = on;
}

// Capped at eight boxes. apuestasParciales is the usual count, and it only ever runs from 2 to 8.
void boletomv::greyBoxes(int count) {
    for (int i = 0; i < qMin(count, 8); ++i) Text1(i).backColor = kGrey;
}

// Keeps the window's left position but resets its top and size. A partial selection left from
// before is dropped.
void boletomv::Form_Load() {
    rect = Rect{rect.left, 25, 8160, 9195};
    apuestasParciales = 0;
    setGuideLinesVisible(true);
    Label14.caption = lines({"      IMPRESIÓN DE BOLETOS QUINIELÍSTICOS", "",
                             "    COLOQUE EL BOLETO EN LA IMPRESORA A LO LARGO ",
                             "    CON LOS EQUIPOS AL PRINCIPIO.",
                             "    LA 1ª APUESTA A IMPRIMIR ES LA NÚMERO UNO."});
    main_.desk.message(
        lines({"       IMPRIME BOLETOS SENCILLOS DE QUINIELAS DE FUTBOL DE ESPAÑA", " ",
               "   Imprime boletos quinielísticos, contenidos en el archivo <<AD243>>, ",
               " informatizado por la O.N.L.A.E., o bien archivos de texto (*.TXT) que",
               " contenga el desarrollo quinielístico.", "               <<Morvalen 1X2>>      ",
               " le permitirá sumergirse en las profundidades de los desarrollos ",
               " quinielísticos. Investigando un sinfín de procesos, cálculos",
               " originales, tablas informativas, estadísticas, comparaciones, escrutinios",
               " y previsualizaciones del nº de apuestas de cada opción. En definitiva ",
               " un manejo sencillo y visual para investigar los diferentes procesos y ",
               " aplicar las condiciones y límites más adecuados."}),
        QStringLiteral("Impresión de QUINIELAS!!!"), Icon::Exclamation, Buttons::Ok);
    // readSettings returns true only when an existing settings file was read. A freshly created
    // file also stops here, and its note in Label13 says the values apply from the next opening.
    if (!readSettings()) {
        // Without settings read, no file is opened: the window stays as it is.
        setFrame2Visible(false);
        return;
    }
    // These prepare a print run starting at slip 1. mnuAbrir_Click then shows the first slip
    // without printing.
    modoRecorrido = 1;
    boletoActual = 1;
    setFrame1Visible(true);
    setFrame2Visible(false);
    mnuAbrir_Click();
}

// There are three outcomes. An unreadable file sets configuracionIlegible, which keeps Command5
// from overwriting it. A readable file fills ajustes, item6 and preciosAjustes. A missing file
// gets a default one written for later, while ajustes keeps its fallbacks.
bool boletomv::readSettings() {
    const QString path = settingsPath();
    const SlipSettingsRead read = readSlipSettings(path);
    if (read.failure) {
        configuracionIlegible = true;
        main_.desk.message(
            QStringLiteral("No se ha podido leer el archivo de configuración ") +
                kSettingsFileName + QStringLiteral(" (") + read.failure.reason +
                QStringLiteral(").") + kCrLf +
                QStringLiteral("Se deja como está: los boletos se dibujan con los valores por "
                               "defecto y «Cerrar» no guardará la configuración."),
            QString(), Icon::Exclamation, Buttons::Ok);
        return false;
    }
    if (!read.missing) {
        ajustes = read.file.settings;
        item6 = read.file.item6;
        preciosAjustes = read.file.preciosAjustes;
        // A failure to protect the file is only reported. The settings already read stay in force.
        if (const Failure open = protectSettingsFile(path)) failure(open.reason);
        return true;
    }
    // The defaults go into a new file, for the next opening; this one draws
    // with its fallbacks and holds the new file's prices.
    Failure open;
    // open receives a second failure that is reported together with made's.
    const Failure made = writeDefaultSlipSettings(path, item6, main_.cd1.FileTitle, &open);
    // A failure that still left the new file in place goes on below and is reported through
    // unconfirmedText. Only a missing file stops here.
    if (!made.inPlace()) {
        const Failure& failed = made;
        configuracionIlegible = true;
        main_.desk.message(
            QStringLiteral("No se ha podido crear el archivo de configuración ") +
                kSettingsFileName + QStringLiteral(" (") + failed.reason +
                QStringLiteral("). Los boletos se dibujarán con los valores por defecto."),
            QString(), Icon::Exclamation, Buttons::Ok);
        return false;
    }
    SlipSettingsFile written;
    // The item6 and prices of the new file come from parsing the default bytes again, without
    // reading the file back from disk.
    slipSettingsFromItems(readQuotedValues(decodeText(defaultSlipSettingsBytes(item6, QString()))),
                          &written);
    item6 = written.item6;
    preciosAjustes = written.preciosAjustes;
    if (made || open)
        failure(made ? unconfirmedText(made.file, made.reason) +
                           (open ? kCrLf + open.reason : QString())
                     : open.reason);
    Label13.caption = QStringLiteral(
        " Se ha creado el archivo de configuración con los "
        "valores por defecto; se usarán al abrir de nuevo "
        "esta ventana.");
    return false;
}

// Cancelling the dialog, or a file that fails to open, leaves the current source, counts and
// preview untouched. Only a successful open replaces them.
void boletomv::mnuAbrir_Click() {
    setFrame1Visible(true);
    cd1.InitDir = main_.dire;
    cd1.DialogTitle = QStringLiteral("Archivos AD243 ó *.TXT | DIR TRABAJO= ") + main_.dire;
    cd1.Filter =
        QStringLiteral("Quinielas de Futbol(AD243)|AD243|(*.TXT)|*.TXT|All Files (*.*)|*.*");
    cd1.FileName.clear();
    if (!cd1.ShowOpen(main_.desk)) return;  // the window keeps its file and slip
    const QString path = cd1.FileName;
    const QString title = cd1.FileTitle;
    // A title whose last three characters are TXT, in any case, is a text file: "JORNADA.txt"
    // gives 2 and "AD243" gives 1.
    const int kind = Right(title, 3).toUpper() == QLatin1String("TXT") ? 2 : 1;
    if (kind == 2)
        main_.desk.message(QStringLiteral("En este tipo de archivos de TXT,") + kCrLf +
                               QStringLiteral(" al imprimir boletos, ") + kCrLf +
                               QStringLiteral(" se toma el signo -15- de la 1ª") + kCrLf +
                               QStringLiteral("  apuesta del boleto."),
                           QStringLiteral("Imprimir Boletos del file TXT"), Icon::Information,
                           Buttons::Ok);

    auto source = std::make_unique<SlipSource>();
    const QString help = Label13.caption;
    int shown = -1;
    // Shows counting progress in Label13 and repaints so it is seen during a long count. A total
    // of 0 counts as 100%.
    const auto progress = [&](qint64 done, qint64 total) {
        const int percent = total > 0 ? int(done * 100 / total) : 100;
        // The caption changes only when the percentage enters a new step of five. Because -1/5 is
        // 0 in C++, 0 to 4 show nothing. Then 7 shows (1 against 0), 9 is skipped and 10 shows.
        if (percent / 5 == shown / 5) return;
        shown = percent;
        Label13.caption = QStringLiteral(" Contando las apuestas del archivo... %1 %").arg(percent);
        main_.desk.repaint();
    };
    const bool opened =
        source->open(path, kind == 2 ? SlipSource::TextFile : SlipSource::Ad243, progress);
    // The help text is restored whether the open succeeded or not.
    Label13.caption = help;
    if (!opened) {
        main_.desk.message(source->failure().reason, QString(), Icon::None, Buttons::Ok);
        return;  // a file that is no AD243 file, or cannot be read: the old one stays
    }
    rutaArchivo = path;
    tipoArchivo = kind;
    fileTitle_ = title;
    source_ = std::move(source);
    totalApuestas = source_->bets();
    totalBoletos = source_->slips();
    // An empty file still becomes the current source. Text2 shows zero slips and nothing is drawn.
    if (totalApuestas < 1) {
        totalBoletos = 0;
        Text2.text = QStringLiteral("0   Boleto nº0");
        return;
    }
    boletoActual = 1;
    // The slip count is one per kSlipBets bets, plus one for any remainder, which replaces
    // source_->slips(). For example, 2·kSlipBets + 1 bets give three slips.
    totalBoletos = totalApuestas / kSlipBets + (totalApuestas % kSlipBets != 0 ? 1 : 0);
    Text2.text =
        QString::number(totalBoletos) + QStringLiteral("   Boleto nº") + QString::number(1);
    // Starting from 0, Command3_Click steps to slip 1 and draws it as a preview only.
    boletoActual = 0;
    Command3_Click();
}

void boletomv::mnuIboleto_Click() {
    if (!hasSlips()) return;
    // After a run, boletoActual stands one past the last printed slip. Once that passes the total,
    // everything has been printed.
    if (boletoActual > totalBoletos) {
        main_.desk.message(QStringLiteral("Ya se han impreso todos los boletos del archivo."),
                           QStringLiteral("Imprimir Boletos"), Icon::Information, Buttons::Ok);
        return;
    }
    // With modoRecorrido 1, ejecuta prints from inicioTanda up to ten slips, stopping at
    // inicioTanda + 9. Starting at 11, it prints 11 to 20 and leaves boletoActual at 21 for the
    // next click.
    inicioTanda = boletoActual;
    modoRecorrido = 1;
    modoImpresion = 1;
    ejecuta();
}

void boletomv::mnuIF_Click() {
    // The page is printed as drawn, including a partial selection made through Text1_Click.
    // endPrinting runs only if the page went to the printer.
    if (!hasSlips() || drawing.texts().isEmpty()) return;
    QString failed;
    if (!printWindow(&failed) || !endPrinting(&failed))
        slipsNotPrinted(failed, boletoDibujado, boletoDibujado, false);
}

void boletomv::Command8_Click() {
    if (!hasSlips() || drawing.texts().isEmpty()) return;
    if (main_.desk.message(
            QStringLiteral("Desea repetir") + kCrLf + QStringLiteral("el Boleto impreso?"),
            QStringLiteral("Repetir Boleto!!"), Icon::None, Buttons::OkCancel) == Answer::Ok)
        mnuIF_Click();
}

// This prints the single slip after boletoActual. Past the last slip the count is clamped back and
// nothing is drawn or printed.
void boletomv::Command1_Click() {
    if (!hasSlips()) return;
    ++boletoActual;
    modoRecorrido = 3;
    modoImpresion = 1;
    if (boletoActual <= totalBoletos)
        ejecuta();
    else
        boletoActual = totalBoletos;
}

// This is a preview only (modoImpresion 10). On the last slip it stays there and draws that slip
// again.
void boletomv::Command3_Click() {
    if (!hasSlips()) return;
    boletoActual = qMin(boletoActual + 1, totalBoletos);
    modoRecorrido = 3;
    modoImpresion = 10;
    ejecuta();
}

void boletomv::Command4_Click() {
    if (!hasSlips()) return;
    // Clamping to the total plus one first means that, after a finished run left boletoActual past
    // the end, "previous" shows the last slip. The floor is 1.
    boletoActual = qMax<qint64>(qMin(boletoActual, totalBoletos + 1) - 1, 1);
    // ejecuta only tests for 1, so 5 stops after one slip just as 3 does.
    modoRecorrido = 5;
    modoImpresion = 10;
    ejecuta();
}

void boletomv::Command6_Click() {
    if (!hasSlips()) return;
    boletoActual = qMin(boletoActual + 32, totalBoletos);
    modoRecorrido = 3;
    modoImpresion = 10;
    ejecuta();
}

void boletomv::Command7_Click() {
    if (!hasSlips()) return;
    // With the same clamp, 40 goes to 8 and 20 goes to 1.
    boletoActual = qMax<qint64>(qMin(boletoActual, totalBoletos + 1) - 32, 1);
    modoRecorrido = 3;
    modoImpresion = 10;
    ejecuta();
}

void boletomv::Text1_Click(int index) {
    if (!hasSlips()) return;
    // The selection covers the clicked box and every box to its left, and is never less than two.
    // Index 0 gives 2 and index 4 gives 5.
    apuestasParciales = index == 0 ? 2 : index + 1;
    for (int i = 0; i < apuestasParciales; ++i) Text1(i).backColor = kLightCyan;
    main_.desk.repaint();  // the boxes show their colour while the question waits
    const Answer a = main_.desk.message(
        QStringLiteral("Ha seleccionado las ") + QString::number(apuestasParciales) + kCrLf +
            QStringLiteral(" Apuestas primeras para Imprimir") + kCrLf +
            QStringLiteral("Si esta de acuerdo continue?"),
        QStringLiteral("Imprimir parte del boleto!!"), Icon::None, Buttons::OkCancel);
    // On cancel, the boxes return to grey and no partial count is kept.
    if (a != Answer::Ok) {
        greyBoxes(apuestasParciales);
        apuestasParciales = 0;
        return;
    }
    // The slip is drawn again as a preview with the partial count. ejecuta then sets the count
    // back to 0, so only this drawing carries it, for «Repite I. Boleto» to print.
    modoRecorrido = 3;
    modoImpresion = 10;
    boletoActual = qMin(boletoActual, totalBoletos);
    ejecuta();
}

void boletomv::mnuayuda_Click() {
    main_.desk.message(
        lines({"       Imprime boletos simples de QUINIELAS DE FUTBOL",
               " en formato ASCIL (*.TXT)  ó  AD243 de la O.N.L.A.E.",
               " Opciones de la barra de menús:",
               " * Lo primero es ABRIR el archivo a imprimir, si es formato ASCILL, debe",
               "   elegir la opción ext.: *.TXT, en el cuadro de dialogo que aparezca.",
               " * Configurar Impresión, configura la impresora a su medida, modificando",
               "   los valores por defecto para la impresora: HP PSC 2175.",
               " * Imprimir Boletos, imprime el resto de boletos o todos de 10 en 10.",
               " * Repite I.Boleto, vuelve a imprimir el boleto actual.",
               " Al marcar en las col. del boleto, permite imprimir parcialmente.",
               " Compatible en Windows Xp, Me, 9X ...",
               " Para más información ponerse en contacto con el autor .... "}),
        QStringLiteral("Ayuda"), Icon::Information, Buttons::Ok);
}

void boletomv::mnuSalir_Click() {
    unload();
}

// Every warning of the window goes through this single OK message.
void boletomv::failure(const QString& text) {
    main_.desk.message(text, QString(), Icon::Exclamation, Buttons::Ok);
}

// The page is printed from the window, so the preview, the help labels and the guide lines are
// hidden during printing. They are shown again whether or not the printer failed.
bool boletomv::printWindow(QString* failed) {
    setFrame1Visible(false);
    Label13.visible = false;
    Label14.visible = false;
    setGuideLinesVisible(false);
    bool ok = true;
    try {
        main_.Printer.printFormPage(name);
    } catch (const platform::PrinterError& e) {
        main_.abortListing();  // the slips before it stay off paper too
        *failed = e.description();
        ok = false;
    }
    setFrame1Visible(true);
    Label13.visible = true;
    Label14.visible = true;
    setGuideLinesVisible(true);
    return ok;
}

// Closes the print job. A printer failure is handled the same way as in printWindow.
bool boletomv::endPrinting(QString* failed) {
    try {
        main_.Printer.endDoc();
        return true;
    } catch (const platform::PrinterError& e) {
        main_.abortListing();
        *failed = e.description();
        return false;
    }
}

// For a run, the count goes back to the first unprinted slip so that «Imprime Boletos» starts
// there. For example, a job holding 5 to 7 whose ending fails sets boletoActual to 5 and names "5
// a 7".
void boletomv::slipsNotPrinted(const QString& failed, qint64 first, qint64 last, bool run) {
    QString slips =
        first == last
            ? QStringLiteral("El boleto nº %1 no se ha impreso.").arg(first)
            : QStringLiteral("Los boletos nº %1 a %2 no se han impreso.").arg(first).arg(last);
    if (run) {
        boletoActual = first;
        slips += QStringLiteral(" «Imprime Boletos» empieza de nuevo por el nº %1.").arg(first);
        // The window shows the slip the run starts again at, the one its count
        // stands at, while the message says why.
        if (boletoDibujado != boletoActual && drawCurrentSlip()) main_.desk.repaint();
    } else {
        slips += QStringLiteral(" «Repite I. Boleto» lo imprime de nuevo.");
    }
    failure(failed + kCrLf + slips);
}

// Reads slip boletoActual and draws it, places the eight bet boxes, and updates Text2 and
// boletoDibujado. It returns false after reporting a slip that is missing, unreadable or not fully
// drawn.
bool boletomv::drawCurrentSlip() {
    SlipText slip;
    const SlipRead read = source_->read(boletoActual, &slip);
    if (tipoArchivo == 1 && !read.failure) {
        // Once a slip is read, an AD243 file's counts are its header's.
        totalApuestas = source_->headerBets();
        totalBoletos = source_->headerSlips();
    }
    // The count in the message is the header's, since a successful read has already replaced the
    // totals.
    if (read.beyond) {
        failure(QStringLiteral("El archivo no contiene el boleto nº %1: su cabecera indica %2 "
                               "boletos y el archivo tiene %3.")
                    .arg(boletoActual)
                    .arg(totalBoletos)
                    .arg(source_->slips()));
        return false;
    }
    if (read.failure) {
        failure(read.failure.reason);
        return false;
    }

    drawing.Cls();
    for (int i = 0; i < 8; ++i) Text1(i).text.clear();
    const SlipCounts counts{totalApuestas,     totalBoletos, boletoActual,
                            apuestasParciales, fileTitle_,   main_.Text11.text};
    const SlipDrawing d = drawSlip(slip, counts, ajustes);
    drawing.FontBold = d.bold;
    // Each text sets its own size and position before printing. Afterwards, the size is reset to
    // the one in the settings.
    for (const PlacedText& t : d.texts) {
        drawing.FontSize = t.size;
        drawing.CurrentX = t.x;
        drawing.CurrentY = t.y;
        drawing.Print(t.text);
    }
    drawing.FontSize = int(ajustes.tamFuente);
    Text2.text = QString::number(totalBoletos) + QStringLiteral("   Boleto nº") +
                 QString::number(boletoActual);
    // boletoDibujado records the slip on screen, which mnuIF_Click reprints. It is set even when
    // drawing fails below, once the boxes are filled.
    boletoDibujado = boletoActual;
    for (int i = 0; i < 8; ++i) Text1(i).text = d.betBoxes[i];
    if (!d.label15.isEmpty()) Label15.caption = d.label15;
    if (!d.drawn()) {
        failure(d.failure.reason);
        return false;
    }
    return true;
}

void boletomv::ejecuta() {
    // Preparing: the corrections stay in force, the preview and the help go.
    drawing.BackColor = colors::white;
    // The corrected values are written back into ajustes, so they stay in force for later slips
    // and for the settings frame.
    correctSlipSettings(&ajustes);
    if (boletoActual < 1) boletoActual = 1;
    const QString fontBefore = drawing.FontName;
    drawing.FontName = QStringLiteral("Ms Sans Serif");
    drawing.FontSize = int(ajustes.tamFuente);
    drawing.FontBold = ajustes.negrita == QLatin1String("True");
    drawing.ForeColor = colors::black;
    setFrame1Visible(false);
    setFrame2Visible(false);
    Label13.visible = false;
    Label14.visible = false;
    setGuideLinesVisible(true);
    // A partial selection's cyan boxes go back to grey before the slip is drawn.
    if (apuestasParciales > 0) greyBoxes(apuestasParciales);

    bool ok = hasSlips();
    qint64 firstInJob = 0, lastInJob = 0;  // the slips printed into the open job
    const bool run = modoRecorrido == 1;
    while (ok) {
        if (!drawCurrentSlip()) {
            ok = false;
            break;
        }
        if (modoImpresion != 10) {
            QString failed;
            if (!printWindow(&failed)) {
                // If nothing was printed before this failure, the failed slip alone is reported.
                // Otherwise the report covers the whole job up to it.
                slipsNotPrinted(failed, firstInJob > 0 ? firstInJob : boletoActual, boletoActual,
                                run);
                // Clearing the first slip of the job keeps endPrinting from running on a job that
                // abortListing has already ended.
                firstInJob = 0;  // the job is gone: there is nothing to end
                ok = false;
                break;
            }
            if (firstInJob == 0) firstInJob = boletoActual;
            lastInJob = boletoActual;
            // A run of slips takes a while: the window shows each slip and its
            // number as it goes, without taking the user's input meanwhile.
            main_.desk.repaint();
        }
        drawing.CurrentX = 100;
        drawing.CurrentY = 100;

        // The print run.
        if (modoRecorrido != 1) break;
        ++boletoActual;
        // A run stops at the last slip or after ten slips. boletoActual is left one past the last
        // slip printed.
        if (boletoActual > totalBoletos || boletoActual > inicioTanda + 9) break;
        setFrame1Visible(true);
        Label13.visible = true;
        Label14.visible = true;
        setGuideLinesVisible(true);
    }
    QString failed;
    // The job is closed only if at least one page went to it. A failure there reports every slip
    // in the job.
    if (firstInJob > 0 && !endPrinting(&failed)) {
        slipsNotPrinted(failed, firstInJob, lastInJob, run);
        ok = false;
    }
    if (ok) drawing.FontName = fontBefore;
    apuestasParciales = 0;
    // The preview comes back, after a failure too: the message has said what happened.
    setFrame1Visible(true);
    Label13.visible = true;
    Label14.visible = true;
}

void boletomv::mnuConfigura_Click() {
    setFrame2Visible(true);
    setFrame1Visible(false);
    // The boxes are filled from the settings in force, which ejecuta may already have corrected.
    Text3(1).text = QString::number(ajustes.bloqueVertical);
    Text3(3).text = QString::number(ajustes.pasoApuesta);
    Text3(4).text = ajustes.negrita;
    Text3(5).text = ajustes.signoMarca;
    Text3(6).text = numberText(ajustes.tamFuente);
    Text3(7).text = QString::number(ajustes.bloqueLateral);
    Text3(8).text = QString::number(ajustes.verticalidad);
}

void boletomv::Text3_Click(int index) {
    Text3(index).text.clear();
}

// Enter (13) is swallowed by setting key to 0, then the values are saved as if «Cerrar» had been
// pressed.
void boletomv::Text3_KeyPress(int, int& key) {
    if (key != 13) return;
    key = 0;
    Command5_Click();  // which draws the current slip once more
}

void boletomv::Command5_Click() {
    SlipSettingsBoxes boxes{Text3(1).text, Text3(3).text, Text3(4).text, Text3(5).text,
                            Text3(6).text, Text3(7).text, Text3(8).text};
    // slipSettingsFromBoxes may change boxes, so the mark box is refilled from boxes.mark once the
    // values are accepted.
    SlipSettings inForce = slipSettingsFromBoxes(&boxes);
    QByteArray bytes;
    // This checks the boxes and builds the file's bytes. A refusal comes before any state changes.
    if (const Failure refused = savedSlipSettingsBytes(boxes, inForce, item6, preciosAjustes,
                                                       main_.cd1.FileTitle, &bytes)) {
        // Nothing is written and nothing changes: the frame stays for the box to be mended.
        failure(refused.reason + QStringLiteral(" No se ha guardado la configuración."));
        return;
    }
    setFrame1Visible(true);
    Text3(5).text = boxes.mark;
    ajustes = inForce;
    // Because the file could not be read at opening, it is never overwritten. The new values only
    // last as long as the window is open.
    if (configuracionIlegible) {
        failure(QStringLiteral("No se guarda la configuración: el archivo ") + kSettingsFileName +
                QStringLiteral(" no se pudo leer al abrir esta ventana y se deja como está. Los "
                               "valores nuevos se usan mientras la ventana siga abierta."));
    } else {
        Failure open;
        const Failure failed = replaceSlipSettingsFile(settingsPath(), bytes, &open);
        if (failed.kind == FailureKind::Unconfirmed)
            failure(unconfirmedText(failed.file, failed.reason) +
                    (open ? kCrLf + open.reason : QString()));
        else if (failed)
            failure(QStringLiteral("No se ha podido guardar la configuración (") + failed.reason +
                    QStringLiteral(").") + (open ? QStringLiteral(" ") + open.reason : QString()));
        else if (open)
            failure(QStringLiteral("Se ha guardado la configuración. ") + open.reason);
        // When the replacement left no file in place, the frame closes without redrawing the slip.
        if (!failed.inPlace()) {
            setFrame2Visible(false);
            return;
        }
    }
    setFrame2Visible(false);
    modoRecorrido = 3;
    modoImpresion = 10;
    // The current slip is redrawn as a preview with the new values, clamped to the last slip.
    boletoActual = qMin(boletoActual, totalBoletos);
    if (hasSlips()) ejecuta();
}

void mnuIboletos_Click(V1ravudS& w, std::unique_ptr<boletomv>& slot) {
    // Every opening starts afresh; the window of the last one is gone by now.
    slot = std::make_unique<boletomv>(w);
    slot->show(w, true);
}

void registerSlipHandlers(V1ravudS& w, std::unique_ptr<boletomv>& slot) {
    // w and slot are captured by reference, so both must outlive the main window's handler.
    w.on(w.mnuIboletos, Event::Click, [&w, &slot] { mnuIboletos_Click(w, slot); });
}

}  // namespace mv
