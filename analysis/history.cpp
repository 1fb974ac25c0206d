#include "analysis/history.h"

#include <QFile>

#include "base/staged_file.h"
#include "base/textfile.h"

namespace mv {

namespace {

bool isSign(QChar c) {
    return c == QLatin1Char('1') || c == QLatin1Char('X') || c == QLatin1Char('2');
}

// The lines of a history's text, without their ends.
QStringList linesOf(const QByteArray& bytes) {
    QString text = decodeText(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

}  // namespace

QString historyFileName(const QString& season) {
    const QString two = season.right(2);
    if (two.size() != 2 || !two[0].isDigit() || !two[1].isDigit() || two[0].unicode() > 127 ||
        two[1].unicode() > 127)
        return QString();
    return QStringLiteral("Fquinielas") + two + QStringLiteral(".dat");
}

bool historyLine(const QStringList& cells, QString* line) {
    if (cells.size() != 15) return false;
    QString out;
    for (const QString& cell : cells) {
        if (cell.size() != 1 || !isSign(cell[0])) return false;
        out += cell + QLatin1Char(' ');
    }
    *line = out;
    return true;
}

qint64 historyLineCount(const QByteArray& bytes) {
    qint64 n = bytes.count('\n');
    if (!bytes.isEmpty() && !bytes.endsWith('\n')) ++n;
    return n;
}

QByteArray appendedHistory(const QByteArray& old, const QString& line) {
    QByteArray out = old;
    if (!out.isEmpty() && !out.endsWith('\n')) out += "\r\n";
    out += encodeWindows1252(line) + "\r\n";
    return out;
}

bool appendHistory(const QString& path, const QString& line, qint64* before, QString* error) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error) *error = in.errorString();
        return false;
    }
    const QByteArray old = in.readAll();
    if (in.error() != QFile::NoError) {
        if (error) *error = in.errorString();
        return false;
    }
    in.close();
    const QByteArray bytes = appendedHistory(old, line);
    StagedFile staged(path);
    if (!staged.open() || staged.device().write(bytes) != bytes.size() || !staged.finish() ||
        !staged.put()) {
        if (error) *error = staged.errorString();
        return false;
    }
    if (before) *before = historyLineCount(old);
    return true;
}

QString historySeries(const QString& line) {
    // The writer's layout: a sign and a blank, or the blank alone, 15 times.
    QString cells;
    int i = 0;
    while (i < line.size() && cells.size() < 15) {
        if (isSign(line[i]) && i + 1 < line.size() && line[i + 1] == QLatin1Char(' ')) {
            cells += line[i];
            i += 2;
        } else if (line[i] == QLatin1Char(' ')) {
            cells += QLatin1Char(' ');
            i += 1;
        } else {
            break;
        }
    }
    if (cells.size() == 15 && i == line.size()) return cells;
    QString s = line;
    s.remove(QLatin1Char(' '));
    return s.left(15).leftJustified(15, QLatin1Char(' '));
}

QStringList readHistory(const QByteArray& bytes, int max) {
    QStringList out;
    for (const QString& line : linesOf(bytes)) {
        if (out.size() >= max) break;
        out << historySeries(line);
    }
    return out;
}

}  // namespace mv
