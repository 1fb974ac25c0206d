/*
 * Handlers for the reductions panel on the main window. Command10 switches the panel on and off,
 * and Command3 sets modoOper to 3 first so the panel opens for the identity reduction. The small
 * label and box handlers edit four boxes: the code, the drift, the pass count and the bounds.
 * Choosing a kind in List10 records it and calls reducidos. reducidos finds the source
 * development, turns the boxes into ReductionSettings, runs the chosen reduction with ProgressBar1
 * showing progress, and reports any damage, stop or put outcome. It writes the result figures into
 * Text10, tbla2 and the history only when the output was replaced.
 */
#include "filters/reductions_form.h"

#include <QFileInfo>

#include "base/text.h"
#include "filters/red13_form.h"
#include "filters/reductions.h"
#include "main/V1ravudS.h"
#include "main/set_outcome_form.h"
#include "model/devfile.h"
#include "model/kinds.h"

namespace mv {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kTitle = QStringLiteral("Morvalen 1X2");
const QString kUntouched = QStringLiteral("No se ha cambiado ningún archivo.");
constexpr Color kMagenta = rgb(255, 0, 255);
constexpr Color kCyan = rgb(0, 255, 255);
constexpr int kRed13Row = 7;  // the last row of the list stands for the Red-13 development

// Shows or hides the panel's controls together. Hiding also hides List11 and Label16, but showing
// leaves them to the caller, because List11 belongs only to the identity mode.
void showPanel(V1ravudS& w, bool shown) {
    w.Frame19.visible = shown;
    for (Control* c :
         std::initializer_list<Control*>{&w.List10, &w.Text8(34), &w.Label62, &w.Text16, &w.Label17,
                                         &w.Text19, &w.Label18, &w.Text21})
        c->visible = shown;
    // Text10(1..7) hold one result line per kind row, with row 7 used for the Red-13 development.
    for (int k = 1; k <= 7; ++k) w.Text10(k).visible = shown;
    if (!shown) {
        w.List11.visible = false;
        w.Label16.visible = false;
    }
    // The percentages grid stands where the panel does.
    w.tabla4.visible = !shown;
}

// Pads to two digits, so 5 gives "05"; the drift and pass boxes are always rewritten in this form.
QString twoDigits(int v) {
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

void tell(V1ravudS& w, const QString& text, platform::Icon icon = platform::Icon::Critical) {
    w.desk.message(text, kTitle, icon, platform::Buttons::Ok);
}

}  // namespace

// Toggles on modoAccion. Any mode other than 1 closes the panel and returns to mode 1, clearing
// the chosen kind and both operation flags. Mode 1 opens the panel in mode 2.
void Command10_Click(V1ravudS& w) {
    if (w.modoAccion != 1) {
        w.desElegido = 0;
        w.modoAccion = 1;
        w.Frame16.visible = true;
        showPanel(w, false);
        for (Button* b : {&w.Command68, &w.Command9, &w.Command7}) b->visible = true;
        w.modoOper = 0;
        w.panelIdenticos = false;
        w.hcmd(0);
        return;
    }
    w.modoAccion = 2;
    for (Frame* f : {&w.Frame16, &w.Frame13, &w.Frame3, &w.Frame12}) f->visible = false;
    showPanel(w, true);
    w.Label16.visible = false;
    w.hcmd(1);
    // The panel keeps its own mode: a scrutiny while it is open resets the
    // operation selector, not the reduction the panel makes.
    w.panelIdenticos = w.modoOper == 3;
    // The colour tells the mode apart: cyan for identity, magenta for sector. It is painted on
    // both lists and on the bounds box.
    const Color color = w.panelIdenticos ? kCyan : kMagenta;
    if (w.panelIdenticos) {
        w.Command3.enabled = true;
        w.List11.visible = true;
    } else {
        w.List11.visible = false;
        w.Command10.enabled = true;
    }
    w.List11.backColor = color;
    w.List10.backColor = color;
    w.Text21.backColor = color;
    w.Command68.visible = false;
    w.Command7.visible = false;
    // Kind 1 stays chosen until a row of List10 is clicked.
    w.desElegido = 1;
    w.setFocus(w.Text8(34));
}

// modoOper must be set before the toggle so that opening picks the identity mode. If the panel is
// already open, this closes it instead.
void Command3_Click(V1ravudS& w) {
    w.modoOper = 3;
    Command10_Click(w);
}

void List10_Click(V1ravudS& w) {
    const int row = w.List10.listIndex;
    // listIndex is -1 when nothing is selected.
    if (row < 0 || row >= w.List10.listCount()) return;
    // The row number plus one is the kind, except that the last row maps to kRed13.
    w.setChosenKind(row + 1, row + 1 == kRed13Row ? kRed13 : row + 1);
    reducidos(w, w.desElegido);
}

void List11_Click(V1ravudS& w) {
    const int row = w.List11.listIndex;
    if (row < 0) return;
    // Keeps the last row+1 digits. Row 0 gives "F" and row 2 gives "DEF", so the chosen count and
    // every count above it are forbidden. This matches List11 being filled from F downwards.
    w.Text8(34).text = Right(QStringLiteral("123456789ABCDEF"), row + 1);
}

void Label62_Click(V1ravudS& w) {
    w.Text8(34).text.clear();
    w.setFocus(w.Text8(34));
}

void Label17_Click(V1ravudS& w) {
    // The drift steps by 11 and wraps to 0 past 99: 89 + 11 = 100 gives "00". reducidos turns a
    // drift below 1 back into "01" before a run.
    int v = counterValue(w.Text16.text) + 11;
    if (v > 99) v = 0;
    w.Text16.text = twoDigits(v);
}

void Label18_Click(V1ravudS& w) {
    // The pass count steps by one and wraps to 1 after 99, so it never shows 0 from this label.
    int v = counterValue(w.Text19.text) + 1;
    if (v > 99) v = 1;
    w.Text19.text = twoDigits(v);
}

void Text16_Click(V1ravudS& w) {
    w.Text16.text = QStringLiteral("01");
}

void Text19_Click(V1ravudS& w) {
    w.Text19.text = QStringLiteral("01");
}

void Text21_Click(V1ravudS& w) {
    w.Text21.text = QStringLiteral("   /   ");
}

// The kind is read from w.desElegido, and the value 7 (the list's last row) is rewritten in place
// as kRed13.
void reducidos(V1ravudS& w, int&) {
    if (w.desElegido == 7) w.desElegido = kRed13;
    const int kind = w.desElegido;
    const bool identity = w.panelIdenticos;
    if (kind == kReducido) {
        // "Reducidos" reduces what the other reduction made.
        w.nombret = identity ? w.archReducido : w.archIdenticos;
        // A missing file is warned about, and nombret is cleared so the run ends at the empty-name
        // check below.
        if (!w.existeFichero(w.nombret)) {
            w.desk.message(
                QStringLiteral(" No Existe Archivo!!") + kCrLf +
                    (w.nombret.isEmpty() ? QStringLiteral("(sin combinación)") : w.nombret),
                QStringLiteral("Aviso"), platform::Icon::None, platform::Buttons::Ok);
            w.nombret.clear();
        } else {
            w.tabla3.setText(4, 0, shownFileName(w.nombret));
        }
    } else {
        // For the other kinds, the source is whatever name figus leaves in nombret; an empty name
        // ends the run.
        w.figus(kind);
    }
    if (w.nombret.isEmpty()) return;
    const QString source = w.nombret;
    const qint64 n = fileColumnCount(source);
    w.napuestas = qint32(n);
    // counterValue clamps to 0..99, so a box reading 0 or holding no number becomes "01" and the
    // drift is at least 1.
    if (counterValue(w.Text16.text) < 1) w.Text16.text = QStringLiteral("01");
    const Bounds bounds = readBounds(w.Text21.text, n);
    // Developments with fewer than 16 columns are refused, before any file is touched.
    if (n < 16) {
        w.desk.message(QStringLiteral(" Necesita más de 16 series"),
                       QStringLiteral("Series Insuficientes"), platform::Icon::Information,
                       platform::Buttons::Ok);
        return;
    }
    // Each panel writes its own file: identity writes archIdenticos and sector writes
    // archReducido. This is why kReducido reads the other panel's file.
    const QString output = identity ? w.archIdenticos : w.archReducido;
    if (output.isEmpty()) {
        tell(w,
             QStringLiteral("La combinación no tiene nombre: guárdela o desarróllela antes "
                            "de reducir.") +
                 kCrLf + kUntouched,
             platform::Icon::Exclamation);
        return;
    }

    ReductionSettings settings;
    settings.start = bounds.start;
    settings.end = bounds.end;
    settings.drift = counterValue(w.Text16.text);
    settings.passes = counterValue(w.Text19.text);
    QString code;
    if (identity) {
        // The code is upper-cased, or set to "CDE" when empty, and written back. Each hexadecimal
        // digit sets its bit, so "CDE" forbids counts 12, 13 and 14.
        code = identityCode(w.Text8(34).text);
        w.Text8(34).text = code;
        settings.forbidden = forbiddenCounts(code);
    } else {
        if (w.Text8(34).text.isEmpty() || w.Text8(34).text == QString(6, QLatin1Char(' ')))
            w.Text8(34).text = QStringLiteral("0040084");
        const SectorCode sector = readSectorCode(w.Text8(34).text);
        if (sector.status != SectorCode::Ok) {
            w.desk.message(QStringLiteral(" Código mal Introducido!!") + kCrLf +
                               (sector.status == SectorCode::WrongLength
                                    ? QStringLiteral("Debe tener 7 dígitos!!")
                                    : QStringLiteral("El sector (4 primeras cifras) debe ser "
                                                     "de 1 o más columnas!!")),
                           QStringLiteral("Morvalen 1X2  "), platform::Icon::Information,
                           platform::Buttons::Ok);
            return;
        }
        // The box and the recorded code take the adjusted text, so the table line shows the code
        // actually used.
        w.Text8(34).text = sector.text;
        code = sector.text;
        settings.sector = sector;
    }

    // The pass file and the journal sit in the program's directory, w.dire.
    const ReductionFiles files{source, output, w.dire + QStringLiteral("ipaso.riv"),
                               w.dire + kJournalFileName};
    // The maximum is clamped to 2^30 so the int range of the bar holds any column count.
    w.ProgressBar1.setMax(int(qMin<qint64>(n, 1 << 30)));
    w.ProgressBar1.setValue(0);
    w.ProgressBar1.visible = true;
    w.desk.repaint();
    int shown = -1;
    // Repaints only when the whole percentage changes. For example, done 1,999 of 200,000 is still
    // 0%, so at most about 101 repaints happen whatever the block count.
    const auto progress = [&](qint64 done, qint64 total) {
        w.ProgressBar1.setValue(int(qMin<qint64>(done, 1 << 30)));
        const int percent = total > 0 ? int(100 * done / total) : 100;
        if (percent == shown) return;
        shown = percent;
        w.desk.repaint();
    };
    const ReductionOutcome r = identity ? runIdentityReduction(files, settings, progress)
                                        : runSectorReduction(files, settings, progress);
    w.ProgressBar1.visible = false;
    w.refreshKindMarks();

    const QString kept = r.passesJoined > 0 ? QStringLiteral(
                                                  "El desarrollo reducido guarda las pasadas "
                                                  "anteriores.")
                                            : kUntouched;
    // For a damaged source nothing was replaced, so no figures are updated.
    if (r.failure.kind == FailureKind::Damaged) {
        tell(w, QStringLiteral("El archivo no es un desarrollo válido: la columna ") +
                    QString::number(r.failure.column) +
                    QStringLiteral(" no tiene los signos de sus partidos.") + kCrLf + source +
                    kCrLf + kUntouched);
        return;
    }
    // The seed is max(n / 4, 3) + drift. With n = 40 and a drift of 45 it is 10 + 45 = 55, which
    // lies past column 40.
    if (r.stopped == ReductionOutcome::Stop::SeedMissing) {
        tell(w,
             QStringLiteral("La columna de partida (") +
                 QString::number(identitySeed(n, settings.drift, 1)) +
                 QStringLiteral(") queda fuera del desarrollo de ") + QString::number(n) +
                 QStringLiteral(" columnas: reduzca la deriva.") + kCrLf + kUntouched,
             platform::Icon::Exclamation);
        return;
    }
    // The figures are those of the output on disk: every pass, or those
    // joined before a pass that failed or stopped the run.
    if (r.written) {
        // reachedSource means the sector output grew to the size of the source.
        if (r.reachedSource)
            w.desk.message(QStringLiteral("PASA AL DESARROLLO ORIGINAL. FIN!!!"),
                           QStringLiteral(" "), platform::Icon::Information, platform::Buttons::Ok);
        if (identity) {
            w.List11.clear();
            w.List11.visible = true;
            // Rows run from F down to 6, each a hex digit followed by its count, so List11_Click's
            // row index maps back to the same digit.
            for (int d = 15; d >= 6; --d) w.List11.addItem(Hex(d) + Str(r.histogram[d]));
        }
        const qint64 result = r.outputColumns;
        w.napuestas = qint32(result + 1);
        const QString dv =
            QStringLiteral(" DV:") + w.Text16.text + QLatin1Char('/') + w.Text19.text;
        // The span is end minus start, so bounds 1/100 show 99.
        const qint64 span = bounds.end - bounds.start;
        w.Text10(kind == kRed13 ? kRed13Row : kind).text =
            Str(result) + QStringLiteral(" :") + Str(span) + QLatin1Char('/') + Str(n) + dv;
        const QString prefix = identity ? QStringLiteral("R.I: i(") + code + QStringLiteral(")= ")
                                        : QStringLiteral("R.Z: z(") + code + QStringLiteral(")= ");
        // tbla2 row 4 holds the identity result and row 1 the sector result, each prefixed with
        // the code used.
        w.tbla2.setText(identity ? 4 : 1, 0,
                        prefix + Str(result) + QLatin1Char('/') + Str(bounds.start) + Str(span) +
                            QLatin1Char('/') + Str(n) + QLatin1Char(' ') + kindLabel(kind).left(4) +
                            dv);
        const QString codes =
            identity ? QStringLiteral(" Ci Fi Ri Zi Di Ui") : QStringLiteral(" CZ FZ RZ ZZ DZ UZ");
        // Picks the kind's three-character history code, with kind 1 taking the first.
        agregaHistorial(w, Mid(codes, 3 * (kind - 1) + 1, 3));
        // The previous count must be shown before napuestasAnt is overwritten with this result.
        w.Text8(3).text = QStringLiteral("Ant.= ") + Str(w.napuestasAnt);
        w.napuestasAnt = qint32(result);
    }
    // A set left half put is neither the last reduction nor this one: its
    // figures go.
    if (r.put.onDisk == SetOnDisk::HalfDone || r.put.onDisk == SetOnDisk::Unknown) {
        w.Text10(kind == kRed13 ? kRed13Row : kind).text.clear();
        w.tbla2.setText(identity ? 4 : 1, 0, QString());
    }
    // What stopped the run, then what its put left on disk.
    QString text;
    // A stop is reported before a failure. Either one is followed by what the put left on disk, or
    // by whether earlier passes were kept.
    if (r.stopped == ReductionOutcome::Stop::TooManyKept)
        text = QStringLiteral(
            "Una pasada guardaría más de 18.000 columnas: use un código que "
            "excluya más.");
    else if (r.failure)
        text = QStringLiteral("No se pudo hacer la reducción:") + kCrLf + r.failure.reason;
    if (r.put.failure) {
        const QString put = setOutcomeText(
            r.put, {QStringLiteral("La reducción se ha puesto en su sitio"),
                    QStringLiteral("No se pudo poner en su sitio la reducción"), kUntouched});
        text = text.isEmpty() ? put : text + kCrLf + put;
    } else if (!text.isEmpty()) {
        // Without a put failure, the message says whether the output holds the passes joined so
        // far or whether nothing changed.
        text += kCrLf + (r.written ? kept : kUntouched);
    }
    if (!text.isEmpty()) tell(w, text);
}

// The handlers capture w by reference, so the window must outlive every registered event.
void registerReductionHandlers(V1ravudS& w) {
    w.on(w.Command10, Event::Click, [&w] { Command10_Click(w); });
    w.on(w.Command3, Event::Click, [&w] { Command3_Click(w); });
    w.on(w.List10, Event::Click, [&w] { List10_Click(w); });
    w.on(w.List11, Event::Click, [&w] { List11_Click(w); });
    w.on(w.Label62, Event::Click, [&w] { Label62_Click(w); });
    w.on(w.Label17, Event::Click, [&w] { Label17_Click(w); });
    w.on(w.Label18, Event::Click, [&w] { Label18_Click(w); });
    w.on(w.Text16, Event::Click, [&w] { Text16_Click(w); });
    w.on(w.Text19, Event::Click, [&w] { Text19_Click(w); });
    w.on(w.Text21, Event::Click, [&w] { Text21_Click(w); });
    // Their help texts in the status line.
    for (Control* c : std::initializer_list<Control*>{&w.Text16, &w.Text19, &w.Text21, &w.Label17,
                                                      &w.Label18, &w.List11})
        w.on(*c, Event::MouseMove, [&w, c] { w.hoverOver(*c); });
}

}  // namespace mv
