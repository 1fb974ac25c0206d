// The Red-13 reduction on the main window: marking the matches, the reduction
// of the pure development and the rebuilding of the groups and final files.
#pragma once

#include <QString>

namespace mv {

class V1ravudS;

// The "RED. 13" button: turns the marking of matches on the general column on or off.
void Command2_Click(V1ravudS& w);
// Gives G3 back its colours, wiping the marks, and forgets them.
void recolor5(V1ravudS& w, int unused);
// A click on the grid of the combination while marking: `row` (1..15) marks
// that match of the general column; 0, a click elsewhere, only checks the count.
void marcaRed13(V1ravudS& w, int row);
// Reduces the pure development on the `count` marked matches; `count` ends at 0
// when the reduction was made.
void r13(V1ravudS& w, int& count);
// The scrutiny panel's lists: element 0 reduces the pure development.
void List20_Click(V1ravudS& w, int index);

// Appends an operation's code to the history of results, keeping its last 33 characters.
void agregaHistorial(V1ravudS& w, const QString& code);

// Binds the handlers and procedures of the filters and reductions to the main window.
void registerFilterHandlers(V1ravudS& w);

}  // namespace mv
