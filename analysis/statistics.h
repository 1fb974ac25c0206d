// The statistics of a results history file: the series it holds, eight counts
// of each, the line the statistics window lists for it, and the means and
// distributions read back from those lines.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>

#include "base/outcome.h"

namespace mv {

// A window reads at most this many series of a history file.
inline constexpr int kMaxSeries = 240;

// The series of a history file, in file order, each cut or padded with blanks
// to 15 characters, at most kMaxSeries. A line as the history is written (15
// cells, each a sign and a blank, or the blank alone for an empty cell) is read
// cell by cell, so an empty cell stays a blank at its own match; any other line
// gives one series per comma-separated field, its blanks removed. Lines and
// fields with nothing but blanks are no series.
QStringList readSeries(const QByteArray& bytes);
struct SeriesRead {
    QStringList series;
    // Read, with the reason ("No existe el archivo", "No se puede leer el
    // archivo"), when the file cannot be read.
    Failure failure;
};
// The same from a file.
SeriesRead readSeriesFile(const QString& path);

// The counts of a series of 15 characters; anything that is not "X" or "2"
// counts as a "1".
struct SeriesCounts {
    int ones = 0, draws = 0, twos = 0;
    int variants = 0;  // draws and twos
    int changes = 0;   // places where a sign differs from the one before
    int sum = 0;       // draws + 2 twos
    int runX = 0;      // the longest run of "X"
    int run2 = 0;      // the longest run of "2"
};
SeriesCounts seriesCounts(const QString& series);

// The 69-character line of series `number`: the number, signs 1 to 14, sign
// 15 and the eight counts, each field closed by a bar.
QString seriesLine(int number, const QString& series);

// Means and distributions of the counts, read back from the series lines.
struct StatisticsSummary {
    // Rows 1..7 of the table: ones, draws, twos, variants, changes, runs of X
    // and of 2; each the mean and the series per value 0..16.
    std::array<double, 7> means{};
    std::array<std::array<int, 17>, 7> counts{};
    double sumMean = 0;
    std::array<int, 24> sumCounts{};  // series per sum 1..23 (index 0 unused)
};
StatisticsSummary summarize(const QStringList& lines);

// A mean as the tables write it: two decimals, no digit before the separator
// below one (",00" for zero).
QString meanText(double mean);

}  // namespace mv
