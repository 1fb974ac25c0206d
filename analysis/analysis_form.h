// The scrutiny panel of the main window: the scrutiny of a development, its
// printed prize list and prize code file, the black cell's single scrutinies
// and benefit simulator, and the behaviour test.
#pragma once

#include <QtGlobal>
#include <array>

namespace mv {

class V1ravudS;

// How a scrutiny ended.
struct Escrutinio {
    bool completed = false;  // it ran to its end (a missing, short or damaged file did not)
    int bestClass = 0;       // the best class reached, when it completed
    std::array<qint64, 16> counts{};  // the columns per number of hits
};

// Scrutinises the chosen kind's development against the result column, in
// the operation mode `modoOper` holds (0 screen, 10 printed list, 11 prize code
// file); every exit leaves the mode at 0.
Escrutinio escruta(V1ravudS& w);

// The slips and cost of a development of `n` columns on the main window, at
// the price in force.
void showCost(V1ravudS& w, qint64 n);

// List20(1): the kinds to scrutinise; a click scrutinises the clicked one.
void escrutaElegido(V1ravudS& w);
void List21_Click(V1ravudS& w, int index);
void mnulistPrem_Click(V1ravudS& w);
// Scrutinises in prize code mode and, when that ran through, shows the prize viewer.
void mnuVP_Click(V1ravudS& w);
// Shows the statistics window of the history files.
void mnuEstadistica_Click(V1ravudS& w);

// The black cell under the result column.
void Text1_Click(V1ravudS& w);
void Text1_KeyPress(V1ravudS& w, int& key);
// The behaviour test.
void mnuTescrtinio_Click(V1ravudS& w);

// Binds the scrutiny panel's handlers to the main window.
void registerAnalysisHandlers(V1ravudS& w);

}  // namespace mv
