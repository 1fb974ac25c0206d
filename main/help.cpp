/*
 * Turns help text into numbered entries and looks things up in them. Bytes read from a device or
 * file are decoded and split into lines at CR, LF or CRLF. Each line becomes an entry: its number
 * right-aligned in five places, then two spaces, then the line. Search and the index work on those
 * entries, and viewAfterJump() picks where the list scrolls after an index jump.
 */
#include "main/help.h"

#include <QFile>
#include <charconv>

#include "base/text.h"
#include "base/textfile.h"

namespace mv::help {

QStringList splitLines(const QByteArray& bytes) {
    const QString text = decodeText(bytes);
    QStringList lines;
    // Room for a line per line end at the most, so that the list never grows.
    lines.reserve(text.count(QLatin1Char('\r')) + text.count(QLatin1Char('\n')) + 1);
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
        lines.append(text.mid(start, i - start));
        // A CR directly followed by LF is one line end, so "a\r\nb" gives two lines, not an empty
        // one between them.
        if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n')) ++i;
        start = i + 1;
    }
    // Text after the last line end is a line of its own; a text that ends in a line end adds no
    // empty line.
    if (start < n) lines.append(text.mid(start));
    return lines;
}

HelpLines readLines(QIODevice& device) {
    HelpLines out;
    // A device that is already open is read as it stands; a closed one is opened read-only first.
    if ((!device.isOpen() && !device.open(QIODevice::ReadOnly)) || !device.isReadable()) {
        out.failure = readFailure(device);
        return out;
    }
    QByteArray bytes;
    char block[64 * 1024];
    for (;;) {
        const qint64 got = device.read(block, sizeof block);
        // A negative count is a read failure; the bytes gathered before it are kept for the lines
        // below.
        if (got < 0) {
            out.failure = readFailure(device);
            break;
        }
        if (got == 0) break;
        bytes.append(block, qsizetype(got));
    }
    // The lines read so far: a line cut by a failed read is not one.
    if (out.failure) {
        const qsizetype end = bytes.lastIndexOf('\n');
        // Example: "ab\ncd" keeps "ab\n"; bytes with no LF at all keep nothing.
        bytes.truncate(end < 0 ? 0 : end + 1);
    }
    out.lines = splitLines(bytes);
    return out;
}

HelpLines readLines(const QString& path) {
    QFile f(path);
    return readLines(f);
}

namespace {

// `text` right-aligned in five places, as Format "@@@@@" writes it: whole when
// longer.
void appendRight5(QString& out, QStringView text) {
    for (qsizetype pad = 5 - text.size(); pad > 0; --pad) out += QLatin1Char(' ');
    out += text;
}

}  // namespace

QString entry(int n, const QString& line) {
    char digits[16];
    const auto written = std::to_chars(digits, digits + sizeof digits, n).ptr;
    const QLatin1StringView number(digits, written - digits);
    QString out;
    out.reserve(qMax<qsizetype>(5, number.size()) + 2 + line.size());
    // Example: n = 42 and line "x" give "   42  x"; a number of six digits or more is written
    // whole, with no padding.
    for (qsizetype pad = 5 - number.size(); pad > 0; --pad) out += QLatin1Char(' ');
    out += number;
    out += QLatin1String("  ");
    out += line;
    return out;
}

QStringList entries(const QStringList& lines) {
    QStringList out;
    out.reserve(lines.size());
    for (int i = 0; i < lines.size(); ++i) out.append(entry(i + 1, lines[i]));
    return out;
}

std::optional<SearchResult> search(const QStringList& entries, const QString& text) {
    // A search text shorter than two characters gives no result at all.
    if (text.size() < 2) return std::nullopt;
    SearchResult r;
    r.text = text + QStringLiteral("   Nº Similitudes= ");
    for (int i = 0; i < entries.size(); ++i) {
        if (!entries[i].contains(text, Qt::CaseInsensitive)) continue;
        r.selected.append(i);
        // Every match is selected, but only the first kListedMatches add their five-place number
        // to the text.
        if (r.selected.size() <= kListedMatches)
            appendRight5(r.text, QStringView(entries[i]).left(5));
    }
    return r;
}

QString indexKey(const QString& e) {
    return Mid(e, 6, 8);
}

std::optional<int> indexTarget(const QStringList& entries, int clicked) {
    if (clicked < kFirstIndexEntry || clicked > kLastIndexEntry || clicked >= entries.size())
        return std::nullopt;
    // The key as indexKey() cuts it, looked at where it stands.
    const QString& e = entries[clicked];
    const QStringView key = e.size() < 6 ? QStringView() : QStringView(e).mid(5, 8);
    // The lookup starts at kLastIndexEntry, so the index's other entries never match their own
    // key.
    for (int j = kLastIndexEntry; j < entries.size(); ++j)
        if (entries[j].contains(key, Qt::CaseInsensitive)) return j;
    return std::nullopt;
}

int viewAfterJump(int target, int entryCount) {
    // Eight entries past the target, held within the list: target 3 of 100 entries gives 11,
    // target 97 gives 99.
    return qMax(0, qMin(target + 8, entryCount - 1));
}

}  // namespace mv::help
