// The runs panel of the main window: lists and filters developments by their
// runs of equal signs, and prints the runs report.
#pragma once

#include <QString>

#include "filters/runs_source.h"

namespace mv {

class V1ravudS;

void Command62_Click(V1ravudS& w);
void List12_Click(V1ravudS& w);
// `fpaso`: 1 for the left side, 2 for the right.
void lseguidos(V1ravudS& w, int fpaso);
void seguidos(V1ravudS& w, int fpaso);
void List7_Click(V1ravudS& w, int index);
void Label70_Click(V1ravudS& w);
void Label68_Click(V1ravudS& w);
void Command61_Click(V1ravudS& w);

// The kind the runs panel reads for a value of `desElegido`; -1 for the
// Seguidos development when it is the filter's, which refuses it.
int runsSourceKind(int stored, bool forFilter);

// Shared by the filters' forms: the main window's progress bar over a run of
// `total` columns, repainted as it moves; `endSeriesProgress` hides it again.
Progress seriesProgress(V1ravudS& w, qint64 total);
void endSeriesProgress(V1ravudS& w);
// The message of a filter whose source or new file failed: a damaged or
// unreadable source names its file; a new file's reason names it already.
QString filterFailureText(const Failure& failure);
// Appends a code to the history cell, which keeps its last 33 characters.
void seriesHistory(V1ravudS& w, const QString& code);

void registerRunsHandlers(V1ravudS& w);

}  // namespace mv
