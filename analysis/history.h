// The results history of a season: one result column per line, each of its 15
// cells followed by one blank, lines ended by CR LF, the oldest first.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "base/outcome.h"

namespace mv {

// "Fquinielas" + the season's last two characters + ".dat"; "" when those are
// not two digits.
QString historyFileName(const QString& season);

// The line of a result column, without its line end; false when a cell is not
// "1", "X" or "2" (an incomplete line would move later signs a match).
bool historyLine(const QStringList& cells, QString* line);

// The lines a history holds: CR LF or LF ends, a last line without its end counted.
qint64 historyLineCount(const QByteArray& bytes);

// The history with `line` added: a last line without its end gets CR LF first.
QByteArray appendedHistory(const QByteArray& old, const QString& line);

struct HistoryAppend {
    qint64 before = 0;  // the lines the history held, when the line is in place
    // Read, Write or Put of the history file; Unconfirmed when the new history
    // is in place but the disk did not confirm it.
    Failure failure;
};
// Adds `line` to the history file at `path`, which must exist, by writing the
// whole new content beside it and putting it in its place: a failure leaves the
// old file whole.
HistoryAppend appendHistory(const QString& path, const QString& line);

// The series a history holds are read by readSeries (analysis/statistics.h).

}  // namespace mv
