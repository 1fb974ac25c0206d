#include "analysis/history.h"

#include <QFile>

#include "base/file_errors.h"
#include "base/staged_file.h"
#include "base/textfile.h"

namespace mv {

namespace {

bool isSign(QChar c) {
    return c == QLatin1Char('1') || c == QLatin1Char('X') || c == QLatin1Char('2');
}

// Whether the bytes end with a line end, CR alone included.
bool endsLine(const QByteArray& bytes) {
    return bytes.endsWith('\n') || bytes.endsWith('\r');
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
    // LF, CR LF and CR alone each end one line.
    qint64 n = bytes.count('\n') + bytes.count('\r') - bytes.count("\r\n");
    if (!bytes.isEmpty() && !endsLine(bytes)) ++n;
    return n;
}

QByteArray appendedHistory(const QByteArray& old, const QString& line) {
    QByteArray out = old;
    if (!out.isEmpty() && !endsLine(out)) out += "\r\n";
    out += encodeWindows1252(line) + "\r\n";
    return out;
}

HistoryAppend appendHistory(const QString& path, const QString& line) {
    HistoryAppend out;
    QFile in(path);
    // Read whole at once: no buffer of its own is needed.
    if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        out.failure = readFailure(in, path);
        return out;
    }
    const QByteArray old = in.readAll();
    if (in.error() != QFile::NoError) {
        out.failure = readFailure(in, path);
        return out;
    }
    in.close();
    const QByteArray bytes = appendedHistory(old, line);
    StagedFile staged(path);
    if (!staged.open() || staged.device().write(bytes) != bytes.size() || !staged.finish()) {
        out.failure = stagedFailure(staged);
        return out;
    }
    // A put whose folder the disk did not sync still holds the new line: the
    // count goes with it, so the window shows it as added.
    if (!staged.put()) out.failure = stagedFailure(staged, FailureKind::Put);
    if (out.failure.inPlace()) out.before = historyLineCount(old);
    return out;
}

}  // namespace mv
