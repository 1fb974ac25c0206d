#include "main/V1ravudS.h"

#include <QDir>

#include "base/text.h"
#include "main/settings_file.h"

namespace mv {

namespace {

// Seven fields of nine characters, Sunday first.
const QString kWeekdays =
    QStringLiteral("Domingo  Lunes    Martes   MiércolesJueves   Viernes  Sábado   ");

const QString kExitPrompt = QStringLiteral("¿Guardar la combinación antes de salir?");
const QString kExitTitle = QStringLiteral("Salir de Morvalen 1X2");

}  // namespace

V1ravudS::V1ravudS(platform::Desktop& desktop, platform::Printer& printer, const QString& folder,
                   std::function<QDateTime()> clock)
    : desk(desktop), Printer(printer), now(std::move(clock)), programFolder(folder) {
    name = QStringLiteral("V1ravudS");
    // The draws follow the injected clock, so a fixed clock fixes them too.
    rnd.seed(quint32(now().toMSecsSinceEpoch()));
    // The prices a settings file does not hold, a missing file's all, are a new
    // file's: the settings dialog shows the same, and every save writes them.
    for (int k = 0; k <= 7; ++k) costes[size_t(k)] = Val(defaultSettingsItems()[6 + k]);
    layoutControls();
    registerHandlers();
}

void V1ravudS::registerHandlers() {
    on(Event::Load, [this] { Form_Load(); });
    on(Event::Unload, [this](int& cancel) { Form_Unload(cancel); });
    on(Event::MouseMove, [this] { Form_MouseMove(); });
    on(mnuSalir, Event::Click, [this] { mnuSalir_Click(); });
    on(mnuAbrir, Event::Click, [this] { mnuAbrir_Click(); });
    on(mnuGuardar, Event::Click, [this] { mnuGuardar_Click(); });
    on(mnuBorrarC, Event::Click, [this] { mnuBorrarC_Click(); });
    on(mnuEquipos, Event::Click, [this] { mnuEquipos_Click(); });
    on(mnuBole, Event::Click, [this] { mnuBole_Click(); });
    on(Text11, Event::Click, [this] { Text11_Click(); });
    on(Command11, Event::Click, [this] { Command11_Click(); });
    on(Command5, Event::Click, [this] { Command5_Click(); });

    // The condition check and the generator.
    on(Command1, Event::Click, [this] { Command1_Click(); });

    // Typing the combination.
    on(tabla, Event::KeyPress, [this](int& k) { tabla_KeyPress(k); });
    on(tablac, Event::KeyPress, [this](int& k) { tablac_KeyPress(k); });
    on(tablae, Event::KeyPress, [this](int& k) { tablae_KeyPress(k); });
    on(tab15, Event::KeyPress, [this](int& k) { tab15_KeyPress(k); });
    on(tabla, Event::Click, [this] { tabla_Click(); });
    on(tablac, Event::Click, [this] { tablac_Click(); });
    on(tablae, Event::Click, [this] { tablae_Click(); });
    on(tab15, Event::Click, [this] { tab15_Click(); });
    on(tbla2, Event::Click, [this] { tbla2_Click(); });
    on(tabla3, Event::Click, [this] { tabla3_Click(); });
    on(tabla5, Event::Click, [this] { tabla5_Click(); });
    on(Label10, Event::Click, [this] { Label10_Click(); });
    on(Label20, Event::Click, [this] { Label20_Click(); });
    on(Label11, Event::Click, [this] { Label11_Click(); });
    on(Label43, Event::Click, [this] { Label43_Click(); });
    on(Label40, Event::Click, [this] { Label40_Click(); });
    on(Label14, Event::Click, [this] { Label14_Click(); });
    on(Label28, Event::Click, [this] { Label28_Click(); });
    on(Label13, Event::Click, [this] { Label13_Click(); });
    on(Text4, Event::KeyPress, [this](int i, int& k) { Text4_KeyPress(i, k); });
    on(List17, Event::Click, [this] { List17_Click(); });
    on(List2, Event::Click, [this](int i) { List2_Click(i); });
    on(List5, Event::Click, [this](int i) { List5_Click(i); });

    // The menus.
    on(mnuIPantalla, Event::Click, [this] { mnuIPantalla_Click(); });
    on(mnucreditos, Event::Click, [this] { mnucreditos_Click(); });
    on(mnuAyudaG, Event::Click, [this] { mnuAyudaG_Click(); });
    mnuIPremiosAD.enabled = false;  // in its place, greyed: the AD243 window prints that list

    // Hover help in the status line.
    for (Control* c : std::initializer_list<Control*>{
             &Command1,  &Label54,  &tablac,    &tab15,    &tbla1,     &tbla2,    &tabla3,
             &Text1,     &Text11,   &Label38,   &Label11,  &Label14,   &Label20,  &Label40,
             &Label43,   &Command2, &Command10, &Command3, &Command62, &Command9, &Command5,
             &Command68, &Command6, &Command33, &Command72})
        on(*c, Event::MouseMove, [this, c] { hoverOver(*c); });
    on(Label28, Event::MouseMove, [this] { checkThenHover(Label28); });
    on(Command8, Event::MouseMove, [this] { checkThenHover(Command8); });
    on(tabla, Event::MouseMove, [this] { tabla_MouseMove(); });
    on(Text4, Event::MouseMove, [this](int i) { Text4_MouseMove(i); });
    for (int i : {0, 1, 2, 3, 17, 34})  // the count boxes on the window
        on(Text8(i), Event::MouseMove, [this, i] { Text8_MouseMove(i); });
    on(List23, Event::MouseMove, [this](int i) { List23_MouseMove(i); });
    on(List20, Event::MouseMove, [this](int i) { List20_MouseMove(i); });
    on(List10, Event::MouseMove, [this] { List10_MouseMove(); });
    on(List12, Event::MouseMove, [this] { List12_MouseMove(); });
    on(Text10, Event::MouseMove, [this](int i) { Text10_MouseMove(i); });
    on(Label68, Event::MouseMove, [this] { hoverOver(Label68); });
    on(List21, Event::MouseMove, [this](int i) { List21_MouseMove(i); });
}

void V1ravudS::Form_Load() {
    // The limits header and button.
    Label28.visible = true;
    Command8.visible = true;
    // The data folder keeps its letter case: paths here are case-sensitive.
    dire = QDir(programFolder).absolutePath();
    if (!dire.endsWith(QLatin1Char('/'))) dire += QLatin1Char('/');
    // One program to a data folder: a second copy says so and ends before it
    // reads or writes anything there.
    if (!tomaCarpetaDatos()) {
        programEnded = true;
        return;
    }
    if (preparaCarpetaDatos) {
        if (const int status = preparaCarpetaDatos()) {
            startRefusedStatus = status;
            programEnded = true;
            return;
        }
    }
    // The sign table.
    tablaSignos = buildSignTable();
    // Price defaults until the settings are read.
    if (costes[0] < 0.2) costes[0] = 0.5;
    if (costes[7] == 0) costes[7] = 5;
    modoAccion = 0;
    desElegido = 1;
    tablas();
    // The date stamp of the listings.
    Text25.text = dateStamp(now());
    // The first load reads the settings and the season, loads the settings
    // dialog with its prices, and then opens the combination last used.
    if (estadoCarga == 0) {
        entrada();
        cfglo.load();
        estadoCarga = 7;
        abrirGuardada = true;
    }
    if (abrirGuardada) {
        abrirGuardada = false;
        // Nothing stored, nothing to open: a first start asks for no file.
        if (!combActual.isEmpty()) mnuAbrir_Click();
    }
}

QString V1ravudS::dateStamp(const QDateTime& t) const {
    const QDate d = t.date();
    const int w = d.dayOfWeek() % 7 + 1;  // Sunday = 1
    return QString::number(d.day()) + QLatin1Char(' ') + kWeekdays.mid(9 * (w - 1), 9) +
           QString::number(d.month()) + QLatin1Char('/') +
           QStringLiteral("%1").arg(d.year() % 100, 2, 10, QLatin1Char('0')) +
           QStringLiteral("  H:") + t.time().toString(QStringLiteral("HH:mm")) + QLatin1Char(' ');
}

void V1ravudS::mnuSalir_Click() {
    while (true) {
        const auto a = desk.message(kExitPrompt, kExitTitle, platform::Icon::None,
                                    platform::Buttons::YesNoCancel);
        if (a == platform::Answer::Yes || a == platform::Answer::No) {
            // A save cancelled or failed keeps the program open, as Cancel does.
            if (a == platform::Answer::Yes && !mnuGuardar_Click()) {
                grupoElegido = 34;
                return;
            }
            grupoElegido = 33;
            int cancel = 0;
            Form_Unload(cancel);  // lets the close go through
            return;
        }
        if (a == platform::Answer::Cancel) {
            grupoElegido = 34;
            return;
        }
    }
}

void V1ravudS::Form_Unload(int& Cancel) {
    if (grupoElegido < 33) mnuSalir_Click();
    if (grupoElegido == 34) {
        Cancel = 1;
        grupoElegido = 0;
    } else if (grupoElegido == 33) {
        grupoElegido = 0;
        programEnded = true;
    } else {
        programEnded = true;
    }
    if (programEnded) ordenaAlSalir();
}

void V1ravudS::Form_MouseMove() {
    if (hoverChecking_) return;
    Label2.caption =
        QStringLiteral("  \r\n") +
        QStringLiteral(
            "            Programa de Investigación y Generación de Desarrollos "
            "Quinielísticos \r\n") +
        QString(21, QLatin1Char(' ')) + QStringLiteral("       Morvalen \r\n") +
        QStringLiteral("            Instrumento de trabajo para cualquier peña quinielísta.\r\n");
}

void V1ravudS::hcmd(int flag) {
    const bool enabled = flag == 0;
    for (Button* b : {&Command1, &Command2, &Command72, &Command9, &Command10, &Command68,
                      &Command33, &Command62, &Command3, &Command6, &Command7})
        b->enabled = enabled;
}

}  // namespace mv
