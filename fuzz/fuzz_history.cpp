// A results history of any content: the reader gives at most 240 series of 15
// characters, and an append through the atomic replacement adds exactly one
// line to what was there, keeping it whole.
#include <QByteArray>
#include <QFile>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include "analysis/history.h"
#include "analysis/statistics.h"
#include "fuzz/memory_folder.h"

using namespace mv;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// The target's own file work goes through the system's calls: Qt's file
// objects would cost more than the append under test.
bool writeWhole(const char* path, const QByteArray& bytes) {
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0) break;
        done += n;
    }
    return ::close(fd) == 0 && done == bytes.size();
}

// The file's bytes, read at once when it holds no more than `expected`.
bool readWhole(const char* path, qsizetype expected, QByteArray* bytes) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bytes->resize(expected + 1);
    qsizetype got = 0;
    ssize_t n;
    // A read that comes short of its room has reached the end of the file.
    while ((n = ::read(fd, bytes->data() + got, size_t(bytes->size() - got))) > 0) {
        got += n;
        if (got < bytes->size()) break;
        bytes->resize(2 * bytes->size());
    }
    ::close(fd);
    bytes->resize(got);
    return n >= 0;
}

// The entries of the folder, "." and ".." aside; the folder is opened once.
int entriesIn(const QByteArray& folder) {
    static DIR* const d = ::opendir(folder.constData());
    if (!d) return -1;
    ::rewinddir(d);  // reads the folder as it is now
    int n = 0;
    while (const dirent* e = ::readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) ++n;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList series = readSeries(bytes);
    check(series.size() <= 240);
    // A line gives a series per comma-separated field at the most.
    check(series.size() <= historyLineCount(bytes) + bytes.count(','));
    for (const QString& s : series) check(s.size() == 15);

    // The file goes to a memory folder: the append syncs it.
    static const QString path = fuzz::memoryFolder().filePath(QStringLiteral("Fquinielas06.dat"));
    static const QByteArray folder = QFile::encodeName(fuzz::memoryFolder().path());
    static const QByteArray file = QFile::encodeName(path);
    check(writeWhole(file.constData(), bytes));
    static const QString line = QStringLiteral("1 X 2 1 1 1 1 1 1 1 1 1 1 1 X ");
    static const QByteArray lineEnd = line.toLatin1() + "\r\n";
    const HistoryAppend added = appendHistory(path, line);
    check(!added.failure);
    check(added.before == historyLineCount(bytes));
    static QByteArray after;
    check(readWhole(file.constData(), bytes.size() + 2 + lineEnd.size(), &after));
    check(after.startsWith(bytes));
    check(after.endsWith(lineEnd));
    check(historyLineCount(after) == added.before + 1);
    check(readSeries(after).size() == qMin<qint64>(240, series.size() + 1) || series.size() == 240);
    check(entriesIn(folder) == 1);
    return 0;
}
