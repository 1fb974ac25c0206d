/*
 * Reads the season file's quoted fields through readValuesFile, from a device, bytes or a path,
 * and records a failure only when reading itself fails. seasonUsable then checks those fields, and
 * fixturesOf relies on that check when it cuts rounds out of a calendar. Field 52 packs both
 * divisions' team counts as two digits each. Fields 53 and 54 hold each division's first-leg
 * calendar as two-digit team numbers, n to a round.
 */
#include "main/season_file.h"

#include <QBuffer>
#include <QFile>

#include "base/quoted_values.h"

namespace mv {

namespace {

// A number of exactly two digits, -1 for anything else.
int twoDigits(const QString& s) {
    // Rejects signs, blanks and any length but two, so toInt never sees "-1" or " 5".
    if (s.size() != 2 || !s[0].isDigit() || !s[1].isDigit()) return -1;
    return s.toInt();
}

}  // namespace

int Season::teamCount(int division) const {
    const QString f = field(52);
    // Division 1 takes the first two characters of field 52 and any other division the last two:
    // "2022" gives 20 and 22.
    return twoDigits(division == 1 ? f.left(2) : f.right(2));
}

QString Season::team(int division, int k) const {
    if (k < 1 || k > 22) return QString();
    // Team names are fields 4..25 for division 1 and 26..47 for division 2: team 1 of division 2
    // is field 22 + 3 + 1 = 26.
    return field(22 * (division - 1) + 3 + k);
}

SeasonRead readSeason(QIODevice& device) {
    SeasonRead out;
    if (!readValuesFile(device, &out.season.fields)) out.failure = readFailure(device);
    return out;
}

SeasonRead readSeason(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    return readSeason(buffer);
}

SeasonRead readSeasonFile(const QString& path) {
    QFile f(path);
    return readSeason(f);
}

bool seasonUsable(const Season& season) {
    if (season.fields.size() < kSeasonFieldCount || season.field(50) != kSeasonMarker) return false;
    for (int division = 1; division <= 2; ++division) {
        const int n = season.teamCount(division);
        if (n != divisionTeams(division)) return false;
        const QString calendar = season.calendar(division);
        // There are n − 1 rounds of n two-digit numbers each: 2·20·19 = 760 characters for
        // division 1.
        if (calendar.size() < 2 * n * (n - 1)) return false;
        for (int i = 0; i < 2 * n * (n - 1); i += 2) {
            const int team = twoDigits(calendar.mid(i, 2));
            if (team < 1 || team > n) return false;
        }
    }
    return true;
}

QList<Fixture> fixturesOf(const Season& season, int division, int jornada) {
    QList<Fixture> out;
    const int n = season.teamCount(division);
    if (n < 2 || jornada < 1 || jornada > 2 * (n - 1)) return out;
    const bool secondLeg = jornada > n - 1;
    const int round = secondLeg ? jornada - (n - 1) : jornada;
    // Matchday 22 of division 1 (n = 20) is a second leg, round 3, whose record starts at
    // character 2·20·2 = 80 and runs for 40.
    const QString record = season.calendar(division).mid(2 * n * (round - 1), 2 * n);
    for (int k = 1; k <= n / 2; ++k) {
        const int a = twoDigits(record.mid(4 * (k - 1), 2));
        const int b = twoDigits(record.mid(4 * (k - 1) + 2, 2));
        out.append(secondLeg ? Fixture{b, a} : Fixture{a, b});
    }
    return out;
}

}  // namespace mv
