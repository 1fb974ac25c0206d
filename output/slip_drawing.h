// Where the marks of a slip go: the texts of one slip at their positions in
// twips on the bet-slip window, from its bets, its 15th sign, the counts of the
// file and the slip-printer settings. The official slip lies lengthwise in the
// printer: match 1 on the right, match 14 on the left, each bet a band of three
// rows ("1", "X", "2") down the page.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "base/outcome.h"
#include "output/slips.h"

namespace mv {

// The seven slip-printer settings, as the window holds them.
struct SlipSettings {
    qint64 bloqueVertical = 0;  // top of the block of bets
    qint64 pasoApuesta = 0;     // from one bet to the next
    QString signoMarca;         // the mark
    QString negrita;            // "True" or "False"
    double tamFuente = 0;       // size of the marks, in points
    qint64 bloqueLateral = 0;   // moves every mark to the right
    qint64 verticalidad = 0;    // fine vertical correction
};

// The corrections made before every drawing, which stay in force: a size
// outside 7..12 becomes 9, a block below 10 twips 2180, a step below 100 640,
// an empty bold flag "False", an empty mark "x".
void correctSlipSettings(SlipSettings* s);

struct SlipCounts {
    qint64 totalApuestas = 0;
    qint64 totalBoletos = 0;
    qint64 boletoActual = 1;
    int apuestasParciales = 0;  // 2..8: only the first bets; else all
    QString fileTitle;
    QString matchday;
};

struct PlacedText {
    int x = 0, y = 0;
    QString text;
    int size = 9;
    bool operator==(const PlacedText&) const = default;
};

struct SlipDrawing {
    QList<PlacedText> texts;  // header texts first, then the marks, in drawing order
    bool bold = false;        // every text of the slip
    QStringList betBoxes;     // eight previews, one sign a line
    QString label15;          // the 15th sign's preview
    int betsDrawn = 0;
    // Why the slip is not printed: Damaged, a sign that is not "1", "X" or "2"
    // (`column` the slip's number), or Refused, a mark that falls off the slip
    // with these settings. The reason is the sentence the window shows.
    Failure failure;
    bool drawn() const { return !failure; }
};

// The texts of one slip; `settings` must have been corrected. Bets stop at the
// first one that does not begin with "1", "X" or "2". A sign other than those
// among a bet's others, or a 15th sign other than them, makes the slip damaged;
// a mark beyond the range of a row makes it fall off the slip.
SlipDrawing drawSlip(const SlipText& slip, const SlipCounts& counts, const SlipSettings& settings);

// The positions of the geometry, for the default and any other settings.
qint64 matchX(int match, const SlipSettings& s);        // match 1..14
qint64 markY(int bet, int row, const SlipSettings& s);  // bet 1..8, row 0 "1", 1 "X", 2 "2"
qint64 sign15Y(char sign, const SlipSettings& s);

}  // namespace mv
