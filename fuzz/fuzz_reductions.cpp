// Any bytes as the development the reductions read: the Red-13, sector and
// identity reductions and the join of their passes either refuse the source
// as damaged or write only whole columns of it.
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "filters/red13.h"
#include "filters/reductions.h"
#include "fuzz/memory_folder.h"
#include "model/devfile.h"

using namespace mv;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// The file's bytes, empty when it cannot be read. The target's own file work
// goes through the system's calls: Qt's file objects would cost more than the
// reduction under test.
QByteArray fileBytes(const QByteArray& path) {
    QByteArray bytes;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return bytes;
    char block[4096];
    ssize_t n;
    while ((n = ::read(fd, block, sizeof block)) > 0) bytes.append(block, qsizetype(n));
    ::close(fd);
    return n == 0 ? bytes : QByteArray();
}

// Every column written is a column of the source. The target's own checks need
// no coverage feedback: left uninstrumented, and looking at the columns where
// they stand, they leave the time to the code under test.
[[clang::no_sanitize("coverage")]] void checkColumnsOf(const QByteArray& written,
                                                       const QByteArray& source) {
    check(written.size() >= 14 && (written.size() - 14) % 15 == 0);
    std::vector<std::string_view> columns;
    columns.reserve(size_t(qMax<qsizetype>(0, (source.size() - 14) / 15)));
    for (qsizetype p = 14; p + 15 <= source.size(); p += 15)
        columns.emplace_back(source.constData() + p, 15);
    std::sort(columns.begin(), columns.end());
    for (qsizetype p = 14; p < written.size(); p += 15)
        check(std::binary_search(columns.begin(), columns.end(),
                                 std::string_view(written.constData() + p, 15)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const int mode = data[0] % 3;
    const int a = data[1], b = data[2], c = data[3];
    const QByteArray source(reinterpret_cast<const char*>(data + 4), qsizetype(size - 4));

    if (mode == 0) {
        // Marks from the parameters: four triples, or seven doubles.
        QVector<Red13Mark> marks;
        if (a % 2 == 0) {
            for (int k = 0; k < 4; ++k) marks.append({1 + (b + 4 * k) % 15, QStringLiteral("1X2")});
        } else {
            const QString cells[3] = {QStringLiteral("1X "), QStringLiteral("X2 "),
                                      QStringLiteral("12 ")};
            for (int k = 0; k < 7; ++k) marks.append({1 + (b + 2 * k) % 15, cells[(c + k) % 3]});
        }
        QByteArray in = source;
        QBuffer src(&in);
        QByteArray outBytes;
        QBuffer out(&outBytes);
        const Red13Result r = reduceRed13(src, marks, out);
        if (!r.failure) checkColumnsOf(outBytes, source);
        return 0;
    }

    // The source stays in memory; the output and the pass file go to a memory folder.
    const QTemporaryDir& tmp = fuzz::memoryFolder();
    static const ReductionFiles files{QStringLiteral("src"), tmp.filePath(QStringLiteral("out")),
                                      tmp.filePath(QStringLiteral("pass"))};
    static const QByteArray output = QFile::encodeName(files.output),
                            pass = QFile::encodeName(files.passFile);
    ::unlink(output.constData());
    ::unlink(pass.constData());
    // Made once and opened again on each input; unbuffered, the reads come
    // straight from the bytes.
    static QBuffer sourceFile;
    sourceFile.close();
    sourceFile.setData(source);
    sourceFile.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    const qint64 n = columnCount(source.size());
    ReductionSettings s;
    s.start = 1 + a % 8;
    s.end = n - b % 4;
    s.drift = 1 + c % 13;
    s.passes = 1 + (a >> 3) % 3;
    ReductionOutcome r;
    if (mode == 1) {
        s.sector = readSectorCode(QStringLiteral("%1%2%3")
                                      .arg(1 + b % 12, 4, 10, QLatin1Char('0'))
                                      .arg(c % 10, 2, 10, QLatin1Char('0'))
                                      .arg(a % 10));
        r = runSectorReduction(sourceFile, files, s);
    } else {
        s.forbidden = quint16(a | (b << 8));
        r = runIdentityReduction(sourceFile, files, s);
    }
    if (r.done()) {
        check(r.written);
        const QByteArray out = fileBytes(output);
        checkColumnsOf(out, source);
        check((out.size() - 14) / 15 == r.outputColumns);
    } else if (r.failure.kind == FailureKind::Damaged ||
               r.stopped == ReductionOutcome::Stop::SeedMissing) {
        check(::access(output.constData(), F_OK) != 0);
    }
    return 0;
}
