// The panel of the sector and identity reductions on the main window.
#pragma once

namespace mv {

class V1ravudS;

// The panel's switch ("RED.  Z"); the identity button ("RED. I") opens it for
// the identity reduction, and either closes it.
void Command10_Click(V1ravudS& w);
void Command3_Click(V1ravudS& w);
// A kind of the list: reduces its development.
void List10_Click(V1ravudS& w);
// An identity count of the list: the code that forbids it and every count above.
void List11_Click(V1ravudS& w);
void Label62_Click(V1ravudS& w);  // clears the code
void Label17_Click(V1ravudS& w);  // adds 11 to the drift
void Label18_Click(V1ravudS& w);  // adds a pass
void Text16_Click(V1ravudS& w);   // the drift back to 01
void Text19_Click(V1ravudS& w);   // one pass
void Text21_Click(V1ravudS& w);   // the whole development

// Runs the reduction of the open panel on the development of kind `desElegido`
// (the list's row + 1, the last row standing for the Red-13 development) and
// shows its results.
void reducidos(V1ravudS& w, int& figu);

void registerReductionHandlers(V1ravudS& w);

}  // namespace mv
