#include "filters/red13_form.h"

#include <algorithm>

#include "base/outcome.h"
#include "base/text.h"
#include "filters/SUMAS.h"
#include "filters/red13.h"
#include "filters/reductions_form.h"
#include "filters/runs_form.h"
#include "filters/union_form.h"
#include "forms/palette.h"
#include "main/V1ravudS.h"
#include "main/conditions_form.h"
#include "main/generator.h"
#include "main/set_outcome_form.h"
#include "model/devfile.h"
#include "model/kinds.h"

namespace mv {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kTitle = QStringLiteral("Morvalen 1X2");
const QString kUntouched = QStringLiteral("No se ha cambiado ningún archivo.");

void tell(V1ravudS& w, const QString& text, platform::Icon icon = platform::Icon::Exclamation) {
    w.desk.message(text, kTitle, icon, platform::Buttons::Ok);
}

// The marks as the reduction takes them; the rows outside the grid's matches
// give match 0, which no reduction accepts.
QVector<Red13Mark> marksOf(const V1ravudS& w, int count) {
    QVector<Red13Mark> marks;
    for (int k = 1; k <= count && k < int(w.filasMarcadas13.size()); ++k) {
        const int row = w.filasMarcadas13[k];
        const bool match = row >= 1 && row <= kMatches;
        marks.append({match ? row : 0, match ? w.tabla.text(row, 2) : QString()});
    }
    return marks;
}

}  // namespace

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

void marcaRed13(V1ravudS& w, int row) {
    if (row >= 1 && row <= kMatches) {
        w.marcadas13 = std::max(w.marcadas13, 0) + 1;
        const int k = std::min(w.marcadas13, 7);
        w.signosMarcados13[k - 1] = w.tabla.text(row, 2);
        const QString triple = QStringLiteral("1X2");
        // The 3D+3T reduction wants its three doubles first: once the third
        // mark is a triple, every later mark must be one too.
        if (w.marcadas13 > 3 && w.signosMarcados13[2] == triple &&
            w.signosMarcados13[k - 1] != triple) {
            w.desk.message(QStringLiteral("Ha introducido mal los equipos,") + kCrLf +
                               QStringLiteral(" Primero debe introducir los 3 dobles") + kCrLf +
                               QStringLiteral(" Después los 3 Triples,") + kCrLf +
                               QStringLiteral(" en este Tipo de Red-13") + kCrLf +
                               QStringLiteral(" Vuelva a empezar!!") + kCrLf +
                               QStringLiteral(" Pulse <<Red-13>>"),
                           QStringLiteral("Red-13 de 3D+3T mal introducidos!!"),
                           platform::Icon::Information, platform::Buttons::Ok);
            return;
        }
        w.tabla.setCurrent(row, 5);
        w.tabla.setCellBackColor(palette::red13Mark);
        if (w.marcadas13 > 7) {
            recolor5(w, 1);
            w.modoRed13 = false;
        } else {
            w.filasMarcadas13[w.marcadas13] = row;
        }
        return;
    }
    // Any other cell. A count past seven (left by a refused eighth mark) ends
    // the marking. The row is kept only by a mark: storing a clicked group cell
    // here would replace the row of the last marked match.
    if (w.marcadas13 > 7) {
        recolor5(w, 1);
        w.modoRed13 = false;
    }
}

void agregaHistorial(V1ravudS& w, const QString& code) {
    w.tabla3.setText(5, 0, Right(w.tabla3.text(5, 0) + code, 33));
}

void r13(V1ravudS& w, int& count) {
    // The marks: 4 triples, 3 doubles then 3 triples, or 7 doubles, each match once.
    const QVector<Red13Mark> marks = marksOf(w, count);
    if ((count != 4 && count != 6 && count != 7) || !red13MarksValid(marks)) {
        w.desk.message(QStringLiteral("Son incorrectos"),
                       QStringLiteral("Partidos elegidos para Reducir al 13"),
                       platform::Icon::Information, platform::Buttons::Ok);
        return;
    }
    if (w.archRed13.isEmpty() || w.archFinal.isEmpty()) {
        tell(w, QStringLiteral("La combinación no tiene nombre: guárdela o desarróllela antes "
                               "de reducir al 13.") +
                    kCrLf + kUntouched);
        return;
    }
    w.ordenaPendiente();
    const QString pure = w.dire + kPureFileName;
    const QString groups = w.dire + kGroupsFileName;
    w.nombret = pure;

    // The pure development is checked before any file is touched.
    const qint64 n = fileColumnCount(pure);
    if (n < 2) {
        tell(w, QStringLiteral("No hay desarrollo puro que reducir (hacen falta al menos 2 "
                               "columnas):") +
                    kCrLf + pure + kCrLf +
                    QStringLiteral("Pulse DESARROLLAR antes de reducir al 13."));
        return;
    }
    // Only the development of the combination shown is reduced: a general column
    // changed since the last development would be reported over the old signs.
    const GenerationFiles generation{pure, groups, w.archFinal, w.dire + kRunRecordFileName};
    if (!pureDevelopmentIsCurrent(readConditions(w), generation)) {
        tell(w, QStringLiteral("El desarrollo puro no es el de la combinación que se muestra: "
                               "la columna general ha cambiado desde el último desarrollo.") +
                    kCrLf + QStringLiteral("Pulse DESARROLLAR antes de reducir al 13.") + kCrLf +
                    kUntouched);
        return;
    }
    // The reduction and its files, all or none; the bar shows once the pure
    // development is open.
    const ConditionColumns used = conditionColumns(w);
    const bool anyLimit = used.ncolAciertos > 0 || used.ncolBase > 0;
    const Red13Job job{marks, readConditions(w), generation, w.archRed13, !anyLimit};
    int shown = -1;
    Red13Outcome result = reducePureDevelopment(job, [&](qint64 done, qint64 total) {
        if (done == 0) {
            w.ProgressBar1.setMax(int(qMin<qint64>(n, 1 << 30)));
            w.ProgressBar1.setValue(0);
            w.ProgressBar1.visible = true;
            w.desk.repaint();
            return;
        }
        w.ProgressBar1.setValue(int(qMin<qint64>(done, 1 << 30)));
        const int percent = total > 0 ? int(100 * done / total) : 100;
        if (percent == shown) return;
        shown = percent;
        w.desk.repaint();
    });
    // The reduction without a limit has put its files, or tried to.
    w.refreshKindMarks();
    const Failure& failure = result.failure;
    if (failure.kind == FailureKind::Read && !result.reducing) {
        tell(w, QStringLiteral("No se puede leer el desarrollo puro:") + kCrLf + pure + kCrLf +
                    failure.reason);
        return;
    }
    w.ProgressBar1.setValue(w.ProgressBar1.max);
    w.ProgressBar1.visible = false;
    if (failure.kind == FailureKind::Damaged) {
        tell(w,
             QStringLiteral("El archivo no es un desarrollo válido: la columna ") +
                 QString::number(failure.column) +
                 QStringLiteral(" no tiene los signos de sus partidos.") + kCrLf + pure + kCrLf +
                 kUntouched,
             platform::Icon::Critical);
        return;
    }
    if (result.reducing) {
        tell(w,
             QStringLiteral("No se pudo reducir al 13:") + kCrLf + failure.reason + kCrLf +
                 kUntouched,
             platform::Icon::Critical);
        return;
    }
    const qint64 m = result.kept;
    if (!failure && m == 0) {
        tell(w, QStringLiteral("Ninguna columna del desarrollo puro tiene los signos de los "
                               "partidos marcados:") +
                    kCrLf + pure + kCrLf +
                    QStringLiteral("Pulse DESARROLLAR antes de reducir al 13.") + kCrLf +
                    kUntouched);
        return;
    }
    if (failure.kind == FailureKind::Write) {
        tell(w,
             QStringLiteral("No se pudo guardar el desarrollo reducido:") + kCrLf + failure.reason +
                 kCrLf + kUntouched,
             platform::Icon::Critical);
        return;
    }
    const QString codes = QStringLiteral("P3 C3 F3 R3 Z3 U3 I3 D3 ");
    QString marked;
    for (const Red13Mark& mark : marks) marked += Hex(mark.match);
    const QString row = QStringLiteral("Red.13 Tp(") + Str(count) + QLatin1Char(':') + marked +
                        QStringLiteral(")= ") + Str(m) + QStringLiteral(" de ") + Str(n) +
                        QStringLiteral(" Puro");
    if (anyLimit) {
        // The groups and final developments are made again from the reduced
        // pure one, and the generator puts all of them in place as one set:
        // nothing is shown of the reduction unless that set is on disk.
        const qint32 before = w.napuestasAnt;
        w.napuestasAnt = qint32(m);
        w.red13Pendiente = std::move(result.red13File);
        w.puroPendiente = std::move(result.pureFile);
        w.copiaColumnas[2].clear();
        w.etapaForzada = 2;
        w.Command1_Click();
        if (!w.desarrolloPuesto) {
            w.napuestasAnt = before;
            // Half put, the set is neither the last reduction nor this one.
            if (w.desarrolloAMedias) w.tbla2.setText(5, 0, QString());
            return;
        }
        w.tbla2.setText(5, 0, row);
        count = 0;
        w.marcadas13 = 0;
        return;
    }
    // A put that failed was settled at once: the old files or the new ones,
    // or, when neither could be finished, a set the program puts in order
    // when it ends or starts again.
    if (!setInPlace(result.put)) {
        if (result.put.onDisk != SetOnDisk::Old) w.tbla2.setText(5, 0, QString());
        tell(w,
             setOutcomeText(
                 result.put,
                 {QString(), QStringLiteral("No se pudo poner en su sitio el desarrollo reducido"),
                  kUntouched}),
             platform::Icon::Critical);
        return;
    }
    w.napuestas = qint32(n);
    w.Text8(3).text = QStringLiteral("Ant.= ") + Str(w.napuestasAnt);
    w.napuestasAnt = qint32(m);
    w.tbla2.setText(5, 0, row);
    agregaHistorial(w, Mid(codes, 3 * qBound(0, w.desElegido, 7) + 1, 2));
    count = 0;
    w.marcadas13 = 0;
    if (failure)
        tell(w, setOutcomeText(result.put,
                               {QStringLiteral("El desarrollo reducido se ha puesto en su sitio"),
                                QString(), QString()}));
}

void List20_Click(V1ravudS& w, int index) {
    if (index != 0) return;  // the scrutiny comes with its own list
    w.setChosenKind(0, 0);
    r13(w, w.marcadas13);
    w.modoRed13 = false;
}

void registerFilterHandlers(V1ravudS& w) {
    w.on(w.Command2, Event::Click, [&w] { Command2_Click(w); });
    w.subsystems.recolor5 = [&w](int mode) { recolor5(w, mode); };
    w.subsystems.marcaRed13 = [&w](int row) { marcaRed13(w, row); };
    w.on(w.List20(0), Event::Click, [&w] { List20_Click(w, 0); });
    registerReductionHandlers(w);
    // Runs, sums and sign changes, union and image.
    registerRunsHandlers(w);
    registerSumasHandlers(w);
    registerUnionHandlers(w);
}

}  // namespace mv
