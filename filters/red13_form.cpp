#include "filters/red13_form.h"

#include "filters/SUMAS.h"
#include "filters/runs_form.h"
#include "filters/union_form.h"
#include "forms/palette.h"
#include "main/V1ravudS.h"

namespace mv {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
}

void registerFilterHandlers(V1ravudS& w) {
    w.on(w.Command2, Event::Click, [&w] { Command2_Click(w); });
    w.subsystems.recolor5 = [&w](int mode) { recolor5(w, mode); };
    // Runs, sums and sign changes, union and image.
    registerRunsHandlers(w);
    registerSumasHandlers(w);
    registerUnionHandlers(w);
}

void Command2_Click(V1ravudS& w) {
    if (w.modoRed13) {
        w.desk.message(
            QStringLiteral("Debe marcar en Col. General, los partidos a reducir.") + kCrLf +
                QStringLiteral("Debe elegir entre:  4 Triples,   3D+3T  ó  7 Dobles.") + kCrLf +
                QStringLiteral("Elija los partidos que no se hayan condicionado.") + kCrLf +
                QStringLiteral("Marcando más de 7, borra para comenzar.") + kCrLf +
                QStringLiteral("1ª vez permite borrar marcas pulsando comando <<Red.13>>") + kCrLf +
                QStringLiteral("2ª vez permite nuevas marcas pulsando comando <<Red.13>>"),
            QStringLiteral("Elegir partidos a Reducir al 13: "), platform::Icon::Information,
            platform::Buttons::Ok);
    }
    recolor5(w, 1);
    w.modoRed13 = !w.modoRed13;
    if (w.modoRed13)
        w.desk.message(QStringLiteral("Ahora puede marcar partidos a Reducir"),
                       QStringLiteral("Elegir Partidos a reducir al 13: "),
                       platform::Icon::Information, platform::Buttons::Ok);
    else
        w.desk.message(QStringLiteral("No puede marcar partidos a reducir") + kCrLf +
                           QStringLiteral("Vuelva a pulsar <<RED.-13 pora Marcar"),
                       QStringLiteral("Elegir partidos a reducir al 13: "),
                       platform::Icon::Information, platform::Buttons::Ok);
}

void recolor5(V1ravudS& w, int) {
    // The colours of G3 without marks, as the layout paints them.
    for (int r = 1; r <= 15; ++r) {
        w.tabla.setCurrent(r, 5);
        w.tabla.setCellBackColor(r == 15      ? palette::green
                                 : r % 2 != 0 ? palette::lightBlue
                                              : palette::sky);
    }
    w.marcadas13 = 0;
}

}  // namespace mv
