#include "main/V1ravudS.h"

#include <QDir>

#include "base/text.h"

namespace mv {

namespace {

// Seven fields of nine characters, Sunday first.
const QString kWeekdays =
    QStringLiteral("Domingo  Lunes    Martes   MiércolesJueves   Viernes  Sábado   ");

const QString kExitPrompt = QStringLiteral("¿Guardar la combinación antes de salir?");
const QString kExitTitle = QStringLiteral("Salir de Morvalen 1X2");

}  // namespace

V1ravudS::V1ravudS(platform::Desktop& desktop, platform::Printer& printer,
                   const QString& folder, std::function<QDateTime()> clock)
    : desk(desktop), Printer(printer), now(std::move(clock)), programFolder(folder) {
    rnd.seed(quint32(QDateTime::currentMSecsSinceEpoch()));
    layoutControls();
    registerHandlers();
}

void V1ravudS::Form_Load() {
    // Place and size.
    rect = Rect{30, 10, 12090, 9000};
    // The limits header and button.
    Label28.visible = true;
    Command8.visible = true;
    Command8.caption = QStringLiteral("    L  I  M  I  T  E  S      ");
    // The data folder keeps its letter case: paths here are case-sensitive.
    dire = QDir(programFolder).absolutePath();
    if (!dire.endsWith(QLatin1Char('/'))) dire += QLatin1Char('/');
    // The sign table.
    tablaSignos = buildSignTable();
    // Price defaults until the settings are read.
    if (costes[0] < 0.2) costes[0] = 0.5;
    if (costes[7] == 0) costes[7] = 5;
    modoAccion = 0;
    desElegido = 1;
    tablas(1);
    // The date stamp of the listings.
    Text25.text = dateStamp(now());
}

QString V1ravudS::dateStamp(const QDateTime& t) const {
    const QDate d = t.date();
    const int w = d.dayOfWeek() % 7 + 1;  // Sunday = 1
    return QString::number(d.day()) + QLatin1Char(' ') + kWeekdays.mid(9 * (w - 1), 9) +
           QString::number(d.month()) + QLatin1Char('/') +
           QStringLiteral("%1").arg(d.year() % 100, 2, 10, QLatin1Char('0')) +
           QStringLiteral("  H:") + t.time().toString(QStringLiteral("HH:mm")) +
           QLatin1Char(' ');
}

void V1ravudS::mnuSalir_Click() {
    while (true) {
        const auto a = desk.message(kExitPrompt, kExitTitle, platform::Icon::None,
                                    platform::Buttons::YesNoCancel);
        if (a == platform::Answer::Yes || a == platform::Answer::No) {
            if (a == platform::Answer::Yes) mnuGuardar_Click();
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
}

void V1ravudS::mnuGuardar_Click() {
    // The combination file comes with its own command; nothing to save yet.
}

void V1ravudS::Form_MouseMove() {
    Label2.caption =
        QStringLiteral("  \r\n") +
        QStringLiteral("            Programa de Investigación y Generación de Desarrollos "
                       "Quinielísticos \r\n") +
        QString(21, QLatin1Char(' ')) + QStringLiteral("       Morvalen \r\n") +
        QStringLiteral(
            "            Instrumento de trabajo para cualquier peña quinielísta.\r\n");
}

void V1ravudS::hcmd(int flag) {
    const bool enabled = flag == 0;
    for (Button* b : {&Command1, &Command2, &Command72, &Command9, &Command10, &Command68,
                      &Command33, &Command62, &Command3, &Command6, &Command7})
        b->enabled = enabled;
}

}  // namespace mv
