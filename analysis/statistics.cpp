#include "analysis/statistics.h"

#include <QFile>
#include <QFileInfo>

#include "base/text.h"
#include "base/textfile.h"

namespace mv {

namespace {

constexpr int kSigns = 15;

QString padded(const QString& s) {
    return s.left(kSigns).leftJustified(kSigns, QLatin1Char(' '));
}

// A line as the history writes it: 15 cells, each a sign and a blank, or a
// blank alone for an empty cell, and nothing more. The signs, or nothing.
bool writerCells(const QString& line, QString* series) {
    QString out;
    qsizetype i = 0;
    for (int cell = 0; cell < kSigns; ++cell) {
        if (i >= line.size()) return false;
        const QChar c = line[i];
        if (c == QLatin1Char(' ')) {
            out += c;
            ++i;
        } else if (c != QLatin1Char(',') && i + 1 < line.size() &&
                   line[i + 1] == QLatin1Char(' ')) {
            out += c;
            i += 2;
        } else {
            return false;
        }
    }
    if (i != line.size()) return false;
    *series = out;
    return true;
}

QString withoutBlanks(QString s) {
    s.remove(QLatin1Char(' '));
    s.remove(QLatin1Char('\t'));
    s.remove(QLatin1Char('\r'));  // a stray line-end character
    // A field in quotes is its text.
    if (s.size() >= 2 && s.startsWith(QLatin1Char('"')) && s.endsWith(QLatin1Char('"')))
        s = s.mid(1, s.size() - 2);
    return s;
}

int longestRun(const QString& s, QChar c) {
    int best = 0, run = 0;
    for (QChar x : s) {
        run = x == c ? run + 1 : 0;
        best = qMax(best, run);
    }
    return best;
}

// The number as Format "@@@" gives it: right-aligned in three places, whole
// when longer.
QString field3(int n) {
    return QString::number(n).rightJustified(3, QLatin1Char(' '));
}

}  // namespace

QStringList readSeries(const QByteArray& bytes) {
    QStringList series;
    const QString text = decodeText(bytes);
    qsizetype start = 0;
    while (start < text.size() && series.size() < kMaxSeries) {
        // A line ends at CR LF, LF or CR alone.
        qsizetype end = start;
        while (end < text.size() && text[end] != QLatin1Char('\n') &&
               text[end] != QLatin1Char('\r'))
            ++end;
        const QString line = text.mid(start, end - start);
        start = end + 1;
        if (end + 1 < text.size() && text[end] == QLatin1Char('\r') &&
            text[end + 1] == QLatin1Char('\n'))
            ++start;
        QString cells;
        if (writerCells(line, &cells)) {
            if (!cells.trimmed().isEmpty()) series.append(cells);
            continue;
        }
        for (const QString& field : line.split(QLatin1Char(','))) {
            const QString s = withoutBlanks(field);
            if (s.isEmpty()) continue;
            series.append(padded(s));
            if (series.size() == kMaxSeries) break;
        }
    }
    return series;
}

SeriesRead readSeriesFile(const QString& path) {
    SeriesRead out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        out.failure =
            failureOf(FailureKind::Read, path,
                      QFileInfo::exists(path) ? QStringLiteral("No se puede leer el archivo")
                                              : QStringLiteral("No existe el archivo"));
        return out;
    }
    // 240 series take a few kilobytes; a larger file is read only so far.
    const QByteArray bytes = f.read(1 << 20);
    if (f.error() != QFileDevice::NoError) {
        out.failure =
            failureOf(FailureKind::Read, path, QStringLiteral("No se puede leer el archivo"));
        return out;
    }
    out.series = readSeries(bytes);
    return out;
}

SeriesCounts seriesCounts(const QString& series) {
    const QString s = padded(series);
    SeriesCounts c;
    c.draws = int(s.count(QLatin1Char('X')));
    c.twos = int(s.count(QLatin1Char('2')));
    c.ones = kSigns - c.draws - c.twos;
    c.variants = c.draws + c.twos;
    for (int j = 1; j < kSigns; ++j)
        if (s[j] != s[j - 1]) ++c.changes;
    c.sum = c.draws + 2 * c.twos;
    c.runX = longestRun(s, QLatin1Char('X'));
    c.run2 = longestRun(s, QLatin1Char('2'));
    return c;
}

QString seriesLine(int number, const QString& series) {
    const QString s = padded(series);
    const SeriesCounts c = seriesCounts(s);
    const QChar bar = QLatin1Char('|');
    QString line;
    line.reserve(69);
    line += field3(number);
    line += bar;
    for (int j = 0; j < 14; ++j) {
        line += QLatin1Char(' ');
        line += s[j];
    }
    line += bar;
    line += QLatin1String("  ");  // the 15th sign right-aligned in three places
    line += s[14];
    line += bar;
    for (int v : {c.ones, c.draws, c.twos, c.variants, c.changes, c.sum, c.runX, c.run2}) {
        line += field3(v);
        line += bar;
    }
    return line;
}

StatisticsSummary summarize(const QStringList& lines) {
    StatisticsSummary out;
    // Where each count stands in a line: ones, draws, twos, variants, changes,
    // runs of X and of 2, and last the sum.
    const QString places = QStringLiteral("3842465054626658");
    const double n = double(lines.size());
    QStringList fields;  // the values 0..23 as their fields read
    for (int j = 0; j <= 23; ++j) fields << field3(j);
    for (int k = 1; k <= 8; ++k) {
        const int at = Mid(places, 2 * k - 1, 2).toInt();
        double total = 0;
        for (const QString& line : lines) {
            const QString field = Mid(line, at, 3);
            // The field of a value 0..23 is worth that value; any other is read.
            const qsizetype j = fields.indexOf(field);
            total += j >= 0 ? double(j) : Val(field);
            if (k <= 7) {
                if (j >= 0 && j <= 16) ++out.counts[size_t(k - 1)][size_t(j)];
            } else if (j >= 1) {
                ++out.sumCounts[size_t(j)];
            }
        }
        const double mean = n > 0 ? total / n : 0;
        if (k <= 7)
            out.means[size_t(k - 1)] = mean;
        else
            out.sumMean = mean;
    }
    return out;
}

QString meanText(double mean) {
    return Format(mean, QStringLiteral("##.#0"));
}

}  // namespace mv
