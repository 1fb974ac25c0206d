// Slips the tests of the bet-slip window build for themselves: AD243 files of
// numbered bets and text files of bets.
#pragma once

#include <QByteArray>

#include "output/ad243.h"

namespace mv::testing {

// Bet number i as 14 signs, the first ones turning fastest.
inline QByteArray numberedBet(qint64 i) {
    QByteArray signs(14, '1');
    for (int k = 0; k < 14; ++k, i /= 3) signs[k] = "1X2"[i % 3];
    return signs;
}

// A slip record: "D", the slip number in eight digits, "8", eight bets and the 15th sign.
inline QByteArray slipRecord(qint64 slip, const QByteArray& bets, char sign15) {
    return "D" + QByteArray::number(slip).rightJustified(8, '0') + "8" + bets + sign15;
}

// An AD243 file of `slips` slips of numbered bets, the 15th sign turning "1",
// "X", "2"; the header claims `headerSlips` slips (the real count when negative).
inline QByteArray ad243File(qint64 slips, qint64 headerSlips = -1) {
    const qint64 claimed = headerSlips < 0 ? slips : headerSlips;
    QByteArray out = ad243Header(Ad243Fields{"12", "121026", "89", "89260"}, 8 * claimed, claimed);
    for (qint64 s = 1; s <= slips; ++s) {
        QByteArray bets;
        for (int k = 0; k < 8; ++k) bets += numberedBet(8 * (s - 1) + k);
        out += slipRecord(s, bets, "1X2"[(s - 1) % 3]);
    }
    return out;
}

// A text file of bets: line i holds numbered bet i - 1 and a 15th sign.
inline QByteArray textOfBets(int lines, const char* lineEnd = "\r\n") {
    QByteArray out;
    for (int i = 1; i <= lines; ++i) out += numberedBet(i - 1) + "1X2"[i % 3] + lineEnd;
    return out;
}

}  // namespace mv::testing
