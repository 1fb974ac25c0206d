/*
 * Turns one slip and the corrected printer settings into the texts to place on the slip window,
 * with positions in twips. drawSlip emits six header texts at fixed places, checks the 15th sign
 * and places its mark, then walks the bets. For each bet it places one mark per match, at the
 * column from matchX and the row from markY. Every position is checked against the signed 16-bit
 * range before it is narrowed to int. The first bad sign or off-slip position ends the drawing
 * with a Failure instead of completing the marks.
 */
#include "output/slip_drawing.h"

namespace mv {

namespace {

constexpr qint64 kRowLimit = 32767;  // the rows are 16-bit values

// Maps a sign to its row in a bet band: "1" is 0, "X" is 1 and "2" is 2. Any other byte, lowercase
// "x" and blanks included, gives -1, which drawSlip reads as a blank or a damaged sign.
int rowOf(char sign) {
    switch (sign) {
        case '1':
            return 0;
        case 'X':
            return 1;
        case '2':
            return 2;
        default:
            return -1;
    }
}

// Renders a bad sign for the failure sentence. A control byte shows its code, so a tab becomes
// "(código 9)"; any other byte is read as Latin-1 and placed between guillemets.
QString shown(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127) return QStringLiteral("(código %1)").arg(u);
    return QStringLiteral("«") + QChar(u) + QStringLiteral("»");
}

// The range is asymmetric like a signed 16-bit value: -32768 passes and 32768 does not.
bool onSlip(qint64 v) {
    return v >= -kRowLimit - 1 && v <= kRowLimit;
}

}  // namespace

void correctSlipSettings(SlipSettings* s) {
    // A fractional size such as 9.5 lies inside 7..12 and is kept as it is.
    if (s->tamFuente < 7 || s->tamFuente > 12) s->tamFuente = 9;
    // Negative blocks are also below 10 and are reset.
    if (s->bloqueVertical < 10) s->bloqueVertical = 2180;
    if (s->pasoApuesta < 100) s->pasoApuesta = 640;
    if (s->negrita.isEmpty()) s->negrita = QStringLiteral("False");
    if (s->signoMarca.isEmpty()) s->signoMarca = QStringLiteral("x");
}

// Match 1 lies farthest right. With bloqueLateral 0, match 1 gives 283 × 14 + 125 = 4087 and match
// 14 gives 408.
qint64 matchX(int match, const SlipSettings& s) {
    return 283LL * (15 - match) + 125 + s.bloqueLateral;
}

// Adds the row offset, the fine correction and one step for each earlier bet to the block top.
// With block 2180, step 640 and verticalidad 0, bet 1 row "1" is 2510. Bets 5 to 8 are raised by
// 15, so bet 5 row "2" is 2180 + 760 + 2560 − 15 = 5485.
qint64 markY(int bet, int row, const SlipSettings& s) {
    static constexpr int kRows[3] = {330, 540, 760};
    const qint64 y = s.bloqueVertical + kRows[row] + s.verticalidad + (bet - 1) * s.pasoApuesta;
    return bet >= 5 ? y - 15 : y;
}

// Uses the row offsets of markY, without its 15-twip lift. Any sign other than "X" or "2" lands on
// the "1" position, and drawSlip rejects such signs before calling.
qint64 sign15Y(char sign, const SlipSettings& s) {
    // "1" in the lowest row of band 4, "X" in the middle of band 5, "2" on top of band 6.
    switch (sign) {
        case 'X':
            return s.bloqueVertical + 540 + s.verticalidad + 4 * s.pasoApuesta;
        case '2':
            return s.bloqueVertical + 330 + s.verticalidad + 5 * s.pasoApuesta;
        default:
            return s.bloqueVertical + 760 + s.verticalidad + 3 * s.pasoApuesta;
    }
}

SlipDrawing drawSlip(const SlipText& slip, const SlipCounts& counts, const SlipSettings& s) {
    SlipDrawing d;
    // Only the exact text "True" turns bold on.
    d.bold = s.negrita == QLatin1String("True");
    // Starts with eight empty previews, so bets that are not drawn keep an empty box.
    d.betBoxes = QStringList(kSlipBets, QString());
    // Truncates a fractional size, so 9.5 gives 9.
    const int markSize = int(s.tamFuente);
    // Stores the failure on d and returns a copy of d, so texts appended before the failure travel
    // with it. Only Damaged failures carry the slip number as the column.
    const auto fail = [&](FailureKind kind, const QString& why) {
        d.failure = failureOf(kind, QString(), why + QStringLiteral(" No se imprime."));
        if (kind == FailureKind::Damaged) d.failure.column = counts.boletoActual;
        return d;
    };
    // Bet 1's lowest row sits 760 below the block top. A block above 32007 therefore puts it off
    // the slip before any mark is computed; for example 32100 + 760 = 32860.
    if (s.bloqueVertical + 760 > kRowLimit)
        return fail(FailureKind::Refused,
                    QStringLiteral("Con la configuración actual («Mueve Bloque Vertical» %1) las "
                                   "marcas quedan fuera del boleto.")
                        .arg(s.bloqueVertical));

    const auto number = [](qint64 n) { return QString::number(n); };
    // The fourth value is the running count of bets through this slip, for example 24 on slip 3.
    d.texts = {
        {4100, 1900, counts.fileTitle, 9},
        {4930, 3600, QStringLiteral("J") + counts.matchday, 9},
        {4930, 4410, number(counts.totalApuestas), 9},
        {4930, 4610, number(kSlipBets * counts.boletoActual), 9},
        {4930, 5010, number(counts.totalBoletos), 9},
        {4930, 5210, number(counts.boletoActual), 9},
    };
    const auto offSlip = [&](qint64 x, qint64 y) {
        return fail(FailureKind::Refused,
                    QStringLiteral("Con la configuración actual las marcas del boleto nº %1 "
                                   "quedan fuera del boleto (posición %2, %3). Revise los valores "
                                   "de Configurar.")
                        .arg(counts.boletoActual)
                        .arg(x)
                        .arg(y));
    };

    const char sign15 = slip.sign15;
    // The 15th sign is checked before any bet, so a bad 15th sign fails the slip even when all its
    // bets are valid.
    if (rowOf(sign15) < 0)
        return fail(FailureKind::Damaged,
                    QStringLiteral("El boleto nº %1 está dañado: su signo del partido 15 es %2, "
                                   "que no es 1, X ni 2.")
                        .arg(counts.boletoActual)
                        .arg(shown(sign15)));
    const qint64 x15 = s.bloqueLateral + 150, y15 = sign15Y(sign15, s);
    if (!onSlip(x15) || !onSlip(y15)) return offSlip(x15, y15);
    d.texts.append({int(x15), int(y15), s.signoMarca, markSize});

    // A partial count of 2 or more limits the bets, capped at eight, while 0 or 1 means all eight.
    // A count of 3 draws at most bets 1 to 3; a count of 12 draws eight.
    const int bets =
        counts.apuestasParciales >= 2 ? qMin(counts.apuestasParciales, kSlipBets) : kSlipBets;
    // Padding to 112 bytes makes every mid() below return 14 bytes, so bet[0] to bet[13] are
    // always in range.
    const QByteArray text = slip.bets.leftJustified(kSlipTextLength, ' ');
    for (int k = 1; k <= bets; ++k) {
        const QByteArray bet = text.mid(kBetSigns * (k - 1), kBetSigns);
        if (rowOf(bet[0]) < 0) break;  // a blank bet ends the slip
        // Every remaining sign of a present bet must be valid, and this check ends before any mark
        // of that bet is placed.
        for (int m = 2; m <= kBetSigns; ++m)
            if (rowOf(bet[m - 1]) < 0)
                return fail(FailureKind::Damaged,
                            QStringLiteral("El boleto nº %1 está dañado: la apuesta %2 lleva en "
                                           "el partido %3 el signo %4, que no es 1, X ni 2.")
                                .arg(counts.boletoActual)
                                .arg(k)
                                .arg(m)
                                .arg(shown(bet[m - 1])));
        QStringList lines;
        for (char c : bet) lines << QString(QLatin1Char(c));
        // The preview holds the 14 signs one per line, joined by CR LF.
        d.betBoxes[k - 1] = lines.join(QStringLiteral("\r\n"));
        // Set only when a bet is drawn, so a slip with no bets leaves the 15th preview empty.
        d.label15 = QString(QLatin1Char(sign15));
        // Marks go from match 14 to match 1, which is left to right across the slip.
        for (int m = kBetSigns; m >= 1; --m) {
            const qint64 x = matchX(m, s), y = markY(k, rowOf(bet[m - 1]), s);
            if (!onSlip(x) || !onSlip(y)) return offSlip(x, y);
            d.texts.append({int(x), int(y), s.signoMarca, markSize});
        }
        d.betsDrawn = k;
    }
    return d;
}

}  // namespace mv
