// The counting panels on the main window: the percentages of each sign per
// match, the bets per limit of a group and of the base columns. The counts come
// from the engines in counts.h; this file moves the panels and fills their lists.
#include "analysis/panels_form.h"

#include "analysis/analysis_form.h"
#include "analysis/counts.h"
#include "base/text.h"
#include "forms/palette.h"
#include "main/V1ravudS.h"
#include "main/data_folder.h"
#include "main/hover.h"
#include "model/devfile.h"
#include "model/kinds.h"
#include "model/limit_code.h"

namespace mv {

namespace {

using platform::Buttons;
using platform::Icon;

constexpr Color kTan = rgb(209, 165, 124);
constexpr Color kLightBlue = rgb(196, 228, 236);
constexpr Color kGreen = rgb(150, 236, 60);
constexpr Color kPanelBack = rgb(227, 201, 176);
constexpr Color kCyan = rgb(0, 255, 255);
const QString kDefaultTitle = QStringLiteral("Morvalen 1X2");
const QString kNoGroup = QStringLiteral("- - ");

void paint(Grid& g, int r, int c, Color color) {
    g.setCurrent(r, c);
    g.setCellBackColor(color);
}

void blackCell(V1ravudS& w) {
    w.Text1.text = QStringLiteral(" ");
    w.Text1.backColor = colors::black;
    w.setFocus(w.Text1);
}

// The development's name in capitals within `n` characters, ".QUB" left out.
QString shownSide(const QString& path, int n) {
    return shownPath(path.toUpper().remove(QStringLiteral(".QUB")), n);
}

// The development the percentages and the group counts read: the pure one with
// no choice (read as it is, never created), else the chosen kind's file through
// `figus`. False when `figus` found no file (it said so).
bool resolveDevelopment(V1ravudS& w) {
    int kind = w.desElegido == 0 ? kPuro : w.chosenKind();
    if (kind < kPuro || kind > kRupturasToo) kind = kPuro;  // no kind: no choice
    if (kind == kPuro) {
        w.nombret = dataFile(w.dire, kindFile(kPuro, QString(), QString()));
        return true;
    }
    w.figus(kind);
    return !w.nombret.isEmpty();
}

// Shows each block's start on the progress bar, and repaints.
Progress showProgress(V1ravudS& w, qint64 n) {
    w.ProgressBar1.visible = true;
    w.ProgressBar1.setMax(int(qMin<qint64>(n, 1 << 30)));
    w.ProgressBar1.setValue(0);
    return [&w](qint64 first, qint64) {
        w.ProgressBar1.setValue(int(qMin<qint64>(first, 1 << 30)));
        w.desk.repaint();
    };
}

void endProgress(V1ravudS& w) {
    w.ProgressBar1.setValue(w.ProgressBar1.max);
    w.ProgressBar1.visible = false;
}

void consumeChoice(V1ravudS& w) {
    w.setChosenKind(0, 0);
}

// The percentages' failure: any development that could not be read.
void percentFailure(V1ravudS& w) {
    w.ProgressBar1.visible = false;
    w.desk.message(QStringLiteral("¡ELIGE DESARROLLO!!"), QStringLiteral("   A V I S O"),
                   Icon::None, Buttons::Ok);
    consumeChoice(w);
}

void groupFailure(V1ravudS& w) {
    w.ProgressBar1.visible = false;
    w.desk.message(QStringLiteral("Elige Desarrollo!!"), QStringLiteral("  A V I S O  "),
                   Icon::None, Buttons::Ok);
    consumeChoice(w);
}

// The closing of the groups and base-column panels: the current development
// cell shows the combination's final development again.
void finalDevelopmentShown(V1ravudS& w) {
    w.tabla3.setText(4, 0, shownFileName(w.archFinal));
}

QStringList columnCells(const Grid& g, int c) {
    QStringList cells;
    for (int r = 1; r <= 15; ++r) cells << g.text(r, c);
    return cells;
}

}  // namespace

// ---- Percentages ----

void Command72_Click(V1ravudS& w) {
    if (w.modoAccion != 1) {
        w.Frame17.visible = true;
        w.Frame16.visible = true;
        w.Frame20.visible = true;
        w.tabla4.visible = false;
        w.Frame13.visible = false;  // a closed panel leaves nothing to click
        w.hcmd(0);
        w.modoAccion = 1;
        w.desElegido = 0;
        consumeChoice(w);
        w.grupoElegido = 0;
        w.modoOper = 0;
        w.Text44(0).text.clear();
        w.Text44(1).text.clear();
        blackCell(w);
        return;
    }
    w.modoAccion = 2;
    w.Frame17.visible = false;
    w.grupoElegido = 0;
    consumeChoice(w);
    w.hcmd(1);

    w.Frame13.rect.left = kCountsPanelLeft;
    w.Frame13.backColor = kPanelBack;
    Grid& t = w.tabla4;
    t.visible = true;
    t.rect.width = 4350;
    t.rect.top = 1060;
    t.rect.left = 10;
    t.setRowHeight(0, 4);
    t.backColor = kLightBlue;
    for (int c = 0; c <= 6; ++c) t.setColWidth(c, 620);
    for (int c = 0; c <= 6; ++c) paint(t, 0, c, kTan);
    for (int r = 2; r <= 14; r += 2)
        for (int c = 0; c <= 6; ++c) paint(t, r, c, colors::silver);
    for (int r = 1; r <= 15; ++r) t.setText(r, 3, QStringLiteral("%1").arg(r, 3));
    for (int c = 0; c <= 6; ++c) paint(t, 15, c, kGreen);
    for (int r = 1; r <= 15; ++r) paint(t, r, 3, kTan);

    w.Text44(0).text.clear();
    w.Text44(1).text.clear();

    for (Control* c : std::initializer_list<Control*>{&w.Frame10, &w.Frame12, &w.Frame20,
                                                      &w.Frame19, &w.Frame16, &w.Frame3, &w.List17})
        c->visible = false;
    w.Frame13.visible = true;
    w.List14.visible = true;
    w.List15.visible = true;
    w.Command72.enabled = true;
    w.modoLista = 2;
}

void porcent(V1ravudS& w, int lado) {
    if (lado != 1 && lado != 2) return;
    if (!resolveDevelopment(w)) return;
    DevelopmentReader reader;
    if (!reader.open(w.nombret)) {
        percentFailure(w);
        return;
    }
    const qint64 n = reader.count();
    w.napuestas = qint32(n);
    if (n < 2) return;
    const SignCounts counts = countSigns(reader, showProgress(w, n));
    if (counts.failure) {
        percentFailure(w);
        return;
    }
    endProgress(w);

    w.Text37(lado - 1).text = QString::number(n);
    w.Text44(lado - 1).text = shownSide(w.nombret, 18);
    for (int i = 1; i <= 15; ++i)
        for (int s = 0; s < 3; ++s) {
            qint64 p = qint64(double(counts.bySign[i][s]) / double(n) * 100);
            if (p >= 99) p = 100;
            if (p <= 1) p = 0;
            w.tabla4.setText(i, (lado - 1) * 4 + s, Str(p));
        }
    consumeChoice(w);
}

// ---- Groups ----

void Command6_Click(V1ravudS& w) {
    if (w.modoAccion != 1) {
        finalDevelopmentShown(w);
        w.Frame17.visible = true;
        w.Frame16.visible = true;
        w.Frame20.visible = true;
        w.Frame10.visible = false;
        w.Frame13.visible = false;  // a closed panel leaves nothing to click
        w.hcmd(0);
        w.modoAccion = 1;
        w.desElegido = 0;
        consumeChoice(w);
        w.modoLista = 0;
        w.grupoElegido = 0;
        w.modoOper = 0;
        w.List14.backColor = kCyan;
        w.List15.backColor = kCyan;
        w.List17.visible = false;
        blackCell(w);
        return;
    }
    w.modoAccion = 2;
    w.modoLista = 4;
    w.grupoElegido = 1;
    w.Frame13.rect.left = kCountsPanelLeft;
    w.hcmd(1);
    w.Frame17.visible = false;
    w.List14.backColor = colors::silver;
    w.List15.backColor = colors::silver;
    w.tabla4.visible = false;
    w.List17.visible = true;
    w.Frame10.visible = true;
    for (Frame* f : {&w.Frame12, &w.Frame20, &w.Frame19, &w.Frame16, &w.Frame3}) f->visible = false;
    w.Frame13.visible = true;
    w.Command6.enabled = true;
}

void LGC(V1ravudS& w, int lado) {
    if (lado != 1 && lado != 2) return;
    const int g = w.grupoElegido;
    if (g < 1 || g > 4) {
        // As the limit pickers do: no group, nothing listed.
        w.desk.message(QString(), QStringLiteral("Grupo no Elegido"), Icon::Critical, Buttons::Ok);
        return;
    }
    if (!resolveDevelopment(w)) return;
    const QString tag =
        g == 4 ? QStringLiteral("GP3") : Mid(QStringLiteral("BSEG1ºGP2ºGP3º"), 3 * (g - 1) + 1, 3);
    DevelopmentReader reader;
    if (!reader.open(w.nombret)) {
        groupFailure(w);
        return;
    }
    const qint64 n = reader.count();
    w.napuestas = qint32(n);
    if (n < 2) return;
    const GroupCodes codes = groupCodes(columnCells(w.tabla, g + 1));
    const std::vector<QByteArray> sets{codes.v, codes.x, codes.two};
    const CodeSetCounts counts = countByCodeSets(reader, sets, showProgress(w, n));
    if (counts.failure) {
        groupFailure(w);
        return;
    }
    endProgress(w);

    w.Text44(lado - 1).text = shownSide(w.nombret, 14) + QStringLiteral(" +") + tag;
    w.Text37(lado - 1).text = QString::number(n);
    for (int kind = 0; kind < 3; ++kind) {
        ListBox& list = w.List2((lado - 1) * 3 + kind);
        list.clear();
        list.visible = true;
        for (int h = 0; h <= 15; ++h) {
            const qint64 k = sets[size_t(kind)].isEmpty() ? 0 : counts.rows[size_t(kind)][h];
            list.addItem(k == 0 ? kNoGroup : QString::number(k));
        }
    }
    consumeChoice(w);
}

void Command4_Click(V1ravudS& w) {
    if (w.modoLista == 2) porcent(w, 1);
    if (w.modoLista == 4) LGC(w, 1);
}

void Command40_Click(V1ravudS& w) {
    if (w.modoLista == 2) porcent(w, 2);
    if (w.modoLista == 4) LGC(w, 2);
}

// ---- Base columns ----

// The base columns, brought over the groups' columns, stand over the limit
// boxes of the groups too: those go while they stand there, so that no box is
// shown half under another.
static void groupBoxesShown(V1ravudS& w, bool shown) {
    for (int g = 2; g <= 4; ++g)
        for (int k = 1; k <= 3; ++k) w.Text4(groupLimitBox(g, k)).visible = shown;
}

void Command33_Click(V1ravudS& w) {
    if (w.modoAccion != 1) {
        finalDevelopmentShown(w);
        w.modoLista = 1;
        w.modoAccion = 1;
        w.modoOper = 0;
        w.Frame12.visible = false;
        w.Frame13.visible = false;  // a closed panel leaves nothing to click
        w.Frame17.visible = true;
        w.Frame21.rect.left = 4890;
        w.Frame6.rect.left = 4940;
        groupBoxesShown(w, true);
        w.Frame20.visible = true;
        w.Command8.rect.left = 4950;
        w.Command8.visible = true;
        w.hcmd(0);
        return;
    }
    w.modoAccion = 2;
    w.Frame13.visible = false;
    w.Frame17.visible = false;
    w.Frame12.rect.left = 5550;
    w.Frame12.visible = true;
    w.Frame21.rect.left = 2970;
    w.Frame6.rect.left = 3000;
    groupBoxesShown(w, false);
    w.Command8.rect.left = 3000;
    w.Command8.visible = true;
    w.Frame20.visible = false;
    w.Frame3.visible = false;
    w.hcmd(1);
    w.Command33.enabled = true;
    w.modoOper = 0;
}

void Command32_Click(V1ravudS& w) {
    // The base columns in use, counted here only: `ncolBase` keeps the
    // generator's meaning (the last base column with a limit).
    QStringList joined;
    for (int c = 0; c < 6; ++c) joined << w.tablac.joined(c);
    const int inUse = baseColumnsInUse(joined);

    int kind = w.chosenKind();
    if (kind < kPuro || kind > kRupturasToo) kind = kPuro;  // no kind: no choice
    // Counts that are not made leave the development whose figures are shown
    // named beside them.
    const QString shownName = w.tabla3.text(4, 0);
    w.figus(kind);
    if (w.nombret.isEmpty()) {
        w.modoOper = 0;
        return;
    }
    DevelopmentReader reader;
    if (!reader.open(w.nombret)) {
        w.tabla3.setText(4, 0, shownName);
        w.desk.message(reader.failure().reason, kDefaultTitle, Icon::None, Buttons::Ok);
        consumeChoice(w);
        w.modoOper = 0;
        return;
    }
    const qint64 n = reader.count();
    w.napuestas = qint32(n);
    if (n < 2) {
        w.tabla3.setText(4, 0, shownName);
        w.modoOper = 0;
        return;
    }
    std::vector<QByteArray> sets;
    for (int c = 0; c < inUse; ++c) sets.push_back(baseColumnCodes(columnCells(w.tablac, c)));
    const CodeSetCounts counts = countByCodeSets(reader, sets, showProgress(w, n));
    if (counts.failure) {
        w.tabla3.setText(4, 0, shownName);
        w.ProgressBar1.visible = false;
        w.desk.message(counts.failure.reason, kDefaultTitle, Icon::None, Buttons::Ok);
        consumeChoice(w);
        w.modoOper = 0;
        return;
    }
    endProgress(w);

    const int s = w.modoOper == 2 ? 1 : 0;
    w.Text23(s).text = QString::number(n);
    w.Text43(s).text = shownSide(w.nombret, 18);
    for (int c = 1; c <= 5; ++c) {
        ListBox& list = w.List5(5 * s + c);
        list.clear();
        list.visible = true;
        if (c > inUse) continue;  // a sixth column is counted, never shown
        for (int h = 0; h <= 15; ++h) list.addItem(QString::number(counts.rows[size_t(c - 1)][h]));
    }
    w.Text8(3).text = QStringLiteral("Ant.= ") + Str(w.napuestasAnt);
    w.napuestasAnt = qint32(n);
    w.Text8(2).text = QStringLiteral("DF= ") + Str(n);
    // The cost and the scrutiny list's mark go with the count, to this
    // development.
    showCost(w, n);
    w.showFiguresOf(kind);
    w.modoOper = 0;
}

void Command51_Click(V1ravudS& w) {
    w.modoOper = 2;
    Command32_Click(w);
}

void Command8_Click(V1ravudS& w) {
    for (int b = 13; b <= 18; ++b) w.Text4(b).text.clear();
}

// ---- The development lists ----

void List13_Click(V1ravudS& w) {
    const int row = w.List13.listIndex;
    if (row < 0) return;
    w.setChosenKind(row + 1, row + 1);
}

void List14_Click(V1ravudS& w) {
    const int row = w.List14.listIndex;
    if (row < 0) return;
    w.setChosenKind(row + 1, row);
}

void List15_Click(V1ravudS& w) {
    const int row = w.List15.listIndex;
    if (row < 0) return;
    w.setChosenKind(row + 6, row + 5);
}

void registerPanelHandlers(V1ravudS& w) {
    w.on(w.Command72, Event::Click, [&w] { Command72_Click(w); });
    w.on(w.Command6, Event::Click, [&w] { Command6_Click(w); });
    w.on(w.Command33, Event::Click, [&w] { Command33_Click(w); });
    w.on(w.Command4, Event::Click, [&w] { Command4_Click(w); });
    w.on(w.Command40, Event::Click, [&w] { Command40_Click(w); });
    w.on(w.Command32, Event::Click, [&w] { Command32_Click(w); });
    w.on(w.Command51, Event::Click, [&w] { Command51_Click(w); });
    w.on(w.Command8, Event::Click, [&w] { Command8_Click(w); });
    w.on(w.List13, Event::Click, [&w] { List13_Click(w); });
    w.on(w.List14, Event::Click, [&w] { List14_Click(w); });
    w.on(w.List15, Event::Click, [&w] { List15_Click(w); });
    w.on(w.Command71, Event::Click, [&w] { Command71_Click(w); });
    w.on(w.Command69, Event::Click, [&w] { Command69_Click(w); });
    w.on(w.Label1, Event::Click, [&w] { Label1_Click(w); });
    // Their help texts, kept with every other one.
    // Like every hover, they leave the status line alone while a check started
    // by a hover shows one of its boxes.
    w.on(w.Command4, Event::MouseMove, [&w] { w.showHover(hover::Command4(w.modoLista)); });
    w.on(w.Command40, Event::MouseMove, [&w] { w.showHover(hover::Command40(w.modoLista)); });
    for (Control* c :
         std::initializer_list<Control*>{&w.Command32, &w.Command51, &w.Label1, &w.Frame6})
        w.on(*c, Event::MouseMove, [&w, c] { w.hoverOver(*c); });
}

}  // namespace mv
