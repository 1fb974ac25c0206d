/*
 * Handles the runs panel of the main window. It lists a development's run counts into six lists,
 * builds run codes by clicking list rows, filters a development by those codes into the Seguidos
 * file, and prints the panel. The list and filter actions pick their source through figus, using
 * the kind that runsSourceKind maps. They then call listRuns or filterRuns with a progress bar
 * from seriesProgress and write the results into the boxes of their side. The filter also updates
 * the result line and the history cell. One button both opens and closes the panel, hiding and
 * later restoring whatever its frame covers through bajoFrame3.
 */
#include "filters/runs_form.h"

#include <QDir>

#include "base/file_errors.h"
#include "base/text.h"
#include "filters/runs.h"
#include "main/V1ravudS.h"
#include "model/kinds.h"

namespace mv {

namespace {

// The labels of the result line; the Seguidos development names none.
const QString kRunLabels =
    QStringLiteral("Puro    Grupos  Final   RupturasReducido        Unión   IdéntcosRed-13  ");

// The runs filter's history code by source kind ("3" stands for Red-13 sources).
QString runsHistoryCode(int kind) {
    // Kinds without a code here give an empty string, so seriesHistory then appends nothing.
    switch (kind) {
        case kPuro:
            return QStringLiteral("000");
        case kGrupos:
            return QStringLiteral(" CD");
        case kFinal:
            return QStringLiteral(" FD");
        case kRupturas:
            return QStringLiteral(" RD");
        case kReducido:
            return QStringLiteral(" ZD");
        case kUnion:
            return QStringLiteral(" UD");
        case kIdenticos:
            return QStringLiteral(" ID");
        case kRed13:
            return QStringLiteral(" 3D");
        default:
            return QString();
    }
}

// The column is the scan's first bad one, counted from 1.
QString damagedDevelopmentText(const QString& path, qint64 column) {
    return QStringLiteral("El archivo ") + QDir::toNativeSeparators(path) +
           QStringLiteral(" no es un desarrollo válido: la apuesta ") + QString::number(column) +
           QStringLiteral(" tiene signos que no son de su partido.");
}

// An empty reason leaves the message ending at the file name, with no trailing colon.
QString unreadableDevelopmentText(const QString& path, const QString& reason) {
    return QStringLiteral("No se puede leer el archivo ") + QDir::toNativeSeparators(path) +
           (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason);
}

// Upper-casing first lets remove take out the extension written in any letter case.
QString sideName(const QString& nombret) {
    QString name = nombret.toUpper();
    name.remove(QStringLiteral(".QUB"));
    return shownPath(name, 18);
}

void failure(V1ravudS& w, const QString& text) {
    w.desk.message(text, QStringLiteral("AVISO"), platform::Icon::Critical, platform::Buttons::Ok);
}

void openPanel(V1ravudS& w) {
    // A value of 2 marks the panel open; Command62_Click reads it to close the panel again.
    w.modoAccion = 2;
    w.hcmd(1);
    w.Command62.enabled = true;  // it closes the panel again
    // What the panel covers goes out of sight until it closes.
    const Rect p = windowRect(w.Frame3);
    const QList<Control*> own = w.runsPanelControls();
    w.bajoFrame3.clear();
    for (const ControlEntry& e : w.controls()) {
        const Rect r = windowRect(*e.control);
        // Rectangles overlap only when each starts before the other ends. Edges that merely touch
        // do not count: a panel at left 100 with width 50 does not cover a control at left 150.
        const bool covered = r.left < p.left + p.width && p.left < r.left + r.width &&
                             r.top < p.top + p.height && p.top < r.top + r.height;
        // Controls already hidden are not remembered, so closePanel leaves them hidden.
        if (covered && shownOnScreen(*e.control) && !own.contains(e.control)) {
            e.control->visible = false;
            w.bajoFrame3.append(e.control);
        }
    }
    for (Control* c : own) c->visible = true;
}

void closePanel(V1ravudS& w) {
    w.modoLista = 1;
    w.modoAccion = 1;
    for (Control* c : w.runsPanelControls()) c->visible = false;
    // Restores exactly the controls openPanel hid, then forgets them so the next opening starts
    // from an empty list.
    for (Control* c : w.bajoFrame3) c->visible = true;
    w.bajoFrame3.clear();
    w.hcmd(0);
    w.modoOper = 0;
}

}  // namespace

// Values up to 4 are kinds as they stand, and higher ones skip one kind number: 5 gives 6 and 7
// gives 8. The value 8 stands for the Seguidos development, which the filter refuses.
int runsSourceKind(int stored, bool forFilter) {
    if (stored <= 4) return stored;
    if (stored + 1 == 9) return forFilter ? -1 : kSeguidos;
    return stored + 1;
}

// Read and Damaged messages name the source, and Unconfirmed names the output. Any other failure
// shows its reason as it stands.
QString filterFailureText(const Failure& failure) {
    switch (failure.kind) {
        case FailureKind::Damaged:
            return damagedDevelopmentText(failure.file, failure.column);
        case FailureKind::Read:
            return unreadableDevelopmentText(failure.file, failure.reason);
        case FailureKind::Unconfirmed:
            return unconfirmedText(failure.file, failure.reason);
        default:
            return failure.reason;
    }
}

Progress seriesProgress(V1ravudS& w, qint64 total) {
    w.ProgressBar1.visible = true;
    // The maximum is clamped to the int range, and each later value to that maximum, so counts
    // past it stay at full.
    w.ProgressBar1.setMax(int(qMin<qint64>(total, std::numeric_limits<int>::max())));
    w.ProgressBar1.setValue(0);
    w.desk.repaint();
    // A repaint for every hundredth of the run is enough to see it move.
    return [&w, total, shown = qint64(0)](qint64 done, qint64) mutable {
        w.ProgressBar1.setValue(int(qMin<qint64>(done, w.ProgressBar1.max)));
        const qint64 step = total > 0 ? done * 100 / total : 100;
        if (step != shown) {
            shown = step;
            w.desk.repaint();
        }
    };
}

void endSeriesProgress(V1ravudS& w) {
    w.ProgressBar1.setValue(0);
    w.ProgressBar1.visible = false;
}

void seriesHistory(V1ravudS& w, const QString& code) {
    // With 32 characters stored, appending " CD" drops the first two.
    w.tabla3.setText(5, 0, Right(w.tabla3.text(5, 0) + code, 33));
}

void Command62_Click(V1ravudS& w) {
    // closePanel sets modoAccion to 1, so any other value means the panel is open.
    if (w.modoAccion != 1)
        closePanel(w);
    else
        openPanel(w);
}

void List12_Click(V1ravudS& w) {
    // The stored value is the row counted from 1. It is mapped with forFilter false, so the
    // Seguidos row stays selectable here.
    w.setChosenKind(w.List12.listIndex + 1, runsSourceKind(w.List12.listIndex + 1, false));
}

void lseguidos(V1ravudS& w, int fpaso) {
    // Side 0 or 1 picks the name boxes of that index and lists 3*side to 3*side+2, one for each of
    // the signs 1, X and 2.
    const int side = fpaso - 1;
    w.figus(runsSourceKind(w.desElegido, false));
    // An empty nombret after figus ends the action quietly, as does a source of under 2 columns,
    // where listRuns counts nothing.
    if (w.nombret.isEmpty()) return;
    const qint64 n = fileColumnCount(w.nombret);
    w.napuestas = qint32(n);
    if (n < 2) return;
    const RunListing r = listRuns(w.nombret, seriesProgress(w, n));
    // The bar is hidden before the failure check, so it goes away on either outcome.
    endSeriesProgress(w);
    if (r.failure) {
        failure(w, filterFailureText(r.failure));
        return;
    }
    // Every listing starts with the three code boxes empty.
    for (int s = 0; s < 3; ++s) w.Text41(s).text.clear();
    w.Text39(side).text = sideName(w.nombret);
    w.Text22(side).text = QString::number(r.columns);
    for (int s = 0; s < 3; ++s) {
        ListBox& list = w.List7(3 * side + s);
        list.clear();
        list.visible = true;
        // Single signs are not runs: the first row is always 0.
        for (int length = 1; length <= 10; ++length)
            list.addItem(Str(length == 1 ? 0 : r.counts[s][length]));
    }
}

void seguidos(V1ravudS& w, int fpaso) {
    const int side = fpaso - 1;
    const std::array<QString, 3> codes{w.Text41(0).text, w.Text41(1).text, w.Text41(2).text};
    // The checks run in this order: some code given, each code valid, source kind allowed, a name
    // chosen, at least 2 columns, and a target set. Only then does filterRuns run, and it needs
    // valid codes that are not all empty.
    if (codes[0].isEmpty() && codes[1].isEmpty() && codes[2].isEmpty()) {
        w.desk.message(QStringLiteral(" FALTA ALGÚN CÓDIGO DE SEGUIDOS"),
                       QStringLiteral("CODIGO DE SEGUIDOS!!!"), platform::Icon::Question,
                       platform::Buttons::Ok);
        return;
    }
    for (const QString& code : codes) {
        if (const QString error = runCodeError(code); !error.isEmpty()) {
            w.desk.message(error, QStringLiteral("CODIGO DE SEGUIDOS!!!"),
                           platform::Icon::Exclamation, platform::Buttons::Ok);
            return;
        }
    }
    const int kind = runsSourceKind(w.desElegido, true);
    if (kind < 0) {
        w.desk.message(QStringLiteral(" No Procede!!"), QStringLiteral("AVISO"),
                       platform::Icon::Information, platform::Buttons::Ok);
        return;
    }
    w.figus(kind);
    if (w.nombret.isEmpty()) return;
    const QString source = w.nombret;
    const qint64 n = fileColumnCount(source);
    w.napuestas = qint32(n);
    if (n < 2) return;
    // archSeguidos is the target that filterRuns replaces with the kept columns.
    if (w.archSeguidos.isEmpty()) {
        failure(w, QStringLiteral(" Falta Abrir Combinación!!"));
        return;
    }
    const RunFilterResult r = filterRuns(source, w.archSeguidos, codes, seriesProgress(w, n));
    endSeriesProgress(w);
    // The marks are refreshed before the failure check, so this happens whatever the outcome.
    w.refreshKindMarks();
    // inPlace holds both with no failure and with Unconfirmed, so both go on to show the counts.
    if (!r.failure.inPlace()) {
        failure(w, filterFailureText(r.failure));
        return;
    }
    if (!r.written) return;
    const qint64 m = r.kept;
    // The previous kept count is shown as "Ant." before this run's count replaces it.
    w.Text8(3).text = QStringLiteral("Ant.= ") + Str(w.napuestasAnt);
    w.napuestasAnt = qint32(m);
    // The label is the 8-character slice of kRunLabels at 8 * kind; kind 3, for example, takes
    // characters 24 to 31. The range check keeps the slice within the nine labels.
    w.tbla2.setText(2, 0,
                    QStringLiteral("SGDOS d(") + codes[0] + QLatin1Char('|') + codes[1] +
                        QLatin1Char('|') + codes[2] + QStringLiteral(")= ") + Str(m) +
                        QStringLiteral(" de ") + Str(r.columns) + QLatin1Char(' ') +
                        (kind >= 0 && kind <= 8 ? kRunLabels.mid(8 * kind, 8) : QString()));
    w.Text39(side).text = sideName(source);
    w.Text40(side).text = QString::number(m);
    w.Text22(side).text = QString::number(r.columns);
    seriesHistory(w, runsHistoryCode(kind));
    // An Unconfirmed output is reported only after the panel shows its counts.
    if (r.failure) failure(w, filterFailureText(r.failure));
}

void List7_Click(V1ravudS& w, int index) {
    if (index < 0 || index > 5) return;
    // listIndex counts from 0, so the row is the run length: row 3 appends the digit 3.
    const int row = w.List7(index).listIndex + 1;
    // Runs of 2 to 9 signs are what a code can name.
    if (row < 2 || row > 9) return;
    // index % 3 picks the sign's code box, so lists 1 and 4 both feed the X code.
    w.Text41(index % 3).text += QString::number(row);
}

void Label70_Click(V1ravudS& w) {
    for (int s = 0; s < 3; ++s) w.Text41(s).text.clear();
}

void Label68_Click(V1ravudS& w) {
    // Empties both sides: all six lists, the name and count boxes, and the codes.
    for (int i = 0; i <= 5; ++i) w.List7(i).clear();
    for (int i = 0; i <= 1; ++i) {
        w.Text22(i).text.clear();
        w.Text39(i).text.clear();
        w.Text40(i).text.clear();
    }
    for (int s = 0; s < 3; ++s) w.Text41(s).text.clear();
}

// Prints both sides' lists next to each other, then the names, counts and codes. A printer error
// aborts the listing and shows the printer's own message.
void Command61_Click(V1ravudS& w) {
    using platform::Number;
    using platform::Tab;
    platform::Printer& p = w.Printer;
    auto text = [](const QString& s) { return platform::PrintItem(s); };
    // List rows count from 0, so report row r reads item r - 1.
    auto row = [&w](int list, int r) { return platform::PrintItem(w.List7(list).item(r - 1)); };
    try {
        p.print({});
        w.encabeza(2);
        p.setFont(QStringLiteral("Lucida Console"), 9);
        p.print(
            {text(QStringLiteral("   Resultados de aplicar seguidos sobre los desarrollos  "))});
        p.print({text(QStringLiteral(
            "   Series de cada desarrollo con 1, 2, 3, 4, 5,6... signos seguidos"))});
        p.print({text(QString(93, QLatin1Char('-')))});
        p.print({text(QStringLiteral("SIG.")), Tab{7}, text(QStringLiteral("1 ")), Tab{15},
                 text(QStringLiteral("X ")), Tab{23}, text(QStringLiteral("2 ")), Tab{27},
                 text(QStringLiteral("SIG.")), Tab{34}, text(QStringLiteral("1 ")), Tab{42},
                 text(QStringLiteral("X ")), Tab{50}, text(QStringLiteral("2 "))});
        p.print({text(QString(94, QLatin1Char('-')))});
        for (int r = 1; r <= 15; ++r)
            p.print({Number{r}, Tab{5}, row(0, r), Tab{13}, row(1, r), Tab{21}, row(2, r), Tab{27},
                     Number{r}, Tab{34}, row(3, r), Tab{42}, row(4, r), Tab{50}, row(5, r)});
        p.print({text(QString(94, QLatin1Char('-')))});
        p.print({text(w.Text39(0).text + QStringLiteral("  ") + w.Text22(0).text +
                      QStringLiteral("  ") + w.Text40(0).text + QStringLiteral(" -------- ") +
                      w.Text22(1).text + QStringLiteral("  ") + w.Text40(1).text +
                      QStringLiteral("  ") + w.Text39(1).text)});
        p.print({text(QStringLiteral(" Códigos de eliminación de series con signos seguidos."))});
        p.print({text(QStringLiteral(" 1=") + w.Text41(0).text + QStringLiteral("  X=") +
                      w.Text41(1).text + QStringLiteral("   2=") + w.Text41(2).text)});
        w.impref(1);
    } catch (const platform::PrinterError& e) {
        w.abortListing();
        w.desk.message(e.description(), e.title(QStringLiteral("IMPRESORA!!")),
                       platform::Icon::None, platform::Buttons::Ok);
    }
}

void registerRunsHandlers(V1ravudS& w) {
    // Command57 and Command59 act on the left side, Command58 and Command60 on the right. List7's
    // handler gets the index of the clicked list.
    w.on(w.Command62, Event::Click, [&w] { Command62_Click(w); });
    w.on(w.List12, Event::Click, [&w] { List12_Click(w); });
    w.on(w.Command57, Event::Click, [&w] { lseguidos(w, 1); });
    w.on(w.Command58, Event::Click, [&w] { lseguidos(w, 2); });
    w.on(w.Command59, Event::Click, [&w] { seguidos(w, 1); });
    w.on(w.Command60, Event::Click, [&w] { seguidos(w, 2); });
    w.on(w.List7, Event::Click, [&w](int i) { List7_Click(w, i); });
    w.on(w.Label70, Event::Click, [&w] { Label70_Click(w); });
    w.on(w.Label68, Event::Click, [&w] { Label68_Click(w); });
    w.on(w.Command61, Event::Click, [&w] { Command61_Click(w); });
}

}  // namespace mv
