// The counting panels of the main window: sign percentages per match, bets per
// limit of a group, bets per limit of the base columns, and their printed lists.
#pragma once

namespace mv {

class V1ravudS;

// The percentages panel and its listing of one side (1 left, 2 right).
void Command72_Click(V1ravudS& w);
void porcent(V1ravudS& w, int lado);
// The groups panel and its listing of one side.
void Command6_Click(V1ravudS& w);
void LGC(V1ravudS& w, int lado);
// The two "Lista" buttons of both panels.
void Command4_Click(V1ravudS& w);
void Command40_Click(V1ravudS& w);
// The base-column panel: open or close, list left or right, clear the limits.
void Command33_Click(V1ravudS& w);
void Command32_Click(V1ravudS& w);
void Command51_Click(V1ravudS& w);
void Command8_Click(V1ravudS& w);
// The development lists of the panels.
void List13_Click(V1ravudS& w);
void List14_Click(V1ravudS& w);
void List15_Click(V1ravudS& w);
// The printed lists of the groups and of the base-column panel.
void Command71_Click(V1ravudS& w);
void Command69_Click(V1ravudS& w);
// Appends the result column to the season's results history.
void Label1_Click(V1ravudS& w);

// Binds the panels' handlers to the main window.
void registerPanelHandlers(V1ravudS& w);

}  // namespace mv
