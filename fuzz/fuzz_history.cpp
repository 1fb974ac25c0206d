// A results history of any content: the reader gives at most 240 series of 15
// characters, and an append through the atomic replacement adds exactly one
// line to what was there, keeping it whole.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cstdint>
#include <cstdlib>

#include "analysis/history.h"
#include "analysis/statistics.h"
#include "fuzz/memory_folder.h"

using namespace mv;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList series = readSeries(bytes);
    check(series.size() <= 240);
    // A line gives a series per comma-separated field at the most.
    check(series.size() <= historyLineCount(bytes) + bytes.count(','));
    for (const QString& s : series) check(s.size() == 15);

    // The file goes to a memory folder: the append syncs it.
    const QTemporaryDir& dir = fuzz::memoryFolder();
    const QString path = dir.filePath(QStringLiteral("Fquinielas06.dat"));
    {
        QFile f(path);
        check(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        check(f.write(bytes) == bytes.size());
    }
    const QString line = QStringLiteral("1 X 2 1 1 1 1 1 1 1 1 1 1 1 X ");
    const HistoryAppend added = appendHistory(path, line);
    check(!added.failure);
    check(added.before == historyLineCount(bytes));
    QFile f(path);
    check(f.open(QIODevice::ReadOnly));
    const QByteArray after = f.readAll();
    check(after.startsWith(bytes));
    check(after.endsWith(line.toLatin1() + "\r\n"));
    check(historyLineCount(after) == added.before + 1);
    check(readSeries(after).size() == qMin<qint64>(240, series.size() + 1) || series.size() == 240);
    check(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size() == 1);
    return 0;
}
