// The Red-13 reduction's marking mode on the main window.
#pragma once

namespace mv {

class V1ravudS;

// The "RED. 13" button: turns the marking of matches on the general column on or off.
void Command2_Click(V1ravudS& w);
// Gives G3 back its colours, wiping the marks, and forgets them.
void recolor5(V1ravudS& w, int unused);

// Binds the handlers and procedures of the filters and reductions to the main window.
void registerFilterHandlers(V1ravudS& w);

}  // namespace mv
