// The season file "mvequipos.TMV": the season, the teams of the first and the
// second division and the first-leg fixture calendars of both. The program
// only reads it.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

#include "base/outcome.h"

namespace mv {

inline const QString kSeasonFileName = QStringLiteral("mvequipos.TMV");
// Field 50 of an unaltered season file.
inline const QString kSeasonMarker = QStringLiteral("1231231241251261271281291301310730911");
inline constexpr int kSeasonFieldCount = 54;

struct Fixture {
    int home = 0;  // team numbers of the division, from 1
    int away = 0;
};

struct Season {
    QStringList fields;  // as read: fields[0] is field 1

    QString field(int n) const { return fields.value(n - 1); }
    QString temporada() const { return field(1); }
    // Teams of division 1 or 2, as field 52 gives them.
    int teamCount(int division) const;
    // The name of team k (1..22) of a division.
    QString team(int division, int k) const;
    QString calendar(int division) const { return field(division == 1 ? 53 : 54); }
};

// The teams each division of the new matchday window shows.
inline constexpr int divisionTeams(int division) {
    return division == 1 ? 20 : 22;
}

// Every field of a season file, as it stands: whether the season can be used
// is `seasonUsable`'s to say.
struct SeasonRead {
    Season season;
    Failure failure;  // Read: the file cannot be opened or read
};
SeasonRead readSeason(QIODevice& device);
SeasonRead readSeason(const QByteArray& bytes);
SeasonRead readSeasonFile(const QString& path);

// Whether the season can feed the new matchday window: all 54 fields, the
// marker, 20 and 22 teams, and calendars of n - 1 rounds of n / 2 fixtures
// whose team numbers stay within the division.
bool seasonUsable(const Season& season);

// The fixtures of matchday `jornada` (1..2(n - 1)) of a division of a usable
// season: a second-leg matchday is its first-leg round with home and away
// exchanged.
QList<Fixture> fixturesOf(const Season& season, int division, int jornada);

}  // namespace mv
