// The scrutiny panel on the main window: `escruta` with its printed list and
// prize code file, the black cell's scrutinies and simulator, the behaviour test.
#include "analysis/analysis_form.h"

#include <QFileInfo>
#include <memory>
#include <optional>

#include "analysis/Estadistica.h"
#include "analysis/VTD.h"
#include "analysis/Visualizamv.h"
#include "analysis/panels_form.h"
#include "analysis/scrutiny.h"
#include "base/text.h"
#include "base/textfile.h"
#include "filters/red13_form.h"
#include "main/V1ravudS.h"
#include "model/devfile.h"
#include "model/kinds.h"

namespace mv {

namespace {

using platform::Buttons;
using platform::Icon;
using platform::Number;
using platform::PrinterError;
using platform::PrintItem;
using platform::Tab;

const QString kCrLf = QStringLiteral("\r\n");
const QString kDefaultTitle = QStringLiteral("Morvalen 1X2");
// Fixed rate used only to show the same cost in pesetas after the euro figure.
constexpr double kPesetasPerEuro = 166.386;
// Scrutinies in a row below class 8 after which a run gives up.
constexpr int kRunBound = 1000;

// The development that a run of scrutinies (the simulator keys, the behaviour
// test) loaded at its first scrutiny; none outside a run.
struct Run {
    QString file;  // the file it was loaded from
    LoadedDevelopment development;
    // Set from the return of load, so a failed load leaves it false and the next scrutiny of the
    // run tries again.
    bool loaded = false;
};
// Null outside a run; escruta checks it to reuse one loaded development across the scrutinies of a
// run.
Run* currentRun = nullptr;

// Marks a run for as long as it lives.
class RunScope {
  public:
    // Keeps the run that was current and restores it on destruction, so scopes nest. Copies are
    // deleted because a copy would restore currentRun a second time.
    RunScope() : previous_(currentRun) { currentRun = &run_; }
    ~RunScope() { currentRun = previous_; }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

  private:
    Run run_;
    Run* previous_;
};

// enLista1 is set by List21_Click; it picks which of the two lists the scrutiny fills.
ListBox& targetList(V1ravudS& w) {
    return w.enLista1 ? w.List21(1) : w.List21(2);
}

QString resultText(const V1ravudS& w) {
    QString s;
    for (int k = 1; k <= kMatches; ++k) s += w.tab15.text(k, 0);
    return s;
}

QStringList resultCells(const V1ravudS& w) {
    QStringList cells;
    for (int k = 1; k <= kMatches; ++k) cells.append(w.tab15.text(k, 0));
    return cells;
}

// The focus goes back to Text1 so that the next key reaches Text1_KeyPress.
void blackCell(V1ravudS& w) {
    w.Text1.text = QStringLiteral(" ");
    w.Text1.backColor = colors::black;
    w.setFocus(w.Text1);
}

QString damagedText(qint64 column) {
    return QStringLiteral("Archivo de desarrollo dañado:") + kCrLf + QStringLiteral("la apuesta ") +
           QString::number(column) + QStringLiteral(" no es válida.");
}

// Shows why a scrutiny could not go on.
void reportOutcome(V1ravudS& w, const ScrutinyOutcome& o) {
    // A damaged development gets a fixed text with the bad column number. Any other failure shows
    // the reason the engine gave.
    if (o.failure.kind == FailureKind::Damaged)
        w.desk.message(damagedText(o.failure.column), QStringLiteral("Aviso"), Icon::None,
                       Buttons::Ok);
    else
        w.desk.message(o.failure.reason, kDefaultTitle, Icon::None, Buttons::Ok);
}

// The prize code file's header line: "FP", the end of the development's path
// (a comma there would split the line for a reader of items) and the count.
QByteArray prizeHeader(const QString& path, qint64 n) {
    QString end = shownPath(path, 14);
    end.replace(QLatin1Char(','), QLatin1Char(';'));
    // Encoded as Windows-1252 and ended with CR LF, like the lines that follow it in that file.
    return encodeWindows1252(QStringLiteral("FP") + end + Str(n) + kCrLf);
}

}  // namespace

// A price below 0.2 in costes[0] is replaced by 0.5 and stored back, so the cost that escruta
// works out afterwards uses the same price. The text is whole slips of 8 columns plus the rest:
// for n = 20 at 0.5 it shows 2 slips + 4 columns, 10 euros and 1,664 pesetas.
void showCost(V1ravudS& w, qint64 n) {
    if (w.costes[0] < 0.2) w.costes[0] = 0.5;
    const double cost = double(n) * w.costes[0];
    w.tabla3.setText(1, 0,
                     Str(n / 8) + QStringLiteral(" bol + ") + Str(n % 8) +
                         QStringLiteral(" Apu. ") +
                         Format(cost, QStringLiteral("#,###,###.#0 €/")) +
                         Format(cost * kPesetasPerEuro, QStringLiteral("##,###,##0 Pt")));
}

Escrutinio escruta(V1ravudS& w) {
    Escrutinio result;
    const int mode = w.modoOper;
    // The mode is copied first, so every return below, early or not, leaves modoOper at 0.
    w.modoOper = 0;  // one shot, whatever way the scrutiny ends
    w.Frame17.visible = true;
    ListBox& list = targetList(w);
    // A scrutiny that does not run through leaves the figures of the last one
    // shown, with that development named and marked in the scrutiny list.
    const QString shownName = w.tabla3.text(4, 0);
    // result is untouched until the counts are stored, so every exit through here returns
    // completed as false.
    const auto figuresKept = [&] {
        w.tabla3.setText(4, 0, shownName);
        w.showFiguresOf(w.figuresKind());
        return result;
    };

    int kind = w.chosenKind();
    if (kind < 0 || kind > kRupturasToo) {
        w.desk.message(QStringLiteral("¡ELIGE DESARROLLO!!"), QStringLiteral("   A V I S O"),
                       Icon::None, Buttons::Ok);
        return figuresKept();
    }
    w.figus(kind);
    if (w.nombret.isEmpty()) return figuresKept();
    // figus was given the kind as chosen; from here on the scrutiny and the marked figures use
    // kRupturas.
    if (kind == kRupturasToo) kind = kRupturas;
    // A file shorter than its header ends the scrutiny with no message.
    if (QFileInfo(w.nombret).size() < kHeaderBytes) return figuresKept();

    DevelopmentReader reader;
    if (!reader.open(w.nombret)) {
        w.desk.message(reader.failure().reason, kDefaultTitle, Icon::None, Buttons::Ok);
        return figuresKept();
    }
    const qint64 n = reader.count();
    // The column count is narrowed to 32 bits for napuestas.
    w.napuestas = qint32(n);
    const QString label = kindLabel(kind);
    // The title's own dots begin the mark of dropped folders.
    const QString title = QStringLiteral("  ESCRUTINIO DEL DESARROLLO ...") +
                          shownPath(w.nombret, 14, u"/") +
                          QStringLiteral(" FRECUENCIA DE PREMIOS... Nº Series= ") + Str(n);
    const QString heading = QStringLiteral("NºApu   NºBo   Apu.   Tipo de PREMIO");
    // Coded once, for whichever of the three paths below runs.
    const CodedResult coded = codeResult(resultCells(w));

    bool listing = false;  // a printed listing has been started
    // Closes the printed listing once; clearing the flag makes any later call do nothing.
    auto endListing = [&] {
        if (listing) w.impref(1);
        listing = false;
    };
    ScrutinyOutcome outcome;
    try {
        if (mode == 10) {
            listing = true;
            w.Printer.setFont(QStringLiteral("Lucida Console"), 9);
            w.Printer.print({title});
            w.Printer.print({heading + QStringLiteral(" Serie= ") + resultText(w)});
        }
        qint64 shown = 0;
        bool begun = false;  // the progress is shown: not when the prize code file failed at once
        ScrutinySinks sinks;
        sinks.begin = [&] {
            begun = true;
            w.ProgressBar1.visible = true;
            // The bar takes an int, so counts above 2^30 are capped.
            w.ProgressBar1.setMax(int(qMin<qint64>(n, 1 << 30)));
            w.ProgressBar1.setValue(0);
        };
        sinks.progress = [&](qint64 done, qint64) {
            w.ProgressBar1.setValue(int(qMin<qint64>(done, 1 << 30)));
            // With n = 1,000,000 this repaints every 10,000 columns. Below 100 columns n / 100 is
            // 0, so every call repaints.
            if (done - shown >= n / 100 || done == n) {  // at most a hundred repaints a pass
                shown = done;
                w.desk.repaint();
            }
        };
        if (mode == 10)
            sinks.prized = [&](qint64 column, int hits, qint64 rank) {
                w.Printer.print({listingLine(column, hits, rank)});
            };
        if (mode == 11) {
            outcome = scrutinizeToPrizeCodes(reader, coded, w.dire + kPrizeCodeFileName,
                                             prizeHeader(w.nombret, n), sinks);
        } else if (currentRun && mode == 0) {
            sinks.begin();
            Run& run = *currentRun;
            if (!run.loaded || run.file != w.nombret) {
                run.loaded = run.development.load(reader, &outcome);
                run.file = w.nombret;
            }
            if (run.loaded) outcome.counts = run.development.scrutinize(coded);
        } else {
            outcome = scrutinize(reader, coded, sinks);
        }
        // The bar is hidden only if it was shown.
        if (begun) w.ProgressBar1.visible = false;
        // A damaged column or a read failure is told before a prize code file
        // that could not be written: the engine gives the first of them.
        if (outcome.failure) {
            reportOutcome(w, outcome);
            endListing();
            return figuresKept();
        }
    } catch (const PrinterError& e) {
        w.abortListing();
        w.ProgressBar1.visible = false;
        w.desk.message(e.description(), kDefaultTitle, Icon::None, Buttons::Ok);
        return figuresKept();
    }

    const auto& c = outcome.counts.counts;
    result.completed = true;
    result.bestClass = outcome.counts.bestClass();
    result.counts = c;
    // Cleared even when the best class is below 8, which leaves the list empty.
    list.clear();
    // Only a scrutiny reaching class 8 shows counts, cost and prizes, and adds to the series
    // count.
    if (result.bestClass >= 8) {
        list.addItem(label, 0);
        const QString classes = QStringLiteral("15=14=13=12=11=10=9!=");
        // Mid is 1-based: r = 1 takes "15=" with c[15], and r = 7 takes "9!=" with c[9].
        for (int r = 1; r <= 7; ++r)
            list.addItem(Mid(classes, 3 * r - 2, 3) +
                         Format(double(c[16 - r]), QStringLiteral(" 0")));

        showCost(w, n);
        const double cost = double(n) * w.costes[0];
        double prizes = 0;
        // costes[1] is paid per 15-hit column and costes[6] per 10-hit column.
        for (int h = 10; h <= 15; ++h) prizes += double(c[h]) * w.costes[16 - h];
        w.nserie += 1;
        w.beneficioAcum += prizes - cost;
        w.tabla3.setText(
            2, 0,
            QStringLiteral("Premios=") + Format(prizes, QStringLiteral("#,###,###.#0")) +
                FormatText(QString::number(w.nserie), QStringLiteral(" @@-")) +
                QStringLiteral("B=") + Format(w.beneficioAcum, QStringLiteral("#,###,###.#0")) +
                QStringLiteral(" €"));
        // The series counter and the running benefit start over after the 21st series that reached
        // class 8.
        if (w.nserie > 20) {
            w.nserie = 0;
            w.beneficioAcum = 0;
        }
        // A printer that fails here has ended the listing with its one message:
        // no closing line follows in a job of its own.
        if (mode == 10 && !w.printGuarded([&] {
                w.Printer.print({QStringLiteral(" ")});
                w.Printer.print({QStringLiteral(" Premios Obtenidos:  ") + label});
                for (int h = 15; h >= 10; --h)
                    w.Printer.print({QStringLiteral(" Premios de ") + QString::number(h) +
                                         QStringLiteral("=-----"),
                                     Number{c[h]}});
                w.Printer.print({w.tabla3.text(1, 0) + QStringLiteral("  ////") +
                                 QStringLiteral("   Premios= ") +
                                 Format(prizes, QStringLiteral("#,###,###.#0")) +
                                 QStringLiteral("Euros")});
            }))
            listing = false;
    }
    // Also closes a listing whose scrutiny stayed below class 8.
    endListing();

    // The previous scrutiny's column count is shown before this one replaces it.
    w.Text8(3).text = QStringLiteral("Ant.= ") + Str(w.napuestasAnt);
    w.napuestasAnt = qint32(n);
    // k = 1 counts series with any 10-hit column, up to k = 5 for 14 hits. 15 hits is not tallied
    // here.
    for (int k = 1; k <= 5; ++k)
        if (c[k + 9] > 0) w.seriesConPremio[k] += 1;
    w.Text8(2).text = QStringLiteral("DF= ") + Str(n);
    // The scrutiny list marks the development whose figures these are, however
    // it was chosen.
    w.showFiguresOf(kind);
    // The scrutiny ends with focus in the black cell, ready for the next key.
    blackCell(w);
    return result;
}

void escrutaElegido(V1ravudS& w) {
    w.modoOper = 0;
    const int row = w.List20(1).listIndex;
    // The clicked row is given as both values of setChosenKind before the scrutiny.
    w.setChosenKind(row, row);
    escruta(w);
}

void List21_Click(V1ravudS& w, int index) {
    // Only records which list the next scrutiny fills; nothing is scrutinised here.
    w.enLista1 = index == 1;
}

void mnulistPrem_Click(V1ravudS& w) {
    // Set before the message, because escruta reads the mode and resets it.
    w.modoOper = 10;
    w.desk.message(QStringLiteral(" Previamente ha debido elegir") + kCrLf +
                       QStringLiteral(" el desarrollo a escrutar, en la lista de escrutinios") +
                       kCrLf + QStringLiteral(" Imprime la lista de los premios.") + kCrLf +
                       QStringLiteral(" Atención!! Puede ser muy larga...") + kCrLf,
                   QStringLiteral("Listar Premios."), Icon::Information, Buttons::Ok);
    escruta(w);
}

void mnuVP_Click(V1ravudS& w) {
    w.modoOper = 11;
    w.desk.message(QStringLiteral(" Previamente ha debido elegir") + kCrLf +
                       QStringLiteral(" el desarrollo a escrutar,") + kCrLf +
                       QStringLiteral(" en la lista de escrutinios."),
                   QStringLiteral("Visualizador de Premios."), Icon::Information, Buttons::Ok);
    // The viewer shows the file of a scrutiny that ran through, never a stale one.
    if (!escruta(w).completed) return;
    // The viewer is looked up under the name registerAnalysisHandlers gives it. A missing entry or
    // one of another type is ignored.
    const auto it = w.childWindows.find(QStringLiteral("Visualizamv"));
    if (it == w.childWindows.end()) return;
    if (auto* viewer = dynamic_cast<Visualizamv*>(it->second.get())) viewer->abre();
}

void mnuEstadistica_Click(V1ravudS& w) {
    const auto it = w.childWindows.find(QStringLiteral("Estadistica"));
    if (it == w.childWindows.end()) return;
    if (auto* window = dynamic_cast<Estadistica*>(it->second.get())) window->abre();
}

namespace {

// One new result column (within the combination's signs for mode 1, free for
// mode 2) and its scrutiny.
Escrutinio drawAndScrutinize(V1ravudS& w, int mode) {
    // The first result cell is cleared before lee50 draws the new column.
    w.tab15.setText(1, 0, QString());
    w.lee50(mode);
    return escruta(w);
}

// The simulator page's heading, before its first line.
void sbaiHeading(V1ravudS& w, int mode) {
    w.Printer.setFont(QStringLiteral("Lucida Console"), 9);
    w.encabeza(2);
    w.Printer.print(
        {mode == 1
             ? QStringLiteral("  Morvalen:  SIMULADOR DE BENEFICIOS AUTOMATICO. Signos dentro "
                              "de la combinación.")
             : QStringLiteral("  Morvalen:  SIMULADOR DE BENEFICIOS AUTOMATICO. Signos libres. ")});
    // The development name that escruta keeps or restores in tabla3.
    w.Printer.print({QStringLiteral("Archivo a Estudio: ") + w.tabla3.text(4, 0)});
    w.Printer.print({w.Text8(0).text + QStringLiteral("  ") + w.Text8(1).text +
                     QStringLiteral("  ") + w.Text8(2).text + QStringLiteral("  Rechz. Condi.=") +
                     w.Text8(17).text + QStringLiteral(" RECHAZ. GRUPOS ") + w.Text34.text +
                     QStringLiteral(" R. Col.B.") + w.Text35.text});
    // The slip and cost text from showCost, with "Apu. " shortened to "Ap" to fit the line.
    QString cost = w.tabla3.text(1, 0);
    cost.replace(QStringLiteral("Apu. "), QStringLiteral("Ap"));
    w.Printer.print({QStringLiteral("NºA15 14 13 12  11 Ac10 Ac9     Ac  Pago Beneficios Act.  "
                                    "Bol./Coste:") +
                     cost});
}

// One line of the simulator page, from the scrutiny just made.
void sbai(V1ravudS& w, const Escrutinio& e) {
    QVector<PrintItem> items{Number{w.nserie}};
    const int columns[] = {5, 7, 10, 14, 19, 24};
    for (int r = 1; r <= 6; ++r) {
        items.append(Tab{columns[r - 1]});
        // Counts c[15] down to c[10], each without the first character of its Str text.
        items.append(Str(e.counts[16 - r]).mid(1));
    }
    // Built from tabla3's second row, "Premios=X n-B=Y €": the prefix is dropped and "-B=" becomes
    // "º:" to give "X nº:Y €".
    QString prizes = w.tabla3.text(2, 0);
    prizes.remove(QStringLiteral("Premios="));
    prizes.replace(QStringLiteral("-B="), QStringLiteral("º:"));
    items += {Tab{29}, w.tabla.text(16, 2),      QStringLiteral("  "),
              prizes,  QStringLiteral("  Ac9="), Str(e.counts[9])};
    w.Printer.print(items);
}

// Columns run from 14 hits (k = 5) down to 10 hits. Percentages are over nserie, and show 0 when
// no series reached class 8.
void sbaiSummary(V1ravudS& w) {
    w.Printer.print({QString(62, QLatin1Char('-'))});
    const int sums[] = {6, 9, 13, 17, 22};
    const int shares[] = {6, 10, 14, 18, 23};
    QVector<PrintItem> a{QStringLiteral("Suma:")}, b{QStringLiteral("%%: ")};
    for (int i = 0; i < 5; ++i) {
        const int k = 5 - i;
        a += {Tab{sums[i]}, Str(w.seriesConPremio[k])};
        b += {Tab{shares[i]},
              Format(w.nserie > 0 ? double(w.seriesConPremio[k]) / w.nserie * 100 : 0,
                     QStringLiteral("##0"))};
    }
    w.Printer.print(a);
    w.Printer.print(b);
}

// The 20-series simulator of a control key: on screen, or printed a line per
// scrutiny that reached class 8.
void simulate(V1ravudS& w, int key) {
    // Keys 19 and 16 draw within the combination's signs, and 4 and 15 draw freely. Keys 16 and 15
    // print a line per series.
    const int mode = key == 19 || key == 16 ? 1 : 2;
    const bool printed = key == 16 || key == 15;
    // escruta adds to nserie only at class 8 or better, so the loop ends after 20 such series.
    w.beneficioAcum = 0;
    w.nserie = 0;
    // Every scrutiny of the loop goes through escruta's screen mode, which loads the development
    // once for the whole run.
    RunScope run;
    bool started = false;  // the page has its heading
    int below = 0;
    try {
        while (w.nserie < 20) {
            // Checked on every pass while nserie is still 0, so the tallies are cleared again
            // until the first series reaches class 8.
            if (printed && w.nserie == 0) w.seriesConPremio.fill(0);
            const Escrutinio e = drawAndScrutinize(w, mode);
            if (!e.completed) break;
            if (e.bestClass < 8) {
                // Only consecutive misses count; a series at class 8 resets below to 0.
                if (++below >= kRunBound) {
                    w.desk.message(QStringLiteral(" El desarrollo no llega a 8 aciertos!!"),
                                   QStringLiteral("Simulador"), Icon::None, Buttons::Ok);
                    break;
                }
                continue;
            }
            below = 0;
            if (!printed) continue;
            if (!started) sbaiHeading(w, mode);
            started = true;
            sbai(w, e);
        }
        if (started && w.nserie >= 20) sbaiSummary(w);
    } catch (const PrinterError& ex) {
        w.abortListing();
        w.desk.message(ex.description(), kDefaultTitle, Icon::None, Buttons::Ok);
        // The aborted job is not closed again below.
        started = false;
    }
    if (started) w.impref(1);
    blackCell(w);
}

// One line of the behaviour test.
void acumula(V1ravudS& w, const Escrutinio& e) {
    w.nAcumulados += 1;
    // The first line of a test prints the heading first.
    if (w.nAcumulados == 1) w.encabeza(1);
    QVector<PrintItem> items{Format(w.nAcumulados, QStringLiteral("00 "))};
    const int columns[] = {6, 11, 16, 21, 26, 34};
    for (int r = 1; r <= 6; ++r)
        items += {Tab{columns[r - 1]}, Format(double(e.counts[16 - r]), QStringLiteral(" 0"))};
    QString figures = FormatText(w.tbla1.text(0, 0), QStringLiteral("|@@")) +
                      FormatText(w.tbla1.text(1, 0), QStringLiteral(" @@ ")) +
                      FormatText(w.tbla1.text(2, 0), QStringLiteral("|@")) +
                      FormatText(w.tbla1.text(3, 0), QStringLiteral("@@")) +
                      FormatText(w.tbla1.text(4, 0), QStringLiteral("@@")) +
                      FormatText(w.tbla1.text(5, 0), QStringLiteral("| @@|"));
    for (int c = 0; c <= 3; ++c) figures += FormatText(w.tablac.text(16, c), QStringLiteral("@@"));
    items += {Tab{43}, resultText(w), Tab{59}, w.tab15.text(16, 0), Tab{61}, figures};
    w.Printer.print(items);
    blackCell(w);
}

// Whole numbers 1 to 50, blanks around allowed.
std::optional<int> seriesCount(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < 1 || n > 50) return std::nullopt;
    return n;
}

}  // namespace

void Text1_Click(V1ravudS& w) {
    w.tab15.setText(1, 0, QString());
    // Draws a new column within the combination, but runs no scrutiny.
    w.lee50(1);
    w.Text1.backColor = colors::black;
    w.setFocus(w.Text1);
}

void Text1_KeyPress(V1ravudS& w, int& key) {
    const int k = key;
    // Cleared before any handling, whichever branch runs.
    key = 0;  // the cell shows its blank, not the key
    if (k == 19 || k == 4 || k == 16 || k == 15) {
        simulate(w, k);
        return;
    }
    // Space draws within the combination; any other key draws freely.
    drawAndScrutinize(w, k == 32 ? 1 : 2);
    blackCell(w);
}

void mnuTescrtinio_Click(V1ravudS& w) {
    std::optional<int> n;
    while (!n) {
        const auto answer =
            w.desk.input(QStringLiteral("Puede elegir el Nº de series") + kCrLf +
                             QStringLiteral(" del estudio entre 1 y 50.") + kCrLf +
                             QStringLiteral("  20 por defecto.") + kCrLf +
                             QStringLiteral(" Si el Desarrollo es grande,") + kCrLf +
                             QStringLiteral("  el proceso puede hacerse eterno!!"),
                         QStringLiteral(" Nº de series del estudio"), QStringLiteral("20"));
        // Cancel or a blank answer ends the test before anything runs. An invalid number asks
        // again.
        if (!answer || answer->trimmed().isEmpty()) return;
        n = seriesCount(*answer);
    }
    w.seriesConPremio.fill(0);
    RunScope run;
    bool complete = true;
    try {
        // A scrutiny that does not complete stops the test, and the totals are then not printed.
        for (int i = 1; i <= *n; ++i) {
            const Escrutinio e = drawAndScrutinize(w, 1);
            blackCell(w);
            if (!e.completed) {
                complete = false;
                break;
            }
            acumula(w, e);
        }
        if (complete) {
            const int columns[] = {11, 15, 20, 25, 35};
            QVector<PrintItem> a{QStringLiteral("Suma:")}, b{QStringLiteral("%%: ")};
            for (int i = 0; i < 5; ++i) {
                const int k = 5 - i;
                a += {Tab{columns[i]}, Number{w.seriesConPremio[k]}};
                b += {Tab{columns[i]},
                      Format(double(w.seriesConPremio[k]) / *n * 100, QStringLiteral("##0"))};
            }
            w.Printer.print(a);
            w.Printer.print(b);
        }
    } catch (const PrinterError& ex) {
        w.abortListing();
        w.desk.message(ex.description(), kDefaultTitle, Icon::None, Buttons::Ok);
        // Reset, so that the next test prints its heading again; the aborted job is not closed.
        w.nAcumulados = 0;
        return;
    }
    // The job is closed only if at least one line was printed.
    const bool started = w.nAcumulados > 0;
    w.nAcumulados = 0;
    if (started) w.impref(1);
}

void registerAnalysisHandlers(V1ravudS& w) {
    w.on(w.List20(1), Event::Click, [&w] { escrutaElegido(w); });
    w.on(w.List21(1), Event::Click, [&w] { List21_Click(w, 1); });
    w.on(w.List21(2), Event::Click, [&w] { List21_Click(w, 2); });
    w.on(w.mnulistPrem, Event::Click, [&w] { mnulistPrem_Click(w); });
    w.on(w.mnuVP, Event::Click, [&w] { mnuVP_Click(w); });
    w.on(w.mnuTescrtinio, Event::Click, [&w] { mnuTescrtinio_Click(w); });
    w.on(w.Text1, Event::Click, [&w] { Text1_Click(w); });
    w.on(w.Text1, Event::KeyPress, [&w](int& key) { Text1_KeyPress(w, key); });
    auto vtd = std::make_unique<VTD>(w);
    // The reference is taken before the move; the map entry then owns the same object the click
    // handler calls.
    VTD& window = *vtd;
    w.childWindows[QStringLiteral("VTD")] = std::move(vtd);
    w.on(w.mnuTodosdes, Event::Click, [&window] { window.abre(); });
    registerPanelHandlers(w);
    // Registered under the names that mnuVP_Click and mnuEstadistica_Click look up.
    w.childWindows[QStringLiteral("Visualizamv")] = std::make_unique<Visualizamv>(w);
    w.childWindows[QStringLiteral("Estadistica")] = std::make_unique<Estadistica>(w);
    w.on(w.mnuEstadistica, Event::Click, [&w] { mnuEstadistica_Click(w); });
}

}  // namespace mv
