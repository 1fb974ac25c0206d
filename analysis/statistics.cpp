#include "analysis/statistics.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>

#include "base/text.h"
#include "base/textfile.h"

namespace mv {

namespace {

constexpr int kSigns = 15;

// A text read where it stands, as decodeText reads it: the bytes of
// Windows-1252 text or the characters of decoded UTF-8. at() is the unit at a
// place, good for comparing with ASCII, decoded() the character it reads as,
// and find() the next place of an ASCII character from `from` on (the size
// when there is none), found by the library's search.
struct BytesText {
    const unsigned char* p;
    qsizetype size;
    char16_t at(qsizetype i) const { return p[i]; }
    char16_t decoded(qsizetype i) const { return windows1252Char(p[i]); }
    qsizetype find(char c, qsizetype from) const {
        const void* hit = std::memchr(p + from, c, size_t(size - from));
        return hit ? static_cast<const unsigned char*>(hit) - p : size;
    }
};
struct DecodedText {
    const char16_t* p;
    qsizetype size;
    char16_t at(qsizetype i) const { return p[i]; }
    char16_t decoded(qsizetype i) const { return p[i]; }
    qsizetype find(char c, qsizetype from) const {
        const qsizetype hit = QStringView(p, size).indexOf(QLatin1Char(c), from);
        return hit < 0 ? size : hit;
    }
};

// A line as the history writes it: 15 cells, each a sign and a blank, or a
// blank alone for an empty cell, and nothing more. The signs, or nothing.
template <class Text>
bool writerCells(const Text& t, qsizetype i, qsizetype end, char16_t (&series)[kSigns]) {
    // Each cell takes one or two characters.
    if (end - i < kSigns || end - i > 2 * kSigns) return false;
    for (int cell = 0; cell < kSigns; ++cell) {
        if (i >= end) return false;
        const char16_t c = t.at(i);
        if (c == u' ') {
            series[cell] = c;
            ++i;
        } else if (c != u',' && i + 1 < end && t.at(i + 1) == u' ') {
            series[cell] = t.decoded(i);
            i += 2;
        } else {
            return false;
        }
    }
    return i == end;
}

bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r';
}

// The series of the comma-separated field from `from` to `to`: its text
// without blanks (a stray line-end character among them), out of its quotes
// when it is quoted, cut or padded to 15 characters. False when nothing is
// left. Written into `series` in place, as a history file is read often.
template <class Text>
bool fieldSeries(const Text& t, qsizetype from, qsizetype to, char16_t (&series)[kSigns]) {
    // The first and the last character that is no blank.
    qsizetype first = from;
    while (first < to && isBlank(t.at(first))) ++first;
    if (first == to) return false;
    qsizetype last = to - 1;
    while (isBlank(t.at(last))) --last;
    // A field in quotes is its text.
    if (first < last && t.at(first) == u'"' && t.at(last) == u'"')
        ++first;
    else
        ++last;
    int out = 0;
    for (qsizetype i = first; i < last && out < kSigns; ++i)
        if (!isBlank(t.at(i))) series[out++] = t.decoded(i);
    if (out == 0) return false;
    while (out < kSigns) series[out++] = u' ';
    return true;
}

template <class Text>
void readSeriesOf(const Text& t, QStringList& series) {
    char16_t cells[kSigns];
    // The next line ends and comma from where the reading stands.
    qsizetype lf = -1, cr = -1, comma = -1;
    qsizetype start = 0;
    while (start < t.size && series.size() < kMaxSeries) {
        // A line ends at CR LF, LF or CR alone.
        if (lf < start) lf = t.find('\n', start);
        if (cr < start) cr = t.find('\r', start);
        const qsizetype end = lf < cr ? lf : cr;
        const qsizetype lineStart = start;
        start = end + 1;
        if (end + 1 < t.size && t.at(end) == u'\r' && t.at(end + 1) == u'\n') ++start;
        if (writerCells(t, lineStart, end, cells)) {
            const QStringView read(cells, kSigns);
            if (!read.trimmed().isEmpty()) series.append(read.toString());
            continue;
        }
        // One series per comma-separated field.
        for (qsizetype from = lineStart;;) {
            if (comma < from) comma = t.find(',', from);
            const qsizetype to = comma < end ? comma : end;
            if (fieldSeries(t, from, to, cells)) {
                series.append(QString(reinterpret_cast<const QChar*>(cells), kSigns));
                if (series.size() == kMaxSeries) break;
            }
            if (to == end) break;
            from = to + 1;
        }
    }
}

// The 15 signs of a series, cut or padded with blanks.
void signsOf(const QString& series, char16_t (&s)[kSigns]) {
    const auto* p = reinterpret_cast<const char16_t*>(series.constData());
    const qsizetype n = series.size() < kSigns ? series.size() : kSigns;
    qsizetype j = 0;
    for (; j < n; ++j) s[j] = p[j];
    for (; j < kSigns; ++j) s[j] = u' ';
}

SeriesCounts countsOf(const char16_t (&s)[kSigns]) {
    SeriesCounts c;
    int runX = 0, run2 = 0;
    for (int j = 0; j < kSigns; ++j) {
        const char16_t x = s[j];
        runX = x == u'X' ? runX + 1 : 0;
        run2 = x == u'2' ? run2 + 1 : 0;
        if (runX > 0) ++c.draws;
        if (run2 > 0) ++c.twos;
        if (runX > c.runX) c.runX = runX;
        if (run2 > c.run2) c.run2 = run2;
        if (j > 0 && x != s[j - 1]) ++c.changes;
    }
    c.ones = kSigns - c.draws - c.twos;
    c.variants = c.draws + c.twos;
    c.sum = c.draws + 2 * c.twos;
    return c;
}

// The number as Format "@@@" gives it, for 0..999: right-aligned in three places.
void writeField3(char16_t* to, int n) {
    to[0] = n >= 100 ? char16_t(u'0' + n / 100) : u' ';
    to[1] = n >= 10 ? char16_t(u'0' + n / 10 % 10) : u' ';
    to[2] = char16_t(u'0' + n % 10);
}

// The value 0..23 whose field (`size` characters at `f`) is, as writeField3
// writes it; -1 for any other text.
int smallField(const char16_t* f, qsizetype size) {
    const auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    if (size != 3 || f[0] != u' ' || !digit(f[2])) return -1;
    const int units = f[2] - u'0';
    if (f[1] == u' ') return units;
    if (!digit(f[1]) || f[1] == u'0') return -1;
    const int value = 10 * (f[1] - u'0') + units;
    return value <= 23 ? value : -1;
}

}  // namespace

QStringList readSeries(const QByteArray& bytes) {
    QStringList series;
    if (readsAsUtf8(bytes)) {
        const QString decoded = QString::fromUtf8(bytes);
        readSeriesOf(
            DecodedText{reinterpret_cast<const char16_t*>(decoded.constData()), decoded.size()},
            series);
    } else {
        // Windows-1252 is read where it stands, a byte for each character.
        readSeriesOf(
            BytesText{reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size()},
            series);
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
    char16_t s[kSigns];
    signsOf(series, s);
    return countsOf(s);
}

QString seriesLine(int number, const QString& series) {
    char16_t s[kSigns];
    signsOf(series, s);
    const SeriesCounts c = countsOf(s);
    // All but the number: signs 1 to 14, the 15th right-aligned in three
    // places and the eight counts, each field closed by a bar.
    constexpr int kRest = 66;
    char16_t rest[kRest];
    char16_t* to = rest;
    *to++ = u'|';
    for (int j = 0; j < 14; ++j) {
        *to++ = u' ';
        *to++ = s[j];
    }
    *to++ = u'|';
    *to++ = u' ';
    *to++ = u' ';
    *to++ = s[14];
    *to++ = u'|';
    for (int v : {c.ones, c.draws, c.twos, c.variants, c.changes, c.sum, c.runX, c.run2}) {
        writeField3(to, v);  // every count is 0..30
        to += 3;
        *to++ = u'|';
    }
    const QStringView after(rest, kRest);
    // The number as Format "@@@" gives it: right-aligned in three places,
    // whole when longer.
    if (number < 0 || number > 999)
        return QString::number(number).rightJustified(3, QLatin1Char(' ')).append(after);
    QString line(3 + kRest, Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(line.data());
    writeField3(out, number);
    std::copy(rest, rest + kRest, out + 3);
    return line;
}

StatisticsSummary summarize(const QStringList& lines) {
    StatisticsSummary out;
    // Where each count stands in a line (from 1): ones, draws, twos, variants,
    // changes, runs of X and of 2, and last the sum.
    constexpr int places[8] = {38, 42, 46, 50, 54, 62, 66, 58};
    std::array<double, 8> totals{};
    for (const QString& line : lines) {
        const auto* p = reinterpret_cast<const char16_t*>(line.constData());
        const qsizetype size = line.size();
        for (int k = 0; k < 8; ++k) {
            const int at = places[k];
            const char16_t* field = at > size ? nullptr : p + at - 1;
            const qsizetype length = at > size ? 0 : std::min<qsizetype>(3, size - (at - 1));
            // The field of a value 0..23 is worth that value; any other is read.
            const int j = smallField(field, length);
            if (j >= 0)
                totals[size_t(k)] += double(j);
            else
                totals[size_t(k)] +=
                    Val(field ? QString(reinterpret_cast<const QChar*>(field), length) : QString());
            if (k < 7) {
                if (j >= 0 && j <= 16) ++out.counts[size_t(k)][size_t(j)];
            } else if (j >= 1) {
                ++out.sumCounts[size_t(j)];
            }
        }
    }
    const double n = double(lines.size());
    for (int k = 0; k < 8; ++k) {
        const double mean = n > 0 ? totals[size_t(k)] / n : 0;
        if (k < 7)
            out.means[size_t(k)] = mean;
        else
            out.sumMean = mean;
    }
    return out;
}

QString meanText(double mean) {
    return Format(mean, QStringLiteral("##.#0"));
}

}  // namespace mv
