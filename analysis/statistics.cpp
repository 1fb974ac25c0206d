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
bool writerCells(QStringView line, char16_t (&series)[kSigns]) {
    qsizetype i = 0;
    for (int cell = 0; cell < kSigns; ++cell) {
        if (i >= line.size()) return false;
        const QChar c = line[i];
        if (c == QLatin1Char(' ')) {
            series[cell] = c.unicode();
            ++i;
        } else if (c != QLatin1Char(',') && i + 1 < line.size() &&
                   line[i + 1] == QLatin1Char(' ')) {
            series[cell] = c.unicode();
            i += 2;
        } else {
            return false;
        }
    }
    return i == line.size();
}

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r');
}

// The series of a comma-separated field: its text without blanks (a stray
// line-end character among them), out of its quotes when it is quoted, cut or
// padded to 15 characters. False when nothing is left. Written into `series`
// in place, as a history file is read often.
bool fieldSeries(QStringView field, char16_t (&series)[kSigns]) {
    qsizetype kept = 0;
    QChar first, last;
    for (QChar c : field) {
        if (isBlank(c)) continue;
        if (kept++ == 0) first = c;
        last = c;
    }
    // A field in quotes is its text.
    const bool quoted = kept >= 2 && first == QLatin1Char('"') && last == QLatin1Char('"');
    const qsizetype from = quoted ? 1 : 0, to = quoted ? kept - 1 : kept;
    if (to <= from) return false;
    qsizetype k = 0;
    int out = 0;
    for (QChar c : field) {
        if (isBlank(c)) continue;
        if (k >= from && k < to && out < kSigns) series[out++] = c.unicode();
        ++k;
    }
    while (out < kSigns) series[out++] = u' ';
    return true;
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
void appendField3(QString& out, int n) {
    if (n < 0 || n > 999) {
        out += QString::number(n).rightJustified(3, QLatin1Char(' '));
        return;
    }
    out += n >= 100 ? QChar(u'0' + n / 100) : QLatin1Char(' ');
    out += n >= 10 ? QChar(u'0' + n / 10 % 10) : QLatin1Char(' ');
    out += QChar(u'0' + n % 10);
}

// The value 0..23 whose field `f` is, as appendField3 writes it; -1 for any
// other text.
int smallField(QStringView f) {
    const auto digit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    if (f.size() != 3 || f[0] != QLatin1Char(' ') || !digit(f[2])) return -1;
    const int units = f[2].unicode() - u'0';
    if (f[1] == QLatin1Char(' ')) return units;
    if (!digit(f[1]) || f[1] == QLatin1Char('0')) return -1;
    const int value = 10 * (f[1].unicode() - u'0') + units;
    return value <= 23 ? value : -1;
}

}  // namespace

QStringList readSeries(const QByteArray& bytes) {
    QStringList series;
    const QString decoded = decodeText(bytes);
    const QStringView text(decoded);
    char16_t cells[kSigns];
    qsizetype start = 0;
    while (start < text.size() && series.size() < kMaxSeries) {
        // A line ends at CR LF, LF or CR alone.
        qsizetype end = start;
        while (end < text.size() && text[end] != QLatin1Char('\n') &&
               text[end] != QLatin1Char('\r'))
            ++end;
        const QStringView line = text.mid(start, end - start);
        start = end + 1;
        if (end + 1 < text.size() && text[end] == QLatin1Char('\r') &&
            text[end + 1] == QLatin1Char('\n'))
            ++start;
        if (writerCells(line, cells)) {
            const QStringView read(cells, kSigns);
            if (!read.trimmed().isEmpty()) series.append(read.toString());
            continue;
        }
        // One series per comma-separated field.
        for (qsizetype from = 0;;) {
            qsizetype comma = line.indexOf(QLatin1Char(','), from);
            if (comma < 0) comma = line.size();
            if (fieldSeries(line.mid(from, comma - from), cells)) {
                series.append(QString(reinterpret_cast<const QChar*>(cells), kSigns));
                if (series.size() == kMaxSeries) break;
            }
            if (comma == line.size()) break;
            from = comma + 1;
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
    appendField3(line, number);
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
        appendField3(line, v);
        line += bar;
    }
    return line;
}

StatisticsSummary summarize(const QStringList& lines) {
    StatisticsSummary out;
    // Where each count stands in a line (from 1): ones, draws, twos, variants,
    // changes, runs of X and of 2, and last the sum.
    constexpr int places[8] = {38, 42, 46, 50, 54, 62, 66, 58};
    const double n = double(lines.size());
    for (int k = 1; k <= 8; ++k) {
        const int at = places[k - 1];
        double total = 0;
        for (const QString& line : lines) {
            const QStringView field =
                at > line.size() ? QStringView() : QStringView(line).mid(at - 1, 3);
            // The field of a value 0..23 is worth that value; any other is read.
            const int j = smallField(field);
            total += j >= 0 ? double(j) : Val(field.toString());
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
